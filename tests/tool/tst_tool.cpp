/*
 * Runs kvartan-tool as a separate process and judges it by its exit status, its two output streams
 * and the bytes it leaves on disk. Input is built in a fresh temporary folder, either as single
 * record files or as an install folder made by the tool's own init command, which is the first
 * step of many tests. The expected status is 0 for success, 1 for a refusal or for damage found,
 * and 2 for arguments the tool cannot use. Dump and load are held to be exact inverses, and a
 * refused load must leave the old file as it was. One test starts the kvartan program itself,
 * twice on the same folder.
 */
#include "core/TestSupport.h"

#include "core/CardFiles.h"
#include "core/Cp1251.h"
#include "core/Records.h"
#include "core/SingleInstance.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QTest>

namespace {

// What one run of the tool left behind: its exit status and both streams as text. The streams are
// kept apart because the tests also check which of them a message went to.
struct Run
{
    int status = -1;
    QString out, err;
};

// Starts the tool, hands it the whole input and waits up to a minute for its end. Both streams are
// decoded as UTF-8, so the Cyrillic messages can be compared directly.
Run tool(const QStringList &args, const QByteArray &input = QByteArray())
{
    QProcess p;
    p.start(QStringLiteral(KVARTAN_BIN_DIR "/kvartan-tool"), args);
    p.waitForStarted();
    p.write(input);
    // Closing the channel is what gives the child the end of its input. A load that reads to the
    // end would otherwise wait until the timeout.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// A card whose values are awkward to carry through text: quotes and "Ё" in the surname, a double
// that needs 17 digits, and money with a decimal comma.
TAnketa sampleCard(int kart)
{
    TAnketa c;
    c.Kart = kart;
    c.Fam = QStringLiteral("Иванова \"Ё\"");
    c.Nam = QStringLiteral("Мария");
    c.D1 = QStringLiteral("05.07.2008");
    c.D2 = QStringLiteral("07.07.2008");
    // Gives the cards different keys that follow their number: card 1 has 963400001, card 2 has
    // 963400002.
    c.Klu4 = 963400000 + kart;
    c.DWKorr = 39634.604166666664;
    c.CenaNomera = Money::parse(QStringLiteral("1234,5"));
    return c;
}

} // namespace

class TestTool : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Writes cards numbered from 1 to count into a new file. The RecordFile is local, so it is
    // gone before the tool opens the same path.
    void writeCards(const QString &file, int count)
    {
        RecordFile f(file, TAnketa::Size);
        f.createEmpty();
        for (int i = 1; i <= count; ++i)
            AppendCard(f, sampleCard(i));
    }

private slots:
    // A new folder for each test and each data row. Names such as "hotel" can therefore be used
    // again and again without meeting an earlier install folder.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void dumpPrintsOneObjectPerRecord()
    {
        writeCards(path(QStringLiteral("Anketi.dat")), 2);
        const Run r = tool({QStringLiteral("dump"), path(QStringLiteral("Anketi.dat"))});
        QCOMPARE(r.status, 0);
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(QStringLiteral("{\"Kart\":1,\"Fam\":\"Иванова \\\"Ё\\\"\",\"Nam\":\"Мария\",")), qPrintable(lines[0]));
        // The digits must be enough to give back the same double; a rounded 39634.6042 would
        // change the bytes on loading.
        QVERIFY(lines[0].contains(QStringLiteral("\"DWKorr\":39634.604166666664")));
        // Money is printed as text with four decimals, so the 1234,5 of sampleCard() becomes
        // "1234.5000" and never passes through a double.
        QVERIFY(lines[0].endsWith(QStringLiteral("\"CenaNomera\":\"1234.5000\"}")));
        QVERIFY(!lines[0].contains(QStringLiteral("reserved")));
    }

    void dumpThenLoadGivesTheSameBytes()
    {
        const QString file = path(QStringLiteral("ArhAnket.dat"));
        writeCards(file, 3);
        const QByteArray before = Bytes::readFile(file);
        const Run dump = tool({QStringLiteral("dump"), file});
        // With the file gone, load has to rebuild it from the dump alone, and no old bytes can
        // make the comparison succeed.
        QFile::remove(file);
        const Run load = tool({QStringLiteral("load"), file, QStringLiteral("--type"), QStringLiteral("TAnketa")}, dump.out.toUtf8());
        QCOMPARE(load.status, 0);
        QCOMPARE(Bytes::readFile(file), before);
    }

    void missingKeysAreEmptyOrZero()
    {
        const QString file = path(QStringLiteral("x.dat"));
        // The first record names two of its fields and the second none, so the rest has to be
        // filled in by load.
        const Run r = tool({QStringLiteral("load"), file, QStringLiteral("--type"), QStringLiteral("TKassaRec")},
                           QByteArray("{\"S4et\":\"100\",\"SumOp\":\"-5.25\"}\n{}\n"));
        QCOMPARE(r.status, 0);
        const QByteArray bytes = Bytes::readFile(file);
        QCOMPARE(bytes.size(), 160);
        const TKassaRec e = RecordCodec::decoded<TKassaRec>(bytes.constData());
        QCOMPARE(e.S4et, QStringLiteral("100"));
        // The raw value counts ten-thousandths: -5.25 * 10000 = -52500.
        QCOMPARE(e.SumOp.raw(), -52500);
        // The second record starts at byte 80, after one record of 80 bytes, and an empty object
        // must give zeros throughout.
        QCOMPARE(bytes.mid(80), QByteArray(80, '\0'));
    }

    // The where column is what the error must mention: the number of the input line, counted from
    // one, the key at fault, or the code page.
    void badInputStopsAndKeepsTheFile_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("where");
        QTest::newRow("not JSON") << QByteArray("{}\n{\"Fam\":\n") << QStringLiteral("строка 2");
        QTest::newRow("unknown key") << QByteArray("{\"Famm\":\"x\"}\n") << QStringLiteral("Famm");
        QTest::newRow("text for a number") << QByteArray("{}\n{}\n{\"Kart\":\"7\"}\n") << QStringLiteral("строка 3");
        // A money field takes text only. Even 12.5, which a double holds exactly, is refused as a
        // number.
        QTest::newRow("money as a number") << QByteArray("{\"CenaNomera\":12.5}\n") << QStringLiteral("CenaNomera");
        QTest::newRow("fraction for an integer") << QByteArray("{\"Klu4\":1.5}\n") << QStringLiteral("Klu4");
        // The first letters exist in Windows-1251 and the last one does not. It must be refused,
        // not replaced by a question mark.
        QTest::newRow("no Windows-1251 letter") << QByteArray("{\"Fam\":\"Ли 李\"}\n") << QStringLiteral("Windows-1251");
        QTest::newRow("longer than the field") << QByteArray("{\"Pol\":\"МЖ\"}\n") << QStringLiteral("Pol");
    }
    void badInputStopsAndKeepsTheFile()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, where);
        const QString file = path(QStringLiteral("Anketi.dat"));
        writeCards(file, 1);
        const QByteArray before = Bytes::readFile(file);
        const Run r = tool({QStringLiteral("load"), file, QStringLiteral("--type"), QStringLiteral("TAnketa")}, input);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(where), qPrintable(r.err));
        // The old card must survive byte for byte, also where valid lines came before the bad one,
        // so nothing may be written over it until the whole input has been accepted.
        QCOMPARE(Bytes::readFile(file), before);
        // The folder holds just the original file, so a failed load leaves no temporary file
        // behind either.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("Anketi.dat")});
    }

    void typeFromTheNameOrTheOption()
    {
        Bytes::writeFile(path(QStringLiteral("p200807.dat")), QByteArray(64, '\0'));
        // No type is given, so it has to come from the name p200807.dat. The 13 characters
        // compared are the opening brace, the first key and its empty value.
        QCOMPARE(tool({QStringLiteral("dump"), path(QStringLiteral("p200807.dat"))}).out.left(13), QStringLiteral("{\"NaimUsl\":\"\""));
        Bytes::writeFile(path(QStringLiteral("mystery.bin")), QByteArray(80, '\0'));
        // The name tells no type and no option does, so the tool gives up with status 2 before it
        // prints a record.
        QCOMPARE(tool({QStringLiteral("dump"), path(QStringLiteral("mystery.bin"))}).status, 2);
        // The same 80 bytes are one whole TKassaRec once the type is named. An unknown type name
        // is again a matter of arguments, hence status 2 below.
        const Run typed = tool({QStringLiteral("dump"), path(QStringLiteral("mystery.bin")), QStringLiteral("--type"), QStringLiteral("TKassaRec")});
        QCOMPARE(typed.status, 0);
        QVERIFY(typed.out.startsWith(QStringLiteral("{\"S4et\":\"\"")));
        QCOMPARE(tool({QStringLiteral("dump"), path(QStringLiteral("mystery.bin")), QStringLiteral("--type"), QStringLiteral("TNope")}).status, 2);
    }

    void passwordsNeverLeaveTheUsersFile()
    {
        const QString home = path(QStringLiteral("hotel"));
        QCOMPARE(tool({QStringLiteral("init"), QStringLiteral("--home"), home}).status, 0);
        const QString users = home + QStringLiteral("/Dostup.dat");
        const QByteArray before = Bytes::readFile(users);
        const Run dump = tool({QStringLiteral("dump"), users});
        QVERIFY(dump.out.contains(QStringLiteral("\"Parol\":\"***\"")));
        // Searches the whole output for the password that init sets, so it would also be found
        // under another key or in a message.
        QVERIFY(!dump.out.contains(QStringLiteral("847215")));
        // Loading the dump back keeps every password.
        QCOMPARE(tool({QStringLiteral("load"), users, QStringLiteral("--type"), QStringLiteral("TDostupRec")}, dump.out.toUtf8()).status, 0);
        // The dump held only "***", so the equal bytes show that load took the real passwords from
        // the file it was replacing.
        QCOMPARE(Bytes::readFile(users), before);
    }

    void hiddenPasswordsFollowTheUserCode()
    {
        const QString home = path(QStringLiteral("hotel"));
        QCOMPARE(tool({QStringLiteral("init"), QStringLiteral("--home"), home}).status, 0);
        const QString users = home + QStringLiteral("/Dostup.dat");
        const QByteArray before = Bytes::readFile(users);
        // Maps user code to password, so that two files can be compared whatever the order of
        // their records. The loop condition admits whole records only; a cut tail is not decoded.
        const auto passwordsByCode = [](const QByteArray &file) {
            QMap<QString, QString> m;
            for (qsizetype at = 0; at + TDostupRec::Size <= file.size(); at += TDostupRec::Size) {
                const TDostupRec u = RecordCodec::decoded<TDostupRec>(file.constData() + at);
                m.insert(u.Kod, u.Parol);
            }
            return m;
        };
        // The edited dump lists the users the other way round, with the first one dropped.
        QStringList lines = tool({QStringLiteral("dump"), users}).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // After the reversal the former first user stands last, so removeLast() drops that one.
        // Three users remain, all but the middle one at another position, and matching passwords
        // by position would mix them up.
        std::reverse(lines.begin(), lines.end());
        lines.removeLast();
        QCOMPARE(tool({QStringLiteral("load"), users, QStringLiteral("--type"), QStringLiteral("TDostupRec")},
                      (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()).status, 0);
        QMap<QString, QString> expected = passwordsByCode(before);
        // The dropped user has code 01. The others must keep the passwords they had before.
        expected.remove(QStringLiteral("01"));
        QCOMPARE(passwordsByCode(Bytes::readFile(users)), expected);
        // The rewritten file must be readable by its owner alone. The masked value is empty only
        // if neither the group nor others may read.
        QCOMPARE(QFile::permissions(users) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

        // A new user has no hidden password to keep: "***" would become the password.
        const QByteArray kept = Bytes::readFile(users);
        const Run added = tool({QStringLiteral("load"), users, QStringLiteral("--type"), QStringLiteral("TDostupRec")},
                               (lines.join(QLatin1Char('\n')) + QStringLiteral("\n{\"Kod\":\"09\",\"Parol\":\"***\",\"Dostup\":\"W\"}\n")).toUtf8());
        QCOMPARE(added.status, 1);
        QVERIFY2(added.err.contains(QStringLiteral("строка 4")) && added.err.contains(QStringLiteral("***")), qPrintable(added.err));
        QCOMPARE(Bytes::readFile(users), kept);
    }

    // In the arguments @ stands for the install folder and % for the link to its Baza.
    // Placeholders are needed because this function runs before init() has made the folder for a
    // row.
    void writingCommandsWaitForNoOne_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("load into Baza") << QStringList{QStringLiteral("load"), QStringLiteral("@/Baza/Kassa.dat"), QStringLiteral("--type"),
                                                       QStringLiteral("TKassaRec")} << QByteArray("{}\n");
        QTest::newRow("load of the users") << QStringList{QStringLiteral("load"), QStringLiteral("@/Dostup.dat"), QStringLiteral("--type"),
                                                          QStringLiteral("TDostupRec")} << QByteArray("{\"Kod\":\"01\",\"Parol\":\"1\"}\n");
        QTest::newRow("init over the folder") << QStringList{QStringLiteral("init"), QStringLiteral("--home"), QStringLiteral("@")} << QByteArray();
        QTest::newRow("restore") << QStringList{QStringLiteral("restore"), QStringLiteral("@/Backup/b0000001.zip"), QStringLiteral("--home"),
                                                QStringLiteral("@")} << QByteArray();
        // "lnk" lies outside the install folder and points at its Baza.
        QTest::newRow("load through a link to Baza") << QStringList{QStringLiteral("load"), QStringLiteral("%/NomFond.dat"), QStringLiteral("--type"),
                                                                    QStringLiteral("TNomerRec")} << QByteArray("{}\n");
    }
    // Runs a command while the folder is held and again once it is free. The first run must fail
    // without changing data, and the second shows that the lock was the only obstacle.
    void writingCommandsWaitForNoOne()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        const QString home = path(QStringLiteral("hotel"));
        QCOMPARE(tool({QStringLiteral("init"), QStringLiteral("--home"), home}).status, 0);
        // Makes the archive that the restore row names. Without it the final run of that row could
        // not succeed.
        QCOMPARE(tool({QStringLiteral("backup"), QStringLiteral("--home"), home}).status, 0);
        QVERIFY(QFile::link(home + QStringLiteral("/Baza"), path(QStringLiteral("lnk"))));
        // Taken by reference, so the replacement changes the list that is later passed to both
        // runs.
        for (QString &a : args)
            a.replace(QLatin1Char('@'), home).replace(QLatin1Char('%'), path(QStringLiteral("lnk")));
        // The names are listed before the lock is taken, so the comparison covers the files that
        // existed then, each against its own saved bytes.
        const QStringList names = QDir(home + QStringLiteral("/Baza")).entryList(QDir::Files);
        QMap<QString, QByteArray> before;
        for (const QString &n : names)
            before.insert(n, Bytes::readFile(home + QStringLiteral("/Baza/") + n));
        const QByteArray users = Bytes::readFile(home + QStringLiteral("/Dostup.dat"));
        {
            // The program (or another writer) holds the folder.
            SingleInstance running(home);
            // The lock is held by the test's own process and the tool runs in another, as with two
            // real programs. It lasts until the end of this block, so the refused run has to lie
            // inside it.
            QVERIFY(running.acquire());
            const Run r = tool(args, input);
            // The tool must end by itself with status 1 while the lock is still held. A tool that
            // waited for the lock would sit here until the timeout of tool().
            QCOMPARE(r.status, 1);
            QVERIFY2(r.err.contains(QStringLiteral("работает программа")), qPrintable(r.err));
            for (const QString &n : names)
                QCOMPARE(Bytes::readFile(home + QStringLiteral("/Baza/") + n), before.value(n));
            QCOMPARE(Bytes::readFile(home + QStringLiteral("/Dostup.dat")), users);
        }
        // Once it has ended the same command goes through.
        QCOMPARE(tool(args, input).status, 0);
    }

    void loadWritesWhereTheFileLiesAndKeepsItsMode()
    {
        const QString home = path(QStringLiteral("hotel"));
        QCOMPARE(tool({QStringLiteral("init"), QStringLiteral("--home"), home}).status, 0);
        const QString kassa = home + QStringLiteral("/Baza/Kassa.dat");
        const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        // QFile::permissions() also reports bits for the current user. The mask leaves the owner,
        // group and other bits, which are the ones set above.
        const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
            | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(kassa, readOnly));
        // A link to the file itself: the file is written, the link stays a link.
        QVERIFY(QFile::link(kassa, path(QStringLiteral("tape.dat"))));
        const Run r = tool({QStringLiteral("load"), path(QStringLiteral("tape.dat")), QStringLiteral("--type"), QStringLiteral("TKassaRec")},
                           QByteArray("{}\n{}\n"));
        QCOMPARE(r.status, 0);
        // Two records of 80 bytes arrived in Baza although load was given the name of the link.
        // The read-only mode neither stopped the write nor was lost by it.
        QCOMPARE(QFileInfo(kassa).size(), 2 * 80);
        QCOMPARE(QFile::permissions(kassa) & mode, readOnly);
        QVERIFY(QFileInfo(path(QStringLiteral("tape.dat"))).isSymLink());
        // A link to nothing stays as it is.
        QVERIFY(QFile::link(path(QStringLiteral("unmounted/Kassa.dat")), path(QStringLiteral("gone.dat"))));
        // The folder behind the link does not exist. Load must refuse: replacing the link with a
        // plain file or creating the folder would put the data somewhere other than where the link
        // points.
        const Run gone = tool({QStringLiteral("load"), path(QStringLiteral("gone.dat")), QStringLiteral("--type"), QStringLiteral("TKassaRec")},
                              QByteArray("{}\n"));
        QCOMPARE(gone.status, 1);
        QVERIFY(QFileInfo(path(QStringLiteral("gone.dat"))).isSymLink());
        QVERIFY(!QFile::exists(path(QStringLiteral("unmounted"))));
    }

    // Codes have to be unique because hidden passwords are matched by code on loading.
    void twoUsersWithOneCodeAreRefused()
    {
        const QString users = path(QStringLiteral("Dostup.dat"));
        const Run r = tool({QStringLiteral("load"), users, QStringLiteral("--type"), QStringLiteral("TDostupRec")},
                           QByteArray("{\"Kod\":\"01\",\"Parol\":\"1\",\"Dostup\":\"Z\"}\n"
                                      "{\"Kod\":\"02\",\"Parol\":\"2\"}\n"
                                      "{\"Kod\":\"01\",\"Parol\":\"3\"}\n"));
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("строка 3")) && r.err.contains(QStringLiteral("«01»")) && r.err.contains(QStringLiteral("строке 1")),
                 qPrintable(r.err));
        // There was no file before, so a refused load must not leave a new one, not even with the
        // two valid users.
        QVERIFY(!QFile::exists(users));
    }

    void resetUsersWritesOnlyADamagedUsersFile()
    {
        const QString home = path(QStringLiteral("hotel"));
        QCOMPARE(tool({QStringLiteral("init"), QStringLiteral("--home"), home}).status, 0);
        const QString users = home + QStringLiteral("/Dostup.dat");
        const QByteArray sound = Bytes::readFile(users);
        // The file can still be read, so the reset is refused. Otherwise one mistaken command
        // would wipe the users and passwords of a working folder.
        const Run kept = tool({QStringLiteral("reset-users"), QStringLiteral("--home"), home});
        QCOMPARE(kept.status, 1);
        QVERIFY2(kept.err.contains(QStringLiteral("исправен")), qPrintable(kept.err));
        QCOMPARE(Bytes::readFile(users), sound);
        // 30 bytes are less than one record of 48, so no whole user is left and the reset is
        // allowed.
        Bytes::writeFile(users, sound.left(30));
        const Run reset = tool({QStringLiteral("reset-users"), QStringLiteral("--home"), home});
        QCOMPARE(reset.status, 0);
        QVERIFY2(reset.out.contains(users), qPrintable(reset.out));
        // Four records of 48 bytes; the administrator's first password in the first.
        const QByteArray now = Bytes::readFile(users);
        QCOMPARE(now.size(), 4 * 48);
        // Reads at fixed byte offsets and not through TDostupRec, so the layout of the record is
        // checked along with its contents.
        QCOMPARE(Bytes::getString(now, 37), QStringLiteral("847215"));
        QCOMPARE(Bytes::getString(now, 44), QStringLiteral("Z"));
    }

    void aDamagedLockIsSaidNotObeyed()
    {
        const QString home = path(QStringLiteral("hotel"));
        QCOMPARE(tool({QStringLiteral("init"), QStringLiteral("--home"), home}).status, 0);
        // An empty lock file. Load must refuse, name the file and call it damaged, so that the
        // user knows what stands in the way.
        Bytes::writeFile(home + QStringLiteral("/kvartan.lock"), QByteArray());
        const Run r = tool({QStringLiteral("load"), home + QStringLiteral("/Baza/Kassa.dat"), QStringLiteral("--type"), QStringLiteral("TKassaRec")},
                           QByteArray("{}\n"));
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("kvartan.lock")) && r.err.contains(QStringLiteral("повреждён")), qPrintable(r.err));
    }

    void damagedDatesDumpAndLoadToTheSameBytes()
    {
        const QString file = path(QStringLiteral("Uslugi.dat"));
        QByteArray bytes;
        // A NaN with chosen bits. Copying them with memcpy keeps the pattern, while converting the
        // integer would give a large ordinary number.
        const double nanWithBits = [] {
            const quint64 bits = 0x7FF4000000000123ull;
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }();
        // JSON has no number for infinity or NaN, so these need a text form. The two NaNs differ
        // in their bits, so a bare "nan" for both could not restore them. 1e300 is finite but far
        // beyond any date.
        for (double d : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN(), nanWithBits, 1e300}) {
            TUslugaRec line;
            line.Klu4 = 7;
            line.DataS = d;
            bytes += RecordCodec::encoded(line);
        }
        Bytes::writeFile(file, bytes);
        const Run dump = tool({QStringLiteral("dump"), file});
        QCOMPARE(dump.status, 0);
        // The sign must be kept too, or both infinities would load back as the same value.
        QVERIFY2(dump.out.contains(QStringLiteral("\"DataS\":\"-inf\"")), qPrintable(dump.out));
        QFile::remove(file);
        QCOMPARE(tool({QStringLiteral("load"), file, QStringLiteral("--type"), QStringLiteral("TUslugaRec")}, dump.out.toUtf8()).status, 0);
        // Bytes are compared and not values, because a NaN is not equal even to itself.
        QCOMPARE(Bytes::readFile(file), bytes);
    }

    // Adds damage to a fresh install folder and checks that it is named by file, record and field.
    // The grid and the summary must still work on the same rooms.
    void checkReportsWhatTheProgramCannotUse()
    {
        const QString home = path(QStringLiteral("hotel"));
        QCOMPARE(tool({QStringLiteral("init"), QStringLiteral("--home"), home}).status, 0);
        // Rooms beyond a card's reach: twelve places, a seven-letter key, a damaged Mest.
        TNomerRec big;
        big.Korp = QStringLiteral("1");
        big.Nom = QStringLiteral("6");
        big.Mest = 12;
        // The key joins both parts with a letter: 12к1234 has 7 characters, one more than the 6
        // allowed.
        TNomerRec longKey;
        longKey.Korp = QStringLiteral("12");
        longKey.Nom = QStringLiteral("1234");
        longKey.Mest = 2;
        TNomerRec damaged;
        damaged.Korp = QStringLiteral("1");
        damaged.Nom = QStringLiteral("8");
        // The largest value of a signed 32-bit integer, so adding even one place to it would
        // overflow.
        damaged.Mest = 2147483647;
        RecordFile rooms(home + QStringLiteral("/Baza/NomFond.dat"), TNomerRec::Size);
        // Opens the file with the five rooms from init and keeps them, so the new ones become
        // records 6, 7 and 8 in the reports, which count from one.
        rooms.openOrCreate();
        for (const TNomerRec &r : {big, longKey, damaged})
            rooms.append(RecordCodec::encoded(r).constData());
        // Closed before the tool, a separate process, reads the file.
        rooms.close();
        // An account line whose date is not a number, a folder where the tape should be.
        TUslugaRec line;
        line.DataPo = std::numeric_limits<double>::quiet_NaN();
        Bytes::writeFile(home + QStringLiteral("/Baza/Uslugi.dat"), RecordCodec::encoded(line));
        QFile::remove(home + QStringLiteral("/Baza/Kassa.dat"));
        // A folder now bears the name of the data file. It exists, so checking for existence alone
        // would not find the damage.
        QDir().mkpath(home + QStringLiteral("/Baza/Kassa.dat"));

        const Run check = tool({QStringLiteral("check"), QStringLiteral("--home"), home});
        QCOMPARE(check.status, 1);
        // The findings come from three files and must stand in one report, so check has to carry
        // on after the first problem. A failure prints the missing text together with the whole
        // output.
        for (const char *expected : {"Baza/NomFond.dat: записей 8\n",
                                     "Baza/NomFond.dat: запись 6: номер 1к6: мест 12, а карточка знает только места 1–9",
                                     "Baza/NomFond.dat: запись 7: номер 12к1234: ключ номера длиннее 6 знаков",
                                     "Baza/NomFond.dat: запись 8: номер 1к8: мест 2147483647",
                                     "Baza/Uslugi.dat: запись 1: поле DataPo: nan — не дата",
                                     "Baza/Kassa.dat: это не файл данных"})
            QVERIFY2(check.out.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + QStringLiteral("\n") + check.out));

        // The grid of such a room fund is there at once, the rooms cut to nine places.
        const Run grid = tool({QStringLiteral("grid"), QStringLiteral("--home"), home, QStringLiteral("--date"), QStringLiteral("01.07.2008")});
        QCOMPARE(grid.status, 0);
        // The warning goes to the error stream and leaves the grid itself unmixed for whoever
        // reads the output.
        QVERIFY2(grid.err.contains(QStringLiteral("запись 8: номер 1к8: мест 2147483647")), qPrintable(grid.err));
        // Three heading lines, 15 places from init, then 12 cut to 9, 2 as it is, and 2147483647
        // cut to 9: 38 lines. Without the cut the damaged room alone would ask for over two
        // thousand million rows.
        QCOMPARE(grid.out.count(QLatin1Char('\n')), 3 + 15 + 9 + 2 + 9);
        const Run summary = tool({QStringLiteral("summary"), QStringLiteral("--home"), home, QStringLiteral("--now"), QStringLiteral("01.07.2008 12:00")});
        // The summary counts with the same cut: 15 + 9 + 2 + 9 = 35.
        QVERIFY2(summary.out.contains(QStringLiteral("Мест: 35\n")), qPrintable(summary.out));
    }

    void aRepeatedRoomKeyDrawsTheCardOnItsFirstRows()
    {
        const QString home = path(QStringLiteral("hotel"));
        QCOMPARE(tool({QStringLiteral("init"), QStringLiteral("--home"), home}).status, 0);
        // 1к1 twice: rows 3 and 4 for the first, 5 for 1к2, 6 and 7 for the second 1к1.
        const Run rooms = tool({QStringLiteral("load"), home + QStringLiteral("/Baza/NomFond.dat"), QStringLiteral("--type"), QStringLiteral("TNomerRec")},
                               QByteArray("{\"Korp\":\"1\",\"Nom\":\"1\",\"Mest\":2}\n{\"Korp\":\"1\",\"Nom\":\"2\",\"Mest\":1}\n"
                                          "{\"Korp\":\"1\",\"Nom\":\"1\",\"Mest\":2}\n"));
        QCOMPARE(rooms.status, 0);
        {
            // createEmpty() clears the cards, so the one added here is the only card. The block
            // closes the file before the tool reads it.
            RecordFile main(home + QStringLiteral("/Baza/Anketi.dat"), TAnketa::Size);
            main.createEmpty();
            AppendCard(main, TestCards::card({.kv = "1к1", .mesto = "1", .d1 = "03.07.2008", .d2 = "06.07.2008"}));
        }
        // The two days from 04.07 lie within the stay of 03.07 to 06.07, so the card has to appear
        // in the day columns.
        const Run grid = tool({QStringLiteral("grid"), QStringLiteral("--home"), home, QStringLiteral("--date"), QStringLiteral("04.07.2008"),
                               QStringLiteral("--period"), QStringLiteral("2")});
        QCOMPARE(grid.status, 0);
        const QStringList lines = grid.out.split(QLatin1Char('\n'));
        // Guards the indexing below: a shorter output fails with its text shown instead of reading
        // past the list.
        QVERIFY2(lines.size() > 7, qPrintable(grid.out));
        // Joins what stands in the day columns, from the fourth on, and drops the tabs. An empty
        // result means that nothing is drawn in that row.
        const auto days = [&](int line) { return lines[line].section(QLatin1Char('\t'), 3).remove(QLatin1Char('\t')); };
        QCOMPARE(lines[3].section(QLatin1Char('\t'), 1, 2), QStringLiteral("1к1\t1"));
        QCOMPARE(lines[6].section(QLatin1Char('\t'), 1, 2), QStringLiteral("1к1\t1"));
        QVERIFY2(!days(3).isEmpty(), qPrintable(lines[3]));
        // Drawing the card here as well would make one guest appear in two places.
        QVERIFY2(days(6).isEmpty(), qPrintable(lines[6]));
    }

    void checkAndSummaryFailWithoutBaza()
    {
        const QString home = path(QStringLiteral("hotel"));
        QCOMPARE(tool({QStringLiteral("init"), QStringLiteral("--home"), home}).status, 0);
        QVERIFY(QDir(home + QStringLiteral("/Baza")).removeRecursively());
        const Run check = tool({QStringLiteral("check"), QStringLiteral("--home"), home});
        QCOMPARE(check.status, 1);
        // Check reports the missing folder in its normal output, as it does with other findings.
        QVERIFY2(check.out.startsWith(QStringLiteral("Baza: нет папки данных")), qPrintable(check.out));
        // Baza on a share that is not there: a link to nothing is not a fresh folder.
        QVERIFY(QFile::link(path(QStringLiteral("unmounted/Baza")), home + QStringLiteral("/Baza")));
        const Run summary = tool({QStringLiteral("summary"), QStringLiteral("--home"), home});
        QCOMPARE(summary.status, 1);
        QVERIFY2(summary.err.contains(QStringLiteral("hotel/Baza: символьная ссылка")), qPrintable(summary.err));
        // No figures may be printed: a summary of zeros would look like an empty hotel and not
        // like missing data.
        QCOMPARE(summary.out, QString());
        // Simply missing: every command refuses, and nothing is made in its place.
        QVERIFY(QFile::remove(home + QStringLiteral("/Baza")));
        // Hidden entries are listed too, so the comparison after the loop would also notice a
        // leftover dot file, not just a new Baza.
        const QStringList before = QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const char *command : {"summary", "backup", "grid", "check"}) {
            const Run r = tool({QString::fromLatin1(command), QStringLiteral("--home"), home});
            // Both streams are searched because the commands differ: check reports on the normal
            // output, summary on the error stream. The command's name is the failure message.
            QVERIFY2(r.status == 1 && (r.err + r.out).contains(QStringLiteral("Baza")), command);
            QVERIFY2(!r.out.contains(QStringLiteral("Номеров")), command);
        }
        QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        // Without arguments the tool prints its usage on the error stream, and grid has to be
        // listed there.
        QVERIFY(tool({}).err.contains(QStringLiteral("  grid [--home DIR]")));
    }

    void theProgramStartsAndASecondStartEndsSilently()
    {
        const QString home = path(QStringLiteral("hotel"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Qt's offscreen platform draws into memory, so the windows need no display and the test
        // can run on a server.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("KVARTAN_NO_DESKTOP"), QStringLiteral("1"));
        QProcess first;
        first.setProcessEnvironment(env);
        first.start(QStringLiteral(KVARTAN_BIN_DIR "/kvartan"), {QStringLiteral("--home"), home});
        QVERIFY(first.waitForStarted());
        // It makes the install folder and waits in the start window for the password.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home + QStringLiteral("/Dostup.dat")), 20000);
        // False here means that the process is still alive after a second. It is checked before
        // the second start, which would otherwise find the folder free and become the first one.
        QVERIFY(!first.waitForFinished(1000));
        QCOMPARE(first.state(), QProcess::Running);
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(KVARTAN_BIN_DIR "/kvartan"), {QStringLiteral("--home"), home});
        QVERIFY(second.waitForFinished(20000));
        // The second start counts as a success and prints nothing. It must end by itself within
        // the 20 seconds; only the first one stays.
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(second.readAllStandardOutput(), QByteArray());
        // Nobody will type the password, so the first program has to be killed. Waiting for its
        // end keeps it from using the folder while that is being deleted.
        first.kill();
        first.waitForFinished();
    }

    // Goes from a fresh folder that passes the check, through a summary one minute before and
    // exactly at a departure, to cards damaged in three ways.
    void initSummaryAndCheck()
    {
        const QString home = path(QStringLiteral("hotel"));
        const Run init = tool({QStringLiteral("init"), QStringLiteral("--home"), home});
        QCOMPARE(init.status, 0);
        QVERIFY(QFile::exists(home + QStringLiteral("/Baza/familiy.txt")));
        QCOMPARE(tool({QStringLiteral("check"), QStringLiteral("--home"), home}).status, 0);

        TAnketa guest = sampleCard(1);
        guest.D1 = QStringLiteral("19.12.2026");
        guest.T1 = QStringLiteral("12:00");
        guest.D2 = QStringLiteral("20.12.2026");
        guest.T2 = QStringLiteral("12:00");
        guest.Pol = QStringLiteral("М");
        RecordFile cards(home + QStringLiteral("/Baza/Anketi.dat"), TAnketa::Size);
        // The file stays open for the later appends while the tool reads it, so the first card has
        // to be on disk before close() is called.
        cards.openOrCreate();
        AppendCard(cards, guest);
        // One minute before the departure the guest still counts as staying: 15 places less 1
        // leaves 14, and one departure is still due. The arrival was on the day before, so none is
        // counted for today.
        const Run before = tool({QStringLiteral("summary"), QStringLiteral("--home"), home, QStringLiteral("--now"), QStringLiteral("20.12.2026 11:59")});
        QCOMPARE(before.status, 0);
        QCOMPARE(before.out, QStringLiteral("Номеров: 5\nМест: 15\nПроживает: 1\nБронь: 0\nСвободно мест: 14\n"
                                            "Выехало: 0\nДолжно выехать: 1\nЗаехало: 0\n"));
        // At 12:00 exactly the guest has left. The departure time itself already belongs to the
        // time after the stay.
        const Run after = tool({QStringLiteral("summary"), QStringLiteral("--home"), home, QStringLiteral("--now"), QStringLiteral("20.12.2026 12:00")});
        QVERIFY(after.out.contains(QStringLiteral("Выехало: 1\nДолжно выехать: 0\n")));
        // A word that is not a date and time is an error in the arguments, hence 2 and not 1.
        QCOMPARE(tool({QStringLiteral("summary"), QStringLiteral("--home"), home, QStringLiteral("--now"), QStringLiteral("завтра")}).status, 2);

        // Damage: a date that is not a date, a length beyond its field, a cut record.
        guest.D1 = QStringLiteral("31.02.2026");
        AppendCard(cards, guest);
        QByteArray third = RecordCodec::encoded(sampleCard(3));
        // Kart takes bytes 0 to 3, so byte 4 is the length of Fam. Its value 33 exceeds the 20
        // characters of the field, and a reader that trusted it would run into the next one.
        third[4] = char(33);
        cards.append(third.constData());
        // Closed before the file is opened a second time below, so that the loose bytes land after
        // the last whole record.
        cards.close();
        QFile f(home + QStringLiteral("/Baza/Anketi.dat"));
        QVERIFY(f.open(QIODevice::Append));
        // Four bytes are less than a record. They must be reported as a remainder, while the count
        // stays at 3.
        f.write("tail");
        f.close();
        const Run check = tool({QStringLiteral("check"), QStringLiteral("--home"), home});
        QCOMPARE(check.status, 1);
        QVERIFY2(check.out.contains(QStringLiteral("Baza/Anketi.dat: записей 3\n")), qPrintable(check.out));
        QVERIFY(check.out.contains(QStringLiteral("Baza/Anketi.dat: запись 2: поле D1: «31.02.2026» — не дата")));
        QVERIFY(check.out.contains(QStringLiteral("Baza/Anketi.dat: запись 3: поле Fam: длина 33 больше 20")));
        QVERIFY(check.out.contains(QStringLiteral("за последней целой записью 4 байт")));
        // Sound files are listed as well: the 17 prices from init appear with their count although
        // another file is damaged.
        QVERIFY(check.out.contains(QStringLiteral("Baza/prais.dat: записей 17\n")));
    }
};

KV_TEST_CLASS(TestTool)
#include "tst_tool.moc"
