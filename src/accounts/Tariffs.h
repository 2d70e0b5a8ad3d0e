#pragma once

#include "core/Money.h"
#include "core/Outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The room tariffs of Baza/Tarif.txt: room prices per day by tariff code (rows) and by the
// date from which each price applies (columns from 2 on), and the computation of a stay's
// price from them.
class TariffTable
{
public:
    TariffTable() = default;
    TariffTable(int columns, int rows);

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString &text);

    // The file: the column count, the row count, then the cells column by column. A count
    // that is not a number, or a file too short for its counts, throws ConversionError naming
    // the line.
    static TariffTable fromLines(const QStringList &lines);
    QStringList toLines() const;

    // The table a hotel starts with: 13 columns dated month by month from 124 days ago, eight
    // sample tariffs.
    static TariffTable sample(const QDate &today);

    // The date a price column applies from (its heading, dd.mm.yy); throws ConversionError.
    QDate columnDate(int column) const;
    // The first tariff row whose code begins with the room's planned places and class code, else 1.
    int rowForRoom(int plannedPlaces, const QString &classCode) const;

    // The edits of the table's shape: a row of zeros after `row`, a column after `column` with
    // its date and zeros; the row (never the heading, never the last tariff) or the column
    // (never the code or name, never the last price) taken out. Each returns whether the table
    // changed.
    bool insertRowAfter(int row);
    bool removeRow(int row);
    bool insertColumnAfter(int column);
    bool removeColumn(int column);

private:
    int m_columns = 0;
    int m_rows = 0;
    std::vector<QString> m_cells; // column by column
};

// The figures of the tariffing screen for one stay.
struct TariffResult
{
    std::vector<QDate> days;       // the calculation table's row "Дата"
    std::vector<Money> dayPrices;  // its row "Тариф"
    std::vector<Money> runningSum; // its row "Сумма"
    Money periodRoom;   // PeriodNomer
    Money perDayRoom;   // SutkiNomer
    Money perDayPlace;  // SutkiMeto
    Money hourRoom;     // Nomer4as
    Money hourPlace;    // Mesto4as
    Money halfDayRoom;  // NomerPol
    Money halfDayPlace; // MestoPol
    Money periodPlace;  // PeriodMesto
    Money tariff;       // WihTarif
};

struct TariffRefusal
{
    QString title, text;
};

// A day price for a number of days, rounded to kopecks.
Money PriceForDays(Money perDay, Money days);

// The figures of the tariff screen's "Расчет" the clerk may type over, and what the account
// takes back: the day price of a place and of the room, the tariff chosen, its code.
struct TariffChoice
{
    Money perDayPlace, perDayRoom, tariff;
    QString tariffText; // the tariff as it was typed or taken, for the check-in form's field
    QString code;
};

namespace Tariffs {

inline const QString FilePath = QStringLiteral("Baza\\Tarif.txt");
inline const QString ExportPath = QStringLiteral("Temp\\TarifTemp.txt");

// The table of the tariff file; the sample when there is no file or it has no column.
// A damaged file throws ConversionError naming its line.
TariffTable Load(const QString &path, const QDate &today);
// The table written whole.
Outcome<Done> Save(const QString &path, const TariffTable &table);

// The stay priced again on the table's row (see computeTariff); the refusal as it is shown.
Outcome<TariffResult> Recalculate(const TariffTable &table, int row, const QDate &firstDay, const QDate &lastDay,
                                  Money stayDays, int plannedPlaces, int dayCountAdd);

// The lines the spreadsheet opens: the table, numbered by row; the calculation, numbered by
// day, with the average day price and the price of an hour.
QStringList TableExportLines(const TariffTable &table);
QStringList CalculationExportLines(const TariffResult &result, Money perDayRoom);
// The export file written for the spreadsheet.
Outcome<Done> WriteExport(const QString &path, const QStringList &lines);

} // namespace Tariffs

// Prices the stay from `firstDay` to `lastDay` on the tariff row: one price per day from the
// column in force that day. `stayDays` is the exact stay (0 counts as 1).
std::optional<TariffRefusal> computeTariff(const TariffTable &table, int row, const QDate &firstDay, const QDate &lastDay,
                                           Money stayDays, int plannedPlaces, int dayCountAdd, TariffResult &result);
