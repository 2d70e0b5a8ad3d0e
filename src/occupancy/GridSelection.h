#pragma once

#include "core/AgentTable.h"
#include "core/InstallFolder.h"
#include "core/RecordFile.h"
#include "core/Records.h"
#include "core/Settings.h"
#include "core/TextTable.h"
#include "occupancy/Booking.h"
#include "occupancy/GridModel.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// What the clerk last pointed at in the grid: the cell pressed and released, the bar under it
// and the guest found there. Booking, settling and moving work on it; it lives as long as the
// program and is not reset by a rebuild of the grid.
//
// Two cards are told apart: `CellCardRec` is the card under the cell pressed last (none on a
// free place), which "show the card" and "the account" work on; `SelCardRec` is the guest
// pressed last, kept while the clerk then presses a free place to move him or sell him a
// further stay.
struct GridSelection
{
    QString SelStartDate;
    int SelStartRow = 3, SelStartCol = 3;
    QString SelEndDate;
    int SelEndRow = 3, SelEndCol = 3;
    QString PrevStartDate;
    int PrevStartRow = 0, PrevStartCol = 0;
    QString PrevEndDate;
    int PrevEndRow = 0, PrevEndCol = 0;
    int CurCol = 3, CurRow = 3;
    int BarStartCol = 3, BarEndCol = 3, BarRow = 3;
    qint64 SelCardRec = -1;
    qint64 CellCardRec = -1;
    // The room and place a booking or a new guest on the pressed cell takes, as the row shows
    // them (in the rooms view: the room's first place free on the day). A key or place a card
    // cannot hold is refused by the commands, never cut to fit.
    QString CellRoom, CellPlace;
    // The range the clerk dragged last with the left button, in the view `DragView`. The right
    // press that opens the cell menu selects its cell but never ends in a release here, so the
    // start and end of the last press and release are not the dragged range. Its rows are
    // only where the drag began and ended in the view as it then stood: what was dragged is
    // `DragPlaces` (room and place of each row, top to bottom) and the two dates, which a view
    // rebuilt for another period or filter still names.
    Grid::View DragView = Grid::View::Shah;
    QString DragStartDate, DragEndDate;
    int DragStartRow = -1, DragStartCol = -1, DragEndRow = -1, DragEndCol = -1;
    std::vector<Booking::Place> DragPlaces;
    int SelCardRow = -1;
    int SelArrCol = 3, SelDepCol = 3;
    QString SelRoomKey, SelPlace;
    QString UpRoomKey, UpPlace;
};

namespace Grid {

// A card found holding a place.
struct Holder
{
    qint64 recordNo = -1;
    TAnketa card;
};

// The residents of the room on the day as the room state lists them: every card holding a
// place of the room that day (PlaceHolding), in file order.
std::vector<Holder> RoomResidents(RecordFile &cards, const QString &roomKey, const QDate &day);

// "Иванова А.П. 03-06=3,00 до 12:00"
QString HolderInfoLine(const TAnketa &card, const Settings &settings);
// " Завт Ужин" for the meals and extras of the guest's account lines covering the day, or
// "Только проживание".
QString ServicesOfDay(RecordFile &lines, qint32 clientKey, const QDate &day);

// The side fields of the grid screen after a press on a cell.
struct CellInfo
{
    bool dayCell = false;   // false: a heading was pressed, nothing else changed
    bool found = false;     // a guest or booking holds the place
    QString infoLine;       // CBGilci
    QString previousInfo;   // NFirma before a card is found: the previous information line
    QString agentName;      // NFirma when a card is found
    QString oplat, pPol, okazano;
    QString korNom;         // CBKorNom
    QDate day;
    QStringList residents;  // in "Nomera": one information line per resident
};

// Everything a press reads and changes besides the selection.
struct SelectionContext
{
    RecordFile &cards;
    RecordFile &lines;
    const AgentTable &agents;
    const Settings &settings;
    QDate &operDay;
    View &gridMode;
};

// A press on a cell of "Shah", "Svob" or "Zan": the card is the one the grid drew holding the
// place that day, read by its record number (no pass over the card file).
CellInfo PressCell(GridSelection &sel, SelectionContext ctx, View view, const TextTable &table,
                   const ShahBuild &shah, int column, int row, const QString &currentInfo);
// A press on a cell of "Nomera": every resident of the room on the day, from the bars of its
// places.
CellInfo PressRoomCell(GridSelection &sel, SelectionContext ctx, const TextTable &table,
                       const ShahBuild &shah, int column, int row, const QString &currentInfo);
// The end of a press or a drag.
void ReleaseCell(GridSelection &sel, View &gridMode, View view, const TextTable &table,
                 const DayDates &dayDate, int column, int row);
// A left press on a day cell starts a drag at the cell just pressed; a heading starts none.
void BeginDrag(GridSelection &sel, View view, bool dayCell);
// The left release that ends the drag: the cell just released; the places of the rows
// between are read from the view's table.
void EndDrag(GridSelection &sel, View view, const TextTable &table);
// The places and days of the range dragged last in the view, places and dates in order;
// nothing when no whole drag was made there.
struct Dragged
{
    std::vector<Booking::Place> places;
    QDate from, to;
};
std::optional<Dragged> DraggedRange(const GridSelection &sel, View view);
// The rows of the table that show the places, in their order; -1 for a place the table no
// longer shows.
std::vector<int> RowsOfPlaces(const TextTable &table, const std::vector<Booking::Place> &places);
// The cells to mark as the range: from a row and column to another (a drag under way) or
// the rows of the places dragged over the columns of their days; empty when nothing stands.
struct MarkedCells
{
    std::vector<int> rows;
    int firstColumn = -1, lastColumn = -1;
};
MarkedCells MarkedRange(const GridSelection &sel, View view, const TextTable &table, const DayDates &dayDate);
MarkedCells MarkedDrag(int startColumn, int startRow, int column, int row);

// A keyboard move to a cell: the start cell and the room and place, without a search; no card
// is under the cell until it is pressed. Returns the text for CBKorNom.
QString ClickCell(GridSelection &sel, View view, const TextTable &table, const DayDates &dayDate, int column, int row);

// The first row from 1 whose room key starts with the text; -1 when none.
int RowStartingWith(const TextTable &table, const QString &text);
// The row of an occupant list entry "Иванова А.П. 1к2м1"; -1 when none.
int RowOfResident(const TextTable &table, const QString &entry);

// "Найти ФИО": the first card whose surname, name and patronymic contain the parts typed.
std::optional<Holder> FindByName(RecordFile &cards, const QString &typed);

// The room's properties as the room state window lists them: heading, blank, value.
QStringList RoomProperties(const TNomerRec &room);

// The room of the room fund with the key; null when it has none.
const TNomerRec *RoomOfKey(const std::vector<TNomerRec> &rooms, const QString &roomKey);
// "Состояние номера": one information line per resident of the room on the day, then the
// room's properties.
QStringList RoomStateLines(RecordFile &cards, const std::vector<TNomerRec> &rooms, const QString &roomKey, const QDate &day,
                           const Settings &settings);
// The rooms of the building ("Любой": all) that are in the free view, in room fund order.
std::vector<TNomerRec> FreeRoomsOfBuilding(const TextTable &svob, const std::vector<TNomerRec> &rooms, const QString &building);

// The name of the room's photo without extension: the building, the Latin letter "k", the
// room number (Foto\1k12.bmp, .jpg or .doc).
QString RoomPhotoName(const QString &roomKey);
// The first of Foto\<name>.bmp, .jpg, .doc there is; none when the folder has none.
std::optional<QString> RoomPhotoPath(const InstallFolder &folder, const QString &roomKey);

} // namespace Grid
