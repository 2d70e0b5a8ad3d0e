/*
 * Reads and writes files of fixed-size records through POSIX descriptors, with record n at byte n
 * times the record size. openWith sets the shared m_fd and m_size, and writeBytes and truncate
 * keep m_size in step with the disk. Records are changed in place by write(), added in blocks by
 * Appender or writeBlock, or replaced together by replaceAll, which fills a file beside the old
 * one and renames it over. write() does not flush to the disk; that takes a separate sync().
 */
#include "core/RecordFile.h"

#include "core/AtomicFile.h"
#include "core/Errors.h"
#include "core/IoFaults.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

QByteArray nativePath(const QString &path) { return QFile::encodeName(path); }

const QString opOpen = QStringLiteral("открытие");
const QString opRead = QStringLiteral("чтение");
const QString opWrite = QStringLiteral("запись");
const QString opTruncate = QStringLiteral("усечение");
const QString opSync = QStringLiteral("сброс на диск");
const QString opRename = QStringLiteral("переименование");

} // namespace

RecordFile::RecordFile(QString path, int recordSize)
    : m_path(std::move(path)), m_recordSize(recordSize)
{
}

RecordFile::~RecordFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RecordFile::exists() const
{
    return pathExists(m_path);
}

bool RecordFile::pathExists(const QString &path)
{
    const QByteArray native = nativePath(path);
    struct stat st;
    // lstat looks at the name itself, so a link to nothing is told apart from a missing name; stat
    // would report ENOENT for both.
    if (::lstat(native.constData(), &st) != 0) {
        // Only a name that is not there is missing; a folder that cannot be read (or a share
        // that is gone) must not pass for a fresh one, or its files would be made anew.
        if (errno != ENOENT)
            throw FileError(path, opOpen, errno);
        // Missing, unless a folder on the way is itself a link to nothing (Baza on a share
        // that is not mounted).
        const QString parent = QFileInfo(path).absolutePath();
        // Climbs until a folder exists or the root is next; the call is made for its exceptions,
        // not its result. For /a/b/c.dat with only /a present it checks /a/b, then /a, and the
        // answer is false.
        if (parent != QFileInfo(path).absoluteFilePath() && parent != QLatin1String("/"))
            pathExists(parent);
        return false;
    }
    if (S_ISLNK(st.st_mode) && ::stat(native.constData(), &st) != 0) {
        const int e = errno;
        if (e == ENOENT)
            throw FileError(path, opOpen, QStringLiteral("символьная ссылка ведёт туда, чего нет (диск не подключён?)"));
        throw FileError(path, opOpen, e);
    }
    return true;
}

void RecordFile::openWith(int flags, bool readOnly)
{
    close();
    // Creating through a link to nothing would make a new, empty file somewhere else (or
    // fail later with a stranger message): a name that cannot be reached is an error here.
    if (flags & O_CREAT)
        pathExists(m_path);
    // O_CLOEXEC keeps the descriptor from being inherited by programs this process starts.
    const int fd = ::open(nativePath(m_path).constData(), flags | (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC, 0644);
    if (fd < 0)
        throw FileError(m_path, opOpen, errno);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        // Saved because close() may overwrite errno.
        const int e = errno;
        ::close(fd);
        throw FileError(m_path, opOpen, e);
    }
    // Set only once both calls have succeeded, so a failed open leaves the object closed.
    m_fd = fd;
    m_size = st.st_size;
}

void RecordFile::openOrCreate() { openWith(O_CREAT); }

void RecordFile::openReadOnly() { openWith(0, true); }

void RecordFile::createEmpty() { openWith(O_CREAT | O_TRUNC); }

void RecordFile::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void RecordFile::reopen()
{
    // Without O_CREAT a file that has vanished is an error instead of being made anew as an empty
    // one.
    openWith(0);
}

// `buf` must have room for a whole record. Numbers start at 0, but the messages count from 1.
void RecordFile::read(qint64 n, char *buf)
{
    if (m_fd < 0)
        throw FileError(m_path, opRead, QStringLiteral("файл не открыт"));
    if (n < 0 || n >= count())
        throw FileError(m_path, opRead, QStringLiteral("запись %1 за концом файла (записей %2)").arg(n + 1).arg(count()));
    qint64 done = 0;
    const qint64 offset = n * m_recordSize;
    // pread may return fewer bytes than asked for, so the loop goes on from `done` until the
    // record is whole; a call interrupted by a signal is repeated.
    while (done < m_recordSize) {
        const ssize_t r = ::pread(m_fd, buf + done, size_t(m_recordSize - done), offset + done);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(m_path, opRead, errno);
        }
        // Zero bytes inside the known size mean the file has become shorter since m_size was
        // taken.
        if (r == 0)
            throw FileError(m_path, opRead, QStringLiteral("файл оборвался на записи %1").arg(n + 1));
        done += r;
    }
}

QByteArray RecordFile::read(qint64 n)
{
    // Left uninitialized because read() either fills every byte or throws.
    QByteArray bytes(m_recordSize, Qt::Uninitialized);
    read(n, bytes.data());
    return bytes;
}

void RecordFile::writeBytes(qint64 offset, const char *buf, qint64 size)
{
    if (m_fd < 0)
        throw FileError(m_path, opWrite, QStringLiteral("файл не открыт"));
    qint64 done = 0;
    // Asked once per call, whatever the size, so a block of many records counts as one write for
    // the countdown.
    if (IoFaults::writeShouldFail()) {
        // A disk that fills up mid-record: part of the bytes land, then the write fails.
        const ssize_t r = ::pwrite(m_fd, buf, size_t(size / 2), offset);
        if (r > 0 && offset + r > m_size)
            m_size = offset + r;
        throw FileError(m_path, opWrite, ENOSPC);
    }
    while (done < size) {
        const ssize_t r = ::pwrite(m_fd, buf + done, size_t(size - done), offset + done);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            const int e = errno;
            // Bytes that landed before the error may have lengthened the file, so m_size takes
            // them in.
            if (offset + done > m_size)
                m_size = offset + done;
            throw FileError(m_path, opWrite, e);
        }
        done += r;
    }
    if (offset + size > m_size)
        m_size = offset + size;
}

void RecordFile::write(qint64 n, const char *buf)
{
    // n equal to the count is allowed and appends: with 5 records, n = 5 writes the sixth. A
    // larger n would leave a gap.
    if (n < 0 || n > count())
        throw FileError(m_path, opWrite, QStringLiteral("запись %1 за концом файла (записей %2)").arg(n + 1).arg(count()));
    writeBytes(n * m_recordSize, buf, m_recordSize);
}

void RecordFile::truncate(qint64 n)
{
    if (m_fd < 0)
        throw FileError(m_path, opTruncate, QStringLiteral("файл не открыт"));
    // Keeps the first n records. ftruncate also lengthens a file, so an n above the count adds
    // zero bytes.
    if (::ftruncate(m_fd, n * m_recordSize) != 0)
        throw FileError(m_path, opTruncate, errno);
    m_size = n * m_recordSize;
}

void RecordFile::sync()
{
    if (m_fd >= 0 && ::fsync(m_fd) != 0)
        throw FileError(m_path, opSync, errno);
}

void RecordFile::scan(const std::function<bool(qint64, const char *)> &visit, qint64 from)
{
    if (m_fd < 0)
        throw FileError(m_path, opRead, QStringLiteral("файл не открыт"));
    // Taken once, so records added during the scan are not visited.
    const qint64 total = count();
    // A block holds as many whole records as fit in 1 MiB, 3495 for a size of 300, and at least
    // one however large the record is.
    const qint64 perBlock = qMax<qint64>(1, (1 << 20) / m_recordSize);
    std::vector<char> block(size_t(perBlock * m_recordSize));
    qint64 n = qMax<qint64>(0, from);
    while (n < total) {
        const qint64 want = qMin(perBlock, total - n);
        const qint64 bytes = want * m_recordSize;
        qint64 done = 0;
        while (done < bytes) {
            const ssize_t r = ::pread(m_fd, block.data() + done, size_t(bytes - done), n * m_recordSize + done);
            if (r < 0) {
                if (errno == EINTR)
                    continue;
                throw FileError(m_path, opRead, errno);
            }
            if (r == 0)
                throw FileError(m_path, opRead, QStringLiteral("файл оборвался на записи %1").arg(n + done / m_recordSize + 1));
            done += r;
        }
        for (qint64 i = 0; i < want; ++i) {
            // The pointer is good only during the call, since the next block overwrites the
            // buffer. Returning false stops the scan.
            if (!visit(n + i, block.data() + i * m_recordSize))
                return;
        }
        n += want;
    }
}

// `fill` receives an empty open file with the same record size. If it throws, the old file has not
// been touched and this object still has it open.
void RecordFile::replaceAll(const std::function<void(RecordFile &)> &fill)
{
    const QString tmpPath = m_path + QStringLiteral(".new");
    {
        RecordFile tmp(tmpPath, m_recordSize);
        tmp.createEmpty();
        try {
            fill(tmp);
            // The contents must be on the disk before the rename; otherwise a power cut could
            // leave the real name on an incomplete file.
            tmp.sync();
        } catch (...) {
            tmp.close();
            QFile::remove(tmpPath);
            throw;
        }
    }
    // The descriptor belongs to the old file and would still point to it after the rename, so the
    // path is opened again below.
    close();
    try {
        replaceFile(tmpPath, m_path);
    } catch (...) {
        QFile::remove(tmpPath);
        // When the replacement fails, the object goes back to the file under the original name and
        // the caller still gets the error.
        openWith(0);
        throw;
    }
    openWith(0);
}

void RecordFile::replaceFile(const QString &source, const QString &target)
{
    const QByteArray src = nativePath(source);
    const QByteArray dst = nativePath(target);
    // The fault switch fails the rename as well as the writes: every caller must cope.
    if (IoFaults::writeShouldFail())
        throw FileError(target, opRename, EIO);
    // Within one file system rename replaces the target in a single step: a reader finds the old
    // file or the new one, not a mixture.
    if (::rename(src.constData(), dst.constData()) == 0) {
        syncFolderOf(target);
        return;
    }
    if (errno != EXDEV)
        throw FileError(target, opRename, errno);

    // Different file systems: copy beside the target first, then rename there.
    const QString staged = target + QStringLiteral(".new");
    {
        // A record size of 1 turns record numbers into byte offsets, so a file of any length can
        // be copied.
        RecordFile in(source, 1);
        in.openWith(0);
        RecordFile out(staged, 1);
        out.createEmpty();
        std::vector<char> buf(1 << 20);
        qint64 offset = 0;
        for (;;) {
            const ssize_t r = ::pread(in.m_fd, buf.data(), buf.size(), offset);
            if (r < 0) {
                if (errno == EINTR)
                    continue;
                throw FileError(source, opRead, errno);
            }
            if (r == 0)
                break;
            out.writeBytes(offset, buf.data(), r);
            offset += r;
        }
        out.sync();
    }
    if (::rename(nativePath(staged).constData(), dst.constData()) != 0) {
        const int e = errno;
        QFile::remove(staged);
        throw FileError(target, opRename, e);
    }
    syncFolderOf(target);
    // Removed last: until the staged copy has the target's name, the source must remain available.
    QFile::remove(source);
}

RecordFile::Appender::Appender(RecordFile &file)
    : m_file(file)
{
    m_buffer.reserve(1 << 20);
}

void RecordFile::Appender::append(const char *record)
{
    m_buffer.append(record, m_file.m_recordSize);
    // Records wait in memory until 1 MiB has gathered, and the file's count does not include them
    // before flush().
    if (m_buffer.size() >= (1 << 20))
        flush();
}

void RecordFile::Appender::flush()
{
    if (m_buffer.isEmpty())
        return;
    // Whole records only: the file's count stays true even when the write fails half-way.
    const qint64 at = m_file.count() * m_file.m_recordSize;
    m_file.writeBytes(at, m_buffer.constData(), m_buffer.size());
    m_buffer.clear();
}

void RecordFile::writeBlock(RecordFile &file, const QByteArray &bytes)
{
    // Starts at the byte end of the file, not after the last whole record as Appender::flush does,
    // so the file must end on a record boundary and the bytes must be whole records.
    file.writeBytes(file.m_size, bytes.constData(), bytes.size());
}
