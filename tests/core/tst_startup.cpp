/*
 * Runs the start of the program against a throwaway hotel folder and checks what it leaves on disk
 * and in the Session, on a new folder, on a second start and on damaged ones. Most tests go the
 * same way: prepare the folder, spoil one thing in it, call Startup::run with a fixed time, then
 * check the message thrown and that nothing was made or changed meanwhile. Others work without a
 * start, on the settings lines, the summary figures, the colour file, the lock file and the
 * rewriting of files. The tests share only m_dir, which is new for each of them, so their order
 * does not matter.
 */
#include "TestSupport.h"

#include "cards/CardState.h"
#include "core/AtomicFile.h"
#include "core/ColourFile.h"
#include "core/Errors.h"
#include "core/IoFaults.h"
#include "core/SingleInstance.h"
#include "core/Startup.h"

#include <QDir>
#include <QSysInfo>
#include <QProcess>
#include <QTest>

#include <unistd.h>

namespace {

// The clock handed to each start. With a fixed time the operating day, the dates of the first card
// and the living figure can be compared with literals.
const QDateTime noon(QDate(2026, 12, 20), QTime(12, 0));

// Builds a card from UTF-8 literals, with dates as dd.MM.yyyy and times as HH:mm text, unchecked,
// so that damaged dates can be made too. The last argument is "б" in the rows for bookings; the
// default stands for a guest.
TAnketa stay(const char *d1, const char *t1, const char *d2, const char *t2, const char *pol = "М")
{
    TAnketa c;
    c.D1 = QString::fromUtf8(d1);
    c.T1 = QString::fromUtf8(t1);
    c.D2 = QString::fromUtf8(d2);
    c.T2 = QString::fromUtf8(t2);
    c.Pol = QString::fromUtf8(pol);
    return c;
}

} // namespace

// Lets the card vector travel through the QVariant columns of summaryFigures. The macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(std::vector<TAnketa>)

class TestStartup : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // One level below the temporary folder, and not there until a test prepares it or calls
    // mkpath. What must lie outside the hotel, such as the target of a dead link, goes beside it
    // in m_dir.
    QString root() const { return m_dir->filePath(QStringLiteral("hotel")); }

    // Prepares the folder and runs the start as the program would. A second call in the same test
    // works on the files the first one left, which is how the tests get a "next start". An error
    // thrown by the start passes through to the caller.
    std::unique_ptr<Session> startFresh(const QDateTime &now = noon)
    {
        Startup::prepareInstallFolder(root(), QStringLiteral(KVARTAN_INSTALL_CONTENT));
        auto s = std::make_unique<Session>(InstallFolder(root()));
        Startup::run(*s, QStringLiteral(KVARTAN_INSTALL_CONTENT), now);
        return s;
    }

private slots:
    // QTest calls this before each test function and each data row. Assigning the new folder
    // destroys the previous QTemporaryDir and the files in it, so no row sees what another one
    // damaged.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void freshFolderComesUpWithTheDefaults()
    {
        // The numbers below are those of the installation content: a change of the default rooms,
        // agents, prices or users there has to be followed here.
        auto s = startFresh();
        QCOMPARE(s->roomFund.RoomCount, 5);
        QCOMPARE(s->agents.AgentCount(), 3);
        QCOMPARE(s->agents.names[0], QStringLiteral(" Нет данных"));
        QCOMPARE(s->prices.PriceCount(), 17);
        QCOMPARE(s->prices.entries[1].name, QStringLiteral("Завтрак"));
        QCOMPARE(s->prices.entries[1].startOffset, QStringLiteral("1"));
        QCOMPARE(s->users.users.size(), size_t(4));
        QCOMPARE(s->users.users[0].access, QStringLiteral("Z"));
        QCOMPARE(CardCount(s->cards.main()), 0);
        CardState cards;
        // Filled from a session that has been started, as it takes its first dates from the
        // operating day. With no cards in the file the current number is still 1, not 0.
        StartCardState(cards, *s);
        QCOMPARE(cards.CurCardNo, 1);
        QCOMPARE(s->OperDay, noon.date());
        QCOMPARE(cards.PrevCard.D1, QStringLiteral("20.12.2026"));
        // The first stay offered ends six days after the operating day: 20.12 + 6 = 26.12.
        QCOMPARE(cards.PrevCard.D2, QStringLiteral("26.12.2026"));
        // The settings file holds the default lines (the 50 of the earlier program and the
        // КПП), and the stay address stays hidden.
        const QStringList lines = readTextLines(s->settingsPath());
        QCOMPARE(lines.size(), 51);
        QCOMPARE(lines[2], QStringLiteral("ТВН"));
        QVERIFY(!s->settings.VisibleFields[Settings::VisiblePrebNP]);
        QCOMPARE(s->settings.HotelTown, QStringLiteral("353410 Анапа"));
        QVERIFY(QFile::exists(s->colourPath()));
        QVERIFY(!s->dictionaries.familiy.isEmpty());
        QCOMPARE(s->dictionaries.gragdan, s->dictionaries.gosudar);
        // The two tables are read side by side by position, so a character missing from one would
        // shift the rest.
        QCOMPARE(s->charTables.win.size(), s->charTables.dos.size());
        // An empty index: every card figure 0, every place free.
        QCOMPARE(s->summary.living, 0);
        // With nobody living or booked, free places equal all places of the default room fund.
        QCOMPARE(s->summary.freePlaces, 15);
        // The first passwords stay with the programs, not in the hotel's folder.
        QVERIFY(!QFile::exists(s->folder.path(QStringLiteral("Paroli.tvn"))));
    }

    void secondStartKeepsTheFiles()
    {
        // The card runs from 10:00 on the 20th to the 22nd, so the second start, at noon on the
        // 20th, must count it as living. It goes into both files to show that only one of them
        // survives.
        auto s = startFresh();
        TAnketa c = stay("20.12.2026", "10:00", "22.12.2026", "12:00");
        AppendCard(s->cards.main(), c);
        AppendCard(s->cards.work(), c);
        // The first session has to be gone before the next one opens the same files.
        s.reset();
        auto again = startFresh();
        QCOMPARE(CardCount(again->cards.main()), 1);
        QCOMPARE(CardCount(again->cards.work()), 0); // the working file is emptied at every start
        CardState cards;
        StartCardState(cards, *again);
        // The number is 1 as in an empty file, so the date compared next is what shows that the
        // stored card was loaded.
        QCOMPARE(cards.CurCardNo, 1);
        QCOMPARE(cards.CurCard.D1, c.D1);
        QCOMPARE(again->summary.living, 1);
    }

    void missingDictionaryStopsTheStartNamingIt()
    {
        Startup::prepareInstallFolder(root(), QStringLiteral(KVARTAN_INSTALL_CONTENT));
        // Removed after the preparation and before the run, so it is the reading of the
        // dictionaries that meets the gap.
        QFile::remove(root() + QStringLiteral("/Baza/imena.txt"));
        Session s{InstallFolder(root())};
        try {
            Startup::run(s, QStringLiteral(KVARTAN_INSTALL_CONTENT), noon);
            // QFAIL ends the test function here; reaching the catch block is the only way to the
            // checks below.
            QFAIL("the start should fail");
        } catch (const FileError &e) {
            QVERIFY(e.message().contains(QStringLiteral("imena.txt")));
        }
        // The steps after it did not run.
        QVERIFY(!QFile::exists(root() + QStringLiteral("/Baza/FirmKod.dat")));
    }

    void damagedSettingsLineIsAClearMessage()
    {
        // The session returned is dropped at the end of this statement, so the settings file is
        // edited with no session on it.
        startFresh();
        QStringList lines = readTextLines(root() + QStringLiteral("/NoKor.tvn"));
        // A word where a number belongs. Index 22 is counted from 0, while the message counts
        // lines from 1 as a text editor does, hence "строка 23".
        lines[22] = QStringLiteral("два");
        writeTextLines(root() + QStringLiteral("/NoKor.tvn"), lines);
        Session s{InstallFolder(root())};
        try {
            Startup::run(s, QStringLiteral(KVARTAN_INSTALL_CONTENT), noon);
            QFAIL("the start should fail");
        } catch (const ConversionError &e) {
            QVERIFY(e.message().contains(QStringLiteral("строка 23")));
            QVERIFY(e.message().contains(QStringLiteral("два")));
        }
    }

    void settingsRoundTrip()
    {
        // Starts from the defaults and changes fields of different kinds: a text, sums with and
        // without a fraction, numbers, flags in both directions and the last line of the file.
        Settings s = Settings::defaults({QStringLiteral("тел"), QStringLiteral("ул"), QStringLiteral("1"),
                                         QStringLiteral("2"), QStringLiteral("город")}, QStringLiteral("/b"));
        s.PvsAgentMode = QStringLiteral("Net");
        s.VatRate = Money::parse(QStringLiteral("18"));
        s.SalesTaxRate = Money::parse(QStringLiteral("2,5"));
        s.DayCountAdd = 1;
        s.Valuta = 3;
        s.SuggestLists[Settings::SuggestOtkUl] = false;
        s.VisibleFields[Settings::VisibleKor] = true;
        s.KopeckSeparator = QStringLiteral(",");
        s.HotelKpp = QStringLiteral("690101001");
        const QStringList lines = s.toLines();
        QCOMPARE(lines.size(), Settings::LineCount);
        // The positions are the file format: index 50 is the last of the 51 lines. Moving a field
        // to another index would misread the settings files already in use.
        QCOMPARE(lines[50], QStringLiteral("690101001"));
        QCOMPARE(lines[5], QStringLiteral("Net"));
        // The fraction is written with a comma, in the form Money::parse was given it.
        QCOMPARE(lines[20], QStringLiteral("2,5"));
        QCOMPARE(lines[0], QString());
        QCOMPARE(lines[23], QString());
        // The comparison is made on the lines, not on the objects, so it covers what reaches the
        // file: writing, reading and writing again must give the same text.
        const Settings back = Settings::fromLines(lines, Settings());
        QCOMPARE(back.toLines(), lines);
    }

    // Each row is a set of cards, a time on 20.12.2026 and six figures in the order noted below.
    // The free places follow from the 15 passed in the test: 15 less living less booked.
    void summaryFigures_data()
    {
        QTest::addColumn<std::vector<TAnketa>>("cards");
        QTest::addColumn<QTime>("at");
        QTest::addColumn<QList<int>>("figures"); // living, booked, free, departed, to depart, arrived
        // Arrived counts stays that began today, so this guest is both living and arrived; the
        // booking in the next row began yesterday and leaves that figure at 0.
        QTest::newRow("living guest arrived this morning")
            << std::vector<TAnketa>{stay("20.12.2026", "09:00", "25.12.2026", "12:00")} << QTime(10, 0)
            << QList<int>{1, 0, 14, 0, 0, 1};
        QTest::newRow("booking now counts as booked, not living")
            << std::vector<TAnketa>{stay("19.12.2026", "12:00", "21.12.2026", "12:00", "б")} << QTime(10, 0)
            << QList<int>{0, 1, 14, 0, 0, 0};
        // This row and the next hold the minute of departure. At 11:59 the guest is living and
        // still to depart; at 12:00 he has departed, yet is still counted as living, so his place
        // is not free until the minute has passed.
        QTest::newRow("departure at 12:00 seen at 11:59")
            << std::vector<TAnketa>{stay("18.12.2026", "12:00", "20.12.2026", "12:00")} << QTime(11, 59)
            << QList<int>{1, 0, 14, 0, 1, 0};
        QTest::newRow("departure at 12:00 seen at 12:00")
            << std::vector<TAnketa>{stay("18.12.2026", "12:00", "20.12.2026", "12:00")} << QTime(12, 0)
            << QList<int>{1, 0, 14, 1, 0, 0};
        // An hour after its end the booking holds no place, so free is back at 15, and it is
        // counted among the departed as a guest would be.
        QTest::newRow("a booking ending today departs too")
            << std::vector<TAnketa>{stay("18.12.2026", "12:00", "20.12.2026", "12:00", "б")} << QTime(13, 0)
            << QList<int>{0, 0, 15, 1, 0, 0};
        // One minute before arrival the card counts in no figure: neither living nor arrived, and
        // the place is still free.
        QTest::newRow("arrival later today")
            << std::vector<TAnketa>{stay("20.12.2026", "14:00", "22.12.2026", "12:00")} << QTime(13, 59)
            << QList<int>{0, 0, 15, 0, 0, 0};
        // A day that is not in the calendar, a text that is no date and a wholly blank card must
        // be passed over without an error and without a count.
        QTest::newRow("damaged dates count nowhere")
            << std::vector<TAnketa>{stay("31.02.2026", "14:00", "xx", "12:00"), stay("", "", "", "")} << QTime(12, 0)
            << QList<int>{0, 0, 15, 0, 0, 0};
        // Twenty guests in 15 places give 15 - 20 = -5. The figure is not cut off at 0, so
        // overbooking can be seen.
        std::vector<TAnketa> many(20, stay("20.12.2026", "00:00", "21.12.2026", "12:00"));
        QTest::newRow("more guests than places") << many << QTime(12, 0) << QList<int>{20, 0, -5, 0, 0, 20};
    }
    void summaryFigures()
    {
        QFETCH(std::vector<TAnketa>, cards);
        QFETCH(QTime, at);
        QFETCH(QList<int>, figures);
        // The summary reads a card file directly, so neither a session nor the hotel folder is
        // needed. The file has to be created empty before cards are appended.
        RecordFile f(m_dir->filePath(QStringLiteral("Anketi.dat")), TAnketa::Size);
        f.createEmpty();
        for (const TAnketa &c : cards)
            AppendCard(f, c);
        const QDateTime now(noon.date(), at);
        const StartupSummary s = computeStartupSummary(f, 5, 15, now, now.date());
        // The outer parentheses keep the preprocessor from taking the commas inside the braces as
        // separators of macro arguments.
        QCOMPARE((QList<int>{s.living, s.booked, s.freePlaces, s.departed, s.toDepart, s.arrived}), figures);
    }

    // Checks that the date text is read by the real calendar: leap years, the turn of the year and
    // a date far back. Only the living figure is compared.
    void summaryReadsDatesAcrossTheCalendar_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("living");
        const QDateTime leapDay(QDate(2028, 2, 29), QTime(10, 0));
        QTest::newRow("over a leap day") << QStringLiteral("28.02.2028") << QStringLiteral("01.03.2028") << leapDay << 1;
        // 2027 is no leap year, so the arrival is no date at all. The card is dropped, not moved
        // to 28.02 or 01.03, which would be the easy mistake with "now" on 28.02.
        QTest::newRow("no 29 February in 2027") << QStringLiteral("29.02.2027") << QStringLiteral("01.03.2027")
                                                << QDateTime(QDate(2027, 2, 28), QTime(10, 0)) << 0;
        QTest::newRow("over the new year") << QStringLiteral("31.12.1999") << QStringLiteral("01.01.2000")
                                           << QDateTime(QDate(1999, 12, 31), QTime(23, 0)) << 1;
        QTest::newRow("a card of 1901") << QStringLiteral("01.01.1901") << QStringLiteral("03.01.1901")
                                        << QDateTime(QDate(1901, 1, 2), QTime(0, 0)) << 1;
    }
    void summaryReadsDatesAcrossTheCalendar()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QDateTime, now);
        QFETCH(int, living);
        RecordFile f(m_dir->filePath(QStringLiteral("Anketi.dat")), TAnketa::Size);
        f.createEmpty();
        // The times span whole days, so the dates alone decide whether the guest is living.
        TAnketa c = stay("", "00:00", "", "23:59");
        c.D1 = from;
        c.D2 = to;
        AppendCard(f, c);
        QCOMPARE(computeStartupSummary(f, 1, 1, now, now.date()).living, living);
    }

    void colourFileKeepsOtherWindows()
    {
        const QString path = m_dir->filePath(QStringLiteral("CwetFona.tvn"));
        // The file holds one window per line: its name, a blank and the colour. Both lines must
        // outlive a change made for a third window.
        writeTextLines(path, {QStringLiteral("Form1 clAqua"), QStringLiteral("Posel clYellow")});
        // A window not yet in the file is added at the end; the call for Form1 below replaces the
        // colour in its own line and leaves the order alone.
        ColourFile::SetWindowColour(path, QStringLiteral("FormSpisok"), QStringLiteral("clLime"));
        QCOMPARE(readTextLines(path), (strings({"Form1 clAqua", "Posel clYellow", "FormSpisok clLime"})));
        ColourFile::SetWindowColour(path, QStringLiteral("Form1"), QStringLiteral("$00FF8000"));
        QCOMPARE(readTextLines(path)[0], QStringLiteral("Form1 $00FF8000"));
        QCOMPARE(ColourFile::colourFor(path, QStringLiteral("Posel")), std::optional<QString>(QStringLiteral("clYellow")));
        // The $ form has its bytes as blue, green, red, the reverse of the RGB number. In
        // $00FF8000 blue is FF, green 80 and red 00, which gives 0x0080FF; nameOfRgb must turn it
        // back into the same text.
        QCOMPARE(ColourFile::rgbOfName(QStringLiteral("$00FF8000")), std::optional<unsigned>(0x0080FF));
        QCOMPARE(ColourFile::nameOfRgb(0x0080FF), QStringLiteral("$00FF8000"));
        QCOMPARE(ColourFile::rgbOfName(QStringLiteral("clAqua")), std::optional<unsigned>(0x00FFFF));
    }

    void oneProgramPerFolder()
    {
        // The lock file lies in the hotel folder, so the folder has to exist before a lock can be
        // taken.
        QDir().mkpath(root());
        SingleInstance first(root());
        QVERIFY(first.acquire());
        // Both objects live in one process, and the second is refused all the same. acquire()
        // tells only yes or no; take() also gives the reason.
        SingleInstance second(root());
        QVERIFY(!second.acquire());
        QCOMPARE(second.take(), SingleInstance::Result::HeldByOther);
    }

    // Ages are set on the lock file rather than waited for: QLockFile's own rule would take
    // over any lock older than 30 s, a running program's too.
    void aLockIsTakenOverOnlyFromAProgramThatIsGone()
    {
        QDir().mkpath(root());
        const QString lock = root() + QStringLiteral("/kvartan.lock");
        // An hour is far beyond the 30 seconds, so a rule going by age would hand the running
        // program's lock to the second one.
        const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
        {
            // The block ends the life of the holder and with it its lock, so the next part starts
            // with a free folder.
            SingleInstance running(root());
            QVERIFY(running.acquire());
            QFile f(lock);
            // setFileTime works only on an open file.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(hourAgo, QFileDevice::FileModificationTime));
            f.close();
            SingleInstance second(root());
            QCOMPARE(second.take(), SingleInstance::Result::HeldByOther);
        }
        // A crashed run's lock: it names a process that has ended.
        QProcess gone;
        qint64 pid = 0;
        // The number is noted when the process starts, because processId() gives 0 once it has
        // ended. It is a number the system really gave out, to a process that is now gone.
        QObject::connect(&gone, &QProcess::started, [&] { pid = gone.processId(); });
        gone.start(QStringLiteral("true"), {});
        QVERIFY(gone.waitForFinished());
        QVERIFY(pid > 0);
        // The lines QLockFile writes: process number, program name, host name. The host has to be
        // this one, since a process number says nothing about a program on another machine.
        Bytes::writeFile(lock, QByteArray::number(pid) + "\nkvartan\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        SingleInstance next(root());
        QCOMPARE(next.take(), SingleInstance::Result::Acquired);
    }

    void aStaleLockInAFolderThatCannotBeWrittenIsSaid()
    {
        // Permissions do not bind root, so the folder would stay writable and the case could not
        // arise.
        if (::geteuid() == 0)
            QSKIP("root writes into read-only folders");
        QDir().mkpath(root());
        // The process number is higher than Linux gives out, so the lock counts as left behind and
        // the start will try to remove it.
        Bytes::writeFile(root() + QStringLiteral("/kvartan.lock"), "999999999\nkvartan\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        // Reading and entering stay allowed: the lock can be read and found stale, but not deleted
        // or replaced.
        QVERIFY(QFile::setPermissions(root(), QFile::ReadOwner | QFile::ExeOwner));
        SingleInstance instance(root());
        const SingleInstance::Result r = instance.take();
        // The rights are given back before the comparisons. A failed QCOMPARE returns at once, and
        // the temporary folder could then not be removed.
        QFile::setPermissions(root(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(r, SingleInstance::Result::Failed);
        QVERIFY2(instance.failure().contains(QStringLiteral("нельзя писать")), qPrintable(instance.failure()));
    }

    // keep is the number of bytes left from the start of the file. 48 + 20 leaves one whole record
    // and 20 bytes of the second; -1 means that the first record is taken away instead.
    void aDamagedUsersFileNamesItAndTheWayBackIn_data()
    {
        QTest::addColumn<int>("keep");
        QTest::addColumn<QString>("said");
        QTest::newRow("empty") << 0 << QStringLiteral("файл пуст");
        QTest::newRow("cut in a record") << 48 + 20 << QStringLiteral("файл обрезан");
        QTest::newRow("the administrator cut away") << -1 << QStringLiteral("нет главного администратора");
    }
    void aDamagedUsersFileNamesItAndTheWayBackIn()
    {
        QFETCH(int, keep);
        QFETCH(QString, said);
        startFresh();
        const QString users = root() + QStringLiteral("/Dostup.dat");
        const QByteArray whole = Bytes::readFile(users);
        // The four users of the installation, 48 bytes each; the first is the administrator.
        QCOMPARE(whole.size(), 4 * 48);
        // Without its first 48 bytes the file still holds three whole records, so its length looks
        // right and only the missing administrator gives it away.
        const QByteArray damaged = keep < 0 ? whole.mid(48) : whole.left(keep);
        Bytes::writeFile(users, damaged);
        Session s{InstallFolder(root())};
        try {
            Startup::run(s, QStringLiteral(KVARTAN_INSTALL_CONTENT), noon);
            QFAIL("the start must stop");
        } catch (const KvError &e) {
            // The message has to carry three things: the file, what is wrong with it and the full
            // command that repairs it, with this folder filled in.
            for (const QString &part : {users, said, QStringLiteral("kvartan-tool reset-users --home ") + root()})
                QVERIFY2(e.message().contains(part), qPrintable(e.message()));
        }
        // The failed start must leave the damaged file byte for byte as it was, without putting
        // default users in its place.
        QCOMPARE(Bytes::readFile(users), damaged);
        // The way back in: the installation's users written anew, and only into such a file.
        Startup::rewriteUsers(root(), QStringLiteral(KVARTAN_INSTALL_CONTENT), noon.date());
        auto again = startFresh();
        QCOMPARE(again->users.users.size(), size_t(4));
        QCOMPARE(again->users.users[0].password, QStringLiteral("847215"));
        // The file is sound again by now, so the same call must refuse: otherwise it would wipe
        // the users a hotel has set up.
        QVERIFY_THROWS_EXCEPTION(KvError, Startup::rewriteUsers(root(), QStringLiteral(KVARTAN_INSTALL_CONTENT), noon.date()));
    }

    // A rewrite that fails at any write or at its rename leaves the old file readable and
    // open, and nothing beside it.
    void aFailedRewriteLeavesTheOldFileAndNoNewOne()
    {
        // Only the data folders are needed here; no start is run.
        makeDataFolders(root());
        const QString path = root() + QStringLiteral("/Baza/Kassa.dat");
        RecordFile file(path, 80);
        file.openOrCreate();
        // Two old records, 'a' and 'b', against three new ones, 'x', 'y' and 'z': both the count
        // and the content tell which version is in place.
        for (char c : {'a', 'b'})
            file.append(QByteArray(80, c).constData());
        int failures = 0;
        // Each round lets the fault strike one operation later, and the loop ends with the first
        // round that gets through. So the number of operations need not be known, and a step added
        // to the rewrite is covered too.
        for (int fault = 0;; ++fault) {
            IoFaults::failAfter(fault);
            bool done = true;
            try {
                file.replaceAll([](RecordFile &out) {
                    for (char c : {'x', 'y', 'z'})
                        out.append(QByteArray(80, c).constData());
                });
            } catch (const KvError &) {
                done = false;
                ++failures;
            }
            // Cleared before the checks, which read files themselves and must not run into the
            // fault.
            IoFaults::clear();
            // Hidden files are listed as well, so a temporary file with a leading dot would be
            // found.
            QCOMPARE(QDir(root() + QStringLiteral("/Baza")).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Kassa.dat")});
            QVERIFY(file.isOpen());
            QCOMPARE(file.count(), done ? 3 : 2);
            // Record numbers begin at 0, so record 1 is the second: 'y' after a finished rewrite,
            // 'b' after a failed one. The read goes through the same object, which must still be
            // usable.
            QCOMPARE(file.read(1), QByteArray(80, done ? 'y' : 'b'));
            if (done)
                break;
        }
        QVERIFY(failures >= 3); // the writes, the sync's file and the rename
        // The same for the small files rewritten whole.
        const QString settings = root() + QStringLiteral("/NoKor.tvn");
        Bytes::writeFile(settings, "old");
        for (int fault = 0;; ++fault) {
            IoFaults::failAfter(fault);
            bool done = true;
            try {
                writeFileAtomically(settings, QByteArray("new"));
            } catch (const KvError &) {
                done = false;
            }
            IoFaults::clear();
            QCOMPARE(Bytes::readFile(settings), QByteArray(done ? "new" : "old"));
            // Checked after success as well as failure: the rename takes the temporary file away,
            // and a failure has to remove it.
            QVERIFY(!QFile::exists(settings + QStringLiteral(".new")));
            if (done)
                break;
        }
    }

    void theInstalledHelpKeepsNoPassword()
    {
        startFresh();
        const QByteArray help = Bytes::readFile(root() + QStringLiteral("/Help/Kvartan5.html"));
        // A missing or empty help file would pass the search below without proving anything; the
        // count of four passwords guards the loop in the same way.
        QVERIFY(help.size() > 1000);
        const QStringList passwords = readTextLines(QStringLiteral(KVARTAN_INSTALL_CONTENT "/Paroli.tvn"));
        QCOMPARE(passwords.size(), 4);
        // Trimmed, because a blank around the password in its file would make the search miss it
        // in the help.
        for (const QString &p : passwords)
            QVERIFY2(!help.contains(p.trimmed().toLatin1()), qPrintable(p));
        // Nor does the hotel's folder keep the passwords file: it stays with the programs.
        QVERIFY(!QFile::exists(root() + QStringLiteral("/Paroli.tvn")));
    }

    void aHotelWithoutItsBazaIsNotMadeAnew()
    {
        startFresh();
        // The rest of the hotel folder stays, which sets this case apart from a new folder: the
        // data is lost or not mounted, and an empty hotel must not take its place.
        QVERIFY(QDir(root() + QStringLiteral("/Baza")).removeRecursively());
        const QStringList before = QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // Run directly and not through startFresh, so the folder is not prepared again before the
        // start looks at it.
        Session s{InstallFolder(root())};
        try {
            Startup::run(s, QStringLiteral(KVARTAN_INSTALL_CONTENT), noon);
            QFAIL("the start must stop");
        } catch (const KvError &e) {
            QVERIFY2(e.message().contains(root() + QStringLiteral("/Baza")), qPrintable(e.message()));
        }
        // The same names as before, hidden ones included: Baza was not made again and nothing else
        // was added.
        QCOMPARE(QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    }

    // What stands in the lock's place names no program, so the answer must be Failed with the path
    // in the message, not a claim that another program is running.
    void aLockThatIsNoProgramsIsSaid_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("empty") << QStringLiteral("empty");
        QTest::newRow("garbage") << QStringLiteral("garbage");
        QTest::newRow("a folder") << QStringLiteral("folder");
    }
    void aLockThatIsNoProgramsIsSaid()
    {
        QFETCH(QString, damage);
        QDir().mkpath(root());
        const QString lock = root() + QStringLiteral("/kvartan.lock");
        if (damage == QLatin1String("folder"))
            QDir().mkpath(lock);
        else
            Bytes::writeFile(lock, damage == QLatin1String("empty") ? QByteArray() : QByteArray("\x01\xff not a lock\n"));
        SingleInstance instance(root());
        QCOMPARE(instance.take(), SingleInstance::Result::Failed);
        QVERIFY2(instance.failure().contains(lock), qPrintable(instance.failure()));
    }

    // Each row replaces one file of a working hotel by a folder, or by a link whose target does
    // not exist. Both could pass for a missing file, which a start on a new folder would fill with
    // defaults.
    void aDamagedFolderStopsTheStartNamingTheFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("asFolder");
        // A share that is not mounted leaves links to nothing; a folder can stand in a file's place.
        QTest::newRow("users a link to nothing") << QStringLiteral("Dostup.dat") << false;
        QTest::newRow("price list a link to nothing") << QStringLiteral("Baza/prais.dat") << false;
        QTest::newRow("agents a link to nothing") << QStringLiteral("Baza/FirmKod.dat") << false;
        QTest::newRow("settings a link to nothing") << QStringLiteral("NoKor.tvn") << false;
        QTest::newRow("room fund a link to nothing") << QStringLiteral("Baza/NomFond.dat") << false;
        QTest::newRow("room fund a folder") << QStringLiteral("Baza/NomFond.dat") << true;
        QTest::newRow("colours a folder") << QStringLiteral("CwetFona.tvn") << true;
        QTest::newRow("settings a folder") << QStringLiteral("NoKor.tvn") << true;
    }
    void aDamagedFolderStopsTheStartNamingTheFile()
    {
        QFETCH(QString, file);
        QFETCH(bool, asFolder);
        startFresh();
        const QString path = root() + QLatin1Char('/') + file;
        // The name has to be free first: neither the link nor the folder can be made over an
        // existing file.
        QVERIFY(QFile::remove(path));
        if (asFolder)
            QVERIFY(QDir().mkpath(path));
        else
            QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("share/") + QFileInfo(file).fileName()), path));
        // Kept to show that the users were not touched when another file is the damaged one. In
        // the row that replaces Dostup.dat there is nothing to read, and the empty value skips the
        // last check.
        const QByteArray users = file == QLatin1String("Dostup.dat") ? QByteArray() : Bytes::readFile(root() + QStringLiteral("/Dostup.dat"));
        Session s{InstallFolder(root())};
        try {
            Startup::run(s, QStringLiteral(KVARTAN_INSTALL_CONTENT), noon);
            QFAIL("the start must stop");
        } catch (const KvError &e) {
            QVERIFY2(e.message().contains(path), qPrintable(e.message()));
        }
        // Nothing was made in its place: no default users, rooms or settings.
        QCOMPARE(QFileInfo(path).isSymLink(), !asFolder);
        QCOMPARE(QFileInfo(path).isDir(), asFolder);
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("share"))));
        if (!users.isEmpty())
            QCOMPARE(Bytes::readFile(root() + QStringLiteral("/Dostup.dat")), users);
    }

    void passwordsAndSettingsAreTheOwnersOnly()
    {
        // Only the read and write rights of group and others; the owner's own rights are masked
        // out of the comparison.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        startFresh();
        for (const char *name : {"/Dostup.dat", "/NoKor.tvn"})
            QCOMPARE(QFile::permissions(root() + QLatin1String(name)) & others, QFile::Permissions());
        // A folder made before keeps working and is closed at the next start.
        QVERIFY(QFile::setPermissions(root() + QStringLiteral("/Dostup.dat"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        startFresh();
        QCOMPARE(QFile::permissions(root() + QStringLiteral("/Dostup.dat")) & others, QFile::Permissions());
        // A rewrite keeps the rights of the file it replaces.
        writeTextLines(root() + QStringLiteral("/NoKor.tvn"), readTextLines(root() + QStringLiteral("/NoKor.tvn")));
        QCOMPARE(QFile::permissions(root() + QStringLiteral("/NoKor.tvn")) & others, QFile::Permissions());
    }

    void theStartClearsWhatInterruptedWritesLeft()
    {
        startFresh();
        // Three leftovers in two forms, the ending ".new" and the beginning ".restore.", in Baza
        // and in the hotel folder itself. ".hotel" is a hidden file of neither form and has to
        // survive.
        Bytes::writeFile(root() + QStringLiteral("/Baza/Anketi.dat.new"), "half");
        Bytes::writeFile(root() + QStringLiteral("/Baza/.restore.Kassa.dat"), "half");
        Bytes::writeFile(root() + QStringLiteral("/Dostup.dat.new"), "half");
        Bytes::writeFile(root() + QStringLiteral("/Baza/.hotel"), "kept");
        startFresh();
        QVERIFY(!QFile::exists(root() + QStringLiteral("/Baza/Anketi.dat.new")));
        QVERIFY(!QFile::exists(root() + QStringLiteral("/Baza/.restore.Kassa.dat")));
        QVERIFY(!QFile::exists(root() + QStringLiteral("/Dostup.dat.new")));
        QVERIFY(QFile::exists(root() + QStringLiteral("/Baza/.hotel")));
    }
};

KV_TEST_CLASS(TestStartup)
#include "tst_startup.moc"
