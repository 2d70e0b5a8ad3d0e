#pragma once

#include "core/Money.h"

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

// Prices the stay from `firstDay` to `lastDay` on the tariff row: one price per day from the
// column in force that day. `stayDays` is the exact stay (0 counts as 1).
std::optional<TariffRefusal> computeTariff(const TariffTable &table, int row, const QDate &firstDay, const QDate &lastDay,
                                           Money stayDays, int plannedPlaces, int dayCountAdd, TariffResult &result);
