/*
 * Turns presses, releases, drags and keyboard moves in the occupancy grid into the fields of one
 * GridSelection, and looks up the cards, services and rooms behind them. A press saves the
 * previous start, finds the card through the bars already drawn and makes the pressed cell the new
 * start; a release does likewise for the end. BeginDrag copies that start and EndDrag that end, so
 * they must run after the press and the release they belong to. DraggedRange then gives the range
 * as places and dates, which MarkedRange turns back into rows and columns of the table now shown.
 */
#include "occupancy/GridSelection.h"

#include "core/Conversions.h"
#include "core/Errors.h"
#include "core/FieldTable.h"
#include "core/CardFiles.h"
#include "core/RoomFund.h"
#include "documents/RegisterBook.h"
#include "core/CardFieldReader.h"

#include <QFileInfo>
#include <QSet>
#include <QtEndian>
#include <algorithm>

namespace Grid {

namespace {

// Only the card's side is trimmed here, so the caller has to pass a key already trimmed, as
// RoomResidents does.
bool inRoom(const char *rec, const QString &roomKey)
{
    return FieldReader::string(rec, CardField::Kv).trimmed() == roomKey;
}

// A column outside the array gives an empty text; the sign is tested first, so the cast to size_t
// never sees a negative number.
QString dayText(const DayDates &dayDate, int column)
{
    return column >= 0 && column < int(dayDate.size()) ? DateText(dayDate[size_t(column)]) : QString();
}

QDate dayOf(const DayDates &dayDate, int column)
{
    return column >= 0 && column < int(dayDate.size()) ? dayDate[size_t(column)] : QDate();
}

// Text that is no date becomes a null QDate, so callers test isValid() instead of handling an
// error.
QDate cardDate(const QString &text)
{
    return DateTexts::parseDate(text).value_or(QDate());
}

// The card of a bar, read by its number; none when the file no longer has it.
std::optional<Holder> holderOf(RecordFile &cards, qint64 record)
{
    // Record numbers run from 0, so a number equal to count() is already past the end.
    if (record < 0 || record >= cards.count())
        return std::nullopt;
    return Holder{record, LoadCard(cards, record)};
}

// Accepts a null bar, so the result of a bar search can be passed on without a test of its own.
std::optional<Holder> holderOf(RecordFile &cards, const Bar *bar)
{
    return bar ? holderOf(cards, bar->card.record) : std::nullopt;
}

// Runs only when a card was found, so a press on a free place leaves SelCardRec and its row and
// columns with the guest pressed before. It has to follow beginPress, whose texts for a free place
// it replaces. CellCardRec is left to the callers.
void fillFound(CellInfo &info, GridSelection &sel, SelectionContext &ctx, const Holder &h, int row,
               const DayDates &dayDate, const QDate &day)
{
    info.found = true;
    sel.SelCardRec = h.recordNo;
    sel.SelCardRow = row;
    sel.SelArrCol = ColumnOfDate(dayDate, cardDate(h.card.D1));
    sel.SelDepCol = ColumnOfDate(dayDate, cardDate(h.card.D2));
    info.agentName = AgentNameOf(ctx.agents, h.card.Firma);
    info.infoLine = HolderInfoLine(h.card, ctx.settings);
    info.oplat = h.card.OplatOtm;
    info.pPol = h.card.Pol;
    info.okazano = ServicesOfDay(ctx.lines, h.card.Klu4, day);
}

} // namespace

// Passes over the whole card file, but tests room and stay on the raw record, so only the cards
// that match are decoded.
std::vector<Holder> RoomResidents(RecordFile &cards, const QString &roomKey, const QDate &day)
{
    const QString key = roomKey.trimmed();
    const qint64 d = day.toJulianDay();
    std::vector<Holder> out;
    cards.scan([&](qint64 n, const char *rec) {
        if (inRoom(rec, key) && PlaceHolding::holds(StayOfRecord(rec), d))
            out.push_back({n, RecordCodec::decoded<TAnketa>(rec)});
        return true;
    });
    return out;
}

// The days are the first two characters of the card's dates, so dates starting "03" and "06" show
// as "03-06". Only the length can be left out, which gives "03-06= до" and the time as the card
// has it.
QString HolderInfoLine(const TAnketa &card, const Settings &settings)
{
    QString length;
    const QDate a = cardDate(card.D1), b = cardDate(card.D2);
    // A time that is no time ("", "8:00") leaves the length out, as a date that is no date
    // does: the press still finds the card and the commands follow it.
    if (a.isValid() && b.isValid()) {
        try {
            length = StayDays(card.T2, card.T1, a, b, settings);
        } catch (const ConversionError &) {
            length.clear();
        }
    }
    return GridShortName(card.Fam, card.Nam, card.Otec) + QLatin1Char(' ') + card.D1.trimmed().left(2)
        + QLatin1Char('-') + card.D2.trimmed().left(2) + QLatin1Char('=') + length + QStringLiteral(" до ") + card.T2;
}

// Marks are added in file order, one for each matching line, so two breakfast lines covering the
// day show the mark twice. The name has to equal a table entry exactly once trimmed.
QString ServicesOfDay(RecordFile &lines, qint32 clientKey, const QDate &day)
{
    static const std::pair<const char16_t *, const char16_t *> names[] = {
        {u"Завтрак", u" Завт"}, {u"Обед", u" Обед"}, {u"Ужин", u" Ужин"},
        {u"Страховка", u" Страх"}, {u"Лечение", u" Лече"},
    };
    QString caption;
    const double d = DayCount::fromDate(day);
    lines.scan([&](qint64, const char *rec) {
        // The client key is the first four bytes of the record, so lines of other guests are
        // passed over without decoding.
        if (qFromLittleEndian<qint32>(rec) != clientKey)
            return true;
        const TUslugaRec line = RecordCodec::decoded<TUslugaRec>(rec);
        // Both ends count: a line from the 10th to the 12th covers the 10th and the 12th but not
        // the 13th.
        if (DayCount::datePart(line.DataS) > d || DayCount::datePart(line.DataPo) < d)
            return true;
        const QString naim = line.Naim.trimmed();
        for (const auto &[name, mark] : names)
            if (naim == name)
                caption += QString::fromUtf16(mark);
        return true;
    });
    // Also the answer when lines cover the day but none of their names is in the table.
    return caption.isEmpty() ? QStringLiteral("Только проживание") : caption;
}

namespace {

// The start of every press: the previous start kept and the view noted; on a day cell the
// current cell, the room and the side fields of a place nobody holds. False for a heading.
bool beginPress(CellInfo &info, GridSelection &sel, SelectionContext &ctx, View view, const TextTable &table,
                const DayDates &dayDate, int column, int row, const QString &currentInfo)
{
    // Done before the test for a heading, so a press on a heading also moves the start into the
    // Prev fields and sets the view; the current cell and room stay.
    sel.PrevStartDate = sel.SelStartDate;
    sel.PrevStartRow = sel.SelStartRow;
    sel.PrevStartCol = sel.SelStartCol;
    // The context is passed by value, but gridMode and operDay are references in it, so writing
    // them reaches the caller's variables.
    ctx.gridMode = view;
    if (column < FirstDayColumn || row < HeadingRows || column > LastDayColumn)
        return false;
    info.dayCell = true;
    // No card until one is found for this cell. SelCardRec is deliberately not cleared with it, as
    // a move needs the guest pressed earlier.
    sel.CellCardRec = -1;
    sel.CurCol = column;
    sel.CurRow = row;
    sel.BarRow = row;
    sel.SelRoomKey = table.cell(1, row);
    info.day = dayOf(dayDate, column);
    info.previousInfo = currentInfo;
    info.agentName = currentInfo;
    info.infoLine = QStringLiteral("Сюда можно поселить/переселить");
    return true;
}

// The end of every press on a day cell: the pressed cell becomes the start of the selection.
void endPress(GridSelection &sel, SelectionContext &ctx, const QDate &day, int column, int row)
{
    // The old start is already in the Prev fields through beginPress; without that call first it
    // would be lost here.
    sel.SelStartDate = DateText(day);
    sel.SelStartRow = row;
    sel.SelStartCol = column;
    // As the row shows them: a key or place a card cannot hold is refused by the commands,
    // not cut to another room.
    sel.CellRoom = sel.SelRoomKey.trimmed();
    ctx.operDay = day;
}

} // namespace

// The columns of the bar come from BarOfCell and the card from BarHolding for the day. They are
// two separate searches, so one may find something where the other does not.
CellInfo PressCell(GridSelection &sel, SelectionContext ctx, View view, const TextTable &table,
                   const ShahBuild &shah, int column, int row, const QString &currentInfo)
{
    const DayDates &dayDate = shah.dayDate;
    CellInfo info;
    if (!beginPress(info, sel, ctx, view, table, dayDate, column, row, currentInfo))
        return info;
    const RowBars &bars = shah.barsOfRow(table, row);
    const QDate day = info.day;
    const Bar *cellBar = BarOfCell(bars, column, day);
    // With no bar both ends fall back to FirstDayColumn, so these fields alone do not tell whether
    // a bar was there.
    sel.BarStartCol = cellBar ? cellBar->firstColumn : FirstDayColumn;
    sel.BarEndCol = cellBar ? cellBar->lastColumn : FirstDayColumn;
    sel.SelPlace = table.cell(2, row);

    // A bar whose record number is past the end of the file gives no holder, and the press goes on
    // as on a free place.
    if (const std::optional<Holder> h = holderOf(ctx.cards, BarHolding(bars, day))) {
        fillFound(info, sel, ctx, *h, row, dayDate, day);
        sel.CellCardRec = h->recordNo;
    }

    info.korNom = sel.SelRoomKey + QLatin1Char(' ') + sel.SelPlace;
    endPress(sel, ctx, day, column, row);
    // SelPlace keeps the cell's text as it stands for the caption, while CellPlace is trimmed for
    // the commands. It is set here and not in endPress because the rooms view chooses its place
    // differently.
    sel.CellPlace = sel.SelPlace.trimmed();
    return info;
}

// A row here is a whole room, so the bars of the place numbers 1 to MaxCardPlaces are searched in
// turn and the cards found are gathered as residents.
CellInfo PressRoomCell(GridSelection &sel, SelectionContext ctx, const TextTable &table,
                       const ShahBuild &shah, int column, int row, const QString &currentInfo)
{
    const DayDates &dayDate = shah.dayDate;
    CellInfo info;
    if (!beginPress(info, sel, ctx, Nomera, table, dayDate, column, row, currentInfo))
        return info;
    sel.BarStartCol = sel.BarEndCol = FirstDayColumn;
    const QDate day = info.day;

    std::vector<qint64> records;
    for (int p = 1; p <= RoomFund::MaxCardPlaces; ++p)
        if (const Bar *bar = BarHolding(shah.barsOf(sel.SelRoomKey, QString::number(p)), day))
            records.push_back(bar->card.record);
    // Record order is file order, the order RoomResidents gives too. If places 1 and 2 are held by
    // records 40 and 12, the list becomes 12, 40 and the guest of place 2 fills the side fields.
    std::sort(records.begin(), records.end());
    std::vector<Holder> holders;
    for (qint64 n : records)
        if (std::optional<Holder> h = holderOf(ctx.cards, n))
            holders.push_back(std::move(*h));
    if (!holders.empty()) {
        fillFound(info, sel, ctx, holders.front(), row, dayDate, day);
        for (const Holder &h : holders)
            info.residents << HolderInfoLine(h.card, ctx.settings);
        // The place comes from the card because column 2 of this view holds the number of places,
        // not a place.
        sel.SelPlace = holders.front().card.Mesto;
        sel.CellCardRec = holders.front().recordNo;
    }
    info.korNom = sel.SelRoomKey;
    endPress(sel, ctx, day, column, row);
    // A new guest or a booking takes the first place of the room nobody holds on the day;
    // none when the room is full.
    sel.CellPlace.clear();
    // Text that is no number reads as 0 and leaves CellPlace empty. With 3 places and guests in 1
    // and 3, the loop passes 1, takes 2 and stops.
    const int places = table.cell(2, row).trimmed().toInt();
    for (int p = 1; p <= places && sel.CellPlace.isEmpty(); ++p) {
        const QString place = QString::number(p);
        if (std::none_of(holders.begin(), holders.end(), [&](const Holder &h) { return h.card.Mesto.trimmed() == place; }))
            sel.CellPlace = place;
    }
    return info;
}

void ReleaseCell(GridSelection &sel, View &gridMode, View view, const TextTable &table,
                 const DayDates &dayDate, int column, int row)
{
    sel.PrevEndDate = sel.SelEndDate;
    sel.PrevEndRow = sel.SelEndRow;
    sel.PrevEndCol = sel.SelEndCol;
    gridMode = view;
    // A release left of the day columns takes the last column, in every view.
    if (column < 2)
        column = LastShownColumn;
    // A release on the headings takes another row: with row 7 pressed, row 8 in Shah and Nomera;
    // in the other views the last row, 19 in a table of 20.
    if (row < 2)
        row = (view == Shah || view == Nomera) ? sel.CurRow + 1 : table.rowCount() - 1;
    // Read after both corrections, so date, room and place all belong to the corrected cell. A
    // column past the dates leaves the date empty, and DraggedRange then gives nothing.
    sel.SelEndDate = dayText(dayDate, column);
    sel.SelEndRow = row;
    sel.SelEndCol = column;
    sel.UpRoomKey = table.cell(1, row);
    sel.UpPlace = table.cell(2, row);
}

// Copies the start just set by the press, so it must run after it. The end is reset to -1, which
// makes DraggedRange refuse the range until EndDrag has run, though DragPlaces still holds the
// earlier places.
void BeginDrag(GridSelection &sel, View view, bool dayCell)
{
    sel.DragView = view;
    sel.DragEndRow = sel.DragEndCol = -1;
    sel.DragEndDate.clear();
    // A start row of -1 makes the EndDrag that follows return at once.
    if (!dayCell) {
        sel.DragStartRow = sel.DragStartCol = -1;
        sel.DragStartDate.clear();
        return;
    }
    sel.DragStartDate = sel.SelStartDate;
    sel.DragStartRow = sel.SelStartRow;
    sel.DragStartCol = sel.SelStartCol;
}

// Takes the end that ReleaseCell has just stored. A release in another view than the one where the
// drag began changes nothing.
void EndDrag(GridSelection &sel, View view, const TextTable &table)
{
    if (view != sel.DragView || sel.DragStartRow < 0)
        return;
    sel.DragEndDate = sel.SelEndDate;
    sel.DragEndRow = sel.SelEndRow;
    sel.DragEndCol = sel.SelEndCol;
    sel.DragPlaces.clear();
    // The drag may go upwards: from row 9 to row 6 gives 6 to 9, so the places are stored top to
    // bottom. The limits keep headings and rows past the table out.
    const int first = std::max(std::min(sel.DragStartRow, sel.DragEndRow), HeadingRows);
    const int last = std::min(std::max(sel.DragStartRow, sel.DragEndRow), table.rowCount() - 1);
    // Rows without a room key are passed over. If none remains, DragPlaces is empty and there is
    // no range.
    for (int r = first; r <= last; ++r)
        if (!table.cell(1, r).trimmed().isEmpty())
            sel.DragPlaces.push_back({table.cell(1, r).trimmed(), table.cell(2, r).trimmed()});
}

std::optional<Dragged> DraggedRange(const GridSelection &sel, View view)
{
    if (view != sel.DragView || sel.DragStartRow < HeadingRows || sel.DragEndRow < HeadingRows || sel.DragPlaces.empty())
        return std::nullopt;
    const QDate a = cardDate(sel.DragStartDate), b = cardDate(sel.DragEndDate);
    if (!a.isValid() || !b.isValid())
        return std::nullopt;
    // A drag to the left is put in order here: from the 12th back to the 8th gives 8th to 12th.
    return Dragged{sel.DragPlaces, std::min(a, b), std::max(a, b)};
}

// The result matches the places index for index. A missing place keeps its slot, which is how
// MarkedRange notices it.
std::vector<int> RowsOfPlaces(const TextTable &table, const std::vector<Booking::Place> &places)
{
    std::vector<int> rows;
    rows.reserve(places.size());
    for (const Booking::Place &p : places)
        rows.push_back(RowOfPlace(table, p.roomKey, p.place));
    return rows;
}

MarkedCells MarkedRange(const GridSelection &sel, View view, const TextTable &table, const DayDates &dayDate)
{
    // A range that no longer stands whole in the view is not shown as if it did: the group
    // commands refuse it.
    const std::optional<Dragged> range = DraggedRange(sel, view);
    // Tested before ColumnOfDate is asked, so both dates lie within the days shown when they
    // become columns.
    if (!range || range->from < GridStart(dayDate) || range->to > dayDate[LastShownColumn])
        return {};
    MarkedCells m;
    m.rows = RowsOfPlaces(table, range->places);
    // One place no longer shown, for instance filtered out, drops the whole mark and not just its
    // row.
    if (std::any_of(m.rows.begin(), m.rows.end(), [](int r) { return r < HeadingRows; }))
        return {};
    m.firstColumn = ColumnOfDate(dayDate, range->from);
    m.lastColumn = ColumnOfDate(dayDate, range->to);
    return m;
}

// Works on bare cells while the button is still down, without the selection. From row 6 up to row
// 4 it marks 4, 5 and 6; a pointer past the last shown column is held at that column.
MarkedCells MarkedDrag(int startColumn, int startRow, int column, int row)
{
    if (startRow < HeadingRows || startColumn < FirstDayColumn || row < HeadingRows || column < FirstDayColumn)
        return {};
    MarkedCells m;
    for (int r = std::min(startRow, row); r <= std::max(startRow, row); ++r)
        m.rows.push_back(r);
    m.firstColumn = std::min(startColumn, column);
    m.lastColumn = std::min(std::max(startColumn, column), LastShownColumn);
    return m;
}

// Unlike a press it does not test for headings, search bars or touch SelRoomKey and SelCardRec. A
// column outside the days simply leaves the start date empty.
QString ClickCell(GridSelection &sel, View view, const TextTable &table, const DayDates &dayDate, int column, int row)
{
    sel.CellCardRec = -1;
    sel.PrevStartDate = sel.SelStartDate;
    sel.PrevStartRow = sel.SelStartRow;
    sel.PrevStartCol = sel.SelStartCol;
    sel.CurCol = column;
    sel.CurRow = row;
    sel.SelStartDate = dayText(dayDate, column);
    sel.SelStartRow = row;
    sel.SelStartCol = column;
    sel.CellRoom = table.cell(1, row).trimmed();
    if (view == Nomera) {
        int occupants = 0;
        try {
            occupants = CellCount(table.cell(column, row));
        } catch (const ConversionError &) {
            occupants = 0; // a heading or a marked cell: no count in it
        }
        // Taken from the count alone, without looking at which places are held: a cell showing 2
        // gives place 3.
        sel.CellPlace = QString::number(occupants + 1);
        return table.cell(1, row);
    }
    sel.CellPlace = table.cell(2, row).trimmed();
    return table.cell(1, row) + QLatin1Char(' ') + table.cell(2, row);
}

int RowStartingWith(const TextTable &table, const QString &text)
{
    const QString t = text.trimmed();
    // Every key starts with an empty text, so without this test the first row would be returned.
    if (t.isEmpty())
        return -1;
    for (int r = 1; r < table.rowCount(); ++r)
        if (table.cell(1, r).startsWith(t))
            return r;
    return -1;
}

// In "Иванова А.П. 1к2м1" the first ". " stands after the initials, so "1к2м1" is cut out and
// matches the row with key "1к2" and place "1". The cells are joined untrimmed and must match
// exactly.
int RowOfResident(const TextTable &table, const QString &entry)
{
    const qsizetype at = entry.indexOf(QStringLiteral(". "));
    if (at < 0)
        return -1;
    const QString place = entry.mid(at + 2, 15).trimmed();
    for (int r = 1; r < table.rowCount(); ++r)
        if (table.cell(1, r) + QStringLiteral("м") + table.cell(2, r) == place)
            return r;
    return -1;
}

std::optional<Holder> FindByName(RecordFile &cards, const QString &typed)
{
    // The added blank guarantees that b1 is found. "Ива" gives only a surname; "Ива Ан" becomes
    // "Ива Ан ", with blanks at 3 and 6, so the name is "Ан" and the patronymic empty.
    const QString text = typed + QLatin1Char(' ');
    const qsizetype b1 = text.indexOf(QLatin1Char(' '));
    const qsizetype b2 = text.indexOf(QLatin1Char(' '), b1 + 1);
    const QString fam = text.left(b1);
    const QString nam = b2 > b1 ? text.mid(b1 + 1, b2 - b1 - 1) : QString();
    const QString otec = b2 >= 0 ? text.mid(b2 + 1).trimmed() : QString();
    std::optional<Holder> found;
    // Parts may stand anywhere in the field, and case counts. An empty part excludes no card;
    // returning false ends the scan at the first match.
    cards.scan([&](qint64 n, const char *rec) {
        if (!FieldReader::string(rec, CardField::Fam).contains(fam))
            return true;
        if (!nam.isEmpty() && !FieldReader::string(rec, CardField::Nam).contains(nam))
            return true;
        if (!otec.isEmpty() && !FieldReader::string(rec, CardField::Otec).contains(otec))
            return true;
        found = Holder{n, RecordCodec::decoded<TAnketa>(rec)};
        return false;
    });
    return found;
}

QStringList RoomProperties(const TNomerRec &room)
{
    const auto money = [](Money m) { return MoneyTwoDecimals(m.toText(), 10); };
    // The additional places are the total less the planned ones: 3 places with 2 planned show 1.
    const std::pair<const char16_t *, QString> rows[] = {
        {u"Корпус", room.Korp}, {u"Номер", room.Nom}, {u"Класс", room.Klas},
        {u"План мест", QString::number(room.PlanMest)}, {u"Доб. мест", QString::number(room.Mest - room.PlanMest)},
        {u"Цена номера", money(room.CenaNom)}, {u"Цена места", money(room.Cena)}, {u"Этаж", room.Etag},
        {u"Комнат", QString::number(room.Komnat)}, {u"Санузел", room.SanUzel}, {u"Холод", room.Holod},
        {u"Кондиц", room.Kondic}, {u"Т-фон", room.Telef}, {u"TV", room.TV},
        {u"Конструкция", room.Konstruk}, {u"Категория", room.Kategor}, {u"Вид на", room.VidIzOkna},
    };
    QStringList out;
    for (const auto &[heading, value] : rows)
        out << QString::fromUtf16(heading) + QLatin1Char(' ') + value;
    return out;
}

// The pointer is into the caller's vector, so it holds only while that vector lives and is not
// changed.
const TNomerRec *RoomOfKey(const std::vector<TNomerRec> &rooms, const QString &roomKey)
{
    for (const TNomerRec &room : rooms)
        if (room.roomKey().trimmed() == roomKey.trimmed())
            return &room;
    return nullptr;
}

// Reads the card file and not the drawn bars. A key the room fund lacks still lists its residents,
// only without properties.
QStringList RoomStateLines(RecordFile &cards, const std::vector<TNomerRec> &rooms, const QString &roomKey, const QDate &day,
                           const Settings &settings)
{
    QStringList lines;
    for (const Holder &h : RoomResidents(cards, roomKey, day))
        lines << HolderInfoLine(h.card, settings);
    if (const TNomerRec *room = RoomOfKey(rooms, roomKey))
        lines << RoomProperties(*room);
    return lines;
}

std::vector<TNomerRec> FreeRoomsOfBuilding(const TextTable &svob, const std::vector<TNomerRec> &rooms, const QString &building)
{
    // The free view has a row for each place, so a room may stand there several times; the set
    // reduces it to one key and the room is listed once.
    QSet<QString> freeKeys;
    for (int r = HeadingRows; r < svob.rowCount(); ++r)
        freeKeys.insert(svob.cell(1, r).trimmed());
    std::vector<TNomerRec> out;
    for (const TNomerRec &room : Documents::roomsOfBuilding(rooms, building))
        if (freeKeys.contains(room.roomKey()))
            out.push_back(room);
    return out;
}

std::optional<QString> RoomPhotoPath(const InstallFolder &folder, const QString &roomKey)
{
    const QString name = RoomPhotoName(roomKey);
    // The order decides: with both a .bmp and a .jpg present, the .bmp is returned.
    for (const char *ext : {".bmp", ".jpg", ".doc"}) {
        const QString path = folder.path(QStringLiteral("Foto\\") + name + QLatin1String(ext));
        if (QFileInfo::exists(path))
            return path;
    }
    return std::nullopt;
}

QString RoomPhotoName(const QString &roomKey)
{
    const QString key = roomKey.trimmed();
    return RoomPart(QString(), key, QStringLiteral("Kor")) + QLatin1Char('k') + RoomPart(QString(), key, QStringLiteral("Kv"));
}

} // namespace Grid
