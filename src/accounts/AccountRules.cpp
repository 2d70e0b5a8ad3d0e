/*
 * Computes the money side of a guest account: line sums, VAT, sales tax, totals, and the
 * operations that fill, edit, merge and join lines. Products are formed in 128-bit integers,
 * rounded to kopecks with halves to even, and checked against the largest amount before they are
 * narrowed; beyond it a ConversionError is thrown. A line is worked out in a fixed order, since
 * each step reads the one before: quantity and price give the sum, the sum gives the VAT, both
 * give the sales tax, and the three give the total. The functions keep no state between calls and
 * work on the lines handed to them.
 */
#include "accounts/AccountRules.h"

#include "core/DayCount.h"
#include "core/Errors.h"
#include "core/Rounding.h"

#include <algorithm>
#include <array>

namespace AccountRules {

namespace {

// Bills.cpp has its own copy of this word. The two must stay equal, or a line would be
// accommodation in the account and a service counted in pieces on the bill.
const QString Accommodation = QStringLiteral("Проживание");

bool isAccommodation(const QString &name)
{
    return name.trimmed() == Accommodation;
}

// Whether one rate gives both lines their VAT. The record keeps no rate, so the rates a
// line's sum and VAT allow are an interval; two lines at 18 % and 20 % have none in common
// and must stay two rows, or the paper could name no rate for the merged one.
bool chargedAtOneRate(const Line &a, const Line &b)
{
    // rate ∈ [(V − 1 kopeck) / S, (V + 1 kopeck) / S], sums made positive. A whole kopeck, not
    // half: a line merged before holds two roundings, so a third resident's line still joins.
    const auto bounds = [](const Line &l) {
        // A negative line has its sum and VAT turned positive together, which leaves the rate the
        // same and lets the comparison below multiply by the sums without reversing the
        // inequality.
        const Int128 sign = l.sum < Money() ? -1 : 1;
        const Int128 sum = sign * l.sum.raw(), vat = sign * l.vat.raw(), kopeck = 100;
        return std::array<Int128, 3>{vat - kopeck, vat + kopeck, sum};
    };
    // A zero sum gives no rate to compare, so such lines match only when neither of them carries
    // VAT.
    if (a.sum.isZero() || b.sum.isZero())
        return a.vat.isZero() && b.vat.isZero();
    const auto [loA, hiA, sA] = bounds(a);
    const auto [loB, hiB, sB] = bounds(b);
    // The two intervals overlap when each begins no later than the other ends; multiplying across
    // by the positive sums avoids a division. For 100,00 with VAT 18,00 the interval is 17,99 to
    // 18,01 %, for 100,00 with 20,00 it is 19,99 to 20,01 %, so they stay apart.
    return loA * sB <= hiB * sA && loB * sA <= hiA * sB;
}

} // namespace

namespace {

// This text only appears in messages, while the check compares with Money::MaxRaw; the two must
// change together.
const QString LimitText = QStringLiteral("999 999 999 999,99");

// Kopecks (in units of 1/10000) within the largest amount, or nothing.
std::optional<Money> withinLimit(Int128 raw)
{
    // The comparison is made in 128 bits, before the cast to qint64 that would wrap a larger
    // value.
    if (raw > Int128(Money::MaxRaw) || raw < -Int128(Money::MaxRaw))
        return std::nullopt;
    return Money::fromRaw(qint64(raw));
}

std::optional<Money> productToKopecks(Money a, Money b, qint64 divisor)
{
    // a·b in units of 1e-8; to kopecks (1e-2) and back to 1e-4. The wide quotient is checked
    // before it is narrowed, so that nothing wraps.
    const Int128 product = Int128(a.raw()) * b.raw();
    // For 2 × 100,00 the raw values 20000 and 1000000 give 2·10^10; divided by 10^6 that is 20000
    // kopecks, and times 100 it is raw 2000000, or 200,00. With divisor 100 the second factor is a
    // percentage: 0,25 at 18 % is 4,5 kopecks, which goes to the even 4.
    return withinLimit(DivRoundHalfEvenWide(product, Int128(Money::Scale) * divisor * 100) * 100);
}

} // namespace

Money roundedProduct(Money a, Money b, qint64 divisor)
{
    if (const auto m = productToKopecks(a, b, divisor))
        return *m;
    throw ConversionError(QStringLiteral("Произведение %1 × %2 больше допустимой суммы (%3)").arg(a.toText(), b.toFixed2(), LimitText));
}

namespace {

// "«Проживание»: количество 2 × цена 100,00", the factors of a line that went beyond the limit.
QString factorsOf(const Line &line)
{
    const QString factors = QStringLiteral("количество %1 × цена %2").arg(line.quantity.toText(), line.price.toFixed2());
    return line.name.trimmed().isEmpty() ? factors : QStringLiteral("«%1»: %2").arg(line.name.trimmed(), factors);
}

// The line's taxes at the rates and its total, each checked.
void taxLine(Line &line, Money vatPercent, Money salesTaxPercent, int salesTaxOnVat)
{
    // The sum must be set before this. The VAT comes first because the sales tax may be charged on
    // it, and the total needs both.
    line.vat = vatOf(line.sum, vatPercent);
    line.salesTax = salesTaxOf(line.sum, line.vat, salesTaxPercent, salesTaxOnVat);
    line.total = lineTotal(line);
}

} // namespace

Money lineSum(const Line &line)
{
    if (const auto m = productToKopecks(line.quantity, line.price, 1))
        return *m;
    throw ConversionError(QStringLiteral("%1 — сумма больше допустимой (%2)").arg(factorsOf(line), LimitText));
}

Money lineTotal(const Line &line)
{
    // The three amounts are added in 128 bits, so the check sees the true total. Nothing is
    // rounded here: a fraction of a kopeck in a tax stays in the total.
    if (const auto m = withinLimit(Int128(line.sum.raw()) + line.vat.raw() + line.salesTax.raw()))
        return *m;
    throw ConversionError(QStringLiteral("%1 — итог с НДС и НСП больше допустимой суммы (%2)").arg(factorsOf(line), LimitText));
}

Money vatOf(Money sum, Money vatPercent)
{
    return roundedProduct(sum, vatPercent, 100);
}

Money salesTaxOf(Money sum, Money vat, Money salesTaxPercent, int salesTaxOnVat)
{
    // The setting works as a factor on the VAT. For a sum of 100,00 with VAT 18,00 and a rate of 5
    // %, the value 1 gives 5,90 and the value 0 gives 5,00.
    return roundedProduct(vat * salesTaxOnVat + sum, salesTaxPercent, 100);
}

Taxes taxesOf(Money sum, Money vatPercent, Money salesTaxPercent, int salesTaxOnVat)
{
    Taxes t;
    t.vat = vatOf(sum, vatPercent);
    t.salesTax = salesTaxOf(sum, t.vat, salesTaxPercent, salesTaxOnVat);
    // This is the same calculation as in taxLine(), but for a bare sum: there is no line to name,
    // so the error quotes the sum and its two taxes.
    const auto total = withinLimit(Int128(sum.raw()) + t.vat.raw() + t.salesTax.raw());
    if (!total)
        throw ConversionError(QStringLiteral("Сумма %1 с НДС %2 и НСП %3 больше допустимой (%4)")
                                  .arg(sum.toFixed2(), t.vat.toFixed2(), t.salesTax.toFixed2(), LimitText));
    t.total = *total;
    return t;
}

int accommodationDays(const QDate &arrival, const QDate &departure, const Settings &settings)
{
    const qint64 diff = arrival.daysTo(departure);
    // With DayCountAdd at 1, a stay from the 1st to the 4th counts 4 days; with 0 it counts 3. The
    // addition does not apply to equal dates. An invalid date also counts as 1, because daysTo()
    // returns 0 for it.
    return diff == 0 ? 1 : int(diff) + settings.DayCountAdd;
}

Line lineFromPriceList(const std::vector<TPraisRec> &prices, const QString &name, const QDate &arrival,
                       const QDate &departure, const Settings &settings)
{
    Line line;
    // An empty price list gives a default line with no name and no amounts.
    if (prices.empty())
        return line;
    // The last item of that name counts; with none, the first item.
    const TPraisRec *item = &prices.front();
    for (const TPraisRec &p : prices)
        if (p.NaimUsl.trimmed() == name.trimmed())
            item = &p;
    line.name = item->NaimUsl;
    // The shifts of the list move only the dates shown; the quantity is counted from the unshifted
    // arrival and departure. DayCountAdd enters for accommodation alone: from the 1st to the 4th
    // with an addition of 1, accommodation gets 4 and another service 3.
    if (item->TipUsl != 1 && departure != arrival) {
        line.from = arrival.addDays(item->SdwigS);
        line.to = departure.addDays(item->SdwigPo);
        line.quantity = Money::fromUnits(isAccommodation(item->NaimUsl) ? accommodationDays(arrival, departure, settings)
                                                                        : arrival.daysTo(departure));
    } else {
        line.from = line.to = arrival;
        line.quantity = Money::fromUnits(1);
    }
    // Prices of the list are kopecks, whatever the file holds, so that the line, the file and
    // the bill agree to the kopeck.
    line.price = item->CenaPr.roundedToKopecks();
    line.sum = lineSum(line);
    taxLine(line, item->NdsProc, item->NspProc, settings.SalesTaxOnVat);
    return line;
}

std::vector<Line> fillNewAccount(const std::vector<TPraisRec> &prices, const QDate &arrival, const QDate &departure,
                                 const std::optional<Money> &roomPrice, const Settings &settings)
{
    std::vector<Line> lines;
    for (const TPraisRec &item : prices) {
        if (item.TipUsl == 0)
            continue;
        Line l;
        l.name = item.NaimUsl;
        // The shifts apply only when the departure is later than the arrival; otherwise the dates
        // are taken as given.
        if (arrival >= departure) {
            l.from = arrival;
            l.to = departure;
        } else {
            l.from = arrival.addDays(item.SdwigS);
            l.to = departure.addDays(item.SdwigPo);
        }
        // This comes after the dates are set, because a service of this type is charged once and
        // its end date is replaced by its start date, shifted or not.
        if (item.TipUsl == 1) {
            l.quantity = Money::fromUnits(1);
            l.to = l.from;
        } else {
            l.quantity = Money::fromUnits(accommodationDays(arrival, departure, settings));
        }
        // The room's price replaces the list price for accommodation only, and whichever is chosen
        // is rounded, so the sum is built on a price in whole kopecks.
        l.price = (isAccommodation(item.NaimUsl) && roomPrice ? *roomPrice : item.CenaPr).roundedToKopecks();
        l.sum = lineSum(l);
        taxLine(l, item.NdsProc, item.NspProc, settings.SalesTaxOnVat);
        lines.push_back(l);
    }
    // Called for its exception, not its result: each line may be within the limit while a column
    // of them is not.
    checkedTotalsOf(lines);
    return lines;
}

// The VAT and the sales tax stay as they were, so a tax typed by hand survives a change of
// quantity. The total is rounded here because lineTotal() itself does not round.
void recomputeAfterQuantity(Line &line)
{
    line.sum = lineSum(line);
    line.total = lineTotal(line).roundedToKopecks();
}

void recomputeAfterDates(Line &line, const Settings &settings)
{
    // Only the quantity and the total are written. The sum still belongs to the earlier quantity
    // until recomputeAfterQuantity() is called.
    line.quantity = Money::fromUnits(accommodationDays(line.from, line.to, settings));
    line.total = lineTotal(line);
}

// The sales tax is not touched. Where it is charged on the VAT as well, recomputeSalesTax() has to
// come after this to pick up the new VAT.
void recomputeVat(Line &line, bool compute, const Settings &settings)
{
    if (compute)
        line.vat = vatOf(line.sum, settings.VatRate);
    line.total = lineTotal(line).roundedToKopecks();
}

void recomputeSalesTax(Line &line, bool compute, const Settings &settings)
{
    if (compute)
        line.salesTax = salesTaxOf(line.sum, line.vat, settings.SalesTaxRate, settings.SalesTaxOnVat);
    line.total = lineTotal(line).roundedToKopecks();
}

void reprice(Line &line, Money price, const std::vector<TPraisRec> &prices, const Settings &settings)
{
    // The settings' rates are the starting values and remain in force when no item of the list has
    // the line's name.
    Money vatPercent = settings.VatRate, salesTaxPercent = settings.SalesTaxRate;
    // The service's own rates where the price list has it (the last item of the name, as
    // choosing it in the edit window finds it).
    for (const TPraisRec &p : prices)
        if (p.NaimUsl.trimmed() == line.name.trimmed()) {
            vatPercent = p.NdsProc;
            salesTaxPercent = p.NspProc;
        }
    line.price = price.roundedToKopecks();
    line.sum = lineSum(line);
    taxLine(line, vatPercent, salesTaxPercent, settings.SalesTaxOnVat);
}

Line exactStayLine(Line l, Money stayDays, const Settings &settings)
{
    l.quantity = stayDays;
    // The sum has to be renewed before the VAT, which is taken from it. With a VAT rate of zero in
    // the settings the line keeps the VAT it came with, and the sales tax is kept in either case.
    recomputeAfterQuantity(l);
    recomputeVat(l, settings.VatRate > Money(), settings);
    return l;
}

Totals totalsOf(const std::vector<Line> &lines)
{
    Totals t;
    for (const Line &l : lines) {
        t.sum += l.sum;
        t.vat += l.vat;
        t.salesTax += l.salesTax;
        t.total += l.total;
    }
    return t;
}

Totals checkedTotalsOf(const std::vector<Line> &lines)
{
    // The columns are added in 128 bits first, so totalsOf() runs with Money's own addition only
    // once the four results are known to fit.
    Int128 sum = 0, vat = 0, salesTax = 0, total = 0;
    for (const Line &l : lines) {
        sum += l.sum.raw();
        vat += l.vat.raw();
        salesTax += l.salesTax.raw();
        total += l.total.raw();
    }
    for (Int128 raw : {sum, vat, salesTax, total})
        if (!withinLimit(raw))
            throw ConversionError(QStringLiteral("Итог счета больше допустимой суммы (%1)").arg(LimitText));
    return totalsOf(lines);
}

void addOrChange(std::vector<Line> &lines, const Line &line)
{
    for (Line &l : lines)
        if (l.name.trimmed() == line.name.trimmed()) {
            // The name already in the account is kept as it is spelled there, since the match
            // ignores spaces at its ends; it must be copied before the whole line is overwritten.
            const QString name = l.name;
            l = line;
            l.name = name;
            return;
        }
    lines.push_back(line);
}

bool deleteLine(std::vector<Line> &lines, int index)
{
    // The index is checked before the name is read, and the order of these conditions guarantees
    // it.
    if (index < 0 || index >= int(lines.size()) || isAccommodation(lines[size_t(index)].name))
        return false;
    lines.erase(lines.begin() + index);
    return true;
}

void zeroPrices(std::vector<Line> &lines)
{
    // The name, the dates and the quantity remain.
    for (Line &l : lines)
        l.price = l.sum = l.vat = l.salesTax = l.total = Money();
}

void accommodationOnly(std::vector<Line> &lines)
{
    if (lines.empty())
        return;
    // The first line is kept whatever its name is; only the later lines are tested for
    // accommodation.
    Line first = lines.front();
    for (size_t i = 1; i < lines.size(); ++i)
        if (isAccommodation(lines[i].name)) {
            first.sum += lines[i].sum;
            first.vat += lines[i].vat;
            first.salesTax += lines[i].salesTax;
            first.total += lines[i].total;
        }
    // The price is worked back from the joint sum: 200,00 and 300,00 over a quantity of 2 give
    // 250,00. It is rounded to kopecks, so quantity × price may miss the sum slightly, as 100,00
    // over 3 gives 33,33. A zero quantity leaves the old price.
    if (!first.quantity.isZero())
        first.price = Money::fromRaw(DivRoundHalfEven(Int128(first.sum.raw()) * Money::Scale, Int128(first.quantity.raw()) * 100) * 100);
    lines = {first};
}

void mergeLines(std::vector<Line> &lines, const std::vector<int> &checked, const QString &name)
{
    if (lines.size() <= 1 || checked.empty())
        return;
    // The amounts are gathered before any line is erased, while the checked indexes still point at
    // their lines. Each index must occur once in the list: a repeated one would be added twice and
    // erased twice.
    Totals merged;
    bool firstIsAccommodationAndChecked = false;
    for (int i : checked) {
        if (i < 0 || i >= int(lines.size()))
            continue;
        const Line &l = lines[size_t(i)];
        merged.sum += l.sum;
        merged.vat += l.vat;
        merged.salesTax += l.salesTax;
        merged.total += l.total;
        if (i == 0 && isAccommodation(l.name))
            firstIsAccommodationAndChecked = true;
    }
    // A copy, because the first line may itself be erased below while its dates and quantity are
    // still needed.
    const Line pattern = lines.front();
    std::vector<int> order = checked;
    // Erasing goes from the highest index down, so the lower ones still to come keep their places.
    std::sort(order.rbegin(), order.rend());
    for (int i : order)
        if (i >= 0 && i < int(lines.size()) && !(i == 0 && firstIsAccommodationAndChecked))
            lines.erase(lines.begin() + i);
    // The pointer is set only after the erasing and the push_back, both of which can move the
    // elements of the vector.
    Line *receiver = nullptr;
    if (firstIsAccommodationAndChecked) {
        receiver = &lines.front();
    } else {
        Line fresh;
        fresh.name = name;
        fresh.from = pattern.from;
        fresh.to = pattern.to;
        fresh.quantity = pattern.quantity;
        lines.push_back(fresh);
        receiver = &lines.back();
    }
    // The amounts are assigned, not added: a checked first line has already put its own share into
    // them.
    receiver->sum = merged.sum;
    if (!receiver->quantity.isZero())
        receiver->price = Money::fromRaw(DivRoundHalfEven(Int128(merged.sum.raw()) * Money::Scale, Int128(receiver->quantity.raw()) * 100) * 100);
    receiver->vat = merged.vat;
    receiver->salesTax = merged.salesTax;
    receiver->total = merged.total;
}

void joinResidentLines(std::vector<Line> &lines, const std::vector<Line> &other)
{
    // Joined on a copy: a sum beyond the largest amount leaves the account as it was.
    std::vector<Line> joined = lines;
    for (const Line &l : other) {
        // The search covers lines appended earlier in this loop too, so two matching lines of the
        // other resident can also join each other.
        auto row = std::find_if(joined.begin(), joined.end(), [&](const Line &x) {
            return x.name.trimmed() == l.name.trimmed() && x.quantity == l.quantity && chargedAtOneRate(x, l);
        });
        if (row == joined.end()) {
            joined.push_back(l);
            continue;
        }
        const auto add = [&](Money a, Money b) {
            if (const auto m = withinLimit(Int128(a.raw()) + b.raw()))
                return *m;
            throw ConversionError(QStringLiteral("%1 — общий счет больше допустимой суммы (%2)").arg(factorsOf(*row), LimitText));
        };
        // Prices may be added because the quantities are equal: 2 × 100,00 and 2 × 150,00 become 2
        // × 250,00. The total is then formed anew from the three joined amounts.
        row->price = add(row->price, l.price);
        row->sum = add(row->sum, l.sum);
        row->vat = add(row->vat, l.vat);
        row->salesTax = add(row->salesTax, l.salesTax);
        row->total = lineTotal(*row);
    }
    checkedTotalsOf(joined);
    lines = std::move(joined);
}

Money appliedVatRate(const Line &line, Money settingsRate)
{
    if (line.vat.isZero())
        return Money();
    // A zero sum carries no information about the rate, so the setting's rate stands for it.
    if (line.sum.isZero() || roundedProduct(line.sum, settingsRate, 100) == line.vat)
        return settingsRate;
    // On small amounts several rates give the same VAT, and the order decides. A VAT of 0,02 on
    // 0,10 fits both 20 and 18 %, and 20 is returned unless the settings' rate already fitted.
    for (int rate : {20, 18, 10, 22, 12, 5, 7, 0})
        if (roundedProduct(line.sum, Money::fromUnits(rate), 100) == line.vat)
            return Money::fromUnits(rate);
    for (int rate = 1; rate <= 100; ++rate)
        if (roundedProduct(line.sum, Money::fromUnits(rate), 100) == line.vat)
            return Money::fromUnits(rate);
    // A VAT typed by hand: the nearest whole percent says what it is.
    return Money::fromUnits(qRound64(line.vat.toDouble() * 100 / line.sum.toDouble()));
}

std::vector<VatPart> vatByRate(const std::vector<Line> &lines, Money settingsRate)
{
    std::vector<VatPart> parts;
    for (const Line &l : lines) {
        // Lines without VAT make no part, so a rate of zero does not appear for them.
        if (l.vat.isZero())
            continue;
        const Money rate = appliedVatRate(l, settingsRate);
        auto part = std::find_if(parts.begin(), parts.end(), [&](const VatPart &p) { return p.rate == rate; });
        if (part == parts.end())
            parts.push_back({rate, l.vat});
        else
            part->vat += l.vat;
    }
    return parts;
}

QString moneyCell(Money m)
{
    // Longer texts are not cut: rightJustified() only pads, so 1234,50 gets three leading spaces
    // and a text of 12 characters stays whole.
    return m.toFixed2().rightJustified(10);
}

} // namespace AccountRules
