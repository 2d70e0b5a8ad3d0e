#include "core/TestSupport.h"
#include "ui/TestPrompter.h"

#include "admin/Backup.h"
#include "admin/screens/StartWindow.h"
#include "app/Application.h"
#include "cards/screens/MainWindow.h"
#include "core/Errors.h"
#include "core/SingleInstance.h"
#include "core/Startup.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <zip.h>

namespace {

// An archive with these entries, made the way any zip program would.
void makeZip(const QString &path, const std::vector<std::pair<QByteArray, QByteArray>> &entries)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    QVERIFY(z);
    for (const auto &[name, content] : entries) {
        zip_source_t *src = zip_source_buffer(z, content.constData(), zip_uint64_t(content.size()), 0);
        QVERIFY(zip_file_add(z, name.constData(), src, ZIP_FL_ENC_UTF_8) >= 0);
    }
    QCOMPARE(zip_close(z), 0);
}

QStringList entriesOf(const QString &path)
{
    QStringList names;
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!z)
        return {QStringLiteral("<unreadable>")};
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        names << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
    zip_discard(z);
    return names;
}

QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString root() const { return m_dir->filePath(QStringLiteral("hotel")); }
    QString backups() const { return root() + QStringLiteral("/Backup"); }
    QString baza() const { return root() + QStringLiteral("/Baza"); }
    InstallFolder folder() const { return InstallFolder(root()); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        Startup::initFolder(root(), QStringLiteral(KVARTAN_INSTALL_CONTENT), QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
    }

    void firstArchivesAreNumberedFromOne()
    {
        QCOMPARE(QFileInfo(Backup::MakeBackup(folder())).fileName(), QStringLiteral("b0000001.zip"));
        QCOMPARE(QFileInfo(Backup::MakeBackup(folder())).fileName(), QStringLiteral("b0000002.zip"));
        // Every file of Baza under its own name, nothing else.
        QCOMPARE(entriesOf(backups() + QStringLiteral("/b0000002.zip")), filesIn(baza()));
        QVERIFY(entriesOf(backups() + QStringLiteral("/b0000002.zip")).contains(QStringLiteral("Anketi.dat")));
        QCOMPARE(filesIn(backups()), strings({"b0000001.zip", "b0000002.zip"}));
    }

    void theEleventhRemovesTheFirst()
    {
        QDir().mkpath(backups());
        for (int i = 1; i <= 10; ++i)
            Bytes::writeFile(backups() + QStringLiteral("/b%1.zip").arg(i, 7, 10, QLatin1Char('0')), "old");
        Bytes::writeFile(backups() + QStringLiteral("/notes.txt"), "the hotel's own file");
        QCOMPARE(QFileInfo(Backup::MakeBackup(folder())).fileName(), QStringLiteral("b0000011.zip"));
        const QStringList left = filesIn(backups());
        QCOMPARE(left.size(), 11);
        QVERIFY(!left.contains(QStringLiteral("b0000001.zip")));
        QVERIFY(left.contains(QStringLiteral("b0000002.zip")));
        QVERIFY(left.contains(QStringLiteral("notes.txt")));
    }

    void aNameWithoutSevenDigitsStopsTheBackup()
    {
        QDir().mkpath(backups());
        Bytes::writeFile(backups() + QStringLiteral("/b0000001.zip"), "old");
        Bytes::writeFile(backups() + QStringLiteral("/b12.zip"), "odd");
        QVERIFY_THROWS_EXCEPTION(ConversionError, Backup::MakeBackup(folder()));
        QCOMPARE(filesIn(backups()), strings({"b0000001.zip", "b12.zip"}));
    }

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

    void restoreBringsBackTheFilesOfThatMoment()
    {
        const QByteArray cardsThen = Bytes::readFile(baza() + QStringLiteral("/Anketi.dat"));
        const QString archive = Backup::MakeBackup(folder());
        Bytes::writeFile(baza() + QStringLiteral("/Anketi.dat"), QByteArray(696 * 3, 'x'));
        Bytes::writeFile(baza() + QStringLiteral("/Added later.txt"), "stays");
        QCOMPARE(Backup::RestoreBackup(folder(), archive), int(entriesOf(archive).size()));
        QCOMPARE(Bytes::readFile(baza() + QStringLiteral("/Anketi.dat")), cardsThen);
        QVERIFY(QFile::exists(baza() + QStringLiteral("/Added later.txt")));
        QVERIFY(!filesIn(baza()).join(QLatin1Char(' ')).contains(QStringLiteral(".restore.")));
    }

    void archivesReachingOutsideBazaAreRefused_data()
    {
        QTest::addColumn<QByteArray>("evil");
        QTest::newRow("parent folder") << QByteArray("../x");
        QTest::newRow("through Baza and out") << QByteArray("Baza/../../x");
        QTest::newRow("absolute path") << QByteArray("/tmp/kvartan-evil");
        QTest::newRow("a folder inside") << QByteArray("sub/Anketi.dat");
        QTest::newRow("backslashes") << QByteArray("..\\..\\x");
    }
    void archivesReachingOutsideBazaAreRefused()
    {
        QFETCH(QByteArray, evil);
        const QString archive = m_dir->filePath(QStringLiteral("evil.zip"));
        makeZip(archive, {{QByteArrayLiteral("Anketi.dat"), QByteArray(696, 'y')}, {evil, QByteArrayLiteral("boom")}});
        const QByteArray before = Bytes::readFile(baza() + QStringLiteral("/Anketi.dat"));
        const QStringList filesBefore = filesIn(baza());
        try {
            Backup::RestoreBackup(folder(), archive);
            QFAIL("the restore must be refused");
        } catch (const KvError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("Ничего не изменено")), qPrintable(e.message()));
        }
        QCOMPARE(Bytes::readFile(baza() + QStringLiteral("/Anketi.dat")), before);
        QCOMPARE(filesIn(baza()), filesBefore);
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("x"))));
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/kvartan-evil")));
    }

    void damagedArchiveChangesNothing()
    {
        const QString archive = Backup::MakeBackup(folder());
        QByteArray bytes = Bytes::readFile(archive);
        const QString cut = m_dir->filePath(QStringLiteral("cut.zip"));
        Bytes::writeFile(cut, bytes.left(bytes.size() / 2));
        // A changed byte inside a stored entry breaks its checksum.
        const QString flipped = m_dir->filePath(QStringLiteral("flipped.zip"));
        bytes[200] = char(bytes[200] ^ 0x55);
        Bytes::writeFile(flipped, bytes);
        Bytes::writeFile(baza() + QStringLiteral("/Anketi.dat"), "now");
        for (const QString &a : {cut, flipped}) {
            QVERIFY_THROWS_EXCEPTION(KvError, Backup::RestoreBackup(folder(), a));
            QCOMPARE(Bytes::readFile(baza() + QStringLiteral("/Anketi.dat")), QByteArray("now"));
        }
        QVERIFY(!filesIn(baza()).join(QLatin1Char(' ')).contains(QStringLiteral(".restore.")));
    }

    void restoreFromTheMenu()
    {
        const QString archive = Backup::MakeBackup(folder());
        TestPrompter prompter;
        Application app(root(), QStringLiteral(KVARTAN_INSTALL_CONTENT), prompter);
        QCOMPARE(app.start(), -1);
        app.startWindow()->findChild<QLineEdit *>(QStringLiteral("Parol"))->setText(QStringLiteral("847215"));
        app.login(false);
        QSignalSpy finished(&app, &Application::finished);
        // Cancelling the choice changes nothing.
        prompter.files.push_back(std::nullopt);
        app.restoreFromBackup();
        QCOMPARE(prompter.last(), QStringLiteral("Укажите файл резерва для восстановления"));
        QCOMPARE(finished.size(), 0);
        QVERIFY(app.session().cards.main().isOpen());
        // A chosen archive is restored and the program ends, without the exit's questions.
        Bytes::writeFile(baza() + QStringLiteral("/Kassa.dat"), QByteArray(80, 'k'));
        prompter.files.push_back(archive);
        app.restoreFromBackup();
        QCOMPARE(prompter.last(), QStringLiteral("Запустите программу снова|Операция выполнена"));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(Bytes::readFile(baza() + QStringLiteral("/Kassa.dat")), QByteArray());
        QCOMPARE(filesIn(backups()).size(), 1);
    }

    void toolBacksUpAndRefusesToRestoreUnderTheProgram()
    {
        QProcess p;
        p.start(QStringLiteral(KVARTAN_BIN_DIR "/kvartan-tool"), {QStringLiteral("backup"), QStringLiteral("--home"), root()});
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 0);
        const QString archive = backups() + QStringLiteral("/b0000001.zip");
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("Резервная копия: %1\n").arg(QDir::toNativeSeparators(archive)));
        {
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

KV_TEST_CLASS(TestBackup)
#include "tst_backup.moc"
