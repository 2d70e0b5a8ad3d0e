/*
 * Holds the tariff file's table in memory, reshapes it and prices a stay from it. Load turns lines
 * into a table and Save writes them back in the same order; the cells stay text until
 * computeTariff parses the dates and prices it needs. computeTariff picks the price column for
 * each day, adds the days up and derives the place, hour and half-day figures. Recalculate wraps
 * that for the screen, and the export functions turn the table and the figures into
 * semicolon-separated lines.
 */
#include "accounts/Tariffs.h"

#include "accounts/AccountRules.h"
#include "core/AtomicFile.h"
#include "core/Change.h"
#include "core/DayCount.h"
#include "core/Errors.h"
#include "core/Rounding.h"

namespace {

// a / b rounded to kopecks, halves to even.
Money quotientToKopecks(Money a, Money b)
{
    // A zero divisor gives zero instead of a division error. Otherwise 100 / 3 has raw values
    // 1000000 and 30000: 1000000 × 100 / 30000 rounds to 3333 kopecks, and × 100 makes raw 333300,
    // which is 33.33. The Int128 keeps the first product from overflowing.
    if (b.raw() == 0)
        return Money();
    // a in kopecks × 1e4 / b in 1e-4 → kopecks
    return Money::fromRaw(DivRoundHalfEven(Int128(a.raw()) * 100, b.raw()) * 100);
}

const QString NotThrough = QStringLiteral("Не проходит фокус");

} // namespace

// A negative count yields no cells, and the bounds checks in cell and setCell then turn every
// access away.
TariffTable::TariffTable(int columns, int rows)
    : m_columns(columns), m_rows(rows), m_cells(size_t(qMax(0, columns) * qMax(0, rows)))
{
}

QString TariffTable::cell(int column, int row) const
{
    if (column < 0 || row < 0 || column >= m_columns || row >= m_rows)
        return QString();
    // Columns lie one after another: with 9 rows, column 2, row 3 is at 2 * 9 + 3 = 21. The file
    // uses the same order.
    return m_cells[size_t(column * m_rows + row)];
}

void TariffTable::setCell(int column, int row, const QString &text)
{
    if (column >= 0 && row >= 0 && column < m_columns && row < m_rows)
        m_cells[size_t(column * m_rows + row)] = text;
}

TariffTable TariffTable::fromLines(const QStringList &lines)
{
    const auto count = [&](int index) {
        bool ok = false;
        // A missing line leaves ok false, so it ends in the same error as a line that is not a
        // number.
        const int n = index < lines.size() ? lines[index].trimmed().toInt(&ok) : 0;
        if (!ok || n < 0 || n > 10000)
            throw ConversionError(QStringLiteral("Файл Tarif.txt, строка %1: «%2» — это не число столбцов или строк")
                                      .arg(index + 1).arg(index < lines.size() ? lines[index] : QString()));
        return n;
    };
    const int columns = count(0);
    const int rows = count(1);
    // With both counts held to 10000 the product is at most 100000000 and fits an int. Lines
    // beyond the cells are ignored.
    if (lines.size() < 2 + columns * rows)
        throw ConversionError(QStringLiteral("Файл Tarif.txt, строка %1: файл кончился, а клеток должно быть %2")
                                  .arg(lines.size() + 1).arg(columns * rows));
    TariffTable t(columns, rows);
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            t.setCell(c, r, lines[2 + c * rows + r]);
    return t;
}

QStringList TariffTable::toLines() const
{
    // The counts go first because fromLines needs them to know where each column ends; m_cells is
    // already in file order.
    QStringList lines{QString::number(m_columns), QString::number(m_rows)};
    for (const QString &c : m_cells)
        lines << c;
    return lines;
}

TariffTable TariffTable::sample(const QDate &today)
{
    struct Row { const char16_t *code, *name; };
    static const Row rows[8] = {
        {u"1Л1", u"1местный люкс 1клиент"},     {u"1ПЛ1", u"1местный полулюкс 1клиент"},
        {u"1Ст1", u"1местный стандарт 1клиент"}, {u"1БУ1", u"1местный безудобств 1клиент"},
        {u"2Л1", u"2местный люкс 1клиент"},     {u"2Л2", u"2местный люкс 2клиента"},
        {u"2ПЛ1", u"2местный полулюкс 1клиент"}, {u"2ПЛ2", u"2местный полулюкс 2клиента"},
    };
    TariffTable t(13, 9);
    t.setCell(0, 0, QStringLiteral("Код"));
    t.setCell(1, 0, QStringLiteral("Имя тарифа \\ Дата начала действия"));
    // Columns 0 and 1 carry no date, so the first price column is base plus two months, roughly
    // two months before today. Each date is counted from base and not from its neighbour, so a
    // short month does not shift the later ones.
    const QDate base = today.addDays(-124);
    for (int c = 2; c < 13; ++c)
        t.setCell(c, 0, base.addMonths(c).toString(QStringLiteral("dd.MM.yy")));
    for (int r = 1; r < 9; ++r) {
        t.setCell(0, r, QString::fromUtf16(rows[r - 1].code));
        t.setCell(1, r, QString::fromUtf16(rows[r - 1].name));
        // Made-up prices that rise with date and row: column 2, row 1 gets 100 + 100 + 20 = 220.
        for (int c = 2; c < 13; ++c)
            t.setCell(c, r, QString::number(100 + 50 * c + 20 * r));
    }
    return t;
}

QDate TariffTable::columnDate(int column) const
{
    return DateTexts::dateFromText(cell(column, 0));
}

int TariffTable::rowForRoom(int plannedPlaces, const QString &classCode) const
{
    // Two places and class "Л" look for "2Л", which in the sample table stops at row 5, "2Л1",
    // before "2Л2". With an empty class the number of places alone decides.
    const QString prefix = QString::number(plannedPlaces).trimmed() + classCode.trimmed();
    for (int r = 1; r < m_rows; ++r)
        if (cell(0, r).startsWith(prefix))
            return r;
    return 1;
}

bool TariffTable::insertRowAfter(int row)
{
    TariffTable grown(m_columns, m_rows + 1);
    // `to` is the target row and runs one ahead of r once the new row is in: after row 2, the
    // zeros go to row 3 and old row 3 lands in row 4. The code and name cells of the new row are
    // zeros too.
    for (int c = 0; c < m_columns; ++c)
        for (int r = 0, to = 0; r < m_rows; ++r, ++to) {
            grown.setCell(c, to, cell(c, r));
            if (r == row)
                grown.setCell(c, ++to, QStringLiteral("0"));
        }
    *this = grown;
    return true;
}

bool TariffTable::removeRow(int row)
{
    // Row 0 is the heading, and two rows are the heading and the last tariff, so neither can go.
    if (row < 1 || row >= m_rows || m_rows <= 2)
        return false;
    TariffTable shrunk(m_columns, m_rows - 1);
    for (int c = 0; c < m_columns; ++c)
        for (int r = 0, to = 0; r < m_rows; ++r)
            if (r != row)
                shrunk.setCell(c, to++, cell(c, r));
    *this = shrunk;
    return true;
}

bool TariffTable::insertColumnAfter(int column)
{
    TariffTable grown(m_columns + 1, m_rows);
    for (int c = 0, to = 0; c < m_columns; ++c, ++to) {
        for (int r = 0; r < m_rows; ++r)
            grown.setCell(to, r, cell(c, r));
        if (c == column) {
            ++to;
            // The new column starts with the same date as its left neighbour; the prices below it
            // are zeros.
            grown.setCell(to, 0, cell(c, 0));
            for (int r = 1; r < m_rows; ++r)
                grown.setCell(to, r, QStringLiteral("0"));
        }
    }
    *this = grown;
    return true;
}

bool TariffTable::removeColumn(int column)
{
    // Columns 0 and 1 are the code and the name, and three columns mean a single price column is
    // left.
    if (column < 2 || column >= m_columns || m_columns <= 3)
        return false;
    TariffTable shrunk(m_columns - 1, m_rows);
    for (int c = 0, to = 0; c < m_columns; ++c)
        if (c != column) {
            for (int r = 0; r < m_rows; ++r)
                shrunk.setCell(to, r, cell(c, r));
            ++to;
        }
    *this = shrunk;
    return true;
}

Money PriceForDays(Money perDay, Money days)
{
    return AccountRules::roundedProduct(perDay, days, 1);
}

namespace Tariffs {

TariffTable Load(const QString &path, const QDate &today)
{
    // The sample is returned without being written; the file appears once Save is called.
    if (!RecordFile::pathExists(path))
        return TariffTable::sample(today);
    TariffTable t = TariffTable::fromLines(readTextLines(path));
    return t.columns() == 0 ? TariffTable::sample(today) : t;
}

Outcome<Done> Save(const QString &path, const TariffTable &table)
{
    return Change::run([&](Change &change) {
        change.writeFile(path, textLinesBytes(table.toLines()));
        return Done{};
    });
}

Outcome<TariffResult> Recalculate(const TariffTable &table, int row, const QDate &firstDay, const QDate &lastDay,
                                  Money stayDays, int plannedPlaces, int dayCountAdd)
{
    TariffResult r;
    // r is filled only when computeTariff accepts the stay, so the refusal path never returns
    // half-made figures.
    if (const auto refusal = computeTariff(table, row, firstDay, lastDay, stayDays, plannedPlaces, dayCountAdd, r))
        return Refusal{Refusal::Reason::Incomplete, refusal->title, refusal->text};
    return r;
}

QStringList TableExportLines(const TariffTable &t)
{
    QStringList lines;
    for (int r = 0; r < t.rows(); ++r) {
        QString line = QString::number(r) + QStringLiteral(" ;");
        for (int c = 0; c < t.columns(); ++c)
            line += t.cell(c, r) + QStringLiteral(" ;");
        // A row goes out with at most 250 characters; what is longer is cut at the end.
        lines << line.left(250);
    }
    return lines;
}

QStringList CalculationExportLines(const TariffResult &result, Money perDayRoom)
{
    QStringList lines;
    for (size_t c = 0; c < result.days.size(); ++c) {
        QString line = QString::number(c) + QStringLiteral(" ;") + result.days[c].toString(QStringLiteral("dd.MM.yy"))
            + QStringLiteral(" ;");
        // A day without a price still writes its separators, so the fields of every line stay in
        // step.
        line += (c < result.dayPrices.size() ? result.dayPrices[c].toFixed2() : QString()) + QStringLiteral(" ;");
        line += (c < result.runningSum.size() ? result.runningSum[c].toFixed2() : QString()) + QStringLiteral(" ;");
        lines << line.left(250);
    }
    lines << QStringLiteral(" ;Средний;") + perDayRoom.toFixed2() + QLatin1Char(';');
    // Divided from the day price without rounding to kopecks first: 1000 a day gives "41,6667",
    // while hourRoom would hold 41.67.
    lines << QStringLiteral(" ;В час;") + QString::number(perDayRoom.toDouble() / 24, 'f', 4).replace(QLatin1Char('.'), QLatin1Char(','))
            + QLatin1Char(';');
    return lines;
}

Outcome<Done> WriteExport(const QString &path, const QStringList &lines)
{
    return Change::run([&](Change &change) {
        change.writeFile(path, textLinesBytes(lines));
        return Done{};
    });
}

} // namespace Tariffs

std::optional<TariffRefusal> computeTariff(const TariffTable &table, int row, const QDate &firstDay, const QDate &lastDay,
                                           Money stayDays, int plannedPlaces, int dayCountAdd, TariffResult &result)
{
    // The column count is tested first, so columnDate(2) is not asked to parse a heading that does
    // not exist.
    if (table.columns() < 3 || firstDay < table.columnDate(2))
        return TariffRefusal{NotThrough, QStringLiteral("Поселение раньше, чем дата первого тарифа!")};
    if (row < 1 || row >= table.rows())
        return TariffRefusal{NotThrough, QStringLiteral("Строка тарифа не выбрана!")};

    // Built in a local and copied out at the end, so a refusal or an exception from a bad date or
    // price leaves the caller's result as it was.
    TariffResult r;
    // From the 1st to the 4th with dayCountAdd 0 this is 3 + 1 = 4 dates, while the price loop
    // below runs for 3 days. A last day before the first can bring it to zero or less, and then no
    // date is added.
    const qint64 columns = firstDay.daysTo(lastDay) + dayCountAdd + 1;
    for (qint64 i = 0; i < columns; ++i)
        r.days.push_back(firstDay.addDays(i));

    // The column in force on the first day.
    const int last = table.columns() - 1;
    // The last column stands if no later one starts after the first day. With columns 2, 3 and 4
    // dated the 1st, 10th and 20th, a stay from the 12th stops at c = 4 and takes column 3.
    int column = last;
    for (int c = 3; c <= last; ++c)
        if (table.columnDate(c) > firstDay) {
            column = c - 1;
            break;
        }

    Money total;
    for (QDate d = firstDay; d < lastDay.addDays(dayCountAdd); d = d.addDays(1)) {
        // Moves on when the next column's date is reached: with column 4 dated the 20th, the 19th
        // is still priced from column 3. One step a day is enough as long as the dates rise from
        // column to column.
        if (column < last && !(table.columnDate(column + 1) > d))
            ++column;
        // Each day at its price as the table shows it, in kopecks: the days add up to the sum shown.
        const Money price = Money::parseAmount(table.cell(column, row));
        total += price;
        r.dayPrices.push_back(price);
        r.runningSum.push_back(total);
    }

    // The nights priced and the exact stay may differ: three nights at 100 over a stay of 2.5 days
    // give 300 / 2.5 = 120 a day.
    const Money days = stayDays.isZero() ? Money::fromUnits(1) : stayDays;
    const Money places = Money::fromUnits(plannedPlaces > 0 ? plannedPlaces : 1);
    r.periodRoom = total;
    r.perDayRoom = quotientToKopecks(total, days);
    // This and the hour and half-day figures divide amounts already rounded to kopecks, so the
    // order of these lines matters: 100 a day for 3 places is 33.33 a place, and an hour of it
    // 1.39. periodPlace starts from the unrounded total instead.
    r.perDayPlace = quotientToKopecks(r.perDayRoom, places);
    r.hourPlace = quotientToKopecks(r.perDayPlace, Money::fromUnits(24));
    r.hourRoom = quotientToKopecks(r.perDayRoom, Money::fromUnits(24));
    r.halfDayPlace = quotientToKopecks(r.perDayPlace, Money::fromUnits(2));
    r.halfDayRoom = quotientToKopecks(r.perDayRoom, Money::fromUnits(2));
    r.periodPlace = quotientToKopecks(total, places);
    r.tariff = r.perDayPlace;
    result = r;
    return std::nullopt;
}
