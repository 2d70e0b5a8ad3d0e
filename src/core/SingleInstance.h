#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

// One running program per install folder: a lock file in the folder. A lock left by a run
// that crashed is taken over.
class SingleInstance
{
public:
    explicit SingleInstance(const QString &installRoot);
    // False when another program holds the folder.
    bool acquire();

private:
    std::unique_ptr<QLockFile> m_lock;
};
