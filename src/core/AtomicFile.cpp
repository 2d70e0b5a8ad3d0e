#include "core/AtomicFile.h"

#include "core/Cp1251.h"
#include "core/Errors.h"
#include "core/RecordFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const int rc = ::fsync(fd);
    const int err = errno;
    ::close(fd);
    errno = err;
    return rc == 0;
}

bool syncFolderOf(const QString &path)
{
    return syncFolder(QFileInfo(path).absolutePath());
}

void writeFileAtomically(const QString &path, const QByteArray &content, std::optional<QFileDevice::Permissions> permissions)
{
    const QString tmpPath = path + QStringLiteral(".new");
    {
        RecordFile tmp(tmpPath, 1);
        tmp.createEmpty();
        try {
            // The new file takes the old one's rights before it holds a byte: a rename would
            // otherwise open a private file (the users' passwords) to every local account.
            if (!permissions && QFileInfo::exists(path))
                permissions = QFile::permissions(path);
            // The "User" bits say what this process may do (everything, for root) and would
            // be set as the owner's: only the file's own mode is carried over.
            if (permissions)
                *permissions &= ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
            if (permissions && !QFile::setPermissions(tmpPath, *permissions))
                throw FileError(tmpPath, QStringLiteral("установка прав"), QStringLiteral("права файла не изменить"));
            // One record per byte would be slow; write the content as one block.
            RecordFile::writeBlock(tmp, content);
            tmp.sync();
        } catch (...) {
            tmp.close();
            QFile::remove(tmpPath);
            throw;
        }
    }
    try {
        RecordFile::replaceFile(tmpPath, path);
    } catch (...) {
        QFile::remove(tmpPath);
        throw;
    }
}

QByteArray readWholeFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(path, QStringLiteral("открытие"), f.errorString());
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw FileError(path, QStringLiteral("чтение"), f.errorString());
    return data;
}

QStringList readTextLines(const QString &path)
{
    const QByteArray data = readWholeFile(path);
    QStringList lines;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        qsizetype stop = end;
        if (stop > start && data[stop - 1] == '\r')
            --stop;
        lines << Cp1251::decode(data.constData() + start, stop - start);
        start = end + 1;
    }
    return lines;
}

QByteArray textLinesBytes(const QStringList &lines)
{
    QByteArray data;
    for (const QString &line : lines) {
        data += Cp1251::encode(line);
        data += "\r\n";
    }
    return data;
}

void writeTextLines(const QString &path, const QStringList &lines, std::optional<QFileDevice::Permissions> permissions)
{
    writeFileAtomically(path, textLinesBytes(lines), permissions);
}
