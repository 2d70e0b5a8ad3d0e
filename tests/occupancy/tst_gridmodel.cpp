/*
 * Checks how guest and booking cards become a grid of places by days, and how that grid is split,
 * filtered, condensed to rooms and made again. A test adds cards to a fresh Cards store, runs its
 * file and a small room list through BuildShah, then compares cells of the table or of one derived
 * from it. Cards have to be added before the build, because the table is drawn from the file as it
 * stands then. Rows 0 to 2 are headings and days begin at column 3, so with an operating day in
 * July 2008 the first place is row 3 and 3 July is column 5.
 */
#include "GridFixture.h"
#include "core/TestSupport.h"

#include "occupancy/GridModel.h"
#include "occupancy/GridViews.h"

#include <QTest>

using namespace GridFixture;

namespace {

// July 2008: the 1st is column 3, so day d of July is column d + 2.
const QDate July15(2008, 7, 15);
// The day may run past the month: col(31) is 33, the last of July, and col(43) is 45, which is 12
// August.
constexpr int col(int julyDay) { return julyDay + 2; }

// Empty parts are kept, so "+И|ва*|" gives three cells, the last one empty. A trailing bar in an
// expected value therefore also checks that nothing is drawn after the departure cell.
QStringList split(const char *cells) { return QString::fromUtf8(cells).split(QLatin1Char('|')); }

// Names the places of a table as room/place, such as 1к1/2, skipping the heading rows, so a split
// can be compared by its rows alone.
QStringList keysOf(const TextTable &t)
{
    QStringList keys;
    for (int r = Grid::HeadingRows; r < t.rowCount(); ++r)
        keys << t.cell(1, r) + QLatin1Char('/') + t.cell(2, r);
    return keys;
}

} // namespace

// Qt Test runs the private slots, and a slot X_data fills the rows that X is then run on, one at a
// time, through QFETCH. build() stands outside the slots section, so it is a helper and not a
// test. Q_OBJECT in a .cpp needs the .moc include at the end of the file.
class TestGridModel : public QObject
{
    Q_OBJECT

    Grid::ShahBuild build(Cards &cards, const std::vector<TNomerRec> &rooms, const QDate &operDay = July15)
    {
        // Both date arguments get the same day, so these tests do not tell the effect of one from
        // that of the other.
        return Grid::BuildShah(rooms, *cards.file, agents(), operDay, operDay);
    }

private slots:
    // Mind the argument order: cells() takes the row, then the first column and a count, while
    // cell() takes the column and then the row.
    void headingsDaysAndMonthMarks()
    {
        Cards cards;
        const auto b = build(cards, {room("1", "1", 2)});
        const TextTable &t = b.table;
        // Three heading rows plus one row for either of the two places.
        QCOMPARE(t.rowCount(), 5);
        QCOMPARE(cells(t, 0, 0, 2), split("Своб|одные"));
        QCOMPARE(cells(t, 1, 1, 2), split("Дата|->"));
        QCOMPARE(cells(t, 2, 0, 3), split("Тип|Номер|М"));
        QCOMPARE(cells(t, 3, 0, 3), split("2-ст|1к1|1"));
        QCOMPARE(cells(t, 4, 0, 3), split("2-ст|1к1|2"));
        QCOMPARE(cells(t, 2, 3, 3), split("1|2|3"));
        QCOMPARE(t.cell(3, 1), QStringLiteral("<-"));
        QCOMPARE(cells(t, 1, col(12), 4), split("И|ю|л|ь"));
        // 1 August: the arrow pair around its column; 12 August starts "Август".
        QCOMPARE(cells(t, 1, col(31), 2), split("->|<-"));
        QCOMPARE(t.cell(col(43), 1), QStringLiteral("А"));
        QCOMPARE(Grid::GridStart(b.dayDate), QDate(2008, 7, 1));
        // Column 100 is 97 days after column 3: 1 July plus 97 is 6 October. GridEnd is the day
        // after it.
        QCOMPARE(b.dayDate[100], QDate(2008, 10, 6));
        QCOMPARE(Grid::GridEnd(b.dayDate), QDate(2008, 10, 7));
        QCOMPARE(Grid::ColumnOfDate(b.dayDate, QDate(2008, 7, 6)), col(6));
        // A day before the grid falls back to the first day column and gives no error value, so
        // callers can't detect it from the result.
        QCOMPARE(Grid::ColumnOfDate(b.dayDate, QDate(2008, 6, 30)), 3);
        QCOMPARE(t.cell(3, 0), QStringLiteral("2"));
    }

    // The bar text runs on from cell to cell: the arrival cell has "+" and one character, later
    // cells have two, and "*" closes the departure cell. "$" leads the text of an unpaid card and
    // "?" that of a booking, pushing the name along.
    void barCells_data()
    {
        QTest::addColumn<TAnketa>("c");
        QTest::addColumn<int>("from");
        QTest::addColumn<QStringList>("expected");
        // Seven letters fill four cells exactly: И, ва, но, ва for 3 to 6 July.
        QTest::newRow("paid stay of four days") << card({}) << col(3) << split("+И|ва|но|ва*|");
        QTest::newRow("one-day stay") << card({.d1 = "10.07.2008", .d2 = "10.07.2008"}) << col(10) << split("+И*|");
        // The two June days are cut off, and the text starts with its first letter in column 3,
        // not with the part that June would have used up.
        QTest::newRow("begun before the grid") << card({.d1 = "28.06.2008", .d2 = "02.07.2008"}) << 3 << split("+И|ва*|");
        QTest::newRow("surname in capitals, not paid")
            << card({.fam = "ПЕТРОВ", .nam = "", .otec = "Ильич", .pol = "М", .oplat = ""}) << col(3)
            << split("+$|Пе|тр|ов*");
        QTest::newRow("unpaid booking without agent")
            << card({.d2 = "04.07.2008", .fam = "бронь", .nam = "", .otec = "", .pol = "б", .oplat = ""}) << col(3)
            << split("+?|$б*|");
        QTest::newRow("booking of an agent") << card({.d2 = "04.07.2008", .fam = "бронь", .pol = "б", .firma = "7"})
                                             << col(3) << split("+?|Ро*");
        // With no agent found for the code, the code itself is the text, followed by the "=" that
        // separates repeats.
        QTest::newRow("booking of an unknown agent code")
            << card({.d2 = "04.07.2008", .fam = "бронь", .pol = "б", .firma = "9"}) << col(3) << split("+?|9=*");
        // The repeated unit is "Ли ..=", six characters, as the empty name and patronymic still
        // leave their dots. The year before the grid doesn't shift it: column 3 has Л, and the
        // second round begins in column 6.
        QTest::newRow("a long stay starts its text afresh in the first column")
            << card({.d1 = "01.07.2007", .d2 = "05.07.2008", .fam = "Ли", .nam = "", .otec = ""}) << 3
            << split("+Л|и |..|=Л|и *|");
    }
    void barCells()
    {
        QFETCH(TAnketa, c);
        QFETCH(int, from);
        QFETCH(QStringList, expected);
        Cards cards;
        cards.addCard(c);
        const auto b = build(cards, {room("1", "1", 1)});
        // As many cells are read as the row expects, starting at its own column; row 3 is the
        // single place of the room.
        QCOMPARE(cells(b.table, 3, from, int(expected.size())), expected);
    }

    // 1 October is column 95, so "Иванова А.П.=" reaches ".П" in column 100. The rest of the stay
    // is folded into column 101, which takes the departure mark although the guest leaves on the
    // 20th.
    void stayPastTheLastDayColumnEndsInAHiddenCell()
    {
        Cards cards;
        cards.add({.d1 = "01.10.2008", .d2 = "20.10.2008"});
        const auto b = build(cards, {room("1", "1", 1)});
        QCOMPARE(b.table.cell(95, 3), QStringLiteral("+И"));
        QCOMPARE(b.table.cell(100, 3), QStringLiteral(".П"));
        QCOMPARE(b.table.cell(101, 3), QStringLiteral(".=*"));
        // The one "*" of this table is in column 101, so finding none shows that the text output
        // stops before it.
        QVERIFY(!b.table.toTabText(Grid::LastDayColumn).contains(QLatin1Char('*')));
    }

    void laterCardWinsTheSharedDays()
    {
        Cards cards;
        cards.add({.d1 = "03.07.2008", .d2 = "08.07.2008"});
        cards.add({.d1 = "05.07.2008", .d2 = "06.07.2008", .fam = "Петров", .nam = "Олег", .otec = "Ильич", .pol = "М"});
        const auto b = build(cards, {room("1", "1", 1)});
        // The second card overwrites 5 and 6 July, and the first goes on with the text it would
        // have had anyway: " А" on the 7th and ".П*" on the 8th, not the letters that were
        // covered.
        QCOMPARE(cells(b.table, 3, col(3), 6), split("+И|ва|+П|ет*| А|.П*"));
    }

    // One card names an unknown room, one a third place in a room of two, and one has no dates.
    // They still add to the card count, but a single one is counted as unreadable.
    void cardsOutsideTheRoomFundAreNotDrawn()
    {
        Cards cards;
        cards.add({.kv = "9к9"});
        cards.add({.mesto = "3"});
        cards.add({.d1 = "", .d2 = ""});
        const auto b = build(cards, {room("1", "1", 2)});
        for (int r = 3; r < 5; ++r)
            for (int c = 3; c < Grid::StoredColumns; ++c)
                QVERIFY(b.table.cell(c, r).isEmpty());
        QCOMPARE(b.cardCount, 3);
        QCOMPARE(b.unreadableCards, 1);
    }

    // The departure cell "*" is free for the free count and the rooms view, used for the split
    // and the occupied count.
    void departureCellCountsByView()
    {
        Cards cards;
        cards.add({});
        const auto b = build(cards, {room("1", "1", 2), room("1", "2", 0)});
        // The room with no places adds no row here, though BuildNomera below gives it one.
        QCOMPARE(b.table.rowCount(), 5);
        // On the 6th, the departure day, both places already count as free.
        QCOMPARE(cells(b.table, 0, col(5), 3), split("1|2|2"));

        // A window of just the departure day: its "*" is enough to put place 1 among the used
        // ones.
        const Grid::Split s = Grid::SplitFree(b.table, b.dayDate, QDate(2008, 7, 6), 1);
        QCOMPARE(s.caption, QStringLiteral("В период с 06.07.2008 по 06.07.2008"));
        QCOMPARE(keysOf(s.svob), split("1к1/2"));
        QCOMPARE(keysOf(s.zan), split("1к1/1"));
        QCOMPARE(s.svob.cell(0, 0), QStringLiteral("Своб"));
        QVERIFY(s.zan.cell(0, 0).isEmpty());
        QCOMPARE(s.zan.cell(1, 1), QStringLiteral("Дата"));
        // CountOccupied writes into the table it is given, so it works on a copy here.
        Grid::Split counted = s;
        Grid::CountOccupied(counted.zan);
        QCOMPARE(counted.zan.cell(0, 0), QStringLiteral("Занято"));
        // On the 6th this gives 1 while the free count gives 2 for the same two places, so the two
        // counts need not add up to the number of places.
        QCOMPARE(cells(counted.zan, 0, col(5), 3), split("1|1|0"));

        const TextTable n = Grid::BuildNomera(b);
        QCOMPARE(n.rowCount(), 5);
        QCOMPARE(cells(n, 3, 0, 3), split("1-ст|1к1|2"));
        QCOMPARE(cells(n, 4, 0, 3), split("0-ст|1к2|0"));
        // The rooms view has guest counts in place of name text, with the same "+" and "*" marks
        // for arrival and departure.
        QCOMPARE(cells(n, 3, col(2), 6), split("|+1|1|1|1*|"));
        QCOMPARE(cells(n, 0, col(5), 3), split("1|2|2"));
        QCOMPARE(cells(n, 0, 0, 3), split("Своб|одные|->"));
        QCOMPARE(n.cell(2, 2), QStringLiteral("Ф"));
        // Weekends: 5 and 6 July 2008 are Saturday and Sunday.
        QCOMPARE(cells(n, 2, col(4), 4), split("4|+5|+6|7"));
    }

    // The guest holds place 1 from 3 to 6 July, so 1к1/1 is free just when the window misses those
    // days. A period counts its first day: 2 July with period 2 covers the 2nd and 3rd.
    void splitWindow_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<int>("period");
        QTest::addColumn<QStringList>("free");
        QTest::newRow("one day before the arrival") << QDate(2008, 7, 2) << 1 << split("1к1/1|1к1/2");
        QTest::newRow("two days reach the arrival") << QDate(2008, 7, 2) << 2 << split("1к1/2");
        QTest::newRow("the day after the departure") << QDate(2008, 7, 7) << 1 << split("1к1/1|1к1/2");
        // The unknown day becomes 1 July, and three days from there reach the arrival on the 3rd,
        // which is why place 1 is missing.
        QTest::newRow("a day not in the grid is the first column") << QDate(2009, 1, 1) << 3 << split("1к1/2");
        // The window opens in column 100 and would run to column 109; the days beyond the grid
        // must not make a place look used.
        QTest::newRow("a window past the shown columns") << QDate(2008, 10, 6) << 10 << split("1к1/1|1к1/2");
    }
    void splitWindow()
    {
        QFETCH(QDate, first);
        QFETCH(int, period);
        QFETCH(QStringList, free);
        Cards cards;
        cards.add({});
        const auto b = build(cards, {room("1", "1", 2)});
        QCOMPARE(keysOf(Grid::SplitFree(b.table, b.dayDate, first, period).svob), free);
    }

    // The window is 15 to 21 July. 1к2 has one of its two places taken until the 16th, 2к5 was
    // left on the 8th, and 2к6 has no places and so no rows to find.
    void roomFilters_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("building");
        QTest::addColumn<QStringList>("rooms");
        using F = Grid::RoomFilter;
        QTest::newRow("partly free") << int(F::PartlyFree) << Grid::AnyBuilding << split("1к2");
        QTest::newRow("free any") << int(F::FreeAny) << Grid::AnyBuilding << split("1к1|2к3|2к4|2к5");
        QTest::newRow("free single") << int(F::Free1) << Grid::AnyBuilding << split("1к1");
        // An empty list is spelled out because splitting an empty string gives one empty element,
        // not none.
        QTest::newRow("free double: the used one is not") << int(F::Free2) << Grid::AnyBuilding << QStringList();
        QTest::newRow("free triple") << int(F::Free3) << Grid::AnyBuilding << split("2к3");
        QTest::newRow("free for four") << int(F::Free4) << Grid::AnyBuilding << split("2к4");
        QTest::newRow("building 2") << int(F::Building) << QStringLiteral("2 ") << split("2к3|2к4|2к5");
        QTest::newRow("any building") << int(F::Building) << Grid::AnyBuilding << split("1к1|1к2|2к3|2к4|2к5");
    }
    void roomFilters()
    {
        QFETCH(int, filter);
        QFETCH(QString, building);
        QFETCH(QStringList, rooms);
        Cards cards;
        cards.add({.kv = "1к2", .d1 = "14.07.2008", .d2 = "16.07.2008"});
        cards.add({.kv = "2к5", .d1 = "01.07.2008", .d2 = "08.07.2008"}); // before the window
        const auto b = build(cards, {room("1", "1", 1), room("1", "2", 2), room("2", "3", 3), room("2", "4", 4),
                                     room("2", "5", 5), room("2", "6", 0)});
        const TextTable t = Grid::FilterRooms(b.table, b.dayDate, July15, 7, Grid::RoomFilter(filter), building);
        QCOMPARE(Grid::RoomKeyRuns(t), rooms);
        // The filter keeps the heading rows above the rooms it selects.
        QCOMPARE(t.cell(1, 2), QStringLiteral("Номер"));
    }

    void sexFilters_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QStringList>("rooms");
        QTest::newRow("women") << 0 << split("1к1");
        QTest::newRow("men") << 1 << split("1к3");
        QTest::newRow("bookings") << 2 << split("1к4");
    }
    void sexFilters()
    {
        QFETCH(int, which);
        QFETCH(QStringList, rooms);
        Cards cards;
        cards.add({.kv = "1к1", .d1 = "20.07.2008", .d2 = "25.07.2008"});                       // a woman, in the window
        cards.add({.kv = "1к2", .pol = "ж"});                                                   // full room
        cards.add({.kv = "1к2", .mesto = "2", .pol = "м"});
        cards.add({.kv = "1к3", .d1 = "14.07.2008", .d2 = "15.07.2008", .pol = "М"});
        // Arrival on the 22nd is 15 July plus 7 days, and the room is still found, so this filter
        // counts the day at the end of the period as inside.
        cards.add({.kv = "1к4", .d1 = "22.07.2008", .d2 = "30.07.2008", .fam = "бронь", .pol = "б"});
        // With both sexes in the window the room belongs to neither the women's nor the men's
        // list, even with a third place empty.
        cards.add({.kv = "1к5", .d1 = "14.07.2008", .d2 = "15.07.2008", .pol = "М"});            // a man and a woman
        cards.add({.kv = "1к5", .mesto = "2", .d1 = "14.07.2008", .d2 = "15.07.2008"});
        const auto b = build(cards, {room("1", "1", 2), room("1", "2", 2), room("1", "3", 2), room("1", "4", 2),
                                     room("1", "5", 3)});
        // The row number is the index into SexFilters(): 0 women, 1 men, 2 bookings. Changing that
        // order breaks the rows above.
        const Grid::SexFilter &f = Grid::SexFilters()[size_t(which)];
        const TextTable t = Grid::FilterBySex(b.table, *cards.file, July15, 7, f.upper, f.lower);
        QCOMPARE(Grid::RoomKeyRuns(t), rooms);
    }

    // The free view is made again by the rule that made it: the split from the day and period of
    // the moment, a room filter from its own day.
    void freeViewMadeAgainByItsRule()
    {
        Cards cards;
        cards.add({.kv = "1к2", .d1 = "14.07.2008", .d2 = "16.07.2008"});
        const auto b = build(cards, {room("1", "1", 1), room("1", "2", 2)});
        GridViews views(b);
        // Before a first split or filter there is no rule to repeat, so the rebuild reports false.
        QVERIFY(!views.rebuildFree(July15, 7));
        QCOMPARE(views.splitFree(QDate(2008, 7, 2), 1), Grid::SplitFree(b.table, b.dayDate, QDate(2008, 7, 2), 1).caption);
        QVERIFY(views.rebuildFree(QDate(2008, 7, 14), 3));
        QCOMPARE(keysOf(views.free()), keysOf(Grid::SplitFree(b.table, b.dayDate, QDate(2008, 7, 14), 3).svob));
        views.filterRooms(Grid::RoomFilter::PartlyFree, July15, Grid::AnyBuilding);
        // From 1 to 7 July 1к2 is wholly free and would not be partly free. Still getting it shows
        // that the filter kept 15 July and ignored the day passed in.
        QVERIFY(views.rebuildFree(QDate(2008, 7, 1), 7));
        QCOMPARE(Grid::RoomKeyRuns(views.free()), split("1к2"));
        TextTable zan = Grid::SplitFree(b.table, b.dayDate, July15, 2).zan;
        Grid::CountOccupied(zan);
        QCOMPARE(keysOf(views.rebuildOccupied(July15, 2)), keysOf(zan));
        QCOMPARE(views.occupied().cell(3, 0), zan.cell(3, 0));
    }

    void residentsOfTheOperatingDaySorted()
    {
        Cards cards;
        cards.add({.d1 = "10.07.2008", .d2 = "20.07.2008", .fam = "Яковлева", .nam = "Ольга", .otec = ""});
        cards.add({.kv = "1к2", .d1 = "15.07.2008", .d2 = "15.07.2008", .fam = "АНДРЕЕВ", .nam = "Пётр", .otec = "Ильич", .pol = "м"});
        cards.add({.d1 = "16.07.2008", .d2 = "20.07.2008", .fam = "Позже"});
        cards.add({.d1 = "10.07.2008", .d2 = "20.07.2008", .fam = "бронь", .pol = "б"});
        const auto b = build(cards, {room("1", "1", 1), room("1", "2", 1)});
        // The booking covers the same place and days as Яковлева and was added later, yet she is
        // listed, so the list does not depend on whose bar is drawn. Order is by name, capitals
        // are evened out, and a one-day stay on the day itself counts.
        QCOMPARE(b.residents, split("Андреев П.И. 1к2м1|Яковлева О.. 1к1м1"));
    }

    void emptyRoomFundHasOnlyHeadings()
    {
        Cards cards;
        cards.add({});
        // The card has no room to go to, so the free count is a plain 0 and no row appears in
        // either view.
        const auto b = build(cards, {});
        QCOMPARE(b.table.rowCount(), 3);
        QCOMPARE(b.table.cell(3, 0), QStringLiteral("0"));
        QCOMPARE(Grid::BuildNomera(b).rowCount(), 3);
    }
};

KV_TEST_CLASS(TestGridModel)
#include "tst_gridmodel.moc"
