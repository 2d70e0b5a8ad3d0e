#include "core/Change.h"

#include "core/AtomicFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

QString asidePath(const RecordFile &file) { return file.path() + QStringLiteral(".undo"); }

} // namespace

Change::~Change()
{
    if (!m_done)
        undo();
}

ChangedFile &Change::changedOf(const QString &path)
{
    for (ChangedFile &f : m_changed)
        if (f.path == path)
            return f;
    m_changed.push_back({path, {}, false});
    return m_changed.back();
}

bool Change::lengthNoted(const RecordFile &file) const
{
    return std::any_of(m_kept.begin(), m_kept.end(),
                       [&](const Kept &k) { return k.file == &file && k.kind == Kind::Length; });
}

void Change::write(RecordFile &file, qint64 n, const char *record)
{
    if (!lengthNoted(file))
        m_kept.push_back({Kind::Length, &file, {}, file.count(), {}, true, {}});
    if (n < file.count()) {
        const bool kept = std::any_of(m_kept.begin(), m_kept.end(), [&](const Kept &k) {
            return k.file == &file && k.kind == Kind::Record && k.record == n;
        });
        if (!kept)
            m_kept.push_back({Kind::Record, &file, {}, n, file.read(n), true, {}});
    }
    file.write(n, record);
    changedOf(file.path()).records.push_back(n);
}

void Change::truncate(RecordFile &file, qint64 n)
{
    if (n >= file.count())
        return;
    if (!lengthNoted(file))
        m_kept.push_back({Kind::Length, &file, {}, file.count(), {}, true, {}});
    // The records cut are kept, to be written back in order.
    QByteArray tail;
    tail.reserve(int((file.count() - n) * file.recordSize()));
    file.scan([&](qint64, const char *rec) {
        tail.append(rec, file.recordSize());
        return true;
    }, n);
    m_kept.push_back({Kind::Tail, &file, {}, n, tail, true, {}});
    file.truncate(n);
    changedOf(file.path()).whole = true;
}

void Change::keepAside(RecordFile &file)
{
    // A second name for the file as it is: the replacement is a new file renamed over it, so
    // the old content stays whole under this name until the change is committed.
    const QString aside = asidePath(file);
    if (std::any_of(m_kept.begin(), m_kept.end(), [&](const Kept &k) { return k.kind == Kind::Aside && k.path == aside; }))
        return;
    QFile::remove(aside);
    if (!RecordFile::pathExists(file.path()))
        return;
    const QByteArray from = QFile::encodeName(file.path()), to = QFile::encodeName(aside);
    if (::link(from.constData(), to.constData()) != 0) {
        // A file system without hard links: a copy does as well.
        if (!QFile::copy(file.path(), aside))
            throw FileError(aside, QStringLiteral("копирование"), errno);
    }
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
        Kept k{Kind::Text, nullptr, path, 0, existed ? readWholeFile(path) : QByteArray(), existed, {}};
        if (existed)
            k.permissions = QFile::permissions(path);
        m_kept.push_back(std::move(k));
    }
    writeFileAtomically(path, content, permissions);
    changedOf(path).whole = true;
}

void Change::commit()
{
    for (const Kept &k : m_kept)
        if (k.file && k.file->isOpen())
            k.file->sync();
    for (const Kept &k : m_kept)
        if (k.kind == Kind::Aside)
            QFile::remove(k.path);
    m_kept.clear();
    m_done = true;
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
