#pragma once

#include "core/Money.h"
#include "core/PriceTable.h"
#include "core/Records.h"
#include "core/Settings.h"

#include <QDate>
#include <QString>
#include <vector>

// The guest account as the account screen holds it: lines of service, dates, quantity,
// price, VAT, sales tax and total, and the totals row "Всего". Money is Money throughout;
// texts only at the edges.
namespace AccountRules {

// round to kopecks of a × b / divisor, halves to even, exactly. A result beyond the largest
// amount throws ConversionError naming both factors: nothing wraps.
Money roundedProduct(Money a, Money b, qint64 divisor);

struct Line
{
    QString name;      // up to 11 characters are stored
    QDate from, to;
    Money quantity;    // with hundredths
    Money price, sum, vat, salesTax, total;
};

// The line's sum, quantity × price to kopecks, and its total, sum + VAT + sales tax. Beyond the
// largest amount each throws ConversionError naming the service, the quantity and the price.
Money lineSum(const Line &line);
Money lineTotal(const Line &line);

struct Taxes
{
    Money vat, salesTax, total;
};
// The one formula of a line's taxes: VAT on the sum; sales tax on the sum, or on the sum plus
// VAT when `salesTaxOnVat` is 1; each rounded to kopecks.
Money vatOf(Money sum, Money vatPercent);
Money salesTaxOf(Money sum, Money vat, Money salesTaxPercent, int salesTaxOnVat);
// VAT on the sum, sales tax on the sum (or on the sum plus VAT when `salesTaxOnVat` is 1),
// each rounded to kopecks; the total is their exact sum.
Taxes taxesOf(Money sum, Money vatPercent, Money salesTaxPercent, int salesTaxOnVat);

// Days of accommodation between two dates: the difference plus `DayCountAdd`, or 1 when the
// dates are equal.
int accommodationDays(const QDate &arrival, const QDate &departure, const Settings &settings);

// The line the edit window shows when a service is chosen from the price list.
Line lineFromPriceList(const std::vector<TPraisRec> &prices, const QString &name, const QDate &arrival,
                       const QDate &departure, const Settings &settings);

// A new account filled by the automaton: one line per service of the price list that is not
// switched off. `roomPrice` is the room's price when the guest's room is in the room fund.
std::vector<Line> fillNewAccount(const std::vector<TPraisRec> &prices, const QDate &arrival, const QDate &departure,
                                 const std::optional<Money> &roomPrice, const Settings &settings);

// The edit window recomputed after its quantity or price was left.
void recomputeAfterQuantity(Line &line);
// ... after a date was left: the quantity is the days of accommodation between them.
void recomputeAfterDates(Line &line, const Settings &settings);
// ... after the VAT or the sales tax was left: "1" typed there (`compute`) asks for the tax at
// the settings' rate; the total follows.
void recomputeVat(Line &line, bool compute, const Settings &settings);
void recomputeSalesTax(Line &line, bool compute, const Settings &settings);
// A price handed over (the tariff chosen on the tariff screen): the line's sum, VAT and sales
// tax follow it, at the service's rates in the price list, or at the settings' rates for a
// service the list does not have.
void reprice(Line &line, Money price, const std::vector<TPraisRec> &prices, const Settings &settings);
// "с/ч": the first line for the exact stay (days and hours), its VAT at the settings' rate.
Line exactStayLine(Line first, Money stayDays, const Settings &settings);

struct Totals
{
    Money sum, vat, salesTax, total;
};
Totals totalsOf(const std::vector<Line> &lines);
// The same, refused with ConversionError when a column's total goes beyond the largest amount.
Totals checkedTotalsOf(const std::vector<Line> &lines);

// Add or change: a line of the same name is overwritten, else the line is added at the end.
void addOrChange(std::vector<Line> &lines, const Line &line);
// Accommodation lines are never deleted; returns whether a line went.
bool deleteLine(std::vector<Line> &lines, int index);
void zeroPrices(std::vector<Line> &lines);
// One accommodation line with the amounts of every accommodation line; the rest goes.
void accommodationOnly(std::vector<Line> &lines);
// The checked lines folded into one: into the first line when it is the accommodation line
// among them, else into a new line named `name` with the dates and quantity of the first line.
void mergeLines(std::vector<Line> &lines, const std::vector<int> &checked, const QString &name);

// "Общий счет за номер": another resident's lines join the account. A line of the same name
// and quantity takes the other's price, and its sum, VAT and sales tax are the sums of the two
// (each line keeps the rates it was charged at); the total is sum + VAT + sales tax. Lines
// whose VAT no single rate gives (18 % here, 20 % there) are not merged. Other lines are
// added as they are. A row or total beyond the largest amount throws ConversionError and
// leaves the lines as they were.
void joinResidentLines(std::vector<Line> &lines, const std::vector<Line> &other);

// The VAT rate a line was charged at, read from its sum and VAT: the setting's rate when it
// gives that VAT, else the whole percent that does (a service of the list may have its own).
Money appliedVatRate(const Line &line, Money settingsRate);
// The VAT of the lines, one part per rate, in the order the rates first appear.
struct VatPart
{
    Money rate, vat;
};
std::vector<VatPart> vatByRate(const std::vector<Line> &lines, Money settingsRate);

// The money text of the table: two decimals after a comma, right-aligned in 10 characters.
QString moneyCell(Money m);

} // namespace AccountRules
