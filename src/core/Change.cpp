/*
 * Carries out a group of file writes so that they all stand or are all put back. The writing
 * methods first store what they are about to destroy, in a journal file and in m_kept, and only
 * then touch the target; m_changed collects what the listeners will be told. commit syncs the
 * record files, removes the journal and then sends the notice, while undo walks m_kept backwards.
 * settleJournals makes the same backward walk from the journals on disk, so it has to run before
 * new changes write to those files.
 */
#include "core/Change.h"

#include "core/AtomicFile.h"

#include "core/IoFaults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Lies in the same folder as the file itself, since a hard link and a rename both need one file
// system. The name is fixed for each file, so a leftover from an earlier run can be in the way;
// keepAside clears it.
QString asidePath(const RecordFile &file) { return file.path() + QStringLiteral(".undo"); }

const QString JournalPrefix = QStringLiteral(".change-journal-");
const QByteArray JournalMagic = QByteArrayLiteral("KVCJ1\n");
const QString opJournal = QStringLiteral("запись журнала изменения");

// Used both to write a checksum and to check it, so a changed constant would make journals already
// on disk look cut, and their files would not be put back. The multiplication is meant to wrap
// around.
quint64 fnv1a(const char *p, qsizetype n)
{
    quint64 h = 1469598103934665603ull;
    for (qsizetype i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(p[i]);
        h *= 1099511628211ull;
    }
    return h;
}

// The bytes go out in the machine's own order and settleJournals copies them back the same way, so
// a journal can be read only on a machine of the same byte order.
void putU32(QByteArray &b, quint32 v) { b.append(reinterpret_cast<const char *>(&v), 4); }
void putI64(QByteArray &b, qint64 v) { b.append(reinterpret_cast<const char *>(&v), 8); }

// One entry: length, kind, the file's path, a number (a byte offset or length, or flags), the
// kept bytes, and a checksum, so that an entry cut by a kill is known and passed over: the
// write it was to protect had not begun.
QByteArray journalEntry(int kind, const QString &path, qint64 number, const QByteArray &bytes)
{
    // settleJournals reads this layout by fixed offsets, so both must change together: kind at 0,
    // path length at 1, path at 5, then the number, the length of the bytes and the bytes. With a
    // path of 10 bytes these last three begin at 15, 23 and 27.
    QByteArray body;
    body.append(char(kind));
    const QByteArray p = path.toUtf8();
    putU32(body, quint32(p.size()));
    body.append(p);
    putI64(body, number);
    putU32(body, quint32(bytes.size()));
    body.append(bytes);
    QByteArray entry;
    // The length counts the body alone; with the length itself and the checksum an entry takes 12
    // bytes more.
    putU32(entry, quint32(body.size()));
    entry.append(body);
    const quint64 sum = fnv1a(body.constData(), body.size());
    entry.append(reinterpret_cast<const char *>(&sum), 8);
    return entry;
}

// write may take fewer bytes than it is given, so the loop goes on from where it stopped. A call
// interrupted by a signal is simply repeated; another error is thrown with the path.
void writeAll(int fd, const QByteArray &bytes, const QString &path)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t r = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(path, opJournal, errno);
        }
        done += r;
    }
}

// Tells apart journals begun by this process within the same millisecond.
std::atomic<int> g_journalCounter{0};

} // namespace

Change::~Change()
{
    // A kill cleans nothing up: what it left is for the next start.
    if (IoFaults::killed()) {
        // Only the descriptor is released; the journal file stays in its folder for settleJournals
        // to find.
        if (m_journalFd >= 0)
            ::close(m_journalFd);
        return;
    }
    // Reached when the change was neither committed nor undone, for example after an exception
    // that run does not catch. The list undo returns is lost here, which is why run calls undo
    // itself.
    if (!m_done)
        undo();
}

// The journal is created with the first entry, so a change that writes nothing leaves no file.
// When this returns, the entry is on disk and the caller may touch the file.
void Change::journal(const Kept &k, const QString &forPath)
{
    if (m_journalFd < 0) {
        const QString folder = QFileInfo(forPath).absolutePath();
        // The moment is padded to 15 digits and the counter to 6, so that sorting the names as
        // text sorts them by time: 1700000000000 becomes 001700000000000.
        m_journalPath = folder + QLatin1Char('/') + JournalPrefix
                        + QStringLiteral("%1-%2-%3")
                              .arg(QDateTime::currentMSecsSinceEpoch(), 15, 10, QLatin1Char('0'))
                              .arg(::getpid())
                              .arg(++g_journalCounter, 6, 10, QLatin1Char('0'));
        // O_EXCL refuses a name that already exists instead of writing over another journal. The
        // file is readable by its owner alone, as it holds copies of the contents of other files.
        const int fd = ::open(QFile::encodeName(m_journalPath).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0)
            throw FileError(m_journalPath, opJournal, errno);
        // Stored before the header is written, so that endJournal can still close and remove the
        // file when writeAll throws.
        m_journalFd = fd;
        writeAll(fd, JournalMagic, m_journalPath);
        syncFolder(folder);
    }
    QByteArray entry;
    switch (k.kind) {
    case Kind::Record:
    case Kind::Tail:
        // The record number becomes a byte offset, so that settleJournals can write without
        // knowing the record size: record 3 of 128-byte records is kept as 384.
        entry = journalEntry(int(k.kind), k.file->path(), k.record * k.file->recordSize(), k.bytes);
        break;
    case Kind::Length:
        entry = journalEntry(int(k.kind), k.file->path(), k.record * k.file->recordSize(), {});
        break;
    case Kind::Aside:
        entry = journalEntry(int(k.kind), k.file->path(), 0, k.path.toUtf8());
        break;
    case Kind::Text:
        // Bit 0 says whether the file existed, and the permissions start at bit 8. An existing
        // file that its owner may read and write (0x6000) gives 0x600001.
        entry = journalEntry(int(k.kind), k.path, (k.existed ? 1 : 0) | (qint64(k.permissions.value_or(QFileDevice::Permissions()).toInt()) << 8),
                             k.bytes);
        break;
    }
    writeAll(m_journalFd, entry, m_journalPath);
    // On disk before the write it protects, against a power cut too.
    if (::fdatasync(m_journalFd) != 0)
        throw FileError(m_journalPath, opJournal, errno);
}

// Needs kept.file, so text files go to journal directly. When journal throws, nothing is added to
// m_kept, and the write it was to protect has not begun.
void Change::keep(Kept kept)
{
    journal(kept, kept.file->path());
    m_kept.push_back(std::move(kept));
}

void Change::endJournal() noexcept
{
    if (m_journalFd < 0)
        return;
    ::close(m_journalFd);
    m_journalFd = -1;
    QFile::remove(m_journalPath);
    // Without this a power cut could bring the removed journal back, and the next start would roll
    // back a change that was already committed.
    syncFolderOf(m_journalPath);
}

bool Change::isJournalName(const QString &fileName)
{
    return fileName.startsWith(JournalPrefix);
}

QStringList Change::settleJournals(const QStringList &folders)
{
    struct Entry
    {
        int kind;
        QString path;
        qint64 number;
        QByteArray bytes;
    };
    QStringList journals;
    for (const QString &folder : folders) {
        const QDir dir(folder);
        // The journal names begin with a dot, so they are not listed without the Hidden flag.
        for (const QString &name : dir.entryList({JournalPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System))
            journals << dir.filePath(name);
    }
    // Newest first: the names carry the moment and a counter.
    std::sort(journals.begin(), journals.end(),
              [](const QString &a, const QString &b) { return QFileInfo(a).fileName() > QFileInfo(b).fileName(); });
    QStringList restored;
    for (const QString &journalPath : journals) {
        const QByteArray data = readWholeFile(journalPath);
        std::vector<Entry> entries;
        qsizetype at = JournalMagic.size();
        if (!data.startsWith(JournalMagic))
            at = data.size(); // cut before its header: nothing was written under it
        while (at + 4 <= data.size()) {
            quint32 len;
            std::memcpy(&len, data.constData() + at, 4);
            // An entry that does not fit with its checksum was cut while being written. Reading
            // stops here, and the entries before it still count.
            if (at + 4 + qsizetype(len) + 8 > data.size())
                break;
            const char *body = data.constData() + at + 4;
            quint64 sum;
            std::memcpy(&sum, body + len, 8);
            if (sum != fnv1a(body, len))
                break;
            Entry e;
            e.kind = body[0];
            quint32 pathLen;
            std::memcpy(&pathLen, body + 1, 4);
            e.path = QString::fromUtf8(body + 5, pathLen);
            std::memcpy(&e.number, body + 5 + pathLen, 8);
            quint32 bytesLen;
            std::memcpy(&bytesLen, body + 13 + pathLen, 4);
            e.bytes = QByteArray(body + 17 + pathLen, bytesLen);
            entries.push_back(std::move(e));
            at += 4 + len + 8;
        }
        QStringList touched;
        // The last entry goes first. A file's length is noted before its records, so it is applied
        // after them and cuts off whatever was appended.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            const Entry &e = *it;
            const QByteArray native = QFile::encodeName(e.path);
            switch (Kind(e.kind)) {
            case Kind::Record:
            case Kind::Tail: {
                const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
                if (fd < 0)
                    throw FileError(e.path, QStringLiteral("открытие"), errno);
                const ssize_t w = ::pwrite(fd, e.bytes.constData(), size_t(e.bytes.size()), e.number);
                // fsync and close may change errno, so it is saved before them.
                const int err = errno;
                ::fsync(fd);
                ::close(fd);
                if (w != e.bytes.size())
                    throw FileError(e.path, QStringLiteral("запись"), err);
                break;
            }
            case Kind::Length:
                if (RecordFile::pathExists(e.path) && ::truncate(native.constData(), e.number) != 0)
                    throw FileError(e.path, QStringLiteral("усечение"), errno);
                break;
            case Kind::Aside: {
                const QString aside = QString::fromUtf8(e.bytes);
                // The entry is written before the second name is made, so the name may be missing
                // after a kill; the file had not been replaced then.
                if (RecordFile::pathExists(aside))
                    RecordFile::replaceFile(aside, e.path);
                break;
            }
            case Kind::Text:
                if (e.number & 1)
                    writeFileAtomically(e.path, e.bytes, QFileDevice::Permissions(int(e.number >> 8)));
                else
                    QFile::remove(e.path);
                break;
            }
            if (!touched.contains(e.path))
                touched << e.path;
        }
        for (const QString &path : touched) {
            // A file removed above cannot be opened and is passed over.
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) {
                ::fsync(fd);
                ::close(fd);
            }
            if (!restored.contains(path))
                restored << path;
        }
        // Comes after all the files are back and synced. A failure or a kill before this leaves
        // the journal, and the next start writes the same old bytes to the same places again.
        if (!QFile::remove(journalPath))
            throw FileError(journalPath, QStringLiteral("удаление"), errno);
        syncFolderOf(journalPath);
    }
    return restored;
}

// The reference points into m_changed and is good only until the next call, which may move the
// elements.
ChangedFile &Change::changedOf(const QString &path)
{
    for (ChangedFile &f : m_changed)
        if (f.path == path)
            return f;
    m_changed.push_back({path, {}, false});
    return m_changed.back();
}

// Goes by the RecordFile object, not by its path: two objects on one file are noted separately.
bool Change::lengthNoted(const RecordFile &file) const
{
    return std::any_of(m_kept.begin(), m_kept.end(),
                       [&](const Kept &k) { return k.file == &file && k.kind == Kind::Length; });
}

void Change::write(RecordFile &file, qint64 n, const char *record)
{
    // Noted at the first write, even for an overwrite, so that undo reaches it after the file's
    // records. Appending to 10 records needs nothing more: undo cuts the file back to 10.
    if (!lengthNoted(file))
        keep({Kind::Length, &file, {}, file.count(), {}, true, {}});
    if (n < file.count()) {
        // Only the first overwrite of a record is kept; later ones would keep bytes this change
        // wrote itself.
        const bool kept = std::any_of(m_kept.begin(), m_kept.end(), [&](const Kept &k) {
            return k.file == &file && k.kind == Kind::Record && k.record == n;
        });
        if (!kept)
            keep({Kind::Record, &file, {}, n, file.read(n), true, {}});
    }
    file.write(n, record);
    changedOf(file.path()).records.push_back(n);
}

void Change::truncate(RecordFile &file, qint64 n)
{
    if (n >= file.count())
        return;
    if (!lengthNoted(file))
        keep({Kind::Length, &file, {}, file.count(), {}, true, {}});
    // The records cut are kept, to be written back in order.
    QByteArray tail;
    tail.reserve(int((file.count() - n) * file.recordSize()));
    file.scan([&](qint64, const char *rec) {
        tail.append(rec, file.recordSize());
        return true;
    }, n);
    // Cutting 10 records to 7 keeps a tail that starts at 7. undo writes 7, 8 and 9 in that order,
    // as each one is appended at the end.
    keep({Kind::Tail, &file, {}, n, tail, true, {}});
    file.truncate(n);
    changedOf(file.path()).whole = true;
}

void Change::keepAside(RecordFile &file)
{
    // A second name for the file as it is: the replacement is a new file renamed over it, so
    // the old content stays whole under this name until the change is committed.
    const QString aside = asidePath(file);
    // A second call must not link again: the second name already holds the oldest content, and the
    // file may have been replaced since.
    if (std::any_of(m_kept.begin(), m_kept.end(), [&](const Kept &k) { return k.kind == Kind::Aside && k.path == aside; }))
        return;
    // A leftover under this name would make the link fail.
    QFile::remove(aside);
    if (!RecordFile::pathExists(file.path()))
        return;
    journal({Kind::Aside, &file, aside, file.count(), {}, true, {}}, file.path());
    const QByteArray from = QFile::encodeName(file.path()), to = QFile::encodeName(aside);
    if (::link(from.constData(), to.constData()) != 0) {
        // A file system without hard links: a copy does as well.
        if (!QFile::copy(file.path(), aside))
            throw FileError(aside, QStringLiteral("копирование"), errno);
    }
    // Added only once the second name exists, so that undo does not try to rename a file that was
    // never made.
    m_kept.push_back({Kind::Aside, &file, aside, file.count(), {}, true, {}});
}

void Change::replaced(RecordFile &file)
{
    changedOf(file.path()).whole = true;
}

void Change::replaceAll(RecordFile &file, const std::function<void(RecordFile &)> &fill)
{
    keepAside(file);
    file.replaceAll(fill);
    changedOf(file.path()).whole = true;
}

void Change::writeFile(const QString &path, const QByteArray &content, std::optional<QFileDevice::Permissions> permissions)
{
    const bool kept = std::any_of(m_kept.begin(), m_kept.end(),
                                  [&](const Kept &k) { return k.kind == Kind::Text && k.path == path; });
    if (!kept) {
        const bool existed = RecordFile::pathExists(path);
        // A file that did not exist is kept as such, and undo removes it instead of writing an
        // empty one.
        Kept k{Kind::Text, nullptr, path, 0, existed ? readWholeFile(path) : QByteArray(), existed, {}};
        if (existed)
            k.permissions = QFile::permissions(path);
        journal(k, path);
        m_kept.push_back(std::move(k));
    }
    writeFileAtomically(path, content, permissions);
    changedOf(path).whole = true;
}

void Change::commit()
{
    // Has to come before the journal is removed, or a power cut in between could leave
    // half-written files with nothing to restore them from. When a sync throws, the journal and
    // m_kept are still there for undo.
    for (const Kept &k : m_kept)
        if (k.file && k.file->isOpen())
            k.file->sync();
    // The files are whole on disk: removing the journal is the moment the change is made.
    endJournal();
    // The asides outlive the journal, since settleJournals would need them while it exists.
    for (const Kept &k : m_kept)
        if (k.kind == Kind::Aside)
            QFile::remove(k.path);
    m_kept.clear();
    m_done = true;
    // The change is closed before the listeners are called, so nothing they throw can undo it any
    // more.
    const std::vector<ChangedFile> changed = std::move(m_changed);
    m_changed.clear();
    ChangeNotices::tell(changed);
}

QStringList Change::undo() noexcept
{
    QStringList broken;
    // Newest first: a record written twice comes back as it was before the first write.
    for (auto it = m_kept.rbegin(); it != m_kept.rend(); ++it) {
        const Kept &k = *it;
        const QString name = k.file ? k.file->path() : k.path;
        try {
            switch (k.kind) {
            case Kind::Record:
                k.file->write(k.record, k.bytes.constData());
                break;
            case Kind::Tail:
                for (qint64 i = 0; i * k.file->recordSize() < k.bytes.size(); ++i)
                    k.file->write(k.record + i, k.bytes.constData() + i * k.file->recordSize());
                break;
            case Kind::Length:
                k.file->truncate(k.record);
                k.file->sync();
                break;
            case Kind::Aside: {
                // The file is closed because its handle would go on pointing at the replaced
                // content after the rename. It is reopened only if it was open before.
                const bool open = k.file->isOpen();
                k.file->close();
                RecordFile::replaceFile(k.path, k.file->path());
                if (open)
                    k.file->reopen();
                break;
            }
            case Kind::Text:
                if (k.existed)
                    writeFileAtomically(k.path, k.bytes, k.permissions);
                else
                    QFile::remove(k.path);
                break;
            }
        } catch (...) {
            // The loop goes on after a failure, so that one lost file does not keep the others
            // from being put back.
            if (!broken.contains(name))
                broken << name;
        }
    }
    for (const Kept &k : m_kept)
        if (k.kind == Kind::Record && k.file && !broken.contains(k.file->path())) {
            try {
                k.file->sync();
            } catch (...) {
                broken << k.file->path();
            }
        }
    // Put back, or as far as it could be: either way the journal has done its part, and a
    // later start must not roll back what later changes write.
    for (const Kept &k : m_kept)
        if (k.kind == Kind::Aside && !broken.contains(k.file->path()))
            QFile::remove(k.path);
    endJournal();
    m_kept.clear();
    m_changed.clear();
    m_done = true;
    return broken;
}

QString Change::halfWrittenMessage(const QString &failure, const QStringList &files)
{
    return failure + QStringLiteral("\n\nВернуть записанное не удалось; могли остаться записанными не до конца: ")
           + files.join(QStringLiteral(", "));
}
