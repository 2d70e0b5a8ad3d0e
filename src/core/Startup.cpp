#include "core/Startup.h"

#include "core/AtomicFile.h"
#include "core/ColourFile.h"
#include "core/Errors.h"
#include "core/Change.h"
#include "core/RestoreJournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace Startup {

namespace {

// Files of the content that stay with the programs and are not copied into a hotel's folder.
bool staysWithPrograms(const QString &relative)
{
    return relative.compare(Users::PasswordsFile, Qt::CaseInsensitive) == 0;
}

// An installation file: the hotel's own copy when there is one, else the shipped one.
QString installationFile(const Session &session, const QString &contentDir, const QString &name)
{
    const QString own = session.folder.path(name);
    if (RecordFile::pathExists(own))
        return own;
    return InstallFolder(contentDir).path(name);
}

void copyFile(const QString &from, const QString &to)
{
    writeFileAtomically(to, readWholeFile(from));
}

} // namespace

QString contentDir()
{
    const QString env = qEnvironmentVariable("KVARTAN_CONTENT");
    if (!env.isEmpty())
        return env;
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kvartan/install"));
}

bool prepareInstallFolder(const QString &root, const QString &content)
{
    QDir dir(root);
    if (dir.exists()) {
        // The lock of the program that is starting does not make a folder a hotel's.
        QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        entries.removeAll(QStringLiteral("kvartan.lock"));
        if (!entries.isEmpty())
            return false;
    }
    if (!QFileInfo(content).isDir())
        throw FileError(content, QStringLiteral("открытие"), QStringLiteral("нет папки установки программы"));
    if (!dir.mkpath(QStringLiteral(".")))
        throw FileError(root, QStringLiteral("создание папки"), QStringLiteral("нельзя создать"));
    const QDir from(content);
    QDirIterator it(content, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = from.relativeFilePath(path);
        const QString target = dir.filePath(relative);
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                throw FileError(target, QStringLiteral("создание папки"), QStringLiteral("нельзя создать"));
            continue;
        }
        if (staysWithPrograms(relative) || it.fileName() == QLatin1String(".keep"))
            continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        copyFile(path, target);
    }
    return true;
}

bool isLeftoverTemporary(const QString &fileName)
{
    return fileName.startsWith(QLatin1String(".restore.")) || fileName.startsWith(QLatin1String(".restore-old."))
        || fileName == QLatin1String(".restore-journal") || fileName.endsWith(QLatin1String(".new"))
        || fileName.endsWith(QLatin1String(".undo")) || Change::isJournalName(fileName);
}

void removeLeftoverTemporaries(const QString &folderPath)
{
    const QDir dir(folderPath);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (isLeftoverTemporary(name) && !QFile::remove(dir.filePath(name)))
            throw FileError(dir.filePath(name), QStringLiteral("удаление"), QStringLiteral("остаток прерванной записи не удалить"));
    }
}

QString usersFileDamage(const QString &path)
{
    if (!RecordFile::pathExists(path))
        return QStringLiteral("нет файла");
    if (!QFileInfo(path).isFile())
        return QStringLiteral("на его месте не файл");
    RecordFile file(path, TDostupRec::Size);
    file.openReadOnly();
    const qint64 bytes = file.byteSize();
    if (bytes == 0)
        return QStringLiteral("файл пуст");
    if (bytes % TDostupRec::Size != 0)
        return QStringLiteral("файл обрезан: %1 байт, не кратно записи %2 байт").arg(bytes).arg(TDostupRec::Size);
    bool chief = false;
    for (const UserEntry &u : Users::LoadUsers(file).users)
        chief = chief || u.access.trimmed() == Users::ChiefAccess;
    if (!chief)
        return QStringLiteral("в нём нет главного администратора (доступ «Z»)");
    return {};
}

QString usersFileMessage(const QString &root, const QString &damage)
{
    const QString path = QDir::toNativeSeparators(InstallFolder(root).path(Users::FilePath));
    return QStringLiteral("Файл пользователей %1 не годится для входа: %2. Войти в программу нельзя.\n\n"
                          "Файла нет в резервных копиях папки Baza. Запишите пользователей установки заново командой\n"
                          "    kvartan-tool %3 --home %4\n"
                          "и войдите с первым паролем администратора (он в README и в записке установщика), "
                          "затем смените пароли.")
        .arg(path, damage, UsersRewriteCommand, QDir::toNativeSeparators(QDir(root).absolutePath()));
}

void rewriteUsers(const QString &root, const QString &content, const QDate &today)
{
    Session session{InstallFolder(root)};
    const QString damage = usersFileDamage(session.userFile.path());
    if (damage.isEmpty())
        throw KvError(QStringLiteral("Файл пользователей %1 исправен: он не переписан. Пароли меняет администратор "
                                     "в окне «Изменение паролей».")
                          .arg(QDir::toNativeSeparators(session.userFile.path())));
    const QString pwPath = installationFile(session, content, Users::PasswordsFile);
    if (!QFileInfo::exists(pwPath))
        throw FileError(pwPath, QStringLiteral("открытие"), QStringLiteral("нет файла первых паролей"));
    const std::vector<TDostupRec> users = Users::defaultUsers(readTextLines(pwPath), today);
    if (RecordFile::pathExists(session.userFile.path()) && !QFileInfo(session.userFile.path()).isFile())
        throw FileError(session.userFile.path(), QStringLiteral("запись"), QStringLiteral("на месте файла пользователей не файл"));
    Users::saveUsers(session.userFile, users);
}

void run(Session &s, const QString &content, const QDateTime &now, Observer *observer)
{
    const InstallFolder &folder = s.folder;
    // A hotel's folder without its Baza (a share not mounted, a folder moved away) is not a
    // new hotel: making its files anew would hide the loss under empty ones.
    const QString baza = folder.path(QStringLiteral("Baza"));
    if (!RecordFile::pathExists(baza) || !QFileInfo(baza).isDir())
        throw FileError(baza, QStringLiteral("открытие"),
                        QStringLiteral("нет папки данных Baza. Ничего не записано: верните папку на место "
                                       "или восстановите её из резервной копии (kvartan-tool restore)"));
    // A restore stopped in its replace step is finished or undone before anything reads Baza,
    // and so is a desk operation the program was killed in.
    RestoreJournal::settle(baza);
    Change::settleJournals({folder.root(), baza, folder.path(QStringLiteral("Temp"))});
    for (const char *sub : {"Baza", "Temp", "report", "Modem", "Backup", "Help", "Foto"})
        QDir().mkpath(folder.path(QString::fromLatin1(sub)));
    // What an interrupted rewrite or restore left beside the files: the files themselves are
    // whole (the rename is the last step), so the rest is only in the way, and would go into
    // the next backup.
    removeLeftoverTemporaries(folder.root());
    removeLeftoverTemporaries(folder.path(QStringLiteral("Baza")));

    // 4. The operating day (the proposed stay of the first new card follows it: the card
    // state is started from the session once the files are open).
    s.OperDay = now.date();

    // 5. The room fund.
    s.RoomFundPath = RoomFund::DefaultPath;
    RoomFund::openOrCreate(s.roomFile);
    s.roomFund = RoomFund::summarize(s.roomFile);
    s.summary.rooms = s.roomFund.RoomCount;
    s.summary.places = s.roomFund.PlaceCount;
    s.summary.freePlaces = s.roomFund.PlaceCount;
    if (observer)
        observer->roomFundReady(s);

    // 7. The dictionaries of the card editor.
    s.dictionaries.load(folder, Dictionaries::cardEditorFiles());

    // 8. The agents, after the meal and accommodation types.
    s.agentWork.createEmpty();
    s.dictionaries.load(folder, Dictionaries::stayTypeFiles());
    Agents::openOrCreate(s.agentFile);
    s.agents = Agents::buildTable(s.agentFile);

    // 9. The other data files.
    s.cards.archive().openOrCreate();
    s.cards.work().createEmpty();
    s.accounts.linesWork().createEmpty();
    s.accounts.lines().openOrCreate();
    s.accounts.tape().openOrCreate();
    s.accounts.tapeWork().createEmpty();
    s.visaFile.openOrCreate();
    s.visaWork.createEmpty();
    s.orderFile.openOrCreate();
    s.carFile.openOrCreate();
    s.carWork.createEmpty();

    // 10. The main card file and the card figures of the summary.
    s.cards.main().openOrCreate();
    s.summary = computeStartupSummary(s.cards.main(), s.roomFund.RoomCount, s.roomFund.PlaceCount, now, s.OperDay);
    if (observer)
        observer->cardsReady(s);

    // 11. The character tables of the passport-office files.
    {
        const QString path = folder.path(QStringLiteral("baza\\Win_Dos.tvn"));
        if (!RecordFile::pathExists(path))
            throw FileError(path, QStringLiteral("открытие"), QStringLiteral("нет таблицы перекодировки"));
        const QStringList lines = readTextLines(path);
        if (lines.size() < 2)
            throw FileError(path, QStringLiteral("чтение"), QStringLiteral("нужны две строки"));
        s.charTables = CharTables{lines[0], lines[1]};
    }

    // 12. The settings.
    {
        QStringList requisites;
        const QString reqPath = installationFile(s, content, QStringLiteral("Rekvizit.tvn"));
        if (RecordFile::pathExists(reqPath))
            requisites = readTextLines(reqPath);
        // The folder Backup of this install folder, wherever it is copied to.
        const Settings defaults = Settings::defaults(requisites, QStringLiteral("Backup"));
        const QString path = s.settingsPath();
        if (!RecordFile::pathExists(path))
            writeTextLines(path, defaults.toLines(), OwnerOnly);
        Users::keepPrivate(path);
        s.settings = Settings::fromLines(readTextLines(path), defaults);
    }

    // 13. The price list.
    s.PriceListFile = Prices::FilePath;
    Prices::openOrCreate(s.priceFile, s.OperDay, s.settings.VatRate, s.settings.SalesTaxRate);
    s.prices = Prices::buildTable(s.priceFile);

    // 16. The users (14 and 15 belong to the windows).
    if (!s.userFile.exists()) {
        const QString pwPath = installationFile(s, content, Users::PasswordsFile);
        if (!QFileInfo::exists(pwPath))
            throw FileError(pwPath, QStringLiteral("открытие"), QStringLiteral("нет файла первых паролей"));
        Users::saveUsers(s.userFile, Users::defaultUsers(readTextLines(pwPath), now.date()));
    } else {
        // A file that cannot let the administrator in is said, naming it and the way back in,
        // instead of a login that can only fail.
        const QString damage = usersFileDamage(s.userFile.path());
        if (!damage.isEmpty())
            throw KvError(usersFileMessage(folder.root(), damage));
        Users::keepPrivate(s.userFile.path());
        s.userFile.openOrCreate();
    }
    s.users = Users::LoadUsers(s.userFile);

    // 17. The colour file: read here, so that a file that cannot be read stops the start
    // with its message instead of failing later as a window opens.
    if (RecordFile::pathExists(s.colourPath()))
        readTextLines(s.colourPath());
    else
        writeFileAtomically(s.colourPath(), QByteArray());
}

void initFolder(const QString &root, const QString &content, const QDateTime &now)
{
    prepareInstallFolder(root, content);
    Session session{InstallFolder(root)};
    run(session, content, now);
}

} // namespace Startup
