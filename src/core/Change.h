#pragma once

#include "core/ChangeNotices.h"
#include "core/Errors.h"
#include "core/FieldTable.h"
#include "core/RecordFile.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

// The writes of one desk action, all or nothing: every record it overwrites is kept, the
// length of every file it appends to is noted, and every file it replaces whole is kept aside,
// so that when any write fails all of them are put back and every file is byte for byte as it
// was. A retry then writes once. Not committed, a change is undone when it goes out of scope.
// What it keeps is also written, before each write it protects, into a journal beside the first
// file it touches: when the program is killed half-way (or the power goes), the next start
// finds the journal and puts the files back (settleJournals), as a database rolls back.
//
//     Change::run([&](Change &change) {
//         change.write(cards, n, oldPart);
//         change.append(cards, newPart);
//     });
class Change
{
public:
    Change() = default;
    ~Change();
    Change(const Change &) = delete;
    Change &operator=(const Change &) = delete;

    // Record n of the file (n equal to the count appends).
    void write(RecordFile &file, qint64 n, const char *record);
    void append(RecordFile &file, const char *record) { write(file, file.count(), record); }
    template <class R>
    void write(RecordFile &file, qint64 n, const R &record)
    {
        char buf[R::Size];
        RecordCodec::encode(record, buf);
        write(file, n, static_cast<const char *>(buf));
    }
    template <class R>
    void append(RecordFile &file, const R &record)
    {
        write(file, file.count(), record);
    }
    // Cuts the file to n records; the records cut are kept.
    void truncate(RecordFile &file, qint64 n);
    // Replaces the whole record file (RecordFile::replaceAll); the old file is kept aside until
    // the change is committed.
    void replaceAll(RecordFile &file, const std::function<void(RecordFile &)> &fill);
    // Before a file is replaced by a rename done elsewhere (a rebuild through a working file):
    // its present content is kept aside under a second name, to be put back if the change
    // fails. Nothing may be written into the file in place between this and the rename (the
    // second name is the same file until then). Call replaced() once the new file is in place.
    void keepAside(RecordFile &file);
    void replaced(RecordFile &file);
    // A small text file rewritten whole (writeFileAtomically); its old content is kept.
    void writeFile(const QString &path, const QByteArray &content,
                   std::optional<QFileDevice::Permissions> permissions = std::nullopt);

    // Makes every write durable, forgets what was kept and tells the listeners what changed.
    void commit();
    // Puts back everything written so far. Returns the files that could not be put back
    // (the disk is gone): those may be half-written.
    QStringList undo() noexcept;

    const std::vector<ChangedFile> &changed() const { return m_changed; }

    // Runs the body inside one change and commits it. When the body throws, everything is put
    // back and the failure goes on; when even that fails, the message names the files that
    // may be half-written.
    template <class F>
    static auto run(F &&body) -> std::invoke_result_t<F &, Change &>
    {
        Change change;
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<F &, Change &>>) {
                body(change);
                change.commit();
            } else {
                auto result = body(change);
                change.commit();
                return result;
            }
        } catch (const KvError &e) {
            const QStringList broken = change.undo();
            if (!broken.isEmpty())
                throw KvError(halfWrittenMessage(e.message(), broken));
            throw;
        }
    }

    static QString halfWrittenMessage(const QString &failure, const QStringList &files);

    // What a change that never ended left in these folders: every file put back as it was
    // before it, newest change first, and the journals removed. Returns the files put back.
    // Throws FileError naming a file it cannot put back (the journal stays for the next try).
    static QStringList settleJournals(const QStringList &folders);
    // The name a journal has, for the clean-up of leftovers.
    static bool isJournalName(const QString &fileName);

private:
    enum class Kind { Record, Tail, Length, Aside, Text };
    struct Kept
    {
        Kind kind;
        RecordFile *file = nullptr;
        QString path;          // the text file, or the file kept aside
        qint64 record = 0;     // Record: the record; Length: the former count
        QByteArray bytes;      // Record: its former bytes; Text: the former content
        bool existed = true;   // Text: the file was there before
        std::optional<QFileDevice::Permissions> permissions;
    };

    ChangedFile &changedOf(const QString &path);
    bool lengthNoted(const RecordFile &file) const;

    // Keeps what a write will replace: in the journal first, then in memory.
    void keep(Kept kept);
    void journal(const Kept &kept, const QString &forPath);
    void endJournal() noexcept;

    std::vector<Kept> m_kept;
    std::vector<ChangedFile> m_changed;
    bool m_done = false;
    int m_journalFd = -1;
    QString m_journalPath;
};
