#include "core/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

SingleInstance::SingleInstance(const QString &installRoot)
    : m_lock(std::make_unique<QLockFile>(QDir(installRoot).filePath(QStringLiteral("kvartan.lock"))))
{
    // A lock is stale only when its program is gone, however long it ran.
    m_lock->setStaleLockTime(0);
}

SingleInstance::Result SingleInstance::take()
{
    m_failure.clear();
    const QString path = QDir::toNativeSeparators(m_lock->fileName());
    const QString folder = QFileInfo(m_lock->fileName()).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        m_failure = QStringLiteral("Нет папки установки %1: файл блокировки %2 не создать").arg(QDir::toNativeSeparators(folder), path);
        return Result::Failed;
    }
    if (m_lock->tryLock(0))
        return Result::Acquired;
    switch (m_lock->error()) {
    case QLockFile::LockFailedError: {
        // Only a lock that names a program is another program's. An empty or foreign file
        // (or a folder) under the lock's name would otherwise keep every start silent forever.
        qint64 pid = 0;
        QString host, app;
        if (QFileInfo(m_lock->fileName()).isDir()) {
            m_failure = QStringLiteral("На месте файла блокировки %1 лежит папка. Если Квартан не запущен, удалите её.").arg(path);
            return Result::Failed;
        }
        // A lock left by a crashed run is taken over by removing it, which a folder that
        // cannot be written does not allow: that folder is no one's to write, and saying a
        // program runs there would be wrong.
        if (::access(QFile::encodeName(folder).constData(), W_OK) != 0) {
            m_failure = QStringLiteral("В папку установки %1 нельзя писать (папка только для чтения?): файл блокировки %2 "
                                       "не занять. Квартан и команды записи работают только с папкой, открытой для записи.")
                            .arg(QDir::toNativeSeparators(folder), path);
            return Result::Failed;
        }
        if (!m_lock->getLockInfo(&pid, &host, &app)) {
            m_failure = QStringLiteral("Файл блокировки %1 повреждён (пуст или записан не Квартаном). "
                                       "Если Квартан не запущен, удалите этот файл.").arg(path);
            return Result::Failed;
        }
        return Result::HeldByOther;
    }
    case QLockFile::PermissionError:
        m_failure = QStringLiteral("Файл блокировки %1 не создать: нет права записи в папку %2 (папка только для чтения?)")
                        .arg(path, QDir::toNativeSeparators(folder));
        return Result::Failed;
    case QLockFile::NoError:
    case QLockFile::UnknownError:
        break;
    }
    m_failure = QStringLiteral("Файл блокировки %1 не записан (диск полон или недоступен?)").arg(path);
    return Result::Failed;
}
