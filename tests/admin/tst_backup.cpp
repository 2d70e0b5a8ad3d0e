/*
 * Exercises backup and restore of a hotel folder end to end. init() lays out a new install in a
 * temporary directory before each test; MakeBackup packs its Baza folder into a numbered zip under
 * Backup, and RestoreBackup puts the files of such a zip back. The tests judge the result by
 * comparing folder listings, archive entries and whole-folder snapshots taken before and after.
 * IoFaults holds a fault that stays armed until clear(), so it must be cleared before the state is
 * inspected or recovery is run. Some tests also drive the command-line tool and the Application
 * object.
 */
#include "core/TestSupport.h"
#include "ui/TestPrompter.h"

#include "admin/Backup.h"
#include "admin/screens/StartWindow.h"
#include "app/Application.h"
#include "cards/screens/MainWindow.h"
#include "core/Errors.h"
#include "core/IoFaults.h"
#include "core/RestoreJournal.h"
#include "core/Session.h"
#include "core/SingleInstance.h"
#include "core/Startup.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QLockFile>
#include <QMenu>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <zip.h>

#include <sys/stat.h>

namespace {

// An archive with these entries, made the way any zip program would; `lastMode` is the Unix
// file mode the last entry is marked with, as Info-ZIP marks links, devices and folders.
void makeZip(const QString &path, const std::vector<std::pair<QByteArray, QByteArray>> &entries, quint32 lastMode = 0)
{
    int err = 0;
    // ZIP_TRUNCATE drops what an existing file at this path held, so the archive has exactly the
    // entries given here.
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    QVERIFY(z);
    zip_int64_t index = -1;
    for (const auto &[name, content] : entries) {
        // The final 0 leaves the buffer with the caller, and libzip reads it only in zip_close().
        // The entries must therefore outlive that call; a braced list in the call does, since it
        // lives until makeZip returns.
        zip_source_t *src = zip_source_buffer(z, content.constData(), zip_uint64_t(content.size()), 0);
        // Without the overwrite flag a name already in the archive is refused. Names that differ
        // only in case are different to libzip, which lets a test store both Kassa.dat and
        // KASSA.DAT.
        index = zip_file_add(z, name.constData(), src, ZIP_FL_ENC_UTF_8);
        QVERIFY(index >= 0);
    }
    // Zip keeps the Unix mode in the upper 16 bits of the external attributes, and readers look
    // for it there only when the entry is marked as made on Unix. A link with mode 0777 is 0xA1FF,
    // stored as 0xA1FF0000. After the loop index is that of the last entry, so the mode applies to
    // that one alone.
    if (lastMode != 0)
        QCOMPARE(zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, lastMode << 16), 0);
    // The file is written here, so a failure to read a source or write the disk shows up only in
    // this result.
    QCOMPARE(zip_close(z), 0);
}

// Every file of the folder with its bytes, the program's temporaries included.
QMap<QString, QByteArray> contentOf(const QString &dir)
{
    // Keyed by name, so two snapshots are equal exactly when the same files hold the same bytes,
    // whatever order the folder was read in. Subfolders are not entered.
    QMap<QString, QByteArray> files;
    for (const QString &n : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        files.insert(n, Bytes::readFile(dir + QLatin1Char('/') + n));
    return files;
}

// Gives the entry names in archive order, unsorted, so a comparison with a sorted listing also
// checks the order of packing. An archive that cannot be opened gives one marker name instead of
// an empty list, so it can't pass for an archive with no entries.
QStringList entriesOf(const QString &path)
{
    QStringList names;
    int err = 0;
    // ZIP_CHECKCONS adds stricter consistency checks on opening, so a half-written archive is more
    // likely to be reported as unreadable than listed.
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!z)
        return {QStringLiteral("<unreadable>")};
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        names << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
    // Closes without writing anything. The names belong to the archive until then, which is why
    // they are copied into QStrings first.
    zip_discard(z);
    return names;
}

// Lists files only, sorted by name. Hidden ones are included, so lock files, staging files and
// unfinished archives show up in the comparisons; folders do not.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// The private slots are the tests, and a slot ending in _data supplies the rows for the slot of
// the same name. The tests share only m_dir and the paths derived from it, and init() replaces
// that before each test and each row, so none depends on what another left.
class TestBackup : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The hotel is a subfolder of the temporary directory, which leaves room beside it for
    // hand-made archives and scratch folders that are not part of the install.
    QString root() const { return m_dir->filePath(QStringLiteral("hotel")); }
    QString backups() const { return root() + QStringLiteral("/Backup"); }
    QString baza() const { return root() + QStringLiteral("/Baza"); }
    InstallFolder folder() const { return InstallFolder(root()); }

    // Killed at the first step after the journal was written: the old Kassa.dat set aside.
    void killAfterTheJournal(const QString &archive)
    {
        // (QVERIFY here ends only this helper; the callers check the state it leaves.)
        for (int fault = 0; !RestoreJournal::pending(baza()); ++fault) {
            // Bounds the search: if no step ever left a journal, the loop would otherwise run for
            // ever.
            QVERIFY(fault < 1000);
            // Each round lets the restore get one step further than the last. The loop ends at the
            // first round that leaves a pending journal, so Baza is then in the earliest state
            // that needs settling.
            IoFaults::killAfter(fault);
            QVERIFY_THROWS_EXCEPTION(IoFaults::Killed, Backup::RestoreBackup(folder(), archive));
            // Disarmed before the loop condition and the caller touch files again, or their own
            // work could be killed.
            IoFaults::clear();
        }
    }

private slots:
    void init()
    {
        // Assigning the new directory destroys the previous QTemporaryDir, which deletes the
        // folder of the test before.
        m_dir = std::make_unique<QTemporaryDir>();
        // The fixed date and time keep the install the same on every run, whatever day the tests
        // are run.
        Startup::initFolder(root(), QStringLiteral(KVARTAN_INSTALL_CONTENT), QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
    }

    void firstArchivesAreNumberedFromOne()
    {
        QCOMPARE(QFileInfo(Backup::MakeBackup(folder())).fileName(), QStringLiteral("b0000001.zip"));
        QCOMPARE(QFileInfo(Backup::MakeBackup(folder())).fileName(), QStringLiteral("b0000002.zip"));
        // Every file of Baza under its own name, nothing else.
        QCOMPARE(entriesOf(backups() + QStringLiteral("/b0000002.zip")), filesIn(baza()));
        QVERIFY(entriesOf(backups() + QStringLiteral("/b0000002.zip")).contains(QStringLiteral("Anketi.dat")));
        // The listing includes hidden files, so this also shows that neither a lock file nor an
        // unfinished archive is left after a successful backup.
        QCOMPARE(filesIn(backups()), strings({"b0000001.zip", "b0000002.zip"}));
    }

    // Ten archives are kept: making b0000011.zip pushes out the one with the lowest number, and
    // only that one.
    void theEleventhRemovesTheFirst()
    {
        QDir().mkpath(backups());
        // The number is padded with zeros to seven digits, giving b0000001.zip to b0000010.zip.
        // Their content is not a zip at all, so numbering and removal must go by the names.
        for (int i = 1; i <= 10; ++i)
            Bytes::writeFile(backups() + QStringLiteral("/b%1.zip").arg(i, 7, 10, QLatin1Char('0')), "old");
        Bytes::writeFile(backups() + QStringLiteral("/notes.txt"), "the hotel's own file");
        QCOMPARE(QFileInfo(Backup::MakeBackup(folder())).fileName(), QStringLiteral("b0000011.zip"));
        const QStringList left = filesIn(backups());
        // Ten archives, b0000002.zip to b0000011.zip, plus notes.txt. The hotel's file neither
        // counts towards the ten nor is removed to make room.
        QCOMPARE(left.size(), 11);
        QVERIFY(!left.contains(QStringLiteral("b0000001.zip")));
        QVERIFY(left.contains(QStringLiteral("b0000002.zip")));
        QVERIFY(left.contains(QStringLiteral("notes.txt")));
    }

    // Only "b", seven digits and ".zip" is an archive of ours: any other zip in the folder is
    // the hotel's own, neither continuing the numbering nor blocking it, and kept.
    void otherZipsNeitherNumberNorBlock_data()
    {
        // Each row differs from the archive pattern in one respect, such as two or eight digits
        // where seven are required, so a looser match would be caught by one of them.
        QTest::addColumn<QString>("other");
        QTest::newRow("bogus.zip") << QStringLiteral("bogus.zip");
        QTest::newRow("too few digits") << QStringLiteral("b12.zip");
        QTest::newRow("too many digits") << QStringLiteral("b00000012.zip");
        QTest::newRow("a letter after the digits") << QStringLiteral("b0000009x.zip");
        QTest::newRow("another name") << QStringLiteral("backup.zip");
    }
    // With b0000001.zip as the only real archive the next must be b0000002.zip. If the other name
    // were counted, b12.zip could lead to 13 and b0000009x.zip to 10, or the conversion could
    // throw and stop the backup.
    void otherZipsNeitherNumberNorBlock()
    {
        QFETCH(QString, other);
        QDir().mkpath(backups());
        Bytes::writeFile(backups() + QStringLiteral("/b0000001.zip"), "old");
        Bytes::writeFile(backups() + QLatin1Char('/') + other, "the hotel's own");
        QCOMPARE(QFileInfo(Backup::MakeBackup(folder())).fileName(), QStringLiteral("b0000002.zip"));
        // Where the other name falls among the archives depends on the row, so both lists are
        // sorted before they are compared.
        QStringList left = filesIn(backups()), expected{QStringLiteral("b0000001.zip"), QStringLiteral("b0000002.zip"), other};
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
        QCOMPARE(Bytes::readFile(backups() + QLatin1Char('/') + other), QByteArray("the hotel's own"));
    }

    // nextArchiveName does no filtering of its own: given a name without seven digits it throws
    // instead of guessing. A caller must pass it only names that fit the pattern, as MakeBackup
    // has to for the test above to pass.
    void aNameWithoutSevenDigitsCannotBeContinued()
    {
        QVERIFY_THROWS_EXCEPTION(ConversionError, Backup::nextArchiveName({backups() + QStringLiteral("/b12.zip")}));
        // Going from 9 to 10 keeps the width at seven digits, so sorting by name stays the same as
        // sorting by number.
        QCOMPARE(Backup::nextArchiveName({backups() + QStringLiteral("/b0000009.zip")}), QStringLiteral("b0000010.zip"));
    }

    // A folder gets an entry of its own, marked by the trailing backslash, ahead of the files
    // inside it. The files keep ordinary forward slashes, so only the last character tells the two
    // kinds apart.
    void listFilesNamesFoldersWithABackslash()
    {
        QDir().mkpath(m_dir->filePath(QStringLiteral("l/sub")));
        Bytes::writeFile(m_dir->filePath(QStringLiteral("l/a.txt")), "a");
        Bytes::writeFile(m_dir->filePath(QStringLiteral("l/sub/b.txt")), "b");
        QStringList list;
        Backup::ListFiles(m_dir->filePath(QStringLiteral("l")), QString(), list);
        QCOMPARE(list, (QStringList{m_dir->filePath(QStringLiteral("l/a.txt")), m_dir->filePath(QStringLiteral("l/sub")) + QLatin1Char('\\'),
                                    m_dir->filePath(QStringLiteral("l/sub/b.txt"))}));
    }

    // A restore overwrites the files the archive holds and leaves the others alone; it does not
    // make Baza an exact copy of the archive.
    void restoreBringsBackTheFilesOfThatMoment()
    {
        const QByteArray cardsThen = Bytes::readFile(baza() + QStringLiteral("/Anketi.dat"));
        const QString archive = Backup::MakeBackup(folder());
        Bytes::writeFile(baza() + QStringLiteral("/Anketi.dat"), QByteArray(696 * 3, 'x'));
        Bytes::writeFile(baza() + QStringLiteral("/Added later.txt"), "stays");
        // The return value is the number of files put back, here equal to the number of entries
        // because a fresh Baza has no temporaries to leave out.
        QCOMPARE(Backup::RestoreBackup(folder(), archive), int(entriesOf(archive).size()));
        QCOMPARE(Bytes::readFile(baza() + QStringLiteral("/Anketi.dat")), cardsThen);
        QVERIFY(QFile::exists(baza() + QStringLiteral("/Added later.txt")));
        // The restore stages files in Baza under names starting with .restore. and none of them
        // may outlive a successful run.
        QVERIFY(!filesIn(baza()).join(QLatin1Char(' ')).contains(QStringLiteral(".restore.")));
    }

    void archivesReachingOutsideBazaAreRefused_data()
    {
        // A mode of 0 means that makeZip leaves the attributes unset, so the first rows test the
        // name alone. The later rows use a valid data file name and test the entry type alone.
        QTest::addColumn<QByteArray>("evil");
        QTest::addColumn<quint32>("mode");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("parent folder") << QByteArray("../x") << 0u << QByteArray("boom");
        QTest::newRow("through Baza and out") << QByteArray("Baza/../../x") << 0u << QByteArray("boom");
        QTest::newRow("absolute path") << QByteArray("/tmp/kvartan-evil") << 0u << QByteArray("boom");
        QTest::newRow("a folder inside") << QByteArray("sub/Anketi.dat") << 0u << QByteArray("boom");
        QTest::newRow("backslashes") << QByteArray("..\\..\\x") << 0u << QByteArray("boom");
        // Entries that are not files, under the names of data files.
        QTest::newRow("a symbolic link") << QByteArray("NomFond.dat") << quint32(S_IFLNK | 0777) << QByteArray("/etc/passwd");
        QTest::newRow("a device") << QByteArray("NomFond.dat") << quint32(S_IFCHR | 0666) << QByteArray();
        QTest::newRow("a pipe") << QByteArray("NomFond.dat") << quint32(S_IFIFO | 0666) << QByteArray();
        QTest::newRow("a folder") << QByteArray("NomFond.dat") << quint32(S_IFDIR | 0755) << QByteArray();
    }
    // One bad entry must refuse the whole archive before anything in Baza is touched, not merely
    // be skipped.
    void archivesReachingOutsideBazaAreRefused()
    {
        QFETCH(QByteArray, evil);
        QFETCH(quint32, mode);
        QFETCH(QByteArray, content);
        const QString archive = m_dir->filePath(QStringLiteral("evil.zip"));
        // The harmless Anketi.dat comes first on purpose. A restore that wrote entries as it went
        // would already have replaced it by the time it reached the bad one, and the comparison
        // below would show that. The bad entry comes last because makeZip puts the mode on the
        // last entry.
        makeZip(archive, {{QByteArrayLiteral("Anketi.dat"), QByteArray(696, 'y')}, {evil, content}}, mode);
        const QByteArray before = Bytes::readFile(baza() + QStringLiteral("/Anketi.dat"));
        const QByteArray rooms = Bytes::readFile(baza() + QStringLiteral("/NomFond.dat"));
        const QStringList filesBefore = filesIn(baza());
        try {
            Backup::RestoreBackup(folder(), archive);
            QFAIL("the restore must be refused");
        } catch (const KvError &e) {
            // The text looked for tells the user that nothing was changed; the checks after the
            // catch hold the restore to that promise.
            QVERIFY2(e.message().contains(QStringLiteral("Ничего не изменено")), qPrintable(e.message()));
        }
        QCOMPARE(Bytes::readFile(baza() + QStringLiteral("/Anketi.dat")), before);
        QCOMPARE(filesIn(baza()), filesBefore);
        QCOMPARE(Bytes::readFile(baza() + QStringLiteral("/NomFond.dat")), rooms);
        // Reading the bytes follows a link, so equal content alone would not prove that the room
        // file is still a regular file.
        QVERIFY(!QFileInfo(baza() + QStringLiteral("/NomFond.dat")).isSymLink());
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("x"))));
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/kvartan-evil")));
    }

    void anArchiveWithoutAFileOfBazaIsRefused()
    {
        // What is left when the temporaries of an older version are skipped: nothing.
        const QString archive = m_dir->filePath(QStringLiteral("hollow.zip"));
        // The only entry is a rewrite temporary, which a restore leaves out. An archive with
        // nothing else must be refused and not reported as a restore of zero files.
        makeZip(archive, {{QByteArrayLiteral("Kassa.dat.new"), QByteArrayLiteral("half")}});
        const QMap<QString, QByteArray> before = contentOf(baza());
        try {
            Backup::RestoreBackup(folder(), archive);
            QFAIL("the restore must be refused");
        } catch (const KvError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("нет ни одного файла папки Baza")), qPrintable(e.message()));
        }
        QCOMPARE(contentOf(baza()), before);
    }

    void damagedArchiveChangesNothing()
    {
        const QString archive = Backup::MakeBackup(folder());
        QByteArray bytes = Bytes::readFile(archive);
        const QString cut = m_dir->filePath(QStringLiteral("cut.zip"));
        // A zip has its directory of entries at the end, so the first half of the bytes lacks it
        // and cannot be opened as an archive.
        Bytes::writeFile(cut, bytes.left(bytes.size() / 2));
        // A changed byte inside a stored entry breaks its checksum.
        const QString flipped = m_dir->filePath(QStringLiteral("flipped.zip"));
        // XOR with a nonzero value always changes the byte, whatever it was. The length and the
        // directory stay intact, so this archive opens and the damage shows only when the data is
        // read.
        bytes[200] = char(bytes[200] ^ 0x55);
        Bytes::writeFile(flipped, bytes);
        // Differs from the content in the archive, so a restore that went ahead could not be
        // mistaken for one that changed nothing.
        Bytes::writeFile(baza() + QStringLiteral("/Anketi.dat"), "now");
        for (const QString &a : {cut, flipped}) {
            QVERIFY_THROWS_EXCEPTION(KvError, Backup::RestoreBackup(folder(), a));
            QCOMPARE(Bytes::readFile(baza() + QStringLiteral("/Anketi.dat")), QByteArray("now"));
        }
        QVERIFY(!filesIn(baza()).join(QLatin1Char(' ')).contains(QStringLiteral(".restore.")));
    }

    // Drives the menu command through a real Application with the prompts scripted: first a
    // cancelled file choice, then a real one. The restore is refused while the folder is in use
    // elsewhere, but here the running program does it itself and then ends.
    void restoreFromTheMenu()
    {
        const QString archive = Backup::MakeBackup(folder());
        TestPrompter prompter;
        Application app(root(), QStringLiteral(KVARTAN_INSTALL_CONTENT), prompter);
        QCOMPARE(app.start(), -1);
        // The first login is made with the installed password and does not finish the job: a new
        // one has to be typed twice, and the second login() opens the main window.
        app.startWindow()->findChild<QLineEdit *>(QStringLiteral("Parol"))->setText(QStringLiteral("847215"));
        app.login(false);
        app.startWindow()->findChild<QLineEdit *>(QStringLiteral("NewParol"))->setText(QStringLiteral("4u7k2m"));
        app.startWindow()->findChild<QLineEdit *>(QStringLiteral("NewParol2"))->setText(QStringLiteral("4u7k2m"));
        app.login(false);
        // Attached before either attempt, so the count shows that cancelling emits nothing and the
        // restore emits exactly once.
        QSignalSpy finished(&app, &Application::finished);
        // Cancelling the choice changes nothing.
        prompter.files.push_back(std::nullopt);
        app.restoreFromBackup();
        QCOMPARE(prompter.last(), QStringLiteral("Укажите файл резерва для восстановления"));
        QCOMPARE(finished.size(), 0);
        QVERIFY(app.session().cards.main().isOpen());
        // A chosen archive is restored and the program ends, without the exit's questions.
        Bytes::writeFile(baza() + QStringLiteral("/Kassa.dat"), QByteArray(80, 'k'));
        // The prompter answers file choices from this queue; the empty optional above stood for a
        // cancelled dialog.
        prompter.files.push_back(archive);
        app.restoreFromBackup();
        QCOMPARE(prompter.last(), QStringLiteral("Запустите программу снова|Операция выполнена"));
        QCOMPARE(finished.size(), 1);
        // Kassa.dat was empty when the archive was made, so the 80 bytes written above must be
        // gone.
        QCOMPARE(Bytes::readFile(baza() + QStringLiteral("/Kassa.dat")), QByteArray());
        // Still only the archive made at the top: ending the program after a restore adds no
        // backup of its own.
        QCOMPARE(filesIn(backups()).size(), 1);
    }

    void aBazaThatCannotBeReadGivesNoArchive_data()
    {
        // The damage word steers the test body: one ending in " file" spoils a single file, the
        // others remove all of Baza first. The second column is the part of the error message that
        // must name the problem.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("named");
        QTest::newRow("Baza missing") << QStringLiteral("missing") << QStringLiteral("нет папки Baza");
        QTest::newRow("Baza empty") << QStringLiteral("empty") << QStringLiteral("нет ни одного файла");
        QTest::newRow("Baza a link to nothing") << QStringLiteral("dangling Baza") << QStringLiteral("/Baza: символьная ссылка");
        QTest::newRow("a file a link to nothing") << QStringLiteral("dangling file") << QStringLiteral("/Baza/Viza.dat");
        QTest::newRow("a folder in place of the cards") << QStringLiteral("folder file") << QStringLiteral("/Baza/Anketi.dat: на месте файла данных лежит папка");
        QTest::newRow("a pipe in place of the tape") << QStringLiteral("pipe file") << QStringLiteral("/Baza/Kassa.dat: это не обычный файл");
        QTest::newRow("a data file missing") << QStringLiteral("missing file") << QStringLiteral("/Baza/Zakaz.dat: нет файла данных");
    }
    void aBazaThatCannotBeReadGivesNoArchive()
    {
        QFETCH(QString, damage);
        QFETCH(QString, named);
        // Fills the store to its limit of ten, so a backup that made room before checking Baza
        // would lose the oldest archive and be caught at the end.
        for (int i = 0; i < 10; ++i)
            Backup::MakeBackup(folder());
        const QStringList before = filesIn(backups());
        const bool oneFile = damage.endsWith(QLatin1String(" file"));
        // For "missing" this is all that is done; "empty" and "dangling Baza" then put something
        // in the folder's place.
        if (!oneFile)
            QVERIFY(QDir(baza()).removeRecursively());
        if (damage == QLatin1String("folder file")) {
            QVERIFY(QFile::remove(baza() + QStringLiteral("/Anketi.dat")));
            QVERIFY(QDir().mkpath(baza() + QStringLiteral("/Anketi.dat")));
        }
        if (damage == QLatin1String("pipe file")) {
            QVERIFY(QFile::remove(baza() + QStringLiteral("/Kassa.dat")));
            // Opening a pipe for reading blocks until someone writes to it, so the backup has to
            // recognise it by its type; trying to read it would hang here.
            QCOMPARE(::mkfifo(QFile::encodeName(baza() + QStringLiteral("/Kassa.dat")).constData(), 0644), 0);
        }
        if (damage == QLatin1String("missing file"))
            QVERIFY(QFile::remove(baza() + QStringLiteral("/Zakaz.dat")));
        if (damage == QLatin1String("empty"))
            QDir().mkpath(baza());
        // Nothing creates share/Baza, so the link has no target, like a network share that is not
        // mounted.
        if (damage == QLatin1String("dangling Baza"))
            QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("share/Baza")), baza()));
        if (damage == QLatin1String("dangling file")) {
            // QFile::link does not replace an existing name, so the original must go first.
            QFile::remove(baza() + QStringLiteral("/Viza.dat"));
            QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("share/Viza.dat")), baza() + QStringLiteral("/Viza.dat")));
        }
        try {
            Backup::MakeBackup(folder());
            QFAIL("the backup must fail");
        } catch (const KvError &e) {
            QVERIFY2(e.message().contains(named), qPrintable(e.message()));
        }
        // Every archive stays, and no new one, empty or not, was put beside them.
        QCOMPARE(filesIn(backups()), before);
    }

    // Backup and restore must apply the same rule about which files belong to the hotel: whatever
    // is archived comes back, and temporaries are neither packed nor restored.
    void backupAndRestoreAgreeOnEveryKindOfFile()
    {
        // What the program can leave in Baza: its data, a hidden file of the hotel, a folder,
        // and the temporaries of an interrupted rewrite and restore.
        Bytes::writeFile(baza() + QStringLiteral("/.hidden notes"), "the hotel's own");
        Bytes::writeFile(baza() + QStringLiteral("/.restore.Anketi.dat"), "half a restore");
        Bytes::writeFile(baza() + QStringLiteral("/Kassa.dat.new"), "half a rewrite");
        Bytes::writeFile(baza() + QStringLiteral("/n0001.dat"), QByteArray(120, 'r'));
        QDir().mkpath(baza() + QStringLiteral("/old"));
        Bytes::writeFile(baza() + QStringLiteral("/old/x.dat"), "inside");
        QMap<QString, QByteArray> then;
        // Builds the expected set by that rule: names starting with .restore. or ending in .new
        // are out, other hidden files are in. The folder old is absent because filesIn lists files
        // only.
        for (const QString &n : filesIn(baza()))
            if (!n.startsWith(QLatin1String(".restore.")) && !n.endsWith(QLatin1String(".new")))
                then.insert(n, Bytes::readFile(baza() + QLatin1Char('/') + n));
        const QString archive = Backup::MakeBackup(folder());
        // The map keys are sorted, so this checks the set of entries and their order together.
        QCOMPARE(entriesOf(archive), QStringList(then.keys()));

        for (const QString &n : then.keys())
            Bytes::writeFile(baza() + QLatin1Char('/') + n, "changed");
        QCOMPARE(Backup::RestoreBackup(folder(), archive), int(then.size()));
        for (const QString &n : then.keys())
            QCOMPARE(Bytes::readFile(baza() + QLatin1Char('/') + n), then.value(n));

        // An archive of an older version that holds the temporaries restores too; they are
        // left out, and a name that only looks hidden is the hotel's file.
        const QString older = m_dir->filePath(QStringLiteral("older.zip"));
        makeZip(older, {{QByteArrayLiteral(".restore.Anketi.dat"), QByteArrayLiteral("half")},
                        {QByteArrayLiteral("Anketi.dat"), QByteArray(696, 'a')},
                        {QByteArrayLiteral("..hidden"), QByteArrayLiteral("h")}});
        // Three entries, of which .restore.Anketi.dat is left out, so the count is 2. The name
        // ..hidden starts like a parent folder but has no separator after the dots, so it must not
        // be refused as a way out of Baza.
        QCOMPARE(Backup::RestoreBackup(folder(), older), 2);
        QCOMPARE(Bytes::readFile(baza() + QStringLiteral("/Anketi.dat")), QByteArray(696, 'a'));
        QCOMPARE(Bytes::readFile(baza() + QStringLiteral("/..hidden")), QByteArray("h"));

        // The start clears what the interrupted runs left.
        Bytes::writeFile(baza() + QStringLiteral("/.restore.Anketi.dat"), "half a restore");
        // Kassa.dat.new is still there from the beginning of the test, since a restore does not
        // remove files the archive lacks. The clean-up takes both kinds of temporary and must
        // spare the hotel's hidden file.
        Startup::removeLeftoverTemporaries(baza());
        QVERIFY(!QFile::exists(baza() + QStringLiteral("/.restore.Anketi.dat")));
        QVERIFY(!QFile::exists(baza() + QStringLiteral("/Kassa.dat.new")));
        QVERIFY(QFile::exists(baza() + QStringLiteral("/.hidden notes")));
    }

    // Names differing only in case count as the same file, and the archive gives no ground for
    // choosing between the two contents, so the whole restore is refused.
    void aNameTwiceInTheArchiveIsRefused()
    {
        const QString archive = m_dir->filePath(QStringLiteral("twice.zip"));
        makeZip(archive, {{QByteArrayLiteral("Kassa.dat"), QByteArray(80, '1')}, {QByteArrayLiteral("KASSA.DAT"), QByteArray(80, '2')}});
        const QByteArray before = Bytes::readFile(baza() + QStringLiteral("/Kassa.dat"));
        QVERIFY_THROWS_EXCEPTION(KvError, Backup::RestoreBackup(folder(), archive));
        QCOMPARE(Bytes::readFile(baza() + QStringLiteral("/Kassa.dat")), before);
    }

    // A restore stopped at every step of its replace: by a failure it must undo at once, by
    // a kill the next start must settle. Either way Baza is wholly the old state or wholly
    // the archive's, and nothing of the restore is left behind.
    void aStoppedRestoreLeavesBazaWhole_data()
    {
        QTest::addColumn<bool>("kill");
        QTest::newRow("a write fails") << false;
        QTest::newRow("the process is killed") << true;
    }
    // Repeats the same restore with the fault one step later each round until a round completes,
    // so the number of steps need not be known. Adding a file step to the restore extends the test
    // by itself.
    void aStoppedRestoreLeavesBazaWhole()
    {
        QFETCH(bool, kill);
        // The archive has a file the folder will no longer have, to be added by the restore.
        Bytes::writeFile(baza() + QStringLiteral("/Extra.txt"), "in the archive only");
        const QString archive = Backup::MakeBackup(folder());
        QVERIFY(QFile::remove(baza() + QStringLiteral("/Extra.txt")));
        // These two files differ from their empty versions in the archive, and Extra.txt exists
        // only there, so the replace has to cover both overwriting and adding.
        Bytes::writeFile(baza() + QStringLiteral("/Kassa.dat"), QByteArray(80, 'k'));
        Bytes::writeFile(baza() + QStringLiteral("/Anketi.dat"), QByteArray(2 * 696, 'a'));
        const QMap<QString, QByteArray> old = contentOf(baza());
        // The expected result is the old state with the archive's three differences applied; every
        // other file is the same on both sides.
        QMap<QString, QByteArray> restored = old;
        restored.insert(QStringLiteral("Extra.txt"), "in the archive only");
        restored.insert(QStringLiteral("Kassa.dat"), QByteArray());
        restored.insert(QStringLiteral("Anketi.dat"), QByteArray());

        int stoppedInTheReplace = 0;
        for (int fault = 0;; ++fault) {
            // Each round starts from the old state.
            for (const QString &n : contentOf(baza()).keys())
                if (!old.contains(n))
                    QVERIFY(QFile::remove(baza() + QLatin1Char('/') + n));
            // Files that the old state lacks were removed above; here all the others are
            // rewritten, because an earlier round may have ended in the restored state.
            for (auto it = old.cbegin(); it != old.cend(); ++it)
                Bytes::writeFile(baza() + QLatin1Char('/') + it.key(), it.value());
            bool done = false;
            bool killed = false;
            if (kill)
                IoFaults::killAfter(fault);
            else
                IoFaults::failAfter(fault);
            try {
                QCOMPARE(Backup::RestoreBackup(folder(), archive), int(entriesOf(archive).size()));
                done = true;
            } catch (const KvError &e) {
                // Both wordings promise that Baza is as it was, one saying that nothing was
                // changed and the other that the folder stayed as before. The comparison below
                // checks the promise.
                QVERIFY2(e.message().contains(QStringLiteral("Ничего не изменено"))
                             || e.message().contains(QStringLiteral("Папка Baza осталась прежней")),
                         qPrintable(e.message()));
            } catch (const IoFaults::Killed &) {
                killed = true;
            }
            // Must come before the recovery and the snapshot, which would otherwise run with the
            // fault still armed.
            IoFaults::clear();
            if (killed) {
                // Read before the start below, which settles the journal and so removes the
                // evidence that this round was stopped during the replace.
                stoppedInTheReplace += RestoreJournal::pending(baza()) ? 1 : 0;
                // The next start.
                Session session{folder()};
                Startup::run(session, QStringLiteral(KVARTAN_INSTALL_CONTENT), QDateTime(QDate(2026, 12, 21), QTime(9, 0)));
            }
            // The snapshot includes hidden files, so a journal or staging file left in Baza also
            // makes it differ from both states.
            const QMap<QString, QByteArray> now = contentOf(baza());
            QVERIFY2(now == old || now == restored,
                     qPrintable(QStringLiteral("round %1: %2").arg(fault).arg(QStringList(now.keys()).join(QLatin1Char(' ')))));
            // A failure returns control to the restore, so the outcome is fixed: old if it threw,
            // restored if it finished. After a kill either whole state is accepted, because the
            // next start may undo the replace or complete it.
            if (!kill)
                QVERIFY2(now == (done ? restored : old), qPrintable(QStringLiteral("round %1").arg(fault)));
            if (done)
                break;
        }
        // Every rename and the journal's writes were hit, not only the staging.
        if (kill)
            QVERIFY2(stoppedInTheReplace >= 6, qPrintable(QString::number(stoppedInTheReplace)));
    }

    // Backup and restore take the same lock file in the Backup folder, so neither can read or
    // replace Baza while the other is at work. Both are tried against a held lock, within this
    // process and as separate ones.
    void backupAndRestoreExcludeEachOther()
    {
        const QString archive = Backup::MakeBackup(folder());
        Bytes::writeFile(baza() + QStringLiteral("/Kassa.dat"), QByteArray(80, 'k'));
        // A backup (or restore) of another process holds the folder.
        QLockFile other(backups() + QStringLiteral("/.backup.lock"));
        QVERIFY(other.tryLock(0));
        try {
            // The last argument is the time to wait for the lock; 0 makes the call give up at
            // once, as --wait 0 does for the tool below.
            Backup::RestoreBackup(folder(), archive, {}, 0);
            QFAIL("the restore must wait for the backup");
        } catch (const KvError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("сейчас копируется в архив")), qPrintable(e.message()));
        }
        QCOMPARE(Bytes::readFile(baza() + QStringLiteral("/Kassa.dat")), QByteArray(80, 'k'));
        // The tool's nightly backup and the administrator's restore, as processes.
        const QString tool = QStringLiteral(KVARTAN_BIN_DIR "/kvartan-tool");
        QProcess p;
        p.start(tool, {QStringLiteral("backup"), QStringLiteral("--home"), root(), QStringLiteral("--wait"), QStringLiteral("0")});
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 1);
        const QString backupSaid = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(backupSaid.contains(QStringLiteral("восстанавливается из архива")), qPrintable(backupSaid));
        p.start(tool, {QStringLiteral("restore"), archive, QStringLiteral("--home"), root(), QStringLiteral("--wait"), QStringLiteral("0")});
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(Bytes::readFile(baza() + QStringLiteral("/Kassa.dat")), QByteArray(80, 'k'));
        // Filtered by .zip because the listing also shows the hidden lock file that is still held.
        // The refused backup must not have added an archive.
        QCOMPARE(filesIn(backups()).filter(QStringLiteral(".zip")), QStringList{QStringLiteral("b0000001.zip")});
        // The same restore command now succeeds, which shows that the lock was the only thing
        // stopping it.
        other.unlock();
        p.start(tool, {QStringLiteral("restore"), archive, QStringLiteral("--home"), root(), QStringLiteral("--wait"), QStringLiteral("0")});
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(Bytes::readFile(baza() + QStringLiteral("/Kassa.dat")), QByteArray());
    }

    // Once a restore has been killed after writing its journal, Baza holds a mix of two states.
    // Until that is settled no backup may pack it, and the next tool command settles it before
    // doing its own work.
    void aKilledRestoreIsSettledByTheNextCommand()
    {
        const QString archive = Backup::MakeBackup(folder());
        Bytes::writeFile(baza() + QStringLiteral("/Kassa.dat"), QByteArray(80, 'k'));
        const QMap<QString, QByteArray> old = contentOf(baza());
        killAfterTheJournal(archive);
        // Confirms that the helper really left a changed folder; without this the final comparison
        // could pass with nothing to undo.
        QVERIFY(contentOf(baza()) != old);
        // Nothing archives the mix meanwhile.
        QVERIFY_THROWS_EXCEPTION(KvError, Backup::MakeBackup(folder(), 0));
        QProcess p;
        // Summary has nothing to do with restoring, which shows that settling belongs to the
        // tool's start and not to one command.
        p.start(QStringLiteral(KVARTAN_BIN_DIR "/kvartan-tool"), {QStringLiteral("summary"), QStringLiteral("--home"), root()});
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 0);
        const QString said = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(said.contains(QStringLiteral("возвращена к прежнему состоянию")), qPrintable(said));
        QVERIFY(!RestoreJournal::pending(baza()));
        QCOMPARE(contentOf(baza()), old);
    }

    // The same recovery through the program's own start: it must undo the restore, tell the user
    // in a prompt and still reach the start window.
    void theProgramSettlesAKilledRestoreAndSaysSo()
    {
        const QString archive = Backup::MakeBackup(folder());
        Bytes::writeFile(baza() + QStringLiteral("/Kassa.dat"), QByteArray(80, 'k'));
        const QMap<QString, QByteArray> old = contentOf(baza());
        killAfterTheJournal(archive);
        TestPrompter prompter;
        Application app(root(), QStringLiteral(KVARTAN_INSTALL_CONTENT), prompter);
        QCOMPARE(app.start(), -1);
        const QString asked = prompter.asked.join(QLatin1Char('\n'));
        QVERIFY2(asked.contains(QStringLiteral("Восстановление из резерва|")), qPrintable(asked));
        QCOMPARE(contentOf(baza()), old);
    }

    void aKillAtEveryStepLeavesTenRestorableArchives()
    {
        for (int i = 0; i < 10; ++i)
            Backup::MakeBackup(folder());
        // What killed backups leave: their unfinished archives and the archiver's temporaries.
        Bytes::writeFile(backups() + QStringLiteral("/.b0000011.zip.part"), "cut");
        Bytes::writeFile(backups() + QStringLiteral("/.b0000011.zip.part.Xy12Ab"), "cut");
        // The folder is not created here, so the restores at the end also show that an archive can
        // be put into a place where no install exists.
        const QString scratch = m_dir->filePath(QStringLiteral("scratch"));
        int failures = 0;
        // The failing step moves one further each round until a backup completes. The archives are
        // not reset between rounds, so each attempt starts from what the failed ones left.
        for (int fault = 0;; ++fault) {
            IoFaults::failAfter(fault);
            bool made = true;
            try {
                Backup::MakeBackup(folder());
            } catch (const KvError &) {
                made = false;
                ++failures;
            }
            IoFaults::clear();
            // The anchored pattern leaves out the lock file and the unfinished archives, whose
            // names start with a dot.
            const QStringList archives = filesIn(backups()).filter(QRegularExpression(QStringLiteral("^b\\d{7}\\.zip$")));
            // At least ten and not exactly ten: a failure between the rename of the new archive
            // and the removal of the oldest leaves eleven, which loses nothing.
            QVERIFY2(archives.size() >= 10, qPrintable(archives.join(QLatin1Char(' '))));
            for (const QString &a : archives)
                QVERIFY2(entriesOf(backups() + QLatin1Char('/') + a).contains(QStringLiteral("Anketi.dat")), qPrintable(a));
            if (made) {
                // A backup that completes brings the count back to ten, whatever surplus earlier
                // rounds left.
                QCOMPARE(archives.size(), 10);
                break;
            }
        }
        for (const QString &a : filesIn(backups()).filter(QStringLiteral(".zip"))) {
            QDir(scratch).removeRecursively();
            // The scratch folder is emptied for each archive, so the files counted can come only
            // from that archive and not from the one before.
            QCOMPARE(Backup::RestoreBackup(InstallFolder(scratch), backups() + QLatin1Char('/') + a), int(filesIn(baza()).size()));
        }
        QVERIFY(failures > 5); // every file read, the check, the rename and the removal were hit
        QCOMPARE(filesIn(backups()).filter(QStringLiteral(".part")), QStringList());
    }

    // A refused backup must use up no number: after b0000001.zip and one refusal the next archive
    // is b0000002.zip, with no gap.
    void aSecondBackupAtOnceMakesNoArchive()
    {
        Backup::MakeBackup(folder());
        QLockFile first(backups() + QStringLiteral("/.backup.lock"));
        QVERIFY(first.tryLock(0));
        try {
            Backup::MakeBackup(folder(), 0);
            QFAIL("the second backup must not run");
        } catch (const KvError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("делается сейчас")), qPrintable(e.message()));
        }
        QCOMPARE(filesIn(backups()).filter(QStringLiteral(".zip")), QStringList{QStringLiteral("b0000001.zip")});
        first.unlock();
        QCOMPARE(QFileInfo(Backup::MakeBackup(folder(), 0)).fileName(), QStringLiteral("b0000002.zip"));
    }

    void toolBacksUpAndRefusesToRestoreUnderTheProgram()
    {
        QProcess p;
        p.start(QStringLiteral(KVARTAN_BIN_DIR "/kvartan-tool"), {QStringLiteral("backup"), QStringLiteral("--home"), root()});
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 0);
        const QString archive = backups() + QStringLiteral("/b0000001.zip");
        // The whole output is compared, including the line break and the native path separators,
        // so any extra line would fail the test.
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("Резервная копия: %1\n").arg(QDir::toNativeSeparators(archive)));
        {
            // The guard lives only in this block and stands in for a running program. Leaving the
            // block releases it, and the identical command that has just exited with 1 then
            // succeeds.
            SingleInstance running(root());
            QVERIFY(running.acquire());
            p.start(QStringLiteral(KVARTAN_BIN_DIR "/kvartan-tool"), {QStringLiteral("restore"), archive, QStringLiteral("--home"), root()});
            QVERIFY(p.waitForFinished());
            QCOMPARE(p.exitCode(), 1);
        }
        p.start(QStringLiteral(KVARTAN_BIN_DIR "/kvartan-tool"), {QStringLiteral("restore"), archive, QStringLiteral("--home"), root()});
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).startsWith(QStringLiteral("Восстановлено файлов: ")));
    }
};

// The .moc file included below holds the meta-object code for the class; Q_OBJECT in a .cpp file
// needs it there, or the test does not link.
KV_TEST_CLASS(TestBackup)
#include "tst_backup.moc"
