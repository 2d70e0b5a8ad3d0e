/*
 * Lays out hotel places against the days of some three months and derives the narrower views from
 * that grid. BuildShah makes one row a place, indexes the rows, then scans the cards once, drawing
 * text into cells and keeping a mark per cell and a bar per card; later cards overwrite earlier
 * ones. BuildNomera counts from the marks, SplitFree and FilterRooms test the cell texts, and
 * FilterBySex scans the cards again. The place views and filters copy whole rows, so bars are
 * found again by the room and place in columns 1 and 2, not by row number.
 */
#include "occupancy/GridModel.h"

#include "core/Conversions.h"
#include "core/RoomFund.h"
#include "core/FieldTable.h"
#include "core/CardFieldReader.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QtEndian>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace Grid {

namespace {

// Star closes a bar and Plus opens one. They also carry meaning in the rooms view, where
// CountFreeRooms looks for Star in the cell text.
const QString Star = QStringLiteral("*");
const QString Plus = QStringLiteral("+");

// Viewed, not copied: the free counts look at every cell of the three months.
inline bool used(const QString &cell) { return !QStringView(cell).trimmed().isEmpty(); }

// Rows 1 and 2 of a day column: the month marks and the day of the month.
void writeDayHeadings(TextTable &t, const DayDates &dayDate, bool markWeekends)
{
    // The grid starts on the first of a month, so a fourth month shows at most 98 - (28 + 31 + 30)
    // = 9 days: it gets the arrows of its first day but never reaches the 12th, where the name is
    // written.
    for (int c = FirstDayColumn; c <= LastDayColumn; ++c) {
        const QDate d = dayDate[size_t(c)];
        QString day = QString::number(d.day());
        // Qt numbers the days from Monday = 1, so 6 and 7 are Saturday and Sunday.
        if (markWeekends && d.dayOfWeek() >= 6)
            day.prepend(Plus);
        t.setCell(c, 2, day);
        if (d.day() == 1) {
            // The arrow goes into the column before the first of the month, which is the last day
            // of the previous month. For the first day column that is corner column 2, where
            // writeCorner has put the same arrow.
            t.setCell(c - 1, 1, QStringLiteral("->"));
            t.setCell(c, 1, QStringLiteral("<-"));
        } else if (d.day() == 12) {
            // The name is spread one letter a cell from the 12th onwards, since a day column is
            // only a couple of characters wide.
            const QString month = MonthNameToday(d);
            for (int i = 0; i < month.size(); ++i)
                t.setCell(c + i, 1, month.mid(i, 1));
        }
    }
}

// The top left corner: what the view lists and how its third column is headed.
void writeCorner(TextTable &t, const QString &thirdColumn)
{
    t.setCell(0, 0, QStringLiteral("Своб"));
    t.setCell(1, 0, QStringLiteral("одные"));
    t.setCell(1, 1, QStringLiteral("Дата"));
    t.setCell(2, 1, QStringLiteral("->"));
    t.setCell(0, 2, QStringLiteral("Тип"));
    t.setCell(1, 2, QStringLiteral("Номер"));
    t.setCell(2, 2, thirdColumn);
}

// The first row of each room and place, as the linear search from row 3 would find it.
QHash<QString, int> placeIndex(const TextTable &t)
{
    // The separator keeps room and place apart: without it room "1к1" with place "12" and room
    // "1к11" with place "2" would give the same key. BuildShah and placeKey must join the two
    // trimmed texts in the same way.
    QHash<QString, int> index;
    index.reserve(t.rowCount());
    // From the end, so that the first row of a duplicated place wins.
    for (int r = t.rowCount() - 1; r >= HeadingRows; --r)
        index[t.cell(1, r).trimmed() + QChar(0x1F) + t.cell(2, r).trimmed()] = r;
    return index;
}

// A card's date as the number yyyymmdd, read from dd.mm.yyyy by arithmetic alone: ordered as
// the dates are, so that a card outside the months shown is passed over without a QDate.
// NotADate for digits that make no date; NotFastForm for any other text (read by the general
// rule instead).
constexpr int NotADate = -1;
// Both codes are negative while the smallest real key is 10101 (01.01.0001), so a test for k >= 0
// is enough to tell a date from either of them.
constexpr int NotFastForm = -2;

// Works on the ten bytes as two integers, without making a string. For example "05.07.2008" gives
// 20080705, "31.02.2008" gives NotADate, and "5.07.2008", being nine bytes long, gives
// NotFastForm.
[[gnu::always_inline]] inline int packedDay(const char *rec, FieldAt at)
{
    const FieldReader::Text t = FieldReader::text(rec, at);
    if (t.len != 10)
        return NotFastForm;
    // "dd.mm.yyyy" checked eight bytes at a time: the dots in place, every other byte a digit
    // (its high nibble 3 and its low nibble below ten).
    quint64 w;
    quint16 tail;
    // memcpy avoids an unaligned read, as the field may start at any address. The conversion after
    // it puts the first character in the lowest byte on every platform, which the masks and shifts
    // below rely on.
    std::memcpy(&w, t.p, 8);
    std::memcpy(&tail, t.p + 8, 2);
    w = qFromLittleEndian(w);
    tail = qFromLittleEndian(tail);
    constexpr quint64 DigitBytes = 0xFFFF00FFFF00FFFFull;
    constexpr quint64 Dots = 0x00002E00002E0000ull;
    // XOR with 0x30 turns the characters '0' to '9' into 0 to 9 and leaves high bits set for
    // anything outside 0x30 to 0x3F. The two dot bytes are masked to zero here and checked apart.
    const quint64 x = (w ^ 0x3030303030303030ull) & DigitBytes;
    const quint16 y = quint16(tail ^ 0x3030u);
    // Adding 6 to a low nibble sets bit 4 exactly when the nibble is above 9: 9 + 6 = 15 does not,
    // 10 + 6 = 16 does. The high nibbles are tested first, so no addition can carry into the next
    // byte.
    if ((w & ~DigitBytes) != Dots || (x & 0xF0F0F0F0F0F0F0F0ull) != 0 || ((x + 0x0606060606060606ull) & 0x1010101010101010ull & DigitBytes) != 0
        || (y & 0xF0F0u) != 0 || ((y + 0x0606u) & 0x1010u) != 0)
        return NotFastForm;
    // Byte n of the text sits at bit 8n, so the tens of the day are at 0 and the units at 8, the
    // month at 24 and 32, and the first two year digits at 48 and 56. The last two year digits
    // come from the tail.
    const int d = int((x & 0xF) * 10 + ((x >> 8) & 0xF));
    const int m = int(((x >> 24) & 0xF) * 10 + ((x >> 32) & 0xF));
    const int yr = int(((x >> 48) & 0xF) * 1000 + ((x >> 56) & 0xF) * 100 + (y & 0xF) * 10 + ((y >> 8) & 0xF));
    static constexpr int monthDays[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it indexes monthDays, which would otherwise be read out of
    // bounds. February is let through with 29 days here and settled by the leap year test.
    if (m < 1 || m > 12 || d < 1 || d > monthDays[m] || yr < 1)
        return NotADate;
    if (m == 2 && d == 29 && !QDate::isLeapYear(yr))
        return NotADate;
    return yr * 10000 + m * 100 + d;
}

// The mark "уд" read from the bytes, spaces round it ignored, as PlaceHolding::isCancelled.
bool cancelledBytes(const char *rec, FieldAt at)
{
    const FieldReader::Text t = FieldReader::text(rec, at);
    int from = 0, to = t.len;
    // Only blanks are skipped, and exactly two bytes must remain, so a longer text that merely
    // begins with the mark does not count as cancelled.
    while (from < to && t.p[from] == ' ')
        ++from;
    while (to > from && t.p[to - 1] == ' ')
        --to;
    return to - from == 2 && static_cast<unsigned char>(t.p[from]) == 0xF3 && static_cast<unsigned char>(t.p[from + 1]) == 0xE4;
}

// Puts a valid date on the same scale as packedDay, so that the limits of the grid compare
// directly with the keys of the cards.
int packedOf(const QDate &d)
{
    return d.year() * 10000 + d.month() * 100 + d.day();
}

// Undoes the packing: 20080705 gives 20080705 / 10000 = 2008, 200807 % 100 = 7 and 20080705 % 100
// = 5. The key must come from a real date, as packedDay ensures for values from 0 up.
qint64 julianOfPacked(int k)
{
    return QDate(k / 10000, k / 100 % 100, k % 100).toJulianDay();
}

// Must stay in step with the key made by placeIndex, trimming included, or the cards find no row.
inline QString placeKey(const char *rec)
{
    return FieldReader::string(rec, CardField::Kv).trimmed() + QChar(0x1F)
        + FieldReader::string(rec, CardField::Mesto).trimmed();
}

// The window of a filter: the columns from `first` on, `count` of them, within the shown day
// columns.
struct Window
{
    int from, to;
};
// Both ends are inclusive and are cut to the shown columns: first 7 and count 7 give 7 to 13,
// while first 97 and count 7 give only 97 to 99.
Window windowFrom(int first, int count)
{
    return {std::clamp(first, FirstDayColumn, LastShownColumn),
            std::clamp(first + count - 1, FirstDayColumn, LastShownColumn)};
}

void copyHeadings(const TextTable &from, TextTable &to)
{
    for (int r = 0; r < HeadingRows; ++r)
        to.copyRow(from, r, r);
}

// A room: a run of consecutive rows from `first` with the same room key.
int roomRunEnd(const TextTable &t, int first)
{
    // `first` must be an existing row. The result is at least first + 1, so loops that continue
    // from it always advance. Neighbouring rooms with equal keys form one run.
    const QString key = t.cell(1, first).trimmed();
    int r = first + 1;
    while (r < t.rowCount() && t.cell(1, r).trimmed() == key)
        ++r;
    return r;
}

} // namespace

QString ViewName(View view)
{
    switch (view) {
    case View::Shah: return QStringLiteral("Shah");
    case View::Svob: return QStringLiteral("Svob");
    case View::Zan: return QStringLiteral("Zan");
    case View::Nomera: return QStringLiteral("Nomera");
    }
    return QString();
}

// Goes through ViewName, so the two directions cannot drift apart. The match is exact, letter case
// included.
std::optional<View> ViewFromName(const QString &name)
{
    for (View v : {View::Shah, View::Svob, View::Zan, View::Nomera})
        if (ViewName(v) == name)
            return v;
    return std::nullopt;
}

QDate GridStartFor(const QDate &baseDate)
{
    return QDate(baseDate.year(), baseDate.month(), 1);
}

DayDates DayDatesFrom(const QDate &gridStart)
{
    // Entries 0 to 2 stay invalid dates, which keeps array indexes equal to column numbers.
    DayDates d{};
    for (int c = FirstDayColumn; c <= LastDayColumn; ++c)
        d[size_t(c)] = gridStart.addDays(c - FirstDayColumn);
    return d;
}

int ColumnOfDate(const DayDates &dayDate, const QDate &date)
{
    for (int c = FirstDayColumn; c <= LastDayColumn; ++c)
        if (dayDate[size_t(c)] == date)
            return c;
    // A date outside the grid falls back to the first day column, so SplitFree and FilterRooms
    // then take their window from the start of the grid. A caller that needs to know whether the
    // date was found must check it separately.
    return FirstDayColumn;
}

QString GridShortName(const QString &fam, const QString &nam, const QString &otec)
{
    // ShortFio(CapitalFirst(fam), nam, otec) in one buffer: the grid makes one a card shown.
    QString out;
    // The five extra characters are the space, two initials and two dots.
    out.reserve(fam.size() + 5);
    if (!fam.isEmpty()) {
        out += fam.front();
        out += QStringView(fam).mid(1).toString().toLower();
    }
    out = QStringView(out).trimmed().toString();
    out += QLatin1Char(' ');
    const QStringView n = QStringView(nam).trimmed(), o = QStringView(otec).trimmed();
    // left(1) of an empty name adds nothing, so a card without given names still gets its two
    // dots.
    out += n.left(1);
    out += QLatin1Char('.');
    out += o.left(1);
    out += QLatin1Char('.');
    return out;
}

namespace {

// The label with the short name made already (the builder makes it once a card).
QString labelOf(const QString &shortName, const QString &fam, const QString &pol, const QString &oplatOtm,
                const QString &agentName)
{
    // The question mark is put in front afterwards, so an unpaid booking reads "?$" and never
    // "$?".
    QString mark = oplatOtm.trimmed() == u"Оплачено" ? QString() : QStringLiteral("$");
    if (pol == u"б")
        mark.prepend(QLatin1Char('?'));
    // shortName is used only on this path. For a card named "бронь" it may be passed empty, as
    // BarLabel and BuildShah do.
    if (fam.trimmed() != u"бронь")
        return mark + shortName;
    return mark + (agentName.isEmpty() ? QStringLiteral("бронь") : agentName);
}

} // namespace

QString BarLabel(const QString &fam, const QString &nam, const QString &otec, const QString &pol,
                 const QString &oplatOtm, const QString &agentName)
{
    return labelOf(fam.trimmed() != u"бронь" ? GridShortName(fam, nam, otec) : QString(), fam, pol, oplatOtm, agentName);
}

QString BarText(const QString &label, int days)
{
    const QString piece = label.trimmed() + QLatin1Char('=');
    // BuildShah puts one character in the first cell and two in each later one, so a text longer
    // than two a cell covers the whole stay.
    const qsizetype wanted = 2 * (qsizetype(days) + 1);
    QString bar;
    // The 250 limit stops the growth for very long stays. With a label of 12 characters and days =
    // 6, wanted is 14: the first pass gives 13, which is too short, and the second gives 26 and
    // ends the loop.
    while (label.size() + bar.size() < 250) {
        bar = bar.trimmed() + piece;
        if (bar.size() > wanted)
            break;
    }
    return bar;
}

// Takes the dates through the general reader, not packedDay, so it accepts each form that reader
// knows. The result has the same shape as Bar::stay.
PlaceHolding::Stay StayOfRecord(const char *rec)
{
    return {FieldReader::day(rec, CardField::D1), FieldReader::day(rec, CardField::D2),
            PlaceHolding::isCancelled(FieldReader::string(rec, CardField::Otmetka))};
}

std::vector<RowBars> BarsOfRows(const ShahBuild &shah, const TextTable &view)
{
    // Heading rows keep empty entries, so the result can be indexed by the row number of the view.
    std::vector<RowBars> out(size_t(view.rowCount()));
    for (int r = HeadingRows; r < view.rowCount(); ++r)
        out[size_t(r)] = shah.barsOfRow(view, r);
    return out;
}

PlaceHolding::Stay Bar::stay() const
{
    // An invalid date becomes -1, matching the card scans here, which take a negative day as no
    // date.
    return {first.isValid() ? first.toJulianDay() : -1, last.isValid() ? last.toJulianDay() : -1, cancelled};
}

bool Bar::holds(const QDate &day) const
{
    return day.isValid() && PlaceHolding::holds(stay(), day.toJulianDay());
}

const Bar *BarHolding(const RowBars &bars, const QDate &day)
{
    // Searched from the back because a later card is drawn over an earlier one. The pointer refers
    // into `bars` and lasts only while that vector is unchanged.
    for (auto it = bars.rbegin(); it != bars.rend(); ++it)
        if (it->holds(day))
            return &*it;
    return nullptr;
}

const Bar *BarOfCell(const RowBars &bars, int column, const QDate &day)
{
    // The holder is asked first: on a day when one guest leaves and another arrives, the cell may
    // lie within both bars, and the one holding the day must win. The search by columns then finds
    // bars that are drawn there without holding the place.
    if (const Bar *holder = BarHolding(bars, day))
        return holder;
    for (auto it = bars.rbegin(); it != bars.rend(); ++it)
        if (it->firstColumn <= column && column <= it->lastColumn)
            return &*it;
    return nullptr;
}

const RowBars &ShahBuild::barsOf(const QString &roomKey, const QString &place) const
{
    // A static empty list lets the function return a reference even when nothing is found.
    static const RowBars none;
    const auto found = placeRows.constFind(roomKey.trimmed() + QChar(0x1F) + place.trimmed());
    if (found == placeRows.constEnd() || size_t(found.value()) >= rowBars.size())
        return none;
    return rowBars[size_t(found.value())];
}

const RowBars &ShahBuild::barsOfRow(const TextTable &view, int row) const
{
    static const RowBars none;
    if (row < HeadingRows || row >= view.rowCount())
        return none;
    // Looks up by the texts of the row, so it works for any table whose columns 1 and 2 are copied
    // from "Shah". The rooms view is not such a table: its column 2 holds a number of places, not
    // a place.
    return barsOf(view.cell(1, row), view.cell(2, row));
}

ShahBuild BuildShah(RecordFile &roomFile, RecordFile &cardFile, const AgentTable &agents,
                    const QDate &baseDate, const QDate &operDay, const Progress &progress)
{
    return BuildShah(RoomFund::readAll(roomFile), cardFile, agents, baseDate, operDay, progress);
}

// The order of steps matters: the rows must be laid out before they are indexed, the index must
// exist before the cards are scanned, and the free counts need the finished marks.
ShahBuild BuildShah(const std::vector<TNomerRec> &rooms, RecordFile &cardFile, const AgentTable &agents,
                    const QDate &baseDate, const QDate &operDay, const Progress &progress)
{
    ShahBuild b;
    b.rooms = rooms;
    // A room is given the places a card can address, however many its record claims: a
    // damaged Mest (millions, random bytes) must not size the grid. The rest is reported.
    int places = 0;
    for (size_t i = 0; i < rooms.size(); ++i) {
        places += RoomFund::placesOf(rooms[i]);
        for (const QString &problem : RoomFund::problems(rooms[i]))
            b.roomProblems << QStringLiteral("запись %1: ").arg(i + 1) + problem;
    }

    TextTable &t = b.table;
    // The row total comes from the same placesOf that the filling loop below uses, so the rows
    // written there fit exactly. The width includes column 101, where a clipped bar ends.
    t.reset(StoredColumns, places + HeadingRows);
    writeCorner(t, QStringLiteral("М"));

    const QDate gridStart = GridStartFor(baseDate);
    b.dayDate = DayDatesFrom(gridStart);
    writeDayHeadings(t, b.dayDate, false);

    int row = HeadingRows;
    for (const TNomerRec &room : rooms) {
        const QString type = QString::number(room.Mest) + QLatin1Char('-') + room.Klas;
        const QString key = room.roomKey();
        // Places are numbered from 1 within a room, and the rows follow the order of `rooms`.
        // BuildNomera walks them in the same order to find the marks of each room.
        for (int p = 1; p <= RoomFund::placesOf(room); ++p, ++row) {
            t.at(0, row) = type;
            t.at(1, row) = key;
            t.at(2, row) = QString::number(p);
        }
    }
    const QHash<QString, int> index = placeIndex(t);

    b.rowBars.assign(size_t(t.rowCount()), {});
    b.placeRows = index;

    const qint64 startDay = gridStart.toJulianDay();
    // This is the date of column 101, one past the last day column. For a base date in July 2008
    // the grid starts on 01.07.2008 and endDay is 07.10.2008, so the keys are 20080701 and
    // 20081007.
    const qint64 endDay = startDay + DayCountShown;
    const int startKey = packedOf(gridStart), endKey = packedOf(QDate::fromJulianDay(endDay));
    const qint64 operJd = operDay.isValid() ? operDay.toJulianDay() : -1;
    const qint64 total = cardFile.count();
    b.cardCount = total;
    // Progress is reported about fifty times a scan. The lower bound of 1 keeps the modulo below
    // from dividing by zero when there are fewer than fifty cards.
    const qint64 step = std::max<qint64>(total / 50, 1);

    // What each cell shows, kept as the bars are drawn: a later card drawn over a cell replaces
    // what an earlier one left there, its arrival and departure marks too.
    std::vector<quint8> &cellState = b.cellMarks;
    cellState.assign(size_t(t.rowCount()) * StoredColumns, 0);
    QString key; // the place of a card, one buffer for all
    key.reserve(16);
    cardFile.scan([&](qint64 n, const char *rec) {
        if (progress && n % step == 0)
            progress(int(n * 100 / std::max<qint64>(total, 1)));
        // Most cards lie outside the months shown: their two dates are compared as digits,
        // and nothing else of them is read.
        const int k1 = packedDay(rec, CardField::D1), k2 = packedDay(rec, CardField::D2);
        // Counted before any test against the months shown, because a card without a proper date
        // cannot be placed inside or outside them.
        if (k1 == NotADate || k2 == NotADate) {
            ++b.unreadableCards;
            return true;
        }
        qint64 a, bDay;
        if (k1 >= 0 && k2 >= 0) {
            // The keys order as dates do, so this drops reversed stays and those that end before
            // the grid or begin after endDay. A stay that only touches a limit is kept.
            if (k1 > k2 || k2 < startKey || k1 > endKey)
                return true;
            a = julianOfPacked(k1);
            bDay = julianOfPacked(k2);
        } else {
            // If either date is not in the fast form, both are read again by the general rule, so
            // that a and bDay are on the same scale of Julian days.
            a = FieldReader::day(rec, CardField::D1);
            bDay = FieldReader::day(rec, CardField::D2);
            if (a < 0 || bDay < 0) {
                ++b.unreadableCards;
                return true;
            }
            if (a > bDay || bDay < startDay || a > endDay)
                return true;
        }

        const QString fam = FieldReader::string(rec, CardField::Fam);
        const QString pol = FieldReader::string(rec, CardField::Pol);
        const QString kv = FieldReader::string(rec, CardField::Kv);
        const QString mesto = FieldReader::string(rec, CardField::Mesto);
        const PlaceHolding::Stay stay{a, bDay, cancelledBytes(rec, CardField::Otmetka)};
        // Only the letters for men and women count as living, so a booking that holds the place on
        // operDay is not listed. Cards wholly outside the grid have already been passed over.
        const bool living = PlaceHolding::holds(stay, operJd) && (pol == u"М" || pol == u"м" || pol == u"Ж" || pol == u"ж");
        const bool named = QStringView(fam).trimmed() != u"бронь";
        const QString shortName = living || named
            ? GridShortName(fam, FieldReader::string(rec, CardField::Nam), FieldReader::string(rec, CardField::Otec))
            : QString();
        // Done before the place is looked up, so a resident whose room or place is not in the room
        // fund is still listed, though no bar is drawn.
        if (living)
            b.residents << shortName + QLatin1Char(' ') + kv + QStringLiteral("м") + mesto;
        key.clear();
        key += QStringView(kv).trimmed();
        key += QChar(0x1F);
        key += QStringView(mesto).trimmed();
        const auto found = index.constFind(key);
        if (found == index.constEnd())
            return true; // a room or place the room fund does not have
        const int r = found.value();

        const QString agent = named ? QString() : AgentNameOf(agents, FieldReader::string(rec, CardField::Firma));
        const QString oplat = FieldReader::string(rec, CardField::OplatOtm);
        const QString label = labelOf(shortName, fam, pol, oplat, agent);
        // Takes the full length of the stay, not the part within the grid.
        const QString bar = BarText(label, int(bDay - a));
        // Offsets from the first day column, cut to 0 to 98. With a grid from 01.07.2008, a stay
        // from 05.07 to 11.07 gives 4 and 10, hence columns 7 to 13.
        const int i0 = int(std::max(a, startDay) - startDay);
        const int i1 = int(std::min(bDay, endDay) - startDay);
        quint8 *used = cellState.data() + size_t(r) * StoredColumns + FirstDayColumn;
        for (int i = i0; i <= i1; ++i) {
            // The text starts anew at the first drawn cell, even for a stay that began before the
            // grid. "Иванова А.П." over seven cells gives "И", "ва", "но", "ва", " А", ".П", ".=",
            // before the marks are added.
            const int k = i - i0;
            if (k == 0)
                t.at(i + FirstDayColumn, r) = bar.left(1);
            else if (2 * k - 1 < bar.size())
                t.at(i + FirstDayColumn, r) = bar.mid(2 * k - 1, 2);
            else
                continue;
            // A plain assignment, so that marks left by an earlier card are wiped. The arrival and
            // departure bits must therefore be added after the loop.
            used[i] = CellDrawn;
        }
        // Added after the text, which would otherwise overwrite them. A one-day stay gets both
        // marks in the same cell. A bar cut by the edge of the grid carries its mark on the last
        // cell drawn at that side.
        t.at(i0 + FirstDayColumn, r).prepend(Plus);
        t.at(i1 + FirstDayColumn, r).append(Star);
        used[i0] |= CellArrival;
        used[i1] |= CellDeparture;

        Bar drawn;
        drawn.card = {CardFileCode::Gla, n};
        // The dates are kept uncut, so Bar::holds answers for the real stay, while firstColumn and
        // lastColumn describe only what is drawn.
        drawn.first = QDate::fromJulianDay(a);
        drawn.last = QDate::fromJulianDay(bDay);
        drawn.kind = pol == u"б" ? BarKind::Booking : BarKind::Guest;
        drawn.paid = oplat.trimmed() == u"Оплачено";
        drawn.cancelled = stay.cancelled;
        drawn.label = label;
        drawn.firstColumn = i0 + FirstDayColumn;
        drawn.lastColumn = i1 + FirstDayColumn;
        b.rowBars[size_t(r)].push_back(std::move(drawn));
        return true;
    });

    // Row 0: the free places of each shown day, a departure cell being free. Counted from what
    // the bars put in the cells, so that a "*" in an agent's name frees nothing.
    for (int c = FirstDayColumn; c <= LastShownColumn; ++c) {
        int free = 0;
        // cellFree reads the marks, so a cancelled card still takes its cells here for as long as
        // it is drawn.
        for (int r = HeadingRows; r < t.rowCount(); ++r)
            free += b.cellFree(c, r) ? 1 : 0;
        t.setCell(c, 0, QString::number(free));
    }

    // Sorted by keys made once a name rather than by the collator at every comparison.
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QCollatorSortKey, QString>> keyed;
    keyed.reserve(size_t(b.residents.size()));
    for (const QString &r : std::as_const(b.residents))
        keyed.emplace_back(collator.sortKey(r), r);
    // A stable sort keeps residents with equal keys in the order of the card file.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &x, const auto &y) { return x.first.compare(y.first) < 0; });
    for (qsizetype i = 0; i < b.residents.size(); ++i)
        b.residents[i] = std::move(keyed[size_t(i)].second);
    if (progress)
        progress(100);
    return b;
}

QStringList RoomKeyRuns(const TextTable &table)
{
    QStringList keys;
    QString previous;
    for (int r = HeadingRows; r < table.rowCount(); ++r) {
        const QString &key = table.cell(1, r);
        // The first row is always taken, even with an empty key, which would otherwise equal the
        // initial `previous`. A key that returns after another room is listed again.
        if (r == HeadingRows || key != previous)
            keys << key;
        previous = key;
    }
    return keys;
}

int RowOfRoom(const TextTable &table, const QString &roomKey)
{
    const QString k = roomKey.trimmed();
    for (int r = HeadingRows; r < table.rowCount(); ++r)
        if (table.cell(1, r).trimmed() == k)
            return r;
    return -1;
}

int RowOfPlace(const TextTable &table, const QString &roomKey, const QString &place)
{
    // A linear search that returns the first match, the same row that placeIndex keeps for a
    // duplicated place.
    const QString k = roomKey.trimmed(), p = place.trimmed();
    for (int r = HeadingRows; r < table.rowCount(); ++r)
        if (table.cell(1, r).trimmed() == k && table.cell(2, r).trimmed() == p)
            return r;
    return -1;
}

Split SplitFree(const TextTable &shah, const DayDates &dayDate, const QDate &firstDay, int stayPeriod)
{
    Split s;
    // Both dates are inclusive: seven days from 05.07.2008 run to 11.07.2008. The caption names
    // the whole period, even when the window is cut at the last shown column.
    s.caption = QStringLiteral("В период с ") + DateText(firstDay) + QStringLiteral(" по ")
        + DateText(firstDay.addDays(stayPeriod - 1));
    const int first = ColumnOfDate(dayDate, firstDay);
    const Window w = windowFrom(first, stayPeriod);

    std::vector<int> freeRows, takenRows;
    for (int r = HeadingRows; r < shah.rowCount(); ++r) {
        bool free = true;
        // A place is free only if each cell of the window is blank. A departure cell holds "*" and
        // so makes the place taken, unlike the free counts of "Shah", which treat that day as
        // free.
        for (int c = w.from; c <= w.to && free; ++c)
            free = !used(shah.cell(c, r));
        (free ? freeRows : takenRows).push_back(r);
    }
    s.svob.reset(shah.columnCount(), HeadingRows + int(freeRows.size()));
    copyHeadings(shah, s.svob);
    for (size_t i = 0; i < freeRows.size(); ++i)
        s.svob.copyRow(shah, freeRows[i], HeadingRows + int(i));
    s.zan.reset(shah.columnCount(), HeadingRows + int(takenRows.size()));
    // Row 0 is left out because it holds the free counts of "Shah". CountOccupied writes the row
    // for this table and has to be called separately.
    s.zan.copyRow(shah, 1, 1);
    s.zan.copyRow(shah, 2, 2);
    for (size_t i = 0; i < takenRows.size(); ++i)
        s.zan.copyRow(shah, takenRows[i], HeadingRows + int(i));
    return s;
}

void CountOccupied(TextTable &zan)
{
    zan.setCell(0, 0, QStringLiteral("Занято"));
    // Runs through column 100, one further than the free counts of "Shah", which stop at the last
    // shown column.
    for (int c = FirstDayColumn; c <= LastDayColumn; ++c) {
        int n = 0;
        for (int r = HeadingRows; r < zan.rowCount(); ++r)
            n += used(zan.cell(c, r)) ? 1 : 0;
        zan.setCell(c, 0, QString::number(n));
    }
}

TextTable BuildNomera(const ShahBuild &shah)
{
    const std::vector<TNomerRec> &rooms = shah.rooms;
    TextTable t(StoredColumns, int(rooms.size()) + HeadingRows);
    writeCorner(t, QStringLiteral("Ф"));
    t.setCell(2, 0, QStringLiteral("->"));
    writeDayHeadings(t, DayDatesFrom(GridStartFor(shah.dayDate[FirstDayColumn])), true);

    // The first row of the current room in "Shah". It moves on by placesOf, not by Mest, because
    // BuildShah made that many rows; any other step would count the beds of a neighbouring room.
    int shahRow = HeadingRows;
    for (size_t i = 0; i < rooms.size(); ++i) {
        const TNomerRec &room = rooms[i];
        const int r = HeadingRows + int(i);
        t.at(0, r) = QString::number(room.PlanMest) + QLatin1Char('-') + room.Klas;
        t.at(1, r) = room.roomKey();
        t.at(2, r) = QString::number(room.Mest);
        const int places = RoomFund::placesOf(room); // its rows in "Shah"
        for (int c = FirstDayColumn; c <= LastDayColumn; ++c) {
            int n = 0, d = 0, a = 0;
            for (int p = 0; p < places; ++p) {
                // Each bed adds at most one to each count, whatever number of cards were drawn on
                // the cell, since only the last one left its mark.
                const quint8 m = shah.cellMark(c, shahRow + p);
                if (!(m & CellDrawn))
                    continue;
                ++n;
                d += m & CellDeparture ? 1 : 0;
                a += m & CellArrival ? 1 : 0;
            }
            // Three occupied beds with one arrival and one departure give "+3*". A day without
            // occupants stays empty, which CountFreeRooms relies on.
            if (n > 0)
                t.at(c, r) = (a > 0 ? Plus : QString()) + QString::number(n) + (d > 0 ? Star : QString());
        }
        shahRow += places;
    }
    // Must come after the cells are filled, as the counts are taken from their text.
    CountFreeRooms(t);
    return t;
}

void CountFreeRooms(TextTable &nomera)
{
    for (int c = FirstDayColumn; c <= LastDayColumn; ++c) {
        int free = 0;
        for (int r = HeadingRows; r < nomera.rowCount(); ++r) {
            const QString &cell = nomera.cell(c, r);
            // One departure is enough: "3*" counts the room as free although two of its guests
            // stay, while "+2" does not.
            if (cell.isEmpty() || cell.contains(Star))
                ++free;
        }
        nomera.setCell(c, 0, QString::number(free));
    }
}

QString RoomFilterCaption(RoomFilter filter)
{
    switch (filter) {
    case RoomFilter::PartlyFree: return QStringLiteral("Частично свободные номера");
    case RoomFilter::FreeAny: return QStringLiteral("Свободные номера любые");
    case RoomFilter::Free1: return QStringLiteral("Свободные номера 1 местные");
    case RoomFilter::Free2: return QStringLiteral("Свободные номера 2 местные");
    case RoomFilter::Free3: return QStringLiteral("Свободные номера 3 местные");
    case RoomFilter::Free4: return QStringLiteral("Свободные номера 4 местные");
    case RoomFilter::Building: return QStringLiteral("Выбранный корпус");
    }
    return QString();
}

TextTable FilterRooms(const TextTable &shah, const DayDates &dayDate, const QDate &operDay, int stayPeriod,
                      RoomFilter filter, const QString &building)
{
    const Window w = windowFrom(ColumnOfDate(dayDate, operDay), stayPeriod);
    const QString wantedBuilding = building.trimmed();
    const bool anyBuilding = building == AnyBuilding;

    // Sized for the case that every room passes and cut to the rows used at the end. The headings
    // are copied as they are, so row 0 still shows the free counts of the whole grid.
    TextTable out(shah.columnCount(), shah.rowCount());
    copyHeadings(shah, out);
    int next = HeadingRows;
    for (int first = HeadingRows; first < shah.rowCount();) {
        const int end = roomRunEnd(shah, first);
        int usedCells = 0, usedRows = 0, inBuilding = 0;
        const int rows = end - first;
        for (int r = first; r < end; ++r) {
            int rowUsed = 0;
            for (int c = w.from; c <= w.to; ++c)
                rowUsed += used(shah.cell(c, r)) ? 1 : 0;
            // usedCells tells whether the room is wholly free in the window, usedRows how many of
            // its beds are taken on at least one day.
            usedCells += rowUsed;
            usedRows += rowUsed > 0 ? 1 : 0;
            if (anyBuilding || RoomPart(QString(), shah.cell(1, r).trimmed(), QStringLiteral("Kor")) == wantedBuilding)
                ++inBuilding;
        }
        bool pass = false;
        // In a room of three beds PartlyFree passes with one or two beds used, not with none or
        // three. The numbered filters go by the rows of the room, and Building ignores occupancy
        // altogether.
        switch (filter) {
        case RoomFilter::PartlyFree: pass = usedRows > 0 && usedRows < rows; break;
        case RoomFilter::FreeAny: pass = usedCells == 0; break;
        case RoomFilter::Free1: pass = usedCells == 0 && rows == 1; break;
        case RoomFilter::Free2: pass = usedCells == 0 && rows == 2; break;
        case RoomFilter::Free3: pass = usedCells == 0 && rows == 3; break;
        case RoomFilter::Free4: pass = usedCells == 0 && rows == 4; break;
        case RoomFilter::Building: pass = inBuilding == rows; break;
        }
        if (pass)
            for (int r = first; r < end; ++r)
                out.copyRow(shah, r, next++);
        first = end;
    }
    out.setRowCount(next);
    return out;
}

const std::vector<SexFilter> &SexFilters()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<SexFilter> filters = {
        {QStringLiteral("Женские ч/свободные номера"), QChar(u'Ж'), QChar(u'ж')},
        {QStringLiteral("Мужские ч/свободные номера"), QChar(u'М'), QChar(u'м')},
        {QStringLiteral("Номера с бронью"), QChar(u'Б'), QChar(u'б')},
    };
    return filters;
}

TextTable FilterBySex(const TextTable &shah, RecordFile &cardFile, const QDate &day, int period,
                      QChar upper, QChar lower)
{
    const QHash<QString, int> index = placeIndex(shah);
    // Collects the kind letters of the cards that touch each place, indexed by the row of `shah`.
    // An empty text means that no letter was found.
    std::vector<QString> kinds(size_t(shah.rowCount()));
    // The period is inclusive at both ends: from 05.07 with period 7 it reaches 12.07, and a card
    // that leaves on the first day still counts.
    const qint64 from = day.toJulianDay(), to = day.addDays(period).toJulianDay();
    cardFile.scan([&](qint64, const char *rec) {
        const qint64 a = FieldReader::day(rec, CardField::D1);
        const qint64 b = FieldReader::day(rec, CardField::D2);
        if (a < 0 || b < 0 || b < from || a > to)
            return true;
        const auto found = index.constFind(placeKey(rec));
        if (found != index.constEnd())
            kinds[size_t(found.value())] += FieldReader::string(rec, CardField::Pol);
        return true;
    });

    TextTable out(shah.columnCount(), shah.rowCount());
    copyHeadings(shah, out);
    int next = HeadingRows;
    for (int first = HeadingRows; first < shah.rowCount();) {
        const int end = roomRunEnd(shah, first);
        // For the women's filter a room with the kinds "", "Ж" and "" passes. With "М" in one of
        // the empty places it fails on `foreign`, and a room with no cards at all fails on
        // `matching`.
        int free = 0, matching = 0, foreign = 0;
        for (int r = first; r < end; ++r) {
            const QString &k = kinds[size_t(r)];
            if (k.isEmpty())
                ++free;
            else if (k.contains(upper) || k.contains(lower))
                ++matching;
            else
                ++foreign;
        }
        if (free > 0 && matching > 0 && foreign == 0)
            for (int r = first; r < end; ++r)
                out.copyRow(shah, r, next++);
        first = end;
    }
    out.setRowCount(next);
    return out;
}

} // namespace Grid
