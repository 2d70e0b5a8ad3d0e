#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

// One writer per install folder: a lock file in the folder, taken by the program for its whole
// run and by every writing command of kvartan-tool for its own. A lock left by a run that
// crashed is taken over.
class SingleInstance
{
public:
    explicit SingleInstance(const QString &installRoot);

    enum class Result {
        Acquired,
        // A running program (or another writer) holds the folder.
        HeldByOther,
        // The lock could not be taken for another reason: failure() says which and why.
        Failed,
    };
    Result take();
    // True only when the lock was taken.
    bool acquire() { return take() == Result::Acquired; }
    // Why take() failed, naming the lock file.
    const QString &failure() const { return m_failure; }
    QString lockPath() const { return m_lock->fileName(); }

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_failure;
};
