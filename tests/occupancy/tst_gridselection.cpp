/*
 * Checks what pressing, clicking and releasing on the grid do to the selection, the operating day
 * and the view, along with the searches and the command-line printout. The grid tests add cards,
 * call build() to draw the table, and then act on a cell. The selection state is carried from one
 * press to the next, and a press also writes back the operating day through the context, so the
 * order of calls within a test matters. init() renews the files and that state before every test.
 */
#include "GridFixture.h"
#include "core/TestSupport.h"

#include "core/Accounts.h"
#include "core/Conversions.h"
#include "core/DayCount.h"
#include "occupancy/GridSelection.h"

#include <QProcess>
#include <QTest>

using namespace GridFixture;

namespace {
// 1 July is column 3, so 6 July is column 8.
constexpr int col(int julyDay) { return julyDay + 2; }
const QDate July15(2008, 7, 15);
} // namespace

// The members are shared by all the tests. m_shah is not reset by init(), so a test that reads the
// table has to call build() first, after its cards are added.
class TestGridSelection : public QObject
{
    Q_OBJECT

    std::unique_ptr<Cards> m_cards;
    // Lies in the directory owned by m_cards. Being declared after it, this file is destroyed
    // before it.
    std::unique_ptr<RecordFile> m_lines;
    Settings m_settings;
    AgentTable m_agents = agents();
    QDate m_operDay = July15;
    Grid::View m_mode = Grid::Shah;
    GridSelection m_sel;
    Grid::ShahBuild m_shah;

    // The context has to refer to m_operDay and m_mode themselves, not to copies, since the tests
    // read the new day and view from these members after a press.
    Grid::SelectionContext ctx() { return {*m_cards->file, *m_lines, m_agents, m_settings, m_operDay, m_mode}; }
    // Places 1 and 2 of 1к1 are rows 3 and 4, and 2к1 is row 5. The day is fixed at July15 and not
    // taken from m_operDay, so an earlier press cannot move the grid.
    void build() { m_shah = Grid::BuildShah({room("1", "1", 2), room("2", "1", 1)}, *m_cards->file, m_agents, July15, July15); }
    Grid::CellInfo press(int column, int row)
    {
        // The last argument is the agent name shown before the press; it comes back in agentName
        // when the cell holds no guest.
        return Grid::PressCell(m_sel, ctx(), Grid::Shah, m_shah.table, m_shah, column, row, QStringLiteral("прежняя"));
    }
    // Services are stored with day numbers, so the dates are converted first. The key ties a line
    // to its guest.
    void addLine(qint32 key, const char *naim, const QDate &from, const QDate &to)
    {
        TUslugaRec l;
        l.Klu4 = key;
        l.Naim = QString::fromUtf8(naim);
        l.DataS = DayCount::fromDate(from);
        l.DataPo = DayCount::fromDate(to);
        AppendAccountLine(*m_lines, l);
    }

private slots:
    void init()
    {
        // The cards come first because the services file is placed in their directory.
        m_cards = std::make_unique<Cards>();
        m_lines = std::make_unique<RecordFile>(m_cards->dir.filePath(QStringLiteral("Uslugi.dat")), TUslugaRec::Size);
        m_lines->createEmpty();
        m_sel = GridSelection();
        m_operDay = July15;
        m_mode = Grid::Shah;
    }

    // A guest holds the days from arrival up to, but not including, departure. A stay that begins
    // and ends on the same day is the exception and holds that day.
    void pressFindsTheHolderOfTheDay_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("found");
        QTest::newRow("arrival day") << 3 << true;
        QTest::newRow("inside the stay") << 5 << true;
        QTest::newRow("departure day is free") << 6 << false;
        QTest::newRow("one-day stay holds its day") << 10 << true;
        QTest::newRow("free day") << 8 << false;
    }
    void pressFindsTheHolderOfTheDay()
    {
        QFETCH(int, day);
        QFETCH(bool, found);
        m_cards->add({});
        m_cards->add({.d1 = "10.07.2008", .d2 = "10.07.2008", .fam = "Орлов", .pol = "М"});
        build();
        const Grid::CellInfo info = press(col(day), 3);
        QVERIFY(info.dayCell);
        QCOMPARE(info.found, found);
        QCOMPARE(info.korNom, QStringLiteral("1к1 1"));
        // Pressing a day cell makes its day the operating day, whether or not a guest is there.
        QCOMPARE(m_operDay, QDate(2008, 7, day));
        QCOMPARE(m_sel.SelStartDate, DateText(QDate(2008, 7, day)));
        QCOMPARE(m_sel.CellRoom, QStringLiteral("1к1"));
        QCOMPARE(m_sel.CellPlace, QStringLiteral("1"));
        // A record number of 0 is a valid card, the first in the file; a negative one means
        // nobody.
        QCOMPARE(m_sel.CellCardRec >= 0, found);
        if (!found) {
            QCOMPARE(info.infoLine, QStringLiteral("Сюда можно поселить/переселить"));
            QCOMPARE(info.agentName, QStringLiteral("прежняя"));
        }
    }

    void guestCellShowsWhoAndTheBar()
    {
        m_cards->add({.firma = "7"});
        build();
        const Grid::CellInfo info = press(col(4), 3);
        // The number of days is worked out by StayDays, so a change in the counting rule does not
        // break this test, which is about the layout of the line.
        QCOMPARE(info.infoLine, QStringLiteral("Иванова А.П. 03-06=%1 до 12:00").arg(StayDays(QStringLiteral("12:00"), QStringLiteral("14:00"), QDate(2008, 7, 3), QDate(2008, 7, 6), m_settings)));
        QCOMPARE(info.agentName, QStringLiteral("Ромашка-тур"));
        QCOMPARE(info.oplat, QStringLiteral("Оплачено"));
        QCOMPARE(info.pPol, QStringLiteral("Ж"));
        // No service lines were added, so the fallback text appears.
        QCOMPARE(info.okazano, QStringLiteral("Только проживание"));
        QCOMPARE(m_sel.SelCardRec, 0);
        QCOMPARE(m_sel.SelArrCol, col(3));
        QCOMPARE(m_sel.SelDepCol, col(6));
        // Equal to the arrival and departure columns because the whole stay lies inside the grid.
        // The departure column belongs to the bar although that day is free for a new guest.
        QCOMPARE(m_sel.BarStartCol, col(3));
        QCOMPARE(m_sel.BarEndCol, col(6));
        QCOMPARE(m_sel.CellCardRec, 0);
    }

    // Two sets of fields part ways here: SelCardRec and SelCardRow stay with the guest pressed
    // before, so that guest can still be acted on, while the Cell fields and SelPlace follow the
    // free cell.
    void freeCellAfterAGuestKeepsTheGuest()
    {
        m_cards->add({});
        build();
        press(col(4), 3);
        const Grid::CellInfo info = press(col(4), 4);
        QVERIFY(!info.found);
        QCOMPARE(m_sel.SelCardRec, 0);
        QCOMPARE(m_sel.CellCardRec, -1); // nobody under the free cell
        QCOMPARE(m_sel.CellPlace, QStringLiteral("2"));
        QCOMPARE(m_sel.SelCardRow, 3);
        QCOMPARE(m_sel.SelPlace, QStringLiteral("2"));
        // The row of the press before this one, handed over from SelStartRow.
        QCOMPARE(m_sel.PrevStartRow, 3);
        // Nothing is drawn in row 4, so the start of the bar comes out as the first day column.
        QCOMPARE(m_sel.BarStartCol, 3);
    }

    // The previous start is taken over before the column is judged, so a press on column 1 still
    // copies 7 into PrevStartRow and then leaves the rest alone.
    void headingPressChangesOnlyThePreviousStart()
    {
        build();
        m_sel.SelStartRow = 7;
        const Grid::CellInfo info = press(1, 3);
        QVERIFY(!info.dayCell);
        QCOMPARE(m_sel.PrevStartRow, 7);
        QCOMPARE(m_sel.SelStartRow, 7);
        QCOMPARE(m_operDay, July15);
    }

    void servicesOfTheDay()
    {
        addLine(55, "Завтрак", QDate(2008, 7, 3), QDate(2008, 7, 6));
        addLine(55, "Ужин", QDate(2008, 7, 4), QDate(2008, 7, 4));
        addLine(55, "Обед", QDate(2008, 7, 5), QDate(2008, 7, 6));
        addLine(56, "Страховка", QDate(2008, 7, 1), QDate(2008, 7, 9));
        // On the 4th the breakfast of 3 to 6 July and the supper of that single day apply. The
        // dinner starts on the 5th and the insurance has another key. Names are cut to four
        // letters, with a space before each.
        QCOMPARE(Grid::ServicesOfDay(*m_lines, 55, QDate(2008, 7, 4)), QStringLiteral(" Завт Ужин"));
        QCOMPARE(Grid::ServicesOfDay(*m_lines, 57, QDate(2008, 7, 4)), QStringLiteral("Только проживание"));
    }

    void roomsViewPressListsEveryResident()
    {
        m_cards->add({});
        m_cards->add({.mesto = "2", .d1 = "04.07.2008", .d2 = "09.07.2008", .fam = "Орлов", .pol = "М"});
        build();
        const TextTable rooms = Grid::BuildNomera(m_shah);
        // In the rooms view one row stands for the whole room, so the press gathers the guests of
        // both places; on the 5th both stays are running.
        const Grid::CellInfo info = Grid::PressRoomCell(m_sel, ctx(), rooms, m_shah, col(5), 3, QString());
        QCOMPARE(info.residents.size(), 2);
        QVERIFY(info.residents[1].startsWith(QStringLiteral("Орлов А.П. 04-09=")));
        // The press itself switches the view through the context.
        QCOMPARE(m_mode, Grid::Nomera);
        QCOMPARE(m_sel.SelPlace, QStringLiteral("1"));
        QCOMPARE(m_sel.CellCardRec, 0);
        QCOMPARE(Grid::ClickCell(m_sel, Grid::Nomera, rooms, m_shah.dayDate, col(5), 3), QStringLiteral("1к1"));
        QCOMPARE(m_sel.CellPlace, QStringLiteral("3"));
        QCOMPARE(m_sel.CellCardRec, -1); // a keyboard move finds nobody until the cell is pressed
    }

    // «Состояние номера» lists who stays the night of the day: arrived by then, leaving after.
    void roomStateListsWhoStaysTheNight_data()
    {
        QTest::addColumn<QString>("d1");
        QTest::addColumn<QString>("d2");
        QTest::addColumn<bool>("listed");
        QTest::newRow("arrives that day") << QStringLiteral("05.07.2008") << QStringLiteral("08.07.2008") << true;
        QTest::newRow("stays over") << QStringLiteral("03.07.2008") << QStringLiteral("06.07.2008") << true;
        QTest::newRow("leaves that day") << QStringLiteral("01.07.2008") << QStringLiteral("05.07.2008") << false;
        QTest::newRow("arrives the next day") << QStringLiteral("06.07.2008") << QStringLiteral("08.07.2008") << false;
    }
    void roomStateListsWhoStaysTheNight()
    {
        QFETCH(QString, d1);
        QFETCH(QString, d2);
        QFETCH(bool, listed);
        // The card fields take character pointers, so the bytes are held in named arrays that
        // outlive the call.
        const QByteArray from = d1.toLatin1(), to = d2.toLatin1();
        m_cards->add({.d1 = from.constData(), .d2 = to.constData()});
        // Reads the cards file directly, so no grid needs to be built.
        const auto residents = Grid::RoomResidents(*m_cards->file, QStringLiteral("1к1"), QDate(2008, 7, 5));
        QCOMPARE(int(residents.size()), listed ? 1 : 0);
    }

    // Releasing at column 0, row 0 is outside the day cells. The end column falls back to
    // LastShownColumn, 5 October, and the end row comes out as 4 with CurRow at 3, which is place
    // 2 of 1к1.
    void releaseOutsideTheDaysTakesTheLastColumn()
    {
        build();
        m_sel.CurRow = 3;
        Grid::ReleaseCell(m_sel, m_mode, Grid::Shah, m_shah.table, m_shah.dayDate, 0, 0);
        QCOMPARE(m_sel.SelEndCol, Grid::LastShownColumn);
        QCOMPARE(m_sel.SelEndRow, 4);
        QCOMPARE(m_sel.SelEndDate, QStringLiteral("05.10.2008"));
        QCOMPARE(m_sel.UpRoomKey, QStringLiteral("1к1"));
        QCOMPARE(m_sel.UpPlace, QStringLiteral("2"));
    }

    void searches()
    {
        m_cards->add({});
        m_cards->add({.kv = "2к1", .fam = "Орлов", .nam = "Пётр", .otec = "Ильич", .pol = "М"});
        build();
        // The first matching row is returned: 1к matches rows 3 and 4 and gives 3. No match gives
        // -1.
        QCOMPARE(Grid::RowStartingWith(m_shah.table, QStringLiteral("2к")), 5);
        QCOMPARE(Grid::RowStartingWith(m_shah.table, QStringLiteral("1к")), 3);
        QCOMPARE(Grid::RowStartingWith(m_shah.table, QStringLiteral("7к")), -1);
        QCOMPARE(Grid::RowOfResident(m_shah.table, QStringLiteral("Орлов П.И. 2к1м1")), 5);
        // Surname and name are both matched by their beginnings, so "Орл П" finds Орлов Пётр,
        // record 1. With "Орлов Иван" the surname fits but the name does not.
        const auto found = Grid::FindByName(*m_cards->file, QStringLiteral("Орл П"));
        QVERIFY(found);
        QCOMPARE(found->recordNo, 1);
        QVERIFY(!Grid::FindByName(*m_cards->file, QStringLiteral("Орлов Иван")));
    }

    // The Cyrillic "к" of the room key becomes a Latin "k".
    void photoName() { QCOMPARE(Grid::RoomPhotoName(QStringLiteral("12к105")), QStringLiteral("12k105")); }

    // The command-line grid prints the same table, read-only.
    void toolPrintsTheChosenView_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("line3");
        // The line counts fit together: 3 headings and 15 places give 18. For the window of 4 and
        // 5 July one place is used, so Zan has 3 + 1 lines and Svob 3 + 14. Nomera has a line per
        // room, 3 + 5.
        QTest::newRow("Shah") << QStringLiteral("Shah") << 18 << QStringLiteral("3-ст\t1к1\t1\t\t\t+И\tва\tно\tва*\t");
        QTest::newRow("Svob") << QStringLiteral("Svob") << 17 << QStringLiteral("3-ст\t1к1\t2\t");
        QTest::newRow("Zan") << QStringLiteral("Zan") << 4 << QStringLiteral("3-ст\t1к1\t1\t");
        QTest::newRow("Nomera") << QStringLiteral("Nomera") << 8 << QStringLiteral("2-ст\t1к1\t3\t\t\t+1\t1\t1\t1*\t");
    }
    void toolPrintsTheChosenView()
    {
        QFETCH(QString, view);
        QFETCH(int, lines);
        QFETCH(QString, line3);
        const QString home = m_cards->dir.filePath(QStringLiteral("hotel"));
        const QString tool = QStringLiteral(KVARTAN_BIN_DIR "/kvartan-tool");
        QCOMPARE(QProcess::execute(tool, {QStringLiteral("init"), QStringLiteral("--home"), home}), 0);
        {
            // The inner block closes the file before the tool opens it. Emptying it first makes
            // the new card the only one.
            RecordFile main(home + QStringLiteral("/Baza/Anketi.dat"), TAnketa::Size);
            main.createEmpty();
            AppendCard(main, card({}));
        }
        QProcess p;
        p.start(tool, {QStringLiteral("grid"), QStringLiteral("--home"), home, QStringLiteral("--date"), QStringLiteral("04.07.2008"),
                       QStringLiteral("--view"), view, QStringLiteral("--period"), QStringLiteral("2")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        // The output ends with a newline, which would otherwise add an empty last element and
        // upset the line count.
        const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(out.size(), lines);
        // 100 tabs separate columns 0 to 100; index 3 is the first line after the headings.
        QCOMPARE(out[3].count(QLatin1Char('\t')), 100);
        QVERIFY2(out[3].startsWith(line3), qPrintable(out[3]));
    }

    void toolRefusesAnUnknownView()
    {
        const int status = QProcess::execute(QStringLiteral(KVARTAN_BIN_DIR "/kvartan-tool"),
                                             {QStringLiteral("grid"), QStringLiteral("--view"), QStringLiteral("Foo")});
        // QProcess::execute gives a negative value when a program cannot be started or crashes, so
        // 2 is the tool's own exit code.
        QCOMPARE(status, 2);
    }
};

KV_TEST_CLASS(TestGridSelection)
#include "tst_gridselection.moc"
