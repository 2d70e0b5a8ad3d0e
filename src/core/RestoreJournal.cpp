/*
 * Puts staged files in place of the ones in Baza by renaming, with a journal on disk that makes
 * every step reversible until the last. replace writes the journal as "replacing", renames, syncs
 * the folder, then marks it "done" and clears up. settle reads a journal left by a stopped run,
 * and its state alone picks between finish and rollBack. Both of those remove the journal last, so
 * if they are stopped too, the next settle can repeat them.
 */
#include "core/RestoreJournal.h"

#include "core/AtomicFile.h"
#include "core/Errors.h"
#include "core/IoFaults.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace RestoreJournal {

namespace {

const QString opRestore = QStringLiteral("восстановление");
const QString opRename = QStringLiteral("переименование");
const QByteArray magic = QByteArrayLiteral("kvartan restore journal 1");
const QByteArray stateReplacing = QByteArrayLiteral("replacing");
const QByteArray stateDone = QByteArrayLiteral("done");

QString journalPath(const QString &baza)
{
    return baza + QStringLiteral("/.restore-journal");
}

struct Item
{
    QString name;
    // Decides the undo: true means the old file is to be brought back, false means that the target
    // did not exist and must go.
    bool hadOld = false;
};

struct Journal
{
    QString archive;
    QByteArray state;
    std::vector<Item> items;
};

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// lstat: a link in Baza is a name like any other, moved and never followed.
bool present(const QString &path)
{
    struct stat st;
    if (::lstat(native(path).constData(), &st) == 0)
        return true;
    // Only ENOENT counts as absent. Any other error throws, because rollBack deletes or keeps
    // files on this answer and must not act on a guess.
    if (errno != ENOENT)
        throw FileError(path, QStringLiteral("открытие"), errno);
    return false;
}

// A restore that cannot put its renames on the disk stops: the journal must not run ahead of them.
void syncBaza(const QString &baza)
{
    if (!syncFolder(baza))
        throw FileError(baza, QStringLiteral("сброс на диск"), errno);
}

void move(const QString &from, const QString &to)
{
    // A stop here stands for a kill (or a failing disk) between two renames.
    if (IoFaults::writeShouldFail())
        throw FileError(to, opRename, EIO);
    if (::rename(native(from).constData(), native(to).constData()) != 0)
        throw FileError(to, opRename, errno);
}

void removeIfPresent(const QString &path)
{
    if (present(path) && ::unlink(native(path).constData()) != 0)
        throw FileError(path, QStringLiteral("удаление"), errno);
}

void write(const QString &baza, const Journal &j)
{
    // One line per entry with fields split by tabs. The archive path and the names are
    // percent-encoded, so a tab or line break inside them cannot split a field, and read decodes
    // them the same way.
    QByteArray text = magic + '\n';
    text += "archive\t" + j.archive.toUtf8().toPercentEncoding() + '\n';
    text += "state\t" + j.state + '\n';
    for (const Item &i : j.items)
        text += "file\t" + i.name.toUtf8().toPercentEncoding() + '\t' + (i.hadOld ? '1' : '0') + '\n';
    writeFileAtomically(journalPath(baza), text);
    syncBaza(baza);
}

// Parses the whole journal before settle moves anything. An unknown key, a wrong number of fields
// or an unexpected value throws, so a half-understood journal never drives renames or deletions.
Journal read(const QString &baza)
{
    const QString path = journalPath(baza);
    const QList<QByteArray> lines = readWholeFile(path).split('\n');
    const auto damaged = [&] {
        return FileError(path, QStringLiteral("чтение"),
                         QStringLiteral("журнал восстановления из архива повреждён; файлы Baza не тронуты, "
                                        "проверьте их и удалите этот файл"));
    };
    if (lines.isEmpty() || lines[0] != magic)
        throw damaged();
    Journal j;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        // The text ends with a line break, so the split yields an empty last piece.
        if (lines[n].isEmpty())
            continue;
        const QList<QByteArray> f = lines[n].split('\t');
        if (f[0] == "archive" && f.size() == 2)
            j.archive = QString::fromUtf8(QByteArray::fromPercentEncoding(f[1]));
        else if (f[0] == "state" && f.size() == 2 && (f[1] == stateReplacing || f[1] == stateDone))
            j.state = f[1];
        else if (f[0] == "file" && f.size() == 3 && (f[2] == "0" || f[2] == "1"))
            j.items.push_back({QString::fromUtf8(QByteArray::fromPercentEncoding(f[1])), f[2] == "1"});
        else
            throw damaged();
    }
    // Names are appended to the Baza path, so a slash or ".." would let a rename or an unlink
    // reach outside the folder.
    for (const Item &i : j.items)
        if (i.name.isEmpty() || i.name.contains(QLatin1Char('/')) || i.name == QLatin1String(".."))
            throw damaged();
    // Without a state there is no telling whether to finish or to roll back.
    if (j.state.isEmpty())
        throw damaged();
    return j;
}

// Every name back as it was before the restore: the old file over the restored one, a file
// the restore added removed.
void rollBack(const QString &baza, const std::vector<Item> &items)
{
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const QString target = baza + QLatin1Char('/') + it->name;
        const QString staged = stagedPath(baza, it->name);
        const QString old = oldPath(baza, it->name);
        if (it->hadOld) {
            // No old copy means the target was never moved aside, or was already put back, and is
            // left alone. With files A and B and a kill right after A was moved aside, A returns
            // from its old copy, B stays untouched, and both staged files are removed.
            if (present(old))
                move(old, target);
        } else if (!present(staged)) {
            // The staged file is gone only by its rename: what stands under the name is the
            // archive's.
            removeIfPresent(target);
        }
        removeIfPresent(staged);
    }
    // The restored names must be on the disk before the journal goes; otherwise a crash could lose
    // them with nothing left to trigger another rollback.
    syncBaza(baza);
    removeIfPresent(journalPath(baza));
}

void finish(const QString &baza, const std::vector<Item> &items)
{
    for (const Item &i : items) {
        removeIfPresent(oldPath(baza, i.name));
        removeIfPresent(stagedPath(baza, i.name));
    }
    removeIfPresent(journalPath(baza));
}

} // namespace

// The staged and the old copies lie in Baza itself, so putting them in place is a rename within
// one folder and never a copy.
QString stagedPath(const QString &bazaPath, const QString &name)
{
    return bazaPath + QStringLiteral("/.restore.") + name;
}

QString oldPath(const QString &bazaPath, const QString &name)
{
    return bazaPath + QStringLiteral("/.restore-old.") + name;
}

bool pending(const QString &bazaPath)
{
    return present(journalPath(bazaPath));
}

void replace(const QString &bazaPath, const QStringList &names, const QString &archivePath)
{
    Journal j{archivePath, stateReplacing, {}};
    // hadOld has to be recorded before the first rename, since afterwards a missing target could
    // also mean one that was moved aside.
    for (const QString &name : names)
        j.items.push_back({name, present(bazaPath + QLatin1Char('/') + name)});
    // Stands outside the try because no target has been renamed yet. It must be on the disk before
    // the loop starts, or a kill there would leave moved files that no journal names.
    write(bazaPath, j);
    try {
        for (const Item &i : j.items) {
            const QString target = bazaPath + QLatin1Char('/') + i.name;
            if (i.hadOld)
                move(target, oldPath(bazaPath, i.name));
            move(stagedPath(bazaPath, i.name), target);
        }
        // The renames are synced before the state turns to done, because a done journal makes
        // settle delete the old copies.
        syncBaza(bazaPath);
        j.state = stateDone;
        write(bazaPath, j);
    } catch (const KvError &) {
        // IoFaults::Killed passes: a kill cleans nothing up, and the next start must.
        rollBack(bazaPath, j.items);
        throw;
    }
    finish(bazaPath, j.items);
}

QString settle(const QString &bazaPath)
{
    if (!pending(bazaPath))
        return {};
    const Journal j = read(bazaPath);
    if (j.state == stateDone) {
        finish(bazaPath, j.items);
        return QStringLiteral("Восстановление папки Baza из архива %1 было прервано, когда все файлы уже были заменены: "
                              "оно закончено, данные — из архива.")
            .arg(j.archive);
    }
    rollBack(bazaPath, j.items);
    return QStringLiteral("Восстановление папки Baza из архива %1 было прервано: папка Baza возвращена к прежнему "
                          "состоянию, архив не восстановлен.")
        .arg(j.archive);
}

} // namespace RestoreJournal
