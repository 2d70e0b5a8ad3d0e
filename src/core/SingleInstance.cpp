#include "core/SingleInstance.h"

#include <QDir>

SingleInstance::SingleInstance(const QString &installRoot)
    : m_lock(std::make_unique<QLockFile>(QDir(installRoot).filePath(QStringLiteral("kvartan.lock"))))
{
    // A lock is stale only when its program is gone, however long it ran.
    m_lock->setStaleLockTime(0);
}

bool SingleInstance::acquire()
{
    QDir().mkpath(QFileInfo(m_lock->fileName()).absolutePath());
    return m_lock->tryLock(0);
}
