#pragma once

#include "core/AgentTable.h"
#include "core/CardFiles.h"
#include "core/PlaceHolding.h"
#include "core/RecordFile.h"
#include "core/Records.h"
#include "core/TextTable.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

// The occupancy grid: every bed of the room fund against the days of three months, computed
// from the room fund and the card file, never stored. The "Shah" table is the master; the
// free and occupied places, the rooms view and the room filters are all read from it.
namespace Grid {

inline constexpr int HeadingRows = 3;
inline constexpr int FirstDayColumn = 3;
// Columns 0 to 99 are shown; column 100 is a day column computed but not shown.
inline constexpr int LastShownColumn = 99;
inline constexpr int LastDayColumn = 100;
inline constexpr int ShownColumns = 100;
// A stay reaching past the last day column ends on the day after it: its "*" lands in
// column 101, which is stored so that the bar stays whole but is never shown or printed.
inline constexpr int StoredColumns = 102;
inline constexpr int DayCountShown = 98; // GridEnd - GridStart

using DayDates = std::array<QDate, 101>;

// The four views of the grid: every place, the free places, the occupied places, the rooms.
enum class View { Shah, Svob, Zan, Nomera };
inline constexpr View Shah = View::Shah;
inline constexpr View Svob = View::Svob;
inline constexpr View Zan = View::Zan;
inline constexpr View Nomera = View::Nomera;
// "Shah", "Svob", "Zan", "Nomera": the names the command line uses.
QString ViewName(View view);
std::optional<View> ViewFromName(const QString &name);

// The first day of the month of the date: the first day column.
QDate GridStartFor(const QDate &baseDate);
inline QDate GridStart(const DayDates &dayDate) { return dayDate[FirstDayColumn]; }
inline QDate GridEnd(const DayDates &dayDate) { return dayDate[FirstDayColumn].addDays(DayCountShown); }
// The dates of the day columns 3 to 100; the heading columns hold no date.
DayDates DayDatesFrom(const QDate &gridStart);
// The first day column whose date is the date; 3 when none is.
int ColumnOfDate(const DayDates &dayDate, const QDate &date);

// The label of a card's bar: "?" for a booking, "$" when not marked paid, then the short name
// (for a booking card named "бронь", the agent's name, or "бронь" without agent).
QString BarLabel(const QString &fam, const QString &nam, const QString &otec, const QString &pol,
                 const QString &oplatOtm, const QString &agentName);
// "Иванова А.П.": the surname with its first letter kept and the rest in lower case.
QString GridShortName(const QString &fam, const QString &nam, const QString &otec);
// The label repeated with "=" until it covers the stay of `days` + 1 cells, two characters
// a cell.
QString BarText(const QString &label, int days);

// What the bars drew in a cell of "Shah".
inline constexpr quint8 CellDrawn = 1, CellArrival = 2, CellDeparture = 4;

// What a bar of the grid is: a guest's stay or a booking.
enum class BarKind { Guest, Booking };

// One card drawn on a place row: the grid keeps these values and draws every text, colour and
// free mark from them; nothing is read back out of the cell texts.
struct Bar
{
    CardRef card;            // the card drawn
    QDate first, last;       // its arrival and departure as the card says them
    BarKind kind = BarKind::Guest;
    bool paid = false;       // marked "Оплачено"
    bool cancelled = false;  // marked "уд": drawn until compacted away, holding nothing
    QString label;           // BarLabel: "?$бронь", "Иванова А.П."
    int firstColumn = FirstDayColumn, lastColumn = FirstDayColumn; // the cells it is drawn on

    PlaceHolding::Stay stay() const;
    // The place is this card's on the day (PlaceHolding).
    bool holds(const QDate &day) const;
};
using RowBars = std::vector<Bar>; // one place's bars, in the order of the card file

// The card holding the place on the day: of several (a place booked twice over), the one drawn
// last, whose text the cell shows. Null when the place is free that day.
const Bar *BarHolding(const RowBars &bars, const QDate &day);
// The bar a cell belongs to: the one holding the day, else the one leaving on it (its "*"
// cell) or a cancelled card drawn there. Null for an empty cell.
const Bar *BarOfCell(const RowBars &bars, int column, const QDate &day);

// The stay of a card as the place rule sees it, read from the record's bytes.
PlaceHolding::Stay StayOfRecord(const char *rec);

// The "Shah" build and what the screen shows beside it.
struct ShahBuild
{
    TextTable table;
    // Per row of `table` (empty for the headings): the bars drawn on the place.
    std::vector<RowBars> rowBars;
    // The bars of the place a row of any view shows (the views copy the rows of "Shah").
    const RowBars &barsOf(const QString &roomKey, const QString &place) const;
    const RowBars &barsOfRow(const TextTable &view, int row) const;
    QHash<QString, int> placeRows; // room key + U+001F + place, trimmed: the row of "Shah"
    // Per cell of `table` (row × StoredColumns): what the bars drew there, the last drawn
    // replacing the earlier (CellDrawn, CellArrival, CellDeparture).
    std::vector<quint8> cellMarks;
    quint8 cellMark(int column, int row) const
    {
        const size_t i = size_t(row) * StoredColumns + size_t(column);
        return i < cellMarks.size() ? cellMarks[i] : 0;
    }
    // A place is free on a day when no bar is drawn there or the one drawn leaves that day.
    bool cellFree(int column, int row) const
    {
        const quint8 m = cellMark(column, row);
        return !(m & CellDrawn) || (m & CellDeparture);
    }
    DayDates dayDate{};
    std::vector<TNomerRec> rooms;  // the room fund in file order, for the rooms view
    QStringList residents;         // the occupant list: "Иванова А.П. 1к2м1", sorted
    qint64 cardCount = 0;          // cards of the card file
    int unreadableCards = 0;       // cards whose dates are not dates: not drawn
    // Rooms that cannot be shown as their record says ("запись 7: номер 1к7: мест 12 …"): a
    // room gets at most the nine places a card can address.
    QStringList roomProblems;
};

// Progress of a long pass, 0 to 100.
using Progress = std::function<void(int percent)>;

// Per row of a view (a copy of rows of "Shah"), the bars of its place.
std::vector<RowBars> BarsOfRows(const ShahBuild &shah, const TextTable &view);

// Reads the room fund and the whole card file from their first records. `baseDate` chooses
// the month; `operDay` chooses who is listed as living in the hotel.
ShahBuild BuildShah(RecordFile &roomFile, RecordFile &cardFile, const AgentTable &agents,
                    const QDate &baseDate, const QDate &operDay, const Progress &progress = {});
ShahBuild BuildShah(const std::vector<TNomerRec> &rooms, RecordFile &cardFile, const AgentTable &agents,
                    const QDate &baseDate, const QDate &operDay, const Progress &progress = {});

// Row 0 of "Nomera": the rooms of each day column that are empty or have a departure.
void CountFreeRooms(TextTable &nomera);

// The room keys of the rows from 3 on, each run of equal keys once.
QStringList RoomKeyRuns(const TextTable &table);
// The first row of a room (keys compared trimmed); -1 when none.
int RowOfRoom(const TextTable &table, const QString &roomKey);
// The row of a room and place (texts compared trimmed); -1 when none.
int RowOfPlace(const TextTable &table, const QString &roomKey, const QString &place);

// The free places for the period from `firstDay`, and the others.
struct Split
{
    TextTable svob;
    TextTable zan;
    QString caption; // "В период с 05.07.2008 по 11.07.2008"
};
Split SplitFree(const TextTable &shah, const DayDates &dayDate, const QDate &firstDay, int stayPeriod);
// Row 0 of "Zan": the used cells of each day column (a departure cell counts as used).
void CountOccupied(TextTable &zan);

// One row per room with the number of its occupants per day ("+" when one arrives, "*" when one
// leaves), from what the bars drew on its places.
TextTable BuildNomera(const ShahBuild &shah);

// The room filters of the "Фильтр" menu.
enum class RoomFilter { PartlyFree, FreeAny, Free1, Free2, Free3, Free4, Building };
QString RoomFilterCaption(RoomFilter filter);
inline const QString AnyBuilding = QStringLiteral("Любой");
// The rooms of "Shah" that pass the test over the window of `stayPeriod` days from the column
// of `operDay`, with the headings of "Shah". `building` is the chooser's choice for
// RoomFilter::Building.
TextTable FilterRooms(const TextTable &shah, const DayDates &dayDate, const QDate &operDay, int stayPeriod,
                      RoomFilter filter, const QString &building = AnyBuilding);

// The sex filters: rooms with a free place, a place of a card whose kind letter is one of the
// two, and no place of another kind, for the days `day` to `day` + `period`.
struct SexFilter
{
    QString caption;
    QChar upper, lower;
};
const std::vector<SexFilter> &SexFilters(); // women, men, bookings
TextTable FilterBySex(const TextTable &shah, RecordFile &cardFile, const QDate &day, int period,
                      QChar upper, QChar lower);

} // namespace Grid
