/*
 * Carries out the tool's commands on a single record file (dump, load) and on a whole installation
 * folder (init, reset-users, summary, check). Wrong arguments give status 2 before any data is
 * touched. The commands that write data take the folder's lock and keep it until they return;
 * summary and check first settle an interrupted restore, which needs the lock only if something is
 * left over. Errors arrive as KvError and become a message and status 1, except that check records
 * them as findings and goes on to the next file.
 */
#include "tool/ToolCommands.h"

#include "core/AtomicFile.h"
#include "core/Errors.h"
#include "core/RecordFile.h"
#include "core/RecordTypes.h"
#include "core/RoomFund.h"
#include "core/SingleInstance.h"
#include "core/Startup.h"
#include "core/StartupSummary.h"
#include "core/Records.h"
#include "core/Change.h"
#include "core/RestoreJournal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

void print(FILE *f, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), f);
}

void fail(FILE *err, const QString &text)
{
    print(err, QStringLiteral("kvartan-tool: ") + text + QLatin1Char('\n'));
}

// FILE [--type T]: the file and its record type.
struct FileAndType
{
    QString file;
    // Not owned: it points at an entry of RecordTypes. Once parseFileAndType has returned true it
    // is not null, so the callers use it unchecked.
    const RecordType *type = nullptr;
};

// An explicit `--type` wins over the file name. The name is consulted only when the caller lets
// the type be left out: dump does, load does not, since the type decides the layout of what it
// writes.
bool parseFileAndType(const QStringList &args, FileAndType &out, bool typeRequired, FILE *err)
{
    QString typeName;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--type") && i + 1 < args.size()) {
            typeName = args[++i];
        } else if (args[i].startsWith(QLatin1String("--type="))) {
            // 7 is the length of `--type=`.
            typeName = args[i].mid(7);
        } else if (out.file.isEmpty() && !args[i].startsWith(QLatin1String("--"))) {
            // Only the first argument without leading dashes becomes the file. A second one, an
            // unknown option or a `--type` with nothing after it falls through to the error.
            out.file = args[i];
        } else {
            fail(err, QStringLiteral("лишний аргумент «%1»").arg(args[i]));
            return false;
        }
    }
    if (out.file.isEmpty()) {
        fail(err, QStringLiteral("не указан файл"));
        return false;
    }
    if (!typeName.isEmpty()) {
        out.type = RecordTypes::byName(typeName);
        if (!out.type) {
            QStringList names;
            for (const RecordType &t : RecordTypes::all())
                names << t.name;
            fail(err, QStringLiteral("неизвестный тип записи «%1»; известны: %2").arg(typeName, names.join(QStringLiteral(", "))));
            return false;
        }
    } else if (typeRequired) {
        fail(err, QStringLiteral("укажите тип записи: --type T"));
        return false;
    } else {
        out.type = RecordTypes::forFileName(out.file);
        if (!out.type) {
            fail(err, QStringLiteral("по имени файла %1 тип записи не понять; укажите --type T").arg(out.file));
            return false;
        }
    }
    return true;
}

// --home DIR and the other options of the folder commands.
struct FolderOptions
{
    // As typed until parseFolderOptions has passed it through chooseRoot, and the chosen root from
    // then on.
    QString home;
    // Kept as text for summary to parse; stays empty for the commands that do not allow `--now`.
    QString now;
};

bool parseFolderOptions(const QStringList &args, FolderOptions &out, bool allowNow, FILE *err)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--home") && i + 1 < args.size()) {
            out.home = args[++i];
        } else if (a.startsWith(QLatin1String("--home="))) {
            out.home = a.mid(7);
        } else if (allowNow && a == QLatin1String("--now") && i + 1 < args.size()) {
            out.now = args[++i];
        } else if (allowNow && a.startsWith(QLatin1String("--now="))) {
            out.now = a.mid(6);
        } else {
            fail(err, QStringLiteral("лишний аргумент «%1»").arg(a));
            return false;
        }
    }
    // Done without `--home` as well, with an empty string, so the folder commands here and grid
    // find their folder by the same rule.
    out.home = InstallFolder::chooseRoot(out.home);
    return true;
}

// The options of a command on an installation folder that is there already: 0 to go on, else
// the command's exit code (2 for a wrong option, 1 for no folder).
int parseExistingFolder(const QStringList &args, FolderOptions &out, FILE *err)
{
    // `--now` is not allowed here, so it is refused like any unknown option. init does not come
    // this way, because it may have to make the folder itself.
    if (!parseFolderOptions(args, out, false, err))
        return 2;
    if (!QFileInfo(out.home).isDir()) {
        fail(err, QStringLiteral("нет папки установки %1").arg(out.home));
        return 1;
    }
    return 0;
}

// The installer's note: the first passwords, said to whoever installs, never written into
// the hotel's folder or its help.
void printFirstPasswords(FILE *out)
{
    QStringList passwords;
    try {
        passwords = readTextLines(InstallFolder(Startup::contentDir()).path(Users::PasswordsFile));
    } catch (const KvError &) {
        return; // the folder was made with them already; the note is only a courtesy
    }
    // Indexes 0 to 3 are read below, so a shorter file prints nothing at all.
    if (passwords.size() < 4)
        return;
    print(out, QStringLiteral("Первые пароли (их нет в справке; каждый, кто войдёт с ним, задаст свой):\n"
                              "  01 Главный (Z): %1\n  02 Портье 1 (W): %2\n  03 Портье 2 (W): %3\n  04 Портье 3 (W): %4\n")
                   .arg(passwords[0].trimmed(), passwords[1].trimmed(), passwords[2].trimmed(), passwords[3].trimmed()));
}

} // namespace

namespace ToolCommands {

// Returns the status used for wrong arguments, so that main can return the call directly.
int usage(FILE *err)
{
    print(err, QStringLiteral(
        "Использование: kvartan-tool КОМАНДА ...\n"
        "  dump ФАЙЛ [--type T]    записи файла, по одной строке JSON на запись\n"
        "  load ФАЙЛ --type T      записать файл заново из строк JSON со стандартного ввода\n"
        "  init [--home DIR]       создать папку установки, как при первом запуске\n"
        "  summary [--home DIR] [--now \"дд.мм.гггг чч:мм\"]   сводка стартового окна\n"
        "  check [--home DIR]      проверить все файлы данных\n"
        "  backup [--home DIR] [--wait СЕКУНД]   резервная копия папки Baza в папку Backup\n"
        "  restore АРХИВ [--home DIR] [--wait СЕКУНД]   восстановить папку Baza из резервной копии\n"
        "  reset-users [--home DIR]   записать пользователей установки заново (только когда\n"
        "                          файл Dostup.dat повреждён или его нет)\n"
        "  grid [--home DIR] [--date дд.мм.гггг] [--view Shah|Svob|Zan|Nomera] [--period N]\n"
        "                          шахматка мест текстом, по строке на строку таблицы\n"));
    return 2;
}

bool lockForWriting(SingleInstance &lock, const QString &home, FILE *err)
{
    // The lock object belongs to the caller, which must keep it for as long as it writes. A lock
    // held elsewhere gets a message telling the user what to close; any other failure leaves the
    // switch and is reported with the lock's own reason.
    switch (lock.take()) {
    case SingleInstance::Result::Acquired:
        return true;
    case SingleInstance::Result::HeldByOther:
        fail(err, QStringLiteral("с папкой %1 работает программа или другая команда записи; закройте её и повторите")
                      .arg(QDir::toNativeSeparators(home)));
        return false;
    case SingleInstance::Result::Failed:
        break;
    }
    fail(err, lock.failure());
    return false;
}

QString realPath(const QString &file)
{
    // The file itself may be a link; a file not made yet lies in a folder that may be one.
    const QFileInfo info(file);
    // isSymLink() is asked too, because exists() is false for a link whose target is missing. Such
    // a link has an empty canonical path and goes on to the folder rule below.
    if (info.exists() || info.isSymLink()) {
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
    }
    // If Baza is a link to /data/b, a new file Baza/x.dat becomes /data/b/x.dat. When the folder
    // does not exist either, the canonical path is empty and the plain absolute path is returned,
    // with its links unresolved.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

bool settleInterruptedRestore(const QString &home, FILE *err)
{
    const QString baza = InstallFolder(home).path(QStringLiteral("Baza"));
    try {
        // Without Baza there is nothing to settle, and that counts as success; a command that
        // needs the folder has to test for it separately, as summary does through hasBaza.
        if (!RecordFile::pathExists(baza))
            return true;
        const InstallFolder folder(home);
        // The same list serves the search and the settling, so a journal that makes the command
        // take the lock is also in reach of settleJournals.
        const QStringList changeFolders{folder.root(), baza, folder.path(QStringLiteral("Temp"))};
        // Hidden and system files are listed as well, since a default listing would pass over a
        // journal with such an attribute.
        const auto changeLeft = [&] {
            for (const QString &f : changeFolders)
                for (const QString &name : QDir(f).entryList(QDir::Files | QDir::Hidden | QDir::System))
                    if (Change::isJournalName(name))
                        return true;
            return false;
        };
        // This look is made without the lock, which lets a reading command work beside the running
        // program in the usual case of no journal.
        if (!RestoreJournal::pending(baza) && !changeLeft())
            return true;
        // Whoever holds the lock may be in the middle of the very change whose journal was seen.
        // The command then stops instead of reading a half-made state.
        SingleInstance lock(home);
        if (!lockForWriting(lock, home, err))
            return false;
        // The restore is settled before the change journals, so those are dealt with in the Baza
        // it leaves behind. The notes go to `err`, which keeps standard output for the command's
        // own data.
        const QString note = RestoreJournal::settle(baza);
        if (!note.isEmpty())
            print(err, QStringLiteral("kvartan-tool: ") + note + QLatin1Char('\n'));
        const QStringList restored = Change::settleJournals(changeFolders);
        if (!restored.isEmpty())
            print(err, QStringLiteral("kvartan-tool: прерванная операция отменена, возвращены к прежнему виду: ")
                           + restored.join(QStringLiteral(", ")) + QLatin1Char('\n'));
    } catch (const KvError &e) {
        fail(err, e.message());
        return false;
    }
    return true;
}

bool hasBaza(const QString &home, FILE *err)
{
    try {
        const QString baza = InstallFolder(home).path(QStringLiteral("Baza"));
        // Both tests are needed: a plain file named Baza exists but counts as no data folder. An
        // exception also ends in false, with its own message in place of this one.
        if (RecordFile::pathExists(baza) && QFileInfo(baza).isDir())
            return true;
        fail(err, QStringLiteral("нет папки данных %1").arg(QDir::toNativeSeparators(baza)));
    } catch (const KvError &e) {
        fail(err, e.message());
    }
    return false;
}

QString installFolderOf(const QString &file)
{
    // Through the real path: a link to Baza from elsewhere must find Baza's folder and lock.
    QDir dir = QFileInfo(realPath(file)).absoluteDir();
    // Only the innermost folder's name counts, in any letter case: /h/Baza/x.dat and /h/TEMP/x.dat
    // give /h, while /h/other/x.dat gives /h/other, which is then locked as a folder of its own.
    const QString name = dir.dirName();
    if (name.compare(QLatin1String("Baza"), Qt::CaseInsensitive) == 0 || name.compare(QLatin1String("Temp"), Qt::CaseInsensitive) == 0)
        dir.cdUp();
    return dir.absolutePath();
}

int dump(const QStringList &args, FILE *out, FILE *err)
{
    FileAndType ft;
    if (!parseFileAndType(args, ft, false, err))
        return 2;
    try {
        RecordFile file(ft.file, ft.type->size);
        // Has to come before openOrCreate, so that a mistyped name is reported as missing and
        // never gets that far.
        if (!file.exists())
            throw FileError(ft.file, QStringLiteral("открытие"), QStringLiteral("файла нет"));
        file.openOrCreate();
        QByteArray buffer;
        file.scan([&](qint64, const char *rec) {
            buffer += ft.type->toJson(rec).toUtf8();
            buffer += '\n';
            // Output leaves in pieces of a little over 1 MiB (1 << 20 is 1,048,576 bytes), so
            // memory use does not grow with the file. The remainder is written after the scan.
            if (buffer.size() > (1 << 20)) {
                std::fwrite(buffer.constData(), 1, size_t(buffer.size()), out);
                buffer.clear();
            }
            return true;
        });
        std::fwrite(buffer.constData(), 1, size_t(buffer.size()), out);
        std::fflush(out);
        // An incomplete tail is a warning only, and the status stays 0 because the whole records
        // have been printed. With 100-byte records, a file of 250 bytes yields two lines and a
        // warning about 50 bytes.
        if (file.byteSize() % ft.type->size != 0)
            fail(err, QStringLiteral("%1: за последней целой записью %2 лишних байт").arg(ft.file).arg(file.byteSize() % ft.type->size));
    } catch (const KvError &e) {
        fail(err, e.message());
        return 1;
    }
    return 0;
}

int load(const QStringList &args, FILE *in, FILE *err)
{
    FileAndType ft;
    if (!parseFileAndType(args, ft, true, err))
        return 2;
    // The file is written where it really lies: a link is followed, never replaced, and a
    // link to nothing (a share not mounted) is no place to write a file.
    if (QFileInfo(ft.file).isSymLink() && !QFileInfo::exists(ft.file)) {
        fail(err, QStringLiteral("%1: символьная ссылка ведёт в никуда; файл не записан").arg(ft.file));
        return 1;
    }
    // From here on the lock, the old records and the final write all refer to this one resolved
    // path.
    ft.file = realPath(ft.file);
    // The program keeps its files open and would go on writing into the replaced one; two
    // loads at once would each think theirs stands.
    const QString home = installFolderOf(ft.file);
    SingleInstance lock(home);
    if (!lockForWriting(lock, home, err))
        return 1;
    try {
        // The old records, for the fields a dump does not show (the users' passwords).
        QByteArray old;
        // For a new file `old` stays empty, and then no line has an earlier record to draw on.
        if (RecordFile::pathExists(ft.file))
            old = readWholeFile(ft.file);
        // A user's hidden password is the one of the user with the same code, wherever the
        // edited dump moved the line.
        const bool byCode = ft.type->name == QLatin1String("TDostupRec");
        // Maps a trimmed user code to the byte offset of its record in `old`. If the old file
        // repeats a code, the first record wins; an incomplete tail is left out by the loop's
        // condition.
        QHash<QString, qsizetype> oldByCode;
        if (byCode)
            for (qsizetype at = 0; at + ft.type->size <= old.size(); at += ft.type->size) {
                const QString code = RecordCodec::decoded<TDostupRec>(old.constData() + at).Kod.trimmed();
                if (!oldByCode.contains(code))
                    oldByCode.insert(code, at);
            }

        QByteArray input;
        char chunk[65536];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0)
            input.append(chunk, qsizetype(n));

        // The new file is put together in memory and written only after the last line has been
        // accepted, so each early return in the loop leaves the existing file as it was.
        QByteArray content;
        // The input line, counted from 1, on which a user code was first met; needed for the
        // duplicate message.
        QHash<QString, int> lineOfCode;
        const QList<QByteArray> lines = input.split('\n');
        qint64 record = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            // A final newline leaves an empty last piece after the split: "a\nb\n" gives "a", "b"
            // and "". That piece is not a record, whereas an empty line anywhere else is refused
            // as not being JSON.
            if (line.isEmpty() && i == lines.size() - 1)
                break;
            const QString where = QStringLiteral("строка %1: ").arg(i + 1);
            QJsonParseError pe;
            const QJsonDocument doc = QJsonDocument::fromJson(line, &pe);
            if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
                fail(err, where + QStringLiteral("это не объект JSON"));
                return 1;
            }
            // Points into `old`, which therefore must not change during the loop. Users are
            // matched by code, other types by position: with 100-byte records, the line where
            // `record` is 3 gets bytes 300 to 399, provided `old` holds at least 400. Null means
            // there is no earlier record.
            const char *previous = nullptr;
            if (byCode) {
                const auto found = oldByCode.constFind(doc.object().value(QLatin1String("Kod")).toString().trimmed());
                previous = found == oldByCode.constEnd() ? nullptr : old.constData() + found.value();
            } else if (const qint64 at = record * ft.type->size; at + ft.type->size <= old.size()) {
                previous = old.constData() + at;
            }
            // A separate try, because only here can the number of the input line be put in front
            // of the conversion's error.
            try {
                const QByteArray rec = ft.type->fromJson(doc.object(), previous);
                // The code is decoded from the finished record and not taken from the JSON, so
                // codes that become equal only through encoding are caught as duplicates too.
                if (byCode) {
                    // The code names the user in every card and line written: two users
                    // with one code could not be told apart.
                    const QString code = RecordCodec::decoded<TDostupRec>(rec.constData()).Kod.trimmed();
                    if (lineOfCode.contains(code)) {
                        fail(err, where + QStringLiteral("код пользователя «%1» уже есть в строке %2; файл не записан")
                                              .arg(code).arg(lineOfCode.value(code)));
                        return 1;
                    }
                    lineOfCode.insert(code, int(i + 1));
                }
                content += rec;
            } catch (const KvError &e) {
                fail(err, where + e.message());
                return 1;
            }
            ++record;
        }
        // A new users file is the owner's only, as the program makes it; an old file keeps
        // its rights, a read-only one too.
        std::optional<QFileDevice::Permissions> rights;
        // For a new file of another type `rights` stays empty, which leaves the choice to
        // writeFileAtomically.
        if (RecordFile::pathExists(ft.file))
            rights = QFile::permissions(ft.file);
        else if (byCode)
            rights = OwnerOnly;
        writeFileAtomically(ft.file, content, rights);
    } catch (const KvError &e) {
        fail(err, e.message());
        return 1;
    }
    return 0;
}

} // namespace ToolCommands

namespace ToolCommands {

int init(const QStringList &args, FILE *out, FILE *err)
{
    FolderOptions o;
    if (!parseFolderOptions(args, o, false, err))
        return 2;
    try {
        // The order matters: the folder has to be there before its lock is taken, and the lock has
        // to be held before initFolder writes.
        QDir().mkpath(o.home);
        SingleInstance instance(o.home);
        if (!lockForWriting(instance, o.home, err))
            return 1;
        Startup::initFolder(o.home, Startup::contentDir(), QDateTime::currentDateTime());
    } catch (const KvError &e) {
        fail(err, e.message());
        return 1;
    }
    print(out, QStringLiteral("Папка установки готова: %1\n").arg(QDir(o.home).absolutePath()));
    printFirstPasswords(out);
    return 0;
}

int resetUsers(const QStringList &args, FILE *out, FILE *err)
{
    FolderOptions o;
    // A nonzero `rc` is already the exit status, its message has been printed, and nothing has
    // been locked yet.
    if (const int rc = parseExistingFolder(args, o, err))
        return rc;
    SingleInstance lock(o.home);
    if (!lockForWriting(lock, o.home, err))
        return 1;
    try {
        Startup::rewriteUsers(o.home, Startup::contentDir(), QDate::currentDate());
    } catch (const KvError &e) {
        fail(err, e.message());
        return 1;
    }
    print(out, QStringLiteral("Пользователи установки записаны заново: %1.\n")
                   .arg(QDir::toNativeSeparators(InstallFolder(o.home).path(Users::FilePath))));
    printFirstPasswords(out);
    return 0;
}

int summary(const QStringList &args, FILE *out, FILE *err)
{
    FolderOptions o;
    if (!parseFolderOptions(args, o, true, err))
        return 2;
    QDateTime now = QDateTime::currentDateTime();
    if (!o.now.isEmpty()) {
        // simplified() trims the ends and folds runs of blanks, so a date and a time several
        // spaces apart still make exactly two parts.
        const QStringList parts = o.now.simplified().split(QLatin1Char(' '));
        const auto date = parts.isEmpty() ? std::nullopt : DateTexts::parseDate(parts[0]);
        // A date alone means midnight. Three or more parts also get midnight here, but the size
        // test below refuses them.
        const auto time = parts.size() == 2 ? DateTexts::parseTime(parts[1]) : std::optional<QTime>(QTime(0, 0));
        if (!date || !time || parts.size() > 2) {
            fail(err, QStringLiteral("--now: «%1» — нужно «дд.мм.гггг чч:мм»").arg(o.now));
            return 2;
        }
        now = QDateTime(*date, *time);
    }
    try {
        if (!QFileInfo(o.home).isDir())
            throw FileError(o.home, QStringLiteral("открытие"), QStringLiteral("нет папки установки"));
        // hasBaza has to be asked separately, because settleInterruptedRestore returns true when
        // the folder is missing.
        if (!hasBaza(o.home, err) || !settleInterruptedRestore(o.home, err))
            return 1;
        const InstallFolder folder(o.home);
        // Read only: the program may be running on the folder. A room fund not made yet is
        // the one the first start will write.
        std::vector<TNomerRec> rooms = RoomFund::defaultRooms();
        RecordFile roomFile(folder.path(RoomFund::DefaultPath), TNomerRec::Size);
        if (roomFile.exists()) {
            roomFile.openReadOnly();
            rooms = RoomFund::readAll(roomFile);
        }
        const RoomFundSummary fund = RoomFund::summarize(rooms);
        StartupSummary s;
        RecordFile cards(folder.path(CardFiles::MainPath), TAnketa::Size);
        if (cards.exists()) {
            cards.openReadOnly();
            s = computeStartupSummary(cards, fund.RoomCount, fund.PlaceCount, now, now.date());
        } else {
            // With no cards file no place can be taken, so the free places equal all places; the
            // remaining figures keep their initial values.
            s.rooms = fund.RoomCount;
            s.places = s.freePlaces = fund.PlaceCount;
        }
        // Collected in full and printed once, so an error on the way leaves no partial summary on
        // `out`.
        QString text;
        for (const auto &f : s.figures())
            text += f.label + QStringLiteral(": ") + QString::number(f.value) + QLatin1Char('\n');
        print(out, text);
    } catch (const KvError &e) {
        fail(err, e.message());
        return 1;
    }
    return 0;
}

int check(const QStringList &args, FILE *out, FILE *err)
{
    FolderOptions o;
    if (const int rc = parseExistingFolder(args, o, err))
        return rc;
    if (!settleInterruptedRestore(o.home, err))
        return 1;
    const InstallFolder folder(o.home);
    // Decides between status 1 and 0. A data file that is merely absent gets a line in the report
    // but does not set it.
    bool found = false;
    // Printed as it is found: a large damaged file has a problem in every record.
    QByteArray pending;
    // Lines are collected and written out once they reach 64 KiB (1 << 16 is 65,536 bytes); what
    // is left after the last file is written at the end.
    const auto say = [&](const QString &line) {
        pending += line.toUtf8();
        pending += '\n';
        if (pending.size() >= (1 << 16)) {
            std::fwrite(pending.constData(), 1, size_t(pending.size()), out);
            pending.clear();
        }
    };
    try {
        const QString baza = folder.path(QStringLiteral("Baza"));
        if (!RecordFile::pathExists(baza) || !QFileInfo(baza).isDir()) {
            // A missing Baza is a finding, not a stop: the list of data files is still gone
            // through.
            found = true;
            say(QStringLiteral("Baza: нет папки данных %1").arg(QDir::toNativeSeparators(baza)));
        }
    } catch (const KvError &e) {
        found = true;
        say(QStringLiteral("Baza: ") + e.message());
    }
    for (const DataFileInfo &info : RecordTypes::dataFiles()) {
        // Forward slashes are for the report only; folder.path gets the path as the table has it.
        const QString name = QString(info.path).replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString path = folder.path(info.path);
        try {
            RecordFile file(path, info.recordSize);
            if (!file.exists()) {
                say(name + QStringLiteral(": нет файла"));
                continue;
            }
            // A folder or device under a data file's name passes the exists() test, so it is
            // sorted out before opening.
            if (!QFileInfo(path).isFile()) {
                found = true;
                say(name + QStringLiteral(": это не файл данных (папка или устройство)"));
                continue;
            }
            file.openReadOnly();
            say(name + QStringLiteral(": записей %1").arg(file.count()));
            // A file of 1,030 bytes with 100-byte records has 30 left over. The ten whole records
            // are still examined below.
            if (const qint64 extra = file.byteSize() % info.recordSize) {
                found = true;
                say(name + QStringLiteral(": размер %1 байт не кратен записи %2 байт, за последней целой записью %3 байт")
                               .arg(file.byteSize()).arg(info.recordSize).arg(extra));
            }
            // Data files without a record type are checked for presence, kind and size only.
            if (info.type) {
                file.scan([&](qint64 n, const char *rec) {
                    for (const QString &p : info.type->problems(rec)) {
                        found = true;
                        // The scan counts records from 0, the report from 1.
                        say(name + QStringLiteral(": запись %1: ").arg(n + 1) + p);
                    }
                    return true;
                });
            }
        } catch (const KvError &e) {
            // Ends the check of this one file; the loop carries on with the next.
            found = true;
            say(name + QStringLiteral(": ") + e.message());
        }
    }
    std::fwrite(pending.constData(), 1, size_t(pending.size()), out);
    std::fflush(out);
    return found ? 1 : 0;
}

} // namespace ToolCommands
