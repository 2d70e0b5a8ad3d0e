#include "accounts/AccountRules.h"

#include "core/DayCount.h"
#include "core/Rounding.h"

#include <algorithm>
#include <array>

namespace AccountRules {

namespace {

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
        const Int128 sign = l.sum < Money() ? -1 : 1;
        const Int128 sum = sign * l.sum.raw(), vat = sign * l.vat.raw(), kopeck = 100;
        return std::array<Int128, 3>{vat - kopeck, vat + kopeck, sum};
    };
    if (a.sum.isZero() || b.sum.isZero())
        return a.vat.isZero() && b.vat.isZero();
    const auto [loA, hiA, sA] = bounds(a);
    const auto [loB, hiB, sB] = bounds(b);
    return loA * sB <= hiB * sA && loB * sA <= hiA * sB;
}

} // namespace

Money roundedProduct(Money a, Money b, qint64 divisor)
{
    // a·b in units of 1e-8; to kopecks (1e-2) and back to 1e-4.
    const Int128 product = Int128(a.raw()) * b.raw();
    return Money::fromRaw(DivRoundHalfEven(product, Int128(Money::Scale) * divisor * 100) * 100);
}

Money vatOf(Money sum, Money vatPercent)
{
    return roundedProduct(sum, vatPercent, 100);
}

Money salesTaxOf(Money sum, Money vat, Money salesTaxPercent, int salesTaxOnVat)
{
    return roundedProduct(vat * salesTaxOnVat + sum, salesTaxPercent, 100);
}

Taxes taxesOf(Money sum, Money vatPercent, Money salesTaxPercent, int salesTaxOnVat)
{
    Taxes t;
    t.vat = vatOf(sum, vatPercent);
    t.salesTax = salesTaxOf(sum, t.vat, salesTaxPercent, salesTaxOnVat);
    t.total = sum + t.vat + t.salesTax;
    return t;
}

int accommodationDays(const QDate &arrival, const QDate &departure, const Settings &settings)
{
    const qint64 diff = arrival.daysTo(departure);
    return diff == 0 ? 1 : int(diff) + settings.DayCountAdd;
}

Line lineFromPriceList(const std::vector<TPraisRec> &prices, const QString &name, const QDate &arrival,
                       const QDate &departure, const Settings &settings)
{
    Line line;
    if (prices.empty())
        return line;
    // The last item of that name counts; with none, the first item.
    const TPraisRec *item = &prices.front();
    for (const TPraisRec &p : prices)
        if (p.NaimUsl.trimmed() == name.trimmed())
            item = &p;
    line.name = item->NaimUsl;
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
    line.sum = roundedProduct(line.quantity, line.price, 1);
    const Taxes t = taxesOf(line.sum, item->NdsProc, item->NspProc, settings.SalesTaxOnVat);
    line.vat = t.vat;
    line.salesTax = t.salesTax;
    line.total = t.total;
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
        if (arrival >= departure) {
            l.from = arrival;
            l.to = departure;
        } else {
            l.from = arrival.addDays(item.SdwigS);
            l.to = departure.addDays(item.SdwigPo);
        }
        if (item.TipUsl == 1) {
            l.quantity = Money::fromUnits(1);
            l.to = l.from;
        } else {
            l.quantity = Money::fromUnits(accommodationDays(arrival, departure, settings));
        }
        l.price = (isAccommodation(item.NaimUsl) && roomPrice ? *roomPrice : item.CenaPr).roundedToKopecks();
        l.sum = roundedProduct(l.quantity, l.price, 1);
        const Taxes t = taxesOf(l.sum, item.NdsProc, item.NspProc, settings.SalesTaxOnVat);
        l.vat = t.vat;
        l.salesTax = t.salesTax;
        l.total = t.total;
        lines.push_back(l);
    }
    return lines;
}

void recomputeAfterQuantity(Line &line)
{
    line.sum = roundedProduct(line.quantity, line.price, 1);
    line.total = (line.sum + line.vat + line.salesTax).roundedToKopecks();
}

void recomputeAfterDates(Line &line, const Settings &settings)
{
    line.quantity = Money::fromUnits(accommodationDays(line.from, line.to, settings));
    line.total = line.sum + line.vat + line.salesTax;
}

void recomputeVat(Line &line, bool compute, const Settings &settings)
{
    if (compute)
        line.vat = vatOf(line.sum, settings.VatRate);
    line.total = (line.sum + line.vat + line.salesTax).roundedToKopecks();
}

void recomputeSalesTax(Line &line, bool compute, const Settings &settings)
{
    if (compute)
        line.salesTax = salesTaxOf(line.sum, line.vat, settings.SalesTaxRate, settings.SalesTaxOnVat);
    line.total = (line.sum + line.vat + line.salesTax).roundedToKopecks();
}

Line exactStayLine(Line l, Money stayDays, const Settings &settings)
{
    l.quantity = stayDays;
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

void addOrChange(std::vector<Line> &lines, const Line &line)
{
    for (Line &l : lines)
        if (l.name.trimmed() == line.name.trimmed()) {
            const QString name = l.name;
            l = line;
            l.name = name;
            return;
        }
    lines.push_back(line);
}

bool deleteLine(std::vector<Line> &lines, int index)
{
    if (index < 0 || index >= int(lines.size()) || isAccommodation(lines[size_t(index)].name))
        return false;
    lines.erase(lines.begin() + index);
    return true;
}

void zeroPrices(std::vector<Line> &lines)
{
    for (Line &l : lines)
        l.price = l.sum = l.vat = l.salesTax = l.total = Money();
}

void accommodationOnly(std::vector<Line> &lines)
{
    if (lines.empty())
        return;
    Line first = lines.front();
    for (size_t i = 1; i < lines.size(); ++i)
        if (isAccommodation(lines[i].name)) {
            first.sum += lines[i].sum;
            first.vat += lines[i].vat;
            first.salesTax += lines[i].salesTax;
            first.total += lines[i].total;
        }
    if (!first.quantity.isZero())
        first.price = Money::fromRaw(DivRoundHalfEven(Int128(first.sum.raw()) * Money::Scale, Int128(first.quantity.raw()) * 100) * 100);
    lines = {first};
}

void mergeLines(std::vector<Line> &lines, const std::vector<int> &checked, const QString &name)
{
    if (lines.size() <= 1 || checked.empty())
        return;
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
    const Line pattern = lines.front();
    std::vector<int> order = checked;
    std::sort(order.rbegin(), order.rend());
    for (int i : order)
        if (i >= 0 && i < int(lines.size()) && !(i == 0 && firstIsAccommodationAndChecked))
            lines.erase(lines.begin() + i);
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
    receiver->sum = merged.sum;
    if (!receiver->quantity.isZero())
        receiver->price = Money::fromRaw(DivRoundHalfEven(Int128(merged.sum.raw()) * Money::Scale, Int128(receiver->quantity.raw()) * 100) * 100);
    receiver->vat = merged.vat;
    receiver->salesTax = merged.salesTax;
    receiver->total = merged.total;
}

void joinResidentLines(std::vector<Line> &lines, const std::vector<Line> &other)
{
    for (const Line &l : other) {
        auto row = std::find_if(lines.begin(), lines.end(), [&](const Line &x) {
            return x.name.trimmed() == l.name.trimmed() && x.quantity == l.quantity && chargedAtOneRate(x, l);
        });
        if (row == lines.end()) {
            lines.push_back(l);
            continue;
        }
        row->price += l.price;
        row->sum += l.sum;
        row->vat += l.vat;
        row->salesTax += l.salesTax;
        row->total = row->sum + row->vat + row->salesTax;
    }
}

Money appliedVatRate(const Line &line, Money settingsRate)
{
    if (line.vat.isZero())
        return Money();
    if (line.sum.isZero() || roundedProduct(line.sum, settingsRate, 100) == line.vat)
        return settingsRate;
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
    return m.toFixed2().rightJustified(10);
}

} // namespace AccountRules
