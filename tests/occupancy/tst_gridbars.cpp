/*
 * Checks how stays in a card file become bars of the occupancy grid, and what is then read back
 * from those bars. Small card files are written to a test directory, BuildShah turns rooms, cards
 * and agents into a text table plus rowBars, and the table model, the press functions and
 * BuildNomera are asked about the same cells. Several tests share the stays of addCards and the
 * names of markedAgents, so the rows, days and record numbers they expect depend on the order in
 * which those cards are added.
 */
#include "GridFixture.h"
#include "core/TestSupport.h"

#include "core/Accounts.h"
#include "core/Change.h"
#include "occupancy/GridBars.h"
#include "core/PlaceHolding.h"
#include "occupancy/GridModel.h"
#include "occupancy/GridSelection.h"
#include "occupancy/screens/GridTable.h"

#include <QBrush>
#include <QTest>

using namespace GridFixture;

namespace {

// Table column of a day in July: 1 July is column 3 and 10 July is column 12. It holds for tables
// built around July15, as every table here is.
constexpr int col(int julyDay) { return julyDay + 2; }
const QDate July15(2008, 7, 15);
using Kind = GridTableModel::Bar;

// Agents whose names carry the grid's own marks.
AgentTable markedAgents()
{
    AgentTable t = agents();
    // Names and codes are parallel lists, so both must grow in the same order: "8" belongs to
    // "+Тур", "9" to "Звезда*" and "5" to "$Клуб".
    t.names.insert(t.names.end(), {QStringLiteral("+Тур"), QStringLiteral("Звезда*"), QStringLiteral("$Клуб")});
    t.codes.insert(t.codes.end(), {QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("5")});
    return t;
}

// Rows 3–5: 1к1 places 1–3; rows 6–7: 1к2 places 1–2. The record numbers are the comments.
void addCards(Cards &c)
{
    // Order matters here: the position of a card is its record number, which the tests compare
    // with. A new card belongs at the end, and even there it can change the free counts and
    // colours expected below.
    c.add({});                                                                       // 0 paid guest 03–06
    c.add({.mesto = "2", .fam = "Петров", .pol = "М", .oplat = ""});                // 1 unpaid guest 03–06
    c.add({.mesto = "3", .fam = "бронь", .nam = "", .otec = "", .pol = "б", .oplat = ""}); // 2 unpaid booking
    c.add({.kv = "1к2", .fam = "бронь", .nam = "", .otec = "", .pol = "б", .firma = "8"});  // 3 "+Тур", paid
    c.add({.kv = "1к2", .mesto = "2", .fam = "бронь", .pol = "б", .oplat = "", .firma = "9"}); // 4 "Звезда*"
    c.add({.d1 = "10.07.2008", .d2 = "10.07.2008", .fam = "бронь", .pol = "б", .firma = "5"}); // 5 one day, "$Клуб"
    // Arrives on 6 July, the day record 1 leaves the same place, so one cell has both a departure
    // and an arrival to choose between.
    c.add({.mesto = "2", .d1 = "06.07.2008", .d2 = "09.07.2008", .fam = "Сидоров", .pol = "М"}); // 6 back to back
    // The mark "уд" in Otmetka is what frees the place. Record 8 then takes the same place for the
    // same dates, so a cancelled card that still held anything would show up in those cells.
    TAnketa gone = card({.mesto = "3", .d1 = "10.07.2008", .d2 = "14.07.2008", .fam = "-бронь", .pol = "б"});
    gone.Otmetka = QStringLiteral("уд");
    c.addCard(gone);                                                                 // 7 cancelled
    c.add({.mesto = "3", .d1 = "10.07.2008", .d2 = "14.07.2008", .fam = "бронь", .pol = "б", .oplat = "",
           .firma = "7"});                                                           // 8 booked over it
}

} // namespace

// Each test builds its own card file, so none depends on what another one wrote. Tests with a
// _data method run once for each of its rows.
class TestGridBars : public QObject
{
    Q_OBJECT

private slots:
    void holdingRule_data()
    {
        // The rule the rows spell out: a card holds the days from d1 up to but not including d2,
        // so 03.07 to 06.07 holds 3, 4 and 5 July. A stay with d1 equal to d2 holds that one day.
        // The mark "уд", a departure before the arrival or an unreadable date makes it hold
        // nothing.
        QTest::addColumn<QString>("d1");
        QTest::addColumn<QString>("d2");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("day");
        QTest::addColumn<bool>("holds");
        QTest::newRow("arrival day") << "03.07.2008" << "06.07.2008" << "" << "03.07.2008" << true;
        QTest::newRow("last night") << "03.07.2008" << "06.07.2008" << "" << "05.07.2008" << true;
        QTest::newRow("departure day is free") << "03.07.2008" << "06.07.2008" << "" << "06.07.2008" << false;
        QTest::newRow("day before arrival") << "03.07.2008" << "06.07.2008" << "" << "02.07.2008" << false;
        QTest::newRow("one-day stay holds its day") << "10.07.2008" << "10.07.2008" << "" << "10.07.2008" << true;
        QTest::newRow("one-day stay, next day") << "10.07.2008" << "10.07.2008" << "" << "11.07.2008" << false;
        QTest::newRow("cancelled") << "03.07.2008" << "06.07.2008" << "уд" << "04.07.2008" << false;
        QTest::newRow("another mark") << "03.07.2008" << "06.07.2008" << "ок" << "04.07.2008" << true;
        QTest::newRow("departure before arrival") << "06.07.2008" << "03.07.2008" << "" << "04.07.2008" << false;
        QTest::newRow("not a date") << "03.07.2008" << "завтра" << "" << "04.07.2008" << false;
        // "08" has to be read as 2008; taken as 1908, the stay would not cover 4 July 2008.
        QTest::newRow("two-digit year") << "03.07.08" << "06.07.08" << "" << "04.07.2008" << true;
    }
    void holdingRule()
    {
        QFETCH(QString, d1);
        QFETCH(QString, d2);
        QFETCH(QString, mark);
        QFETCH(QString, day);
        QFETCH(bool, holds);
        TAnketa c;
        c.D1 = d1;
        c.D2 = d2;
        c.Otmetka = mark;
        // Dereferenced without a check, so the "day" column must contain a readable date. Bad date
        // texts belong in d1 or d2.
        const QDate d = *DateTexts::parseDate(day);
        QCOMPARE(PlaceHolding::holds(c, d), holds);
        // The grid's fast reader of the record says the same.
        char rec[TAnketa::Size];
        // The second reader works on the encoded bytes, so the card is first written into a buffer
        // of exactly one record.
        RecordCodec::encode(c, rec);
        // This overload compares day numbers instead of QDate values, hence the Julian day. A
        // change to the holding rule has to be made for both forms, or the grid and the rest of
        // the program would disagree on who holds a place.
        QCOMPARE(PlaceHolding::holds(Grid::StayOfRecord(rec), d.toJulianDay()), holds);
    }

    // The builder reads dd.mm.yyyy by arithmetic and any other text by the general date rule;
    // both must agree on what is a date.
    void datesAsTheBuilderReadsThem_data()
    {
        QTest::addColumn<QString>("d1");
        QTest::addColumn<bool>("date");
        QTest::newRow("plain") << "03.07.2008" << true;
        QTest::newRow("leap day") << "29.02.2008" << true;
        QTest::newRow("no leap day") << "29.02.2009" << false;
        // Day 31 and month 4 are each in range by themselves; the date fails only when the length
        // of the month is checked, as with 29 February 2009.
        QTest::newRow("31 April") << "31.04.2008" << false;
        QTest::newRow("month 13") << "01.13.2008" << false;
        QTest::newRow("day 0") << "00.07.2008" << false;
        QTest::newRow("two-digit year") << "03.07.08" << true;
        // The second character is the Cyrillic letter "з", which looks like the digit 3.
        // Arithmetic on characters has to check that they are digits first.
        QTest::newRow("letters") << "0з.07.2008" << false;
        // The length and the digits are those of dd.mm.yyyy, so this row fails only if the
        // separators are checked too.
        QTest::newRow("colons") << "03:07:2008" << false;
    }
    void datesAsTheBuilderReadsThem()
    {
        QFETCH(QString, d1);
        QFETCH(bool, date);
        Cards cards;
        // The departure is a good date later than every readable arrival in the rows, so the
        // arrival text alone decides whether a bar appears.
        TAnketa c = card({.d2 = "10.07.2008"});
        c.D1 = d1;
        cards.addCard(c);
        const Grid::ShahBuild shah = Grid::BuildShah({room("1", "1", 1)}, *cards.file, agents(), July15, July15);
        // A card with an unreadable date is counted, not silently dropped, and the build still
        // completes. With "31.04.2008" the count is 1 and the row has no bar.
        QCOMPARE(shah.unreadableCards, date ? 0 : 1);
        // rowBars is indexed by table row. Rows 0 to 2 come before the places, so the single place
        // of this room is row 3.
        QCOMPARE(shah.rowBars[3].size(), size_t(date ? 1 : 0));
        char rec[TAnketa::Size];
        RecordCodec::encode(c, rec);
        // A negative arrival is how StayOfRecord reports a date it could not read.
        QCOMPARE(Grid::StayOfRecord(rec).arrival >= 0, date);
    }

    void cellsTakeTheirBarsKindAndCard_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("shown");   // the card the cell is drawn for
        // The two record columns differ in one row, the cell where a guest leaves: the bar is
        // still drawn for card 0 but a press finds -1, because the place is free for the next
        // guest. -1 stands for no card in both columns.
        QTest::addColumn<qint64>("pressed"); // the card a press finds
        const auto row = [](const char *name, int r, int d, Kind k, qint64 shown, qint64 pressed) {
            QTest::newRow(name) << r << d << int(k) << shown << pressed;
        };
        row("paid guest", 3, 3, Kind::Guest, 0, 0);
        row("paid guest, middle", 3, 5, Kind::Guest, 0, 0);
        row("paid guest leaving: drawn, free", 3, 6, Kind::Guest, 0, -1);
        row("unpaid guest", 4, 4, Kind::GuestUnpaid, 1, 1);
        // On 6 July card 1 leaves place 2 and card 6 arrives. The arriving card wins the cell,
        // both for drawing and for the press.
        row("next guest on the departure day", 4, 6, Kind::Guest, 6, 6);
        row("unpaid booking, first cell", 5, 3, Kind::BookingUnpaid, 2, 2);
        row("unpaid booking, later cell", 5, 5, Kind::BookingUnpaid, 2, 2);
        row("agent \"+Тур\", first cell", 6, 3, Kind::Booking, 3, 3);
        // The "+" and "*" of these agents' names are also marks of the grid. A kind worked out
        // from the cell's text could take them for an arrival or a departure, so these rows expect
        // the kind of the bar on both sides of the mark.
        row("agent \"+Тур\", its \"+\" cell", 6, 4, Kind::Booking, 3, 3);
        row("agent \"+Тур\", after it", 6, 5, Kind::Booking, 3, 3);
        row("agent \"Звезда*\"", 7, 4, Kind::BookingUnpaid, 4, 4);
        row("agent \"Звезда*\", after its \"*\"", 7, 5, Kind::BookingUnpaid, 4, 4);
        row("one-day booking of \"$Клуб\"", 3, 10, Kind::Booking, 5, 5);
        row("booking over a cancelled card", 5, 10, Kind::BookingUnpaid, 8, 8);
        row("booking over a cancelled card, later", 5, 13, Kind::BookingUnpaid, 8, 8);
        row("free", 3, 20, Kind::None, -1, -1);
    }
    void cellsTakeTheirBarsKindAndCard()
    {
        QFETCH(int, row);
        QFETCH(int, day);
        QFETCH(int, kind);
        QFETCH(qint64, shown);
        QFETCH(qint64, pressed);
        Cards cards;
        addCards(cards);
        const AgentTable agents = markedAgents();
        const Grid::ShahBuild shah = Grid::BuildShah({room("1", "1", 3), room("1", "2", 2)}, *cards.file, agents, July15, July15);
        GridTableModel model(false);
        model.setTable(shah.table, shah.dayDate, July15, Grid::BarsOfRows(shah, shah.table));
        // The model numbers its rows and columns differently from the table, so table coordinates
        // go through modelRow and modelColumn, while the table and PressCell below take them as
        // they are.
        const QModelIndex i = model.index(GridTableModel::modelRow(row), GridTableModel::modelColumn(col(day)));
        QCOMPARE(i.data(GridTableModel::BarRole).toInt(), kind);
        QCOMPARE(i.data(GridTableModel::CardRole).toLongLong(), shown);
        // The text is the grid's as it always was; the kind is not read from it.
        QCOMPARE(i.data(Qt::DisplayRole).toString(), shah.table.cell(col(day), row));

        // The press needs a service line file to work with; an empty one is enough, as the result
        // compared is the card record.
        RecordFile lines(cards.dir.filePath(QStringLiteral("Uslugi.dat")), TUslugaRec::Size);
        lines.createEmpty();
        GridSelection sel;
        Settings settings;
        QDate operDay = July15;
        Grid::View mode = Grid::Shah;
        Grid::PressCell(sel, {*cards.file, lines, agents, settings, operDay, mode}, Grid::Shah, shah.table, shah, col(day), row,
                        QString());
        QCOMPARE(sel.CellCardRec, pressed);
    }

    // The free count of a day: a place is free on its departure day unless the next guest
    // arrives on it, and a "*" in an agent's name frees nothing.
    void freeCountsFollowTheBars()
    {
        Cards cards;
        addCards(cards);
        const Grid::ShahBuild shah = Grid::BuildShah({room("1", "1", 3), room("1", "2", 2)}, *cards.file, markedAgents(), July15,
                                                     July15);
        // On 4 July records 0 to 4 hold all five places.
        QCOMPARE(shah.table.cell(col(4), 0), QStringLiteral("0"));
        // On 6 July those five stays end and record 6 arrives in place 2 of 1к1, so 5 - 1 = 4
        // places are free.
        QCOMPARE(shah.table.cell(col(6), 0), QStringLiteral("4"));

        Cards star;
        star.add({.d1 = "03.07.2008", .d2 = "12.07.2008", .fam = "бронь", .pol = "б", .firma = "9"});
        const Grid::ShahBuild one = Grid::BuildShah({room("1", "1", 1)}, *star.file, markedAgents(), July15, July15);
        // The nights of 3 to 11 July are held, so the only place is never free, even in the cell
        // whose text has the "*" of the agent's name. On 12 July, the departure day, it is free
        // again.
        for (int day = 3; day <= 11; ++day)
            QCOMPARE(one.table.cell(col(day), 0), QStringLiteral("0"));
        QCOMPARE(one.table.cell(col(12), 0), QStringLiteral("1"));
        QVERIFY(one.table.cell(col(7), 3).contains(QLatin1Char('*'))); // the name's "*" is in the text
        // The rooms view counts from the bars too: the arrival, the stay, the departure.
        const TextTable rooms = Grid::BuildNomera(one);
        // For the same stay the rooms view shows "+1" on the arrival day, a plain "1" in between
        // and "1*" on the departure day. The agent's "*" must not turn a middle day into a
        // departure.
        QCOMPARE(rooms.cell(col(3), 3), QStringLiteral("+1"));
        QCOMPARE(rooms.cell(col(7), 3), QStringLiteral("1"));
        QCOMPARE(rooms.cell(col(12), 3), QStringLiteral("1*"));
        QCOMPARE(rooms.cell(col(7), 0), QStringLiteral("0"));
    }

    void eachKindHasItsOwnColour()
    {
        Cards cards;
        addCards(cards);
        const Grid::ShahBuild shah = Grid::BuildShah({room("1", "1", 3), room("1", "2", 2)}, *cards.file, markedAgents(), July15,
                                                     July15);
        GridTableModel model(false);
        model.setTable(shah.table, shah.dayDate, July15, Grid::BarsOfRows(shah, shah.table));
        // Collects the background colours seen for each kind of bar; cells without a bar are left
        // out.
        QHash<int, QSet<QRgb>> colours;
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 0; c < 20; ++c) {
                const QModelIndex i = model.index(r, c);
                const int kind = i.data(GridTableModel::BarRole).toInt();
                if (kind != int(Kind::None))
                    colours[kind].insert(i.data(Qt::BackgroundRole).value<QBrush>().color().rgb());
            }
        // The cards cover all four pairs of guest or booking, paid or unpaid. One colour within
        // each kind and four in the union means that no two kinds share a colour.
        QCOMPARE(colours.size(), 4);
        QSet<QRgb> all;
        for (const QSet<QRgb> &c : std::as_const(colours)) {
            QCOMPARE(c.size(), 1);
            all += c;
        }
        QCOMPARE(all.size(), 4);
    }

    // The bars follow the files: a committed change to the card file or the room fund rebuilds
    // them, one to another file does not, nor the screen's own while it holds them.
    void barsFollowTheirFiles()
    {
        Cards cards;
        addCards(cards);
        RecordFile rooms(cards.dir.filePath(QStringLiteral("NomFond.dat")), TNomerRec::Size);
        rooms.createEmpty();
        for (const TNomerRec &r : {room("1", "1", 3), room("1", "2", 2)})
            rooms.append(RecordCodec::encoded(r).constData());
        RecordFile other(cards.dir.filePath(QStringLiteral("Uslugi.dat")), TUslugaRec::Size);
        other.createEmpty();
        const AgentTable agentTable = markedAgents();
        const QDate operDay = July15;
        GridBars bars(rooms, *cards.file, agentTable, operDay);
        int rebuilt = 0;
        connect(&bars, &GridBars::rebuilt, this, [&] { ++rebuilt; });
        // Adds record 9 to the file before the first build. There are no bars to refresh, so no
        // signal is expected, but the build that follows must include it: row 6 then has records 3
        // and 9.
        Change::run([&](Change &c) { c.append(*cards.file, card({.kv = "1к2", .d1 = "20.07.2008", .d2 = "22.07.2008"})); });
        QCOMPARE(rebuilt, 0); // nothing built yet
        bars.build(July15);
        QCOMPARE(bars.shah().rowBars[6].size(), size_t(2));
        Change::run([&](Change &c) { c.append(*cards.file, card({.kv = "1к2", .d1 = "24.07.2008", .d2 = "26.07.2008"})); });
        QCOMPARE(rebuilt, 1);
        QCOMPARE(bars.shah().rowBars[6].size(), size_t(3));
        QCOMPARE(bars.shah().rowBars[6].back().card.record, qint64(10));
        Change::run([&](Change &c) { c.append(other, TUslugaRec()); });
        QCOMPARE(rebuilt, 1);
        // A new room with one place makes six places, below the three rows at the top of the
        // table.
        Change::run([&](Change &c) { c.append(rooms, room("1", "3", 1)); });
        QCOMPARE(rebuilt, 2);
        QCOMPARE(bars.shah().table.rowCount(), 3 + 6);
        // With listening off, a change to the card file, which rebuilt the bars above, leaves the
        // count at 2.
        bars.setListening(false);
        Change::run([&](Change &c) { c.append(*cards.file, card({})); });
        QCOMPARE(rebuilt, 2);
    }

    void aRoomPressListsTheHoldersOfTheDay()
    {
        Cards cards;
        addCards(cards);
        const Grid::ShahBuild shah = Grid::BuildShah({room("1", "1", 3), room("1", "2", 2)}, *cards.file, markedAgents(), July15,
                                                     July15);
        const TextTable rooms = Grid::BuildNomera(shah);
        RecordFile lines(cards.dir.filePath(QStringLiteral("Uslugi.dat")), TUslugaRec::Size);
        lines.createEmpty();
        GridSelection sel;
        Settings settings;
        QDate operDay = July15;
        Grid::View mode = Grid::Nomera;
        const AgentTable agents = markedAgents();
        // 10 July in 1к1: the one-day booking and the booking over the cancelled card.
        const Grid::CellInfo info = Grid::PressRoomCell(sel, {*cards.file, lines, agents, settings, operDay, mode}, rooms, shah,
                                                        col(10), 3, QString());
        // Record 5 holds place 1 and record 8 holds place 3. Record 6 left place 2 on 9 July and
        // the cancelled record 7 does not count, so there are two holders and place 2 is the one
        // without any.
        QCOMPARE(info.residents.size(), 2);
        QCOMPARE(sel.CellCardRec, 5);
        QCOMPARE(sel.CellPlace, QStringLiteral("2"));
    }
};

KV_TEST_CLASS(TestGridBars)
#include "tst_gridbars.moc"
