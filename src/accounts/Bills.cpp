/*
 * Fills the data of the hotel's printed papers: bills, invoice, act, account statement and
 * receipts. Each paper has a write function, which opens a named report, puts in texts of the form
 * name:value, ends the table rows with RepRowEnd() and closes the report, and a print function,
 * which calls it with today's date and then prints the report of the same name. The tax rows share
 * one path: the rates known for a service are listed in order of preference, the first that
 * explains the charged tax is taken, and the amounts are grouped by rate. The names before the
 * colon and the report names are the contract with the report side and must not drift apart.
 */
#include "accounts/Bills.h"

#include "core/Conversions.h"
#include "core/Session.h"
#include "core/TypedFile.h"
#include "documents/ReportData.h"

#include <QRegularExpression>
#include <algorithm>

namespace Bills {

namespace {

// Compared with trimmed line names. It decides whether a row is counted in «к/с» and whether its
// period shows the hours.
const QString Accommodation = QStringLiteral("Проживание");

QString key(const char16_t *name, const QString &value)
{
    // The name is read up to its terminating zero, so it has to be a plain u"..." literal.
    return QString::fromUtf16(name) + QLatin1Char(':') + value;
}

bool isAccommodation(const AccountRules::Line &line)
{
    return line.name.trimmed() == Accommodation;
}

QString shortDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yy"));
}

QString percent(Money rate)
{
    return percentText(rate);
}

// The rates a service was charged at: its own in the price list first, then the other
// rates of the list, then the settings' rate; each once.
std::vector<Money> ratesInUse(const PriceTable &prices, const QString &service, Money settingsRate,
                              QString PriceEntry::*column)
{
    std::vector<Money> rates;
    // A rate already listed keeps its first place, which matters because the callers try the rates
    // in this order.
    const auto add = [&](Money rate) {
        if (std::find(rates.begin(), rates.end(), rate) == rates.end())
            rates.push_back(rate);
    };
    // The member pointer selects the VAT or the sales tax column of an entry. A text that does not
    // parse as an amount gives nothing, and that entry adds no rate.
    const auto rateOf = [&](const PriceEntry &e) { return Money::tryParse(e.*column); };
    const QString name = service.trimmed();
    // The service's own entries go first, so that its own rate wins where several would fit. A
    // line with a blank name skips this pass, or it would claim the rates of unnamed entries.
    for (const PriceEntry &e : prices.entries)
        if (!name.isEmpty() && e.name.trimmed() == name)
            if (const auto rate = rateOf(e))
                add(*rate);
    for (const PriceEntry &e : prices.entries)
        if (const auto rate = rateOf(e))
            add(*rate);
    // Added last and without a condition, so the list is never empty.
    add(settingsRate);
    return rates;
}

// The first of the rates that gives `tax` on `base` to the kopeck.
std::optional<Money> fittingRate(Money base, Money tax, const std::vector<Money> &rates)
{
    // A rate fits only when the rounded tax equals the charged one exactly. The zero rate is
    // passed over, since the callers come here with a tax that is not zero.
    for (Money rate : rates)
        if (!rate.isZero() && AccountRules::roundedProduct(base, rate, 100) == tax)
            return rate;
    return std::nullopt;
}

void addPart(std::vector<TaxPart> &parts, Money rate, Money amount)
{
    if (amount.isZero())
        return;
    // Amounts of one rate are added with their signs, so a negative line reduces the part of its
    // rate. The parts keep the order in which their rates first appear.
    auto part = std::find_if(parts.begin(), parts.end(), [&](const TaxPart &p) { return p.rate == rate; });
    if (part == parts.end())
        parts.push_back({rate, amount});
    else
        part->amount += amount;
}

QString initials(const TAnketa &card)
{
    return ShortFio(card.Fam, card.Nam, card.Otec);
}

// The unit a row is counted in: accommodation in «к/с» (койко-сутки, place-nights), as
// form 3-Г counts it, every other service in pieces.
QString unitOf(const QString &service)
{
    return service.trimmed() == Accommodation ? QStringLiteral("к/с") : QStringLiteral("шт.");
}

// «Гр. ___ (Ф.И.О., страна)»: the guest and his country.
QString guestAndCountry(const QString &guest, const QString &country)
{
    const QString c = country.trimmed();
    return c.isEmpty() ? guest : guest + QStringLiteral(", ") + c;
}

// A date with its hour, as the bill's «Заезд (дата, часы)» wants it.
QString dateAndHour(const QString &date, const QString &time)
{
    return time.trimmed().isEmpty() ? date.trimmed() : date.trimmed() + QLatin1Char(' ') + time.trimmed();
}

// The street as the hotel or the agent typed it may name its kind already ("ул. Приморская",
// "Береговая ул.", "пр. Мира"); the address then gets no second "ул.".
bool namesStreetKind(const QString &street)
{
    // The word has to stand alone, between the start or a space and a dot, a space or the end. So
    // «ул. Приморская» names its kind, while «Шоссейная» does not match through its first letter.
    // The pattern is static, so it is built once.
    static const QRegularExpression kind(
        QStringLiteral("(^|\\s)(ул|улица|пр|пр-т|просп|проспект|пер|переулок|б-р|бульвар|ш|шоссе|пл|площадь|наб|"
                       "набережная|проезд|мкр|микрорайон|туп|тупик|аллея|тракт)(\\.|\\s|$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return kind.match(street.trimmed()).hasMatch();
}

// The non-empty parts, comma-separated.
QString joinedParts(const QStringList &parts)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            kept += p.trimmed();
    return kept.join(QStringLiteral(", "));
}

// One part of an address: its label and value, or nothing when the value is empty.
QString addressPart(const QString &label, const QString &value)
{
    // The label carries its own separator in front, so parts can simply be strung together and an
    // empty one leaves no stray space or comma.
    const QString v = value.trimmed();
    return v.isEmpty() ? QString() : label + v;
}

QString streetPart(const QString &street)
{
    // A street that names its kind gets just a space before it: «ул. Приморская» stays as typed,
    // while «Приморская» becomes «ул.Приморская». An empty street gives nothing on either path.
    return namesStreetKind(street) ? addressPart(QStringLiteral(" "), street) : addressPart(QStringLiteral(" ул."), street);
}

// The head of the bill: the hotel, the bill's number and dates, the guest and the room.
void billHead(ReportDataFile &r, const Session &s, const TAnketa &card, const RoomInfo &room,
              const EditWindow &window, const QDate &today)
{
    r.RepValue(key(u"wladelec", s.settings.HotelName));
    r.RepValue(key(u"nscheta", QString::number(card.Kart)));
    r.RepValue(key(u"nadata", DateText(window.from)));
    r.RepValue(key(u"dataza", DateText(today)));
    r.RepValue(key(u"fioinic", initials(card)));
    r.RepValue(key(u"gr", guestAndCountry(initials(card), card.Gragdan)));
    r.RepValue(key(u"kor", RoomPart(card.Kor, card.Kv, QStringLiteral("Kor"))));
    r.RepValue(key(u"etag", room.floor));
    r.RepValue(key(u"nomer", RoomPart(card.Kor, card.Kv, QStringLiteral("Kv")).left(5)));
    r.RepValue(key(u"tipnom", roomTypeOf(room)));
    // d1 and d2 are the period of the edit window, while zaezd and wyezd below come from the
    // guest's card with their hours. The two periods may differ.
    r.RepValue(key(u"d1", DateText(window.from)));
    r.RepValue(key(u"d2", DateText(window.to)));
    r.RepValue(key(u"gorod", s.settings.HotelTown.trimmed()));
    r.RepValue(key(u"zaezd", dateAndHour(card.D1, card.T1)));
    r.RepValue(key(u"wyezd", dateAndHour(card.D2, card.T2)));
}

// The tax rows, the total row without a number and the total in words.
// One tax row per rate the lines were charged at: a 20 % service is not printed as 18 %.
void billFoot(ReportDataFile &r, const Session &s, int number, const TaxParts &taxes, Money total,
              const QString &totalName = QStringLiteral("Всего"))
{
    // The numbering goes on from the last service row. After two services, VAT at two rates takes
    // rows 3 and 4 and a sales tax row 5. The number is a copy, so the caller's counter does not
    // move.
    const auto taxRows = [&](const std::vector<TaxPart> &parts, const QString &name) {
        for (const TaxPart &part : parts) {
            // Parts that are zero or negative after grouping get no row and use up no number.
            if (part.amount <= Money())
                continue;
            r.RepCell(key(u"np", QString::number(++number)));
            r.RepCell(QStringLiteral("naimen:") + name + percent(part.rate));
            r.RepCell(key(u"stoim", moneyEquals(part.amount)));
            r.RepRowEnd();
        }
    };
    taxRows(taxes.vat, QStringLiteral("НДС "));
    taxRows(taxes.salesTax, QStringLiteral("НсП "));
    // The total is printed as the caller hands it over and is not added up from the rows, so it
    // must already include the taxes listed above it.
    r.RepCell(QStringLiteral("naimen:") + totalName);
    r.RepCell(key(u"stoim", moneyEquals(total)));
    r.RepRowEnd();
    r.RepValue(key(u"wsegopropis", AmountInWords(total, s.settings)));
    r.RepRowEnd();
}

QString periodName(const AccountRules::Line &line)
{
    return line.name.trimmed() + QStringLiteral(" с ") + DateText(line.from) + QStringLiteral(" по ") + DateText(line.to);
}

QString agentPerson(const TFirmaRec &a)
{
    return a.FamOL.trimmed() + QLatin1Char(' ') + a.NameOtecOl.trimmed();
}

QString agentAddress(const TFirmaRec &a)
{
    // The further parts follow after a dash, and empty ones are left out: 12, 3 and 45 give
    // 12-3-45, and without the middle one 12-45.
    QString house = a.Dom.trimmed();
    for (const QString &part : {a.Korpus.trimmed(), a.Kvartira.trimmed()})
        if (!part.isEmpty())
            house += QLatin1Char('-') + part;
    // The outer trim removes the leading space of the street label when the town is empty.
    return (a.GorodF.trimmed() + streetPart(a.Ulica) + addressPart(QStringLiteral(" д."), house)
            + addressPart(QStringLiteral(", т."), a.Telefonf))
        .trimmed();
}

QString hotelAddress(const Settings &st)
{
    return (st.HotelTown.trimmed() + streetPart(st.HotelStreet) + addressPart(QStringLiteral(" д/к."), st.HotelHouse)
            + addressPart(QStringLiteral(" кв."), st.HotelFlat) + addressPart(QStringLiteral(" тел."), st.HotelPhone))
        .trimmed();
}

QString fullName(const TAnketa &card)
{
    // A missing name in the middle leaves two spaces after the join; simplified() reduces them to
    // one.
    return QStringList{card.Fam.trimmed(), card.Nam.trimmed(), card.Otec.trimmed()}.join(QLatin1Char(' ')).simplified();
}

// The guest's permanent address as the card holds it: country, region, town, street, house.
QString guestAddress(const TAnketa &card)
{
    // The street and the house form one part, so no comma comes between them; the trim drops the
    // space the label brings along.
    return joinedParts({card.OtkGos.trimmed(), card.OtkObl.trimmed(), card.OtkNP.trimmed(),
                        (streetPart(card.OtkUl) + addressPart(QStringLiteral(" д."), card.OtkDKK)).trimmed()});
}

QString innKpp(const QString &inn, const QString &kpp)
{
    const QString i = inn.trimmed(), k = kpp.trimmed();
    // A КПП is printed only next to an ИНН, never on its own.
    if (i.isEmpty())
        return QString();
    return QStringLiteral("ИНН ") + i + (k.isEmpty() ? QString() : QStringLiteral(", КПП ") + k);
}

// The buyer on the invoice is the agent firm: its full name, else its short one.
QString agentFirmName(const TFirmaRec &a)
{
    // The second trim matters when only one of the two halves is filled; when both are empty the
    // result is empty and the short name is used.
    const QString full = (a.Poln1.trimmed() + QLatin1Char(' ') + a.Poln2.trimmed()).trimmed();
    return full.isEmpty() ? a.Naim.trimmed() : full;
}

// «В том числе НДС 18%: 606=87» under the act's total, one part per rate as on the bill, or
// «Без налога (НДС)».
QString taxLine(const TaxParts &taxes)
{
    QStringList parts;
    for (const TaxPart &p : taxes.vat)
        if (p.amount > Money())
            parts += QStringLiteral("НДС ") + percent(p.rate) + QStringLiteral(": ") + moneyEquals(p.amount);
    // The wording «Без налога (НДС)» speaks of VAT alone, so sales tax parts may still follow it.
    QString line = parts.isEmpty() ? QStringLiteral("Без налога (НДС)") : QStringLiteral("В том числе ") + parts.join(QStringLiteral(", "));
    for (const TaxPart &p : taxes.salesTax)
        if (p.amount > Money())
            line += QStringLiteral(", НсП ") + percent(p.rate) + QStringLiteral(": ") + moneyEquals(p.amount);
    return line;
}

} // namespace

QString roomTypeOf(const RoomInfo &room)
{
    return room.plannedPlaces + QStringLiteral("-местный ") + room.roomClass;
}

RoomInfo roomInfoOf(const TNomerRec &room)
{
    return {room.Etag.trimmed(), QString::number(room.PlanMest), room.Klas.trimmed()};
}

RoomInfo roomInfoOf(const std::optional<TNomerRec> &room)
{
    // Without a room record the fields are empty texts, so the writers can go on without a test of
    // their own.
    return room ? roomInfoOf(*room) : RoomInfo{};
}

QString moneyEquals(Money m)
{
    return MoneyEqualsForm(m.toFixed2());
}

QString moneyGrouped(Money m)
{
    const QString fixed = m.toFixed2();
    // The sign is set aside before the digits are grouped. Otherwise it would count as a digit,
    // and -123,00 would get a space after the minus.
    const bool negative = fixed.startsWith(QLatin1Char('-'));
    const qsizetype comma = fixed.indexOf(QLatin1Char(','));
    const QString whole = fixed.mid(negative ? 1 : 0, comma - (negative ? 1 : 0));
    QString grouped;
    // A space goes in wherever the number of digits still to come is a multiple of three. For
    // 1234567,89 that is before the 2nd and the 5th digit, which gives 1 234 567,89.
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A no-break space: the amount never wraps inside its cell.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += QChar(0x00A0);
        grouped += whole.at(i);
    }
    return (negative ? QStringLiteral("-") : QString()) + grouped + fixed.mid(comma);
}

QString percentText(Money rate)
{
    return rate.toText() + QLatin1Char('%');
}

std::vector<Money> vatRatesInUse(const PriceTable &prices, const Settings &settings, const QString &service)
{
    // The order of the list depends on the service, so it is built anew for each line and cannot
    // be shared between lines of different names.
    return ratesInUse(prices, service, settings.VatRate, &PriceEntry::vat);
}

std::vector<Money> salesTaxRatesInUse(const PriceTable &prices, const Settings &settings, const QString &service)
{
    return ratesInUse(prices, service, settings.SalesTaxRate, &PriceEntry::salesTax);
}

Money vatRateOf(const AccountRules::Line &row, const std::vector<Money> &rates)
{
    if (row.vat.isZero())
        return Money();
    // The known rates are tried before any guess. If none explains the VAT, appliedVatRate() looks
    // for a whole percent, with the first rate of the list as its preferred one; that rate is also
    // the answer for a line with VAT but no sum.
    if (const auto rate = fittingRate(row.sum, row.vat, rates))
        return *rate;
    return AccountRules::appliedVatRate(row, rates.empty() ? Money() : rates.front());
}

Money salesTaxRateOf(const AccountRules::Line &row, const std::vector<Money> &rates, int salesTaxOnVat)
{
    if (row.salesTax.isZero())
        return Money();
    // The base must be formed as in AccountRules::salesTaxOf(), or the rate would not be found.
    // With a sum of 100,00, VAT of 18,00 and the setting at 1 it is 118,00, and a tax of 5,90 then
    // fits 5 %.
    const Money base = row.sum + row.vat * salesTaxOnVat;
    if (const auto rate = fittingRate(base, row.salesTax, rates))
        return *rate;
    // The search in appliedVatRate() reads only the sum and the VAT, so the sales tax is handed to
    // it as the VAT of a stand-alone line with this base.
    AccountRules::Line asVat;
    asVat.sum = base;
    asVat.vat = row.salesTax;
    return AccountRules::appliedVatRate(asVat, rates.empty() ? Money() : rates.front());
}

TaxParts taxPartsOf(const std::vector<AccountRules::Line> &rows, const PriceTable &prices, const Settings &settings)
{
    TaxParts parts;
    for (const AccountRules::Line &row : rows) {
        // Two lines with VAT 18,00 and 36,00 at 18 % and one with 20,00 at 20 % give two parts,
        // 54,00 and 20,00. The whole amounts are distributed, so the parts add up to the VAT of
        // the rows.
        if (!row.vat.isZero())
            addPart(parts.vat, vatRateOf(row, vatRatesInUse(prices, settings, row.name)), row.vat);
        if (!row.salesTax.isZero())
            addPart(parts.salesTax, salesTaxRateOf(row, salesTaxRatesInUse(prices, settings, row.name), settings.SalesTaxOnVat),
                    row.salesTax);
    }
    return parts;
}

std::optional<TFirmaRec> agentNamed(RecordFile &agentFile, const QString &name)
{
    const QString wanted = name.trimmed();
    // The first record whose name matches exactly, apart from spaces at the ends, is taken. With
    // none, the invoice and the act are made out to the guest himself.
    for (const TFirmaRec &a : readAllRecords<TFirmaRec>(agentFile))
        if (a.Naim.trimmed() == wanted)
            return a;
    return std::nullopt;
}

void writeBill(ReportDataFile &r, const Session &s, const TAnketa &card, const RoomInfo &room,
               const std::vector<AccountRules::Line> &lines, const EditWindow &window, const QDate &today)
{
    // Totals are taken over the whole list, once for both copies.
    const AccountRules::Totals totals = AccountRules::totalsOf(lines);
    r.OpenReportData(QStringLiteral("SChek"));
    // Both copies go into one report, and each has its own head, rows and foot.
    for (int copy = 0; copy < 2; ++copy) {
        billHead(r, s, card, room, window, today);
        int number = 0;
        for (const AccountRules::Line &line : lines) {
            // A line without a sum gets no row and no number, so the numbering has no gaps. It
            // still counts in the totals and in the tax rows, which take the whole list.
            if (line.sum.isZero())
                continue;
            r.RepCell(key(u"np", QString::number(++number)));
            // Only accommodation shows the hours of arrival and departure, which come from the
            // card; the dates are the line's own.
            if (isAccommodation(line))
                r.RepCell(key(u"naimen", line.name.trimmed() + QStringLiteral(" с ") + DateText(line.from) + QLatin1Char(' ')
                                             + card.T1.trimmed() + QStringLiteral(" по ") + DateText(line.to)
                                             + QLatin1Char(' ') + card.T2.trimmed()));
            else
                r.RepCell(key(u"naimen", periodName(line)));
            r.RepCell(key(u"ei", unitOf(line.name)));
            r.RepCell(key(u"kolto", isAccommodation(line) ? StayText(line.quantity.toDouble()) : line.quantity.toText()));
            r.RepCell(key(u"tarif", moneyEquals(line.price)));
            // The cost of a row is its sum before tax. The taxes follow as rows of their own in
            // the foot: 200,00 at 18 % shows a row of 200,00, a tax row of 36,00 and a total of
            // 236,00.
            r.RepCell(key(u"stoim", moneyEquals(line.sum)));
            r.RepRowEnd();
        }
        billFoot(r, s, number, taxPartsOf(lines, s.prices, s.settings), totals.total);
    }
    r.CloseReportData();
}

void writeFormBill(ReportDataFile &r, const Session &s, const FormBill &form, RecordFile &accountLines, qint32 clientKey,
                   const QDate &today)
{
    std::vector<TUslugaRec> lines;
    // The lines come from the stored account here, not from a screen. The test takes the sum with
    // both taxes, so a line that carries only a tax is kept.
    for (const AccountLine &l : LoadAccountLines(accountLines, clientKey))
        if (!(l.line.Summa + l.line.Nds + l.line.Nsp).isZero())
            lines.push_back(l.line);
    r.OpenReportData(QStringLiteral("SChek"));
    for (int copy = 0; copy < 2; ++copy) {
        r.RepValue(key(u"wladelec", s.settings.HotelName));
        r.RepValue(key(u"nscheta", form.kart));
        r.RepValue(key(u"nadata", DateText(form.arrival)));
        r.RepValue(key(u"dataza", DateText(today)));
        r.RepValue(key(u"fioinic", ShortFio(form.fam, form.nam, form.otec)));
        r.RepValue(key(u"gr", guestAndCountry(ShortFio(form.fam, form.nam, form.otec), form.country)));
        r.RepValue(key(u"kor", RoomPartStrict(form.room, QStringLiteral("Kor"))));
        r.RepValue(key(u"etag", form.floor));
        r.RepValue(key(u"nomer", RoomPartStrict(form.room, QStringLiteral("Kv")).left(5)));
        // The name is left out altogether when there is no room type, instead of being sent with
        // an empty value.
        if (!form.roomType.isEmpty())
            r.RepValue(key(u"tipnom", form.roomType));
        r.RepValue(key(u"d1", DateText(form.arrival)));
        r.RepValue(key(u"d2", DateText(form.departure)));
        r.RepValue(key(u"gorod", s.settings.HotelTown.trimmed()));
        r.RepValue(key(u"zaezd", dateAndHour(DateText(form.arrival), form.arrivalTime)));
        r.RepValue(key(u"wyezd", dateAndHour(DateText(form.departure), form.departureTime)));
        // These are declared inside the loop over the copies. Kept outside it, they would carry
        // the first copy's amounts into the second and double its total.
        Money vat, salesTax, sum;
        std::vector<AccountRules::Line> charged;
        int number = 0;
        for (const TUslugaRec &l : lines) {
            vat += l.Nds;
            salesTax += l.Nsp;
            sum += l.Summa;
            // taxPartsOf() works on account lines, so each record is turned into one. The name,
            // the sum and the two taxes are all it reads.
            AccountRules::Line line;
            line.name = l.Naim;
            line.sum = l.Summa;
            line.vat = l.Nds;
            line.salesTax = l.Nsp;
            charged.push_back(line);
            r.RepCell(key(u"np", QString::number(++number)));
            r.RepCell(key(u"naimen", l.Naim + QStringLiteral(" с ") + DayMonth(DateText(l.DataS)) + QStringLiteral(" по ")
                                         + DayMonth(DateText(l.DataPo))));
            r.RepCell(key(u"ei", unitOf(l.Naim)));
            r.RepCell(key(u"kolto", l.Kolvo.toText()));
            r.RepCell(key(u"tarif", moneyEquals(l.CenaUsl)));
            r.RepCell(key(u"stoim", moneyEquals(l.Summa)));
            r.RepRowEnd();
        }
        // A stored record's total is formed here from its three columns, so the foot agrees with
        // the rows and the tax rows above it.
        billFoot(r, s, number, taxPartsOf(charged, s.prices, s.settings), sum + vat + salesTax, QStringLiteral("Итого"));
    }
    r.CloseReportData();
}

void writeServiceBill(ReportDataFile &r, const Session &s, const TAnketa &card, const RoomInfo &room,
                      const EditWindow &window, const QDate &today)
{
    r.OpenReportData(QStringLiteral("SChek"));
    for (int copy = 0; copy < 2; ++copy) {
        billHead(r, s, card, room, window, today);
        r.RepCell(QStringLiteral("np:1"));
        r.RepCell(key(u"naimen", window.name.trimmed() + QStringLiteral(" с ") + shortDate(window.from) + QStringLiteral(" по ")
                                     + shortDate(window.to)));
        r.RepCell(key(u"ei", unitOf(window.name)));
        r.RepCell(key(u"kolto", window.quantity.toText()));
        r.RepCell(key(u"tarif", moneyEquals(window.price)));
        r.RepCell(key(u"stoim", moneyEquals(window.sum)));
        r.RepRowEnd();
        // The window's own row has number 1, so the tax rows begin at 2. Its taxes are grouped as
        // a list of one line, and the total is the one the window holds.
        billFoot(r, s, 1, taxPartsOf({window}, s.prices, s.settings), window.total);
    }
    r.CloseReportData();
}

void writeInvoice(ReportDataFile &r, const Session &s, const TAnketa &card, const std::optional<TFirmaRec> &agent,
                  const std::vector<AccountRules::Line> &lines, const QDate &today)
{
    const Settings &st = s.settings;
    // The rows are counted in advance because npp is written before the table. The test has to be
    // the same as the one that skips lines in the loop below, or the range would not match the
    // rows.
    int rows = 0;
    for (const AccountRules::Line &line : lines)
        rows += line.total.isZero() ? 0 : 1;
    r.OpenReportData(QStringLiteral("SFakt"));
    r.RepValue(key(u"wladelec", st.HotelName));
    r.RepValue(key(u"adreswl", hotelAddress(st)));
    r.RepValue(key(u"innwlad", st.HotelInn));
    r.RepValue(key(u"nscheta", QString::number(card.Kart)));
    r.RepValue(key(u"nadata", DateWordsToday(today) + QStringLiteral(" г.")));
    r.RepValue(key(u"dataza", DateText(today)));
    if (agent) {
        // With an agent, fioinic names the person and pokupatel below names the firm; without one,
        // both are the guest's full name.
        r.RepValue(key(u"fioinic", agentPerson(*agent)));
        r.RepValue(key(u"adress", agentAddress(*agent)));
        r.RepValue(key(u"inn", agent->INN));
    } else {
        // A guest without an agent buys for himself: a person, with no ИНН/КПП.
        r.RepValue(key(u"fioinic", fullName(card)));
        r.RepValue(key(u"adress", guestAddress(card)));
        r.RepValue(key(u"inn", QStringLiteral("—")));
    }
    r.RepValue(key(u"d1", card.D1));
    r.RepValue(key(u"d2", card.D2));
    // This is the general sales tax rate of the settings. The rows carry only the sales tax
    // amount, not a rate of their own.
    r.RepValue(key(u"nprod", percent(st.SalesTaxRate)));
    // Beside the keys above: the seller's КПП, the buyer, and the rows line 5а covers.
    r.RepValue(key(u"kppwlad", st.HotelKpp.trimmed()));
    r.RepValue(key(u"pokupatel", agent ? agentFirmName(*agent) : fullName(card)));
    // Three rows give 1-3 and a single row gives 1; with no rows the text is 0.
    r.RepValue(key(u"npp", rows > 1 ? QStringLiteral("1-") + QString::number(rows) : QString::number(rows)));
    int number = 0;
    for (const AccountRules::Line &line : lines) {
        if (line.total.isZero())
            continue;
        r.RepCell(key(u"naimen", periodName(line)));
        // The invoice counts each row in pieces, accommodation included, unlike the bill. The unit
        // and the code 796 further down belong together and must change together.
        r.RepCell(QStringLiteral("ei:шт."));
        r.RepCell(key(u"kolto", line.quantity.toText()));
        r.RepCell(key(u"tarif", moneyGrouped(line.price)));
        r.RepCell(key(u"stoim", moneyGrouped(line.sum)));
        const Money rate = vatRateOf(line, vatRatesInUse(s.prices, st, line.name));
        // The rate goes out twice: here as a bare number, and in ndsst with a percent sign or as
        // «без НДС» when the line has no positive VAT.
        r.RepCell(key(u"nds", rate.toText()));
        r.RepCell(key(u"snds", moneyGrouped(line.vat)));
        r.RepCell(key(u"snprod", moneyGrouped(line.salesTax)));
        r.RepCell(key(u"stonds", moneyGrouped(line.total)));
        r.RepCell(key(u"np", QString::number(++number)));
        r.RepCell(key(u"akciz", QStringLiteral("без акциза")));
        r.RepCell(key(u"ndsst", line.vat > Money() ? percent(rate) : QStringLiteral("без НДС")));
        r.RepCell(QStringLiteral("eikod:796")); // ОКЕИ code of «шт.»
        r.RepCell(QStringLiteral("pr:—"));      // the dash of the columns a service leaves empty
        r.RepRowEnd();
    }
    const AccountRules::Totals totals = AccountRules::totalsOf(lines);
    // The form's total row: its line code (9), and «Х» under excise and rate, which have no total.
    r.RepCell(QStringLiteral("naimen:Всего к оплате (9)"));
    r.RepCell(key(u"stoim", moneyGrouped(totals.sum)));
    r.RepCell(QStringLiteral("akciz:Х"));
    r.RepCell(QStringLiteral("ndsst:Х"));
    r.RepCell(key(u"snds", moneyGrouped(totals.vat)));
    r.RepCell(key(u"snprod", moneyGrouped(totals.salesTax)));
    r.RepCell(key(u"stonds", moneyGrouped(totals.total)));
    r.RepRowEnd();
    r.CloseReportData();
}

void writeAct(ReportDataFile &r, const Session &s, const TAnketa &card, const std::optional<TFirmaRec> &agent,
              const std::vector<AccountRules::Line> &lines, const QDate &today)
{
    const Settings &st = s.settings;
    r.OpenReportData(QStringLiteral("AktRU"));
    r.RepValue(key(u"nscheta", QString::number(card.Kart)));
    r.RepValue(key(u"nadata", DateWordsToday(today)));
    int number = 0;
    for (const AccountRules::Line &line : lines) {
        // The act leaves out lines by their total, not by their sum as the bill does, so a line
        // that has only a tax still gets a row.
        if (line.total.isZero())
            continue;
        r.RepCell(key(u"naimen", periodName(line)));
        r.RepCell(key(u"tarif", moneyEquals(line.price)));
        r.RepCell(key(u"kolto", line.quantity.toText()));
        r.RepCell(QStringLiteral("ei:шт."));
        r.RepCell(key(u"stonds", moneyEquals(line.total)));
        // Beside the rules' keys: the row number, the sum before tax (price × quantity) and
        // the VAT, so that the act's columns add up.
        r.RepCell(key(u"np", QString::number(++number)));
        r.RepCell(key(u"stoim", moneyEquals(line.sum)));
        // Both taxes go into this one column, so the sum and this cell add up to stonds: 100,00
        // with VAT 18,00 and sales tax 5,00 shows 100,00, 23,00 and 123,00.
        r.RepCell(key(u"snds", moneyEquals(line.vat + line.salesTax)));
        r.RepRowEnd();
    }
    const AccountRules::Totals totals = AccountRules::totalsOf(lines);
    // One value feeds the total row, the amount in words and wsego, so the three cannot disagree.
    const Money total = totals.total;
    r.RepCell(QStringLiteral("naimen:Всего к оплате"));
    r.RepCell(key(u"stonds", moneyEquals(total)));
    r.RepCell(key(u"stoim", moneyEquals(totals.sum)));
    r.RepCell(key(u"snds", moneyEquals(totals.vat + totals.salesTax)));
    r.RepRowEnd();
    r.RepValue(key(u"wsegopropis", AmountInWords(total, st)));
    r.RepValue(key(u"wladelec", st.HotelName));
    r.RepValue(key(u"innwlad", st.HotelInn));
    // Without an agent neither fioinic nor inn is written at all, whereas the invoice fills them
    // for the guest.
    if (agent) {
        r.RepValue(key(u"fioinic", agentPerson(*agent)));
        r.RepValue(key(u"inn", agent->INN));
    }
    r.RepValue(key(u"d1", card.D1));
    r.RepValue(key(u"d2", card.D2));
    r.RepValue(key(u"nprod", percent(st.SalesTaxRate)));
    r.RepValue(key(u"nalog", taxLine(taxPartsOf(lines, s.prices, st))));
    // After the loop the counter holds the number of rows written, so this value has to come after
    // them.
    r.RepValue(key(u"kolusl", QString::number(number)));
    r.RepValue(key(u"wsego", moneyEquals(total)));
    // With no agent the guest ordered the services himself: he is the customer and signs.
    r.RepValue(key(u"zakazchik", agent ? agentFirmName(*agent) : fullName(card)));
    r.RepValue(key(u"ispolnitel", joinedParts({st.HotelName.trimmed(), innKpp(st.HotelInn, st.HotelKpp), hotelAddress(st)})));
    // The agent's КПП is passed as empty, so only the ИНН is shown for him; a guest is described
    // by name and address.
    r.RepValue(key(u"zakazrekv", agent ? joinedParts({agentFirmName(*agent), innKpp(agent->INN, QString()), agentAddress(*agent)})
                                       : joinedParts({fullName(card), guestAddress(card)})));
    r.RepValue(key(u"dolgisp", QStringLiteral("Дежурный администратор")));
    r.RepValue(key(u"fioisp", s.user.name.trimmed()));
    r.RepValue(key(u"dolgzak", agent ? QStringLiteral("Представитель") : QStringLiteral("Гость")));
    // The trim is needed because agentPerson() puts a space between its two parts even when one is
    // empty.
    r.RepValue(key(u"fiozak", agent ? agentPerson(*agent).trimmed() : initials(card)));
    r.CloseReportData();
}

bool writeStatement(ReportDataFile &r, const Session &s, const TAnketa &card, const Payments::TapeState &tape,
                    const QDate &today)
{
    // The check stands before the report is opened, so a refusal writes nothing, and
    // printStatement() prints only when this function returns true.
    if (tape.rows.size() < 2)
        return false;
    r.OpenReportData(QStringLiteral("Wipis"));
    r.RepValue(key(u"wladelec", s.settings.HotelName));
    r.RepValue(key(u"nscheta", card.S4et));
    r.RepValue(key(u"nadata", DateText(today)));
    r.RepValue(key(u"fioinic", initials(card) + QStringLiteral("  с ") + YearTo2(card.D1) + QLatin1Char(' ') + card.T1
                                   + QStringLiteral("  по ") + YearTo2(card.D2) + QLatin1Char(' ') + card.T2));
    r.RepValue(key(u"firma", AgentNameOf(s.agents, card.Firma)));
    r.RepValue(key(u"korpus", card.Kv));
    int number = 0;
    for (const Payments::TapeRow &row : tape.rows) {
        r.RepCell(key(u"np", QString::number(++number)));
        r.RepCell(key(u"dawr", row.date));
        const QString amount = moneyEquals(row.amount);
        // A negative amount gets a letter in front of it and keeps its own minus sign, since the
        // text is made from the signed amount.
        const bool negative = row.amount < Money();
        // The kinds are Cyrillic letters, and a Latin look-alike would not match. A row of a kind
        // not named here has no amount cell, but it still gets its number, its date and the cells
        // that follow.
        if (row.kind == u"Д")
            r.RepCell((negative ? QStringLiteral("debet:у") : QStringLiteral("debet:")) + amount);
        else if (row.kind == u"К")
            r.RepCell((negative ? QStringLiteral("kredit:В") : QStringLiteral("kredit:")) + amount);
        else if (row.kind == u"А")
            r.RepCell(QStringLiteral("debet:А:") + amount);
        r.RepCell(key(u"td", row.money));
        // The document text is split by fixed distances from «от». In «№ 15 от 03.04.24 аванс» the
        // word starts at 5, the number is read from 2 up to 4, the date is the 8 characters from
        // 8, and the note begins at 16 with its space. Without «от» the three cells are not
        // written.
        const qsizetype at = row.document.indexOf(QStringLiteral("от"));
        if (at >= 0) {
            const qsizetype no = row.document.indexOf(QStringLiteral("№ "));
            // The number starts after the sign and its space; where there is no «№ », the text is
            // taken from its beginning.
            const qsizetype noFrom = no < 0 ? 0 : no + 2;
            const qsizetype noEnd = row.document.indexOf(QStringLiteral(" от"), noFrom);
            // If no « от» with a space before it follows the number, the text ends at the first
            // «от» found.
            r.RepCell(key(u"ndok", row.document.mid(noFrom, (noEnd < 0 ? at : noEnd) - noFrom)));
            r.RepCell(key(u"ddok", row.document.mid(at + 3, 8)));
            r.RepCell(key(u"prime4", row.document.mid(at + 11, 20)));
        }
        r.RepRowEnd();
    }
    r.RepCell(QStringLiteral("dawr:Итого"));
    r.RepCell(key(u"debet", moneyEquals(tape.debit)));
    r.RepCell(key(u"kredit", moneyEquals(tape.credit)));
    r.RepCell(key(u"prime4", s.user.name));
    r.RepRowEnd();
    const Money difference = tape.credit - tape.debit;
    // The amount is shown without its sign. Which side owes is told by the explanation below, so
    // that one gets the signed difference.
    r.RepValue(key(u"isos", moneyEquals(difference < Money() ? -difference : difference)));
    r.RepRowEnd();
    r.RepValue(key(u"Poyasn", SettlementText(difference.toText())));
    r.RepRowEnd();
    r.RepValue(key(u"AdminFIO", UserNameOf(s.users, card.Admin)));
    r.RepRowEnd();
    r.CloseReportData();
    return true;
}

void writeRefundReceipt(ReportDataFile &r, const Session &s, const TAnketa &card, Money refund, const QDate &today)
{
    r.OpenReportData(QStringLiteral("8GWD"));
    r.RepValue(key(u"wladelec", s.settings.HotelName));
    r.RepValue(key(u"g_kv", card.Kv));
    r.RepValue(key(u"nscheta", card.S4et));
    r.RepValue(key(u"nadata", DateText(today)));
    r.RepValue(key(u"fam", card.Fam));
    r.RepValue(key(u"nam", card.Nam));
    r.RepValue(key(u"otec", card.Otec));
    r.RepValue(key(u"d1", card.D1 + QLatin1Char(' ') + card.T1));
    r.RepValue(key(u"d2", card.D2 + QLatin1Char(' ') + card.T2));
    r.RepValue(key(u"sumcif", moneyEquals(refund)));
    // The words are made from the same refund as the figures above, so the two always agree on the
    // receipt.
    r.RepValue(key(u"subuk", AmountInWords(refund, s.settings)));
    r.RepValue(key(u"widal", s.user.name));
    r.RepRowEnd();
    r.CloseReportData();
}

QString orderStateName(int state)
{
    // The position in the array is the state's code, so the order of the names must stay as it is.
    // A code outside the array gives an empty text.
    static const QString names[] = {QStringLiteral("Принят"), QStringLiteral("В работе"), QStringLiteral("Отменен"),
                                    QStringLiteral("Готов")};
    return state >= 0 && state < 4 ? names[state] : QString();
}

QString orderKindName(int kind)
{
    static const QString names[] = {QStringLiteral("Отъезд"), QStringLiteral("Приезд"), QStringLiteral("Экскурсия"),
                                    QStringLiteral("Будильник"), QStringLiteral("Другое")};
    // The bound is the number of names above; a new kind needs both changed.
    return kind >= 0 && kind < 5 ? names[kind] : QString();
}

QString orderTransportName(int transport)
{
    static const QString names[] = {QStringLiteral("Такси"), QStringLiteral("Поезд"), QStringLiteral("Самолет"),
                                    QStringLiteral("Автобус"), QStringLiteral("Другое")};
    // The same rule holds here: a new name goes at the end, and the bound grows with it.
    return transport >= 0 && transport < 5 ? names[transport] : QString();
}

// Writes only the values of an order and neither opens nor closes the report, so the caller must
// have it open and add its own rows around them.
void writeOrderValues(ReportDataFile &r, const Session &s, const ClientOrder &o, const QDate &today)
{
    r.RepValue(key(u"wladelec", s.settings.HotelName));
    r.RepValue(key(u"nadata", DateText(today)));
    // The printed number is one higher than the record's, so record 0 appears as 1.
    r.RepValue(key(u"np", QString::number(o.recordNo + 1)));
    r.RepValue(key(u"dw", o.accepted));
    r.RepValue(key(u"fio", o.client));
    r.RepValue(key(u"spo", o.stay));
    r.RepValue(key(u"nk", o.room));
    r.RepValue(key(u"soder", o.content.trimmed()));
    r.RepValue(key(u"ksrok", o.due));
    r.RepValue(key(u"isp", o.executor));
    r.RepValue(key(u"sost", orderStateName(o.state)));
    r.RepValue(key(u"wo", orderKindName(o.kind)));
    r.RepValue(key(u"tr", orderTransportName(o.transport)));
    r.RepValue(key(u"reis", o.trip));
    // The price goes out as plain figures with two decimals, not in the form moneyEquals() gives
    // on the other papers.
    r.RepValue(key(u"stoim", o.price.toFixed2()));
}

void writeExtraServiceReceipt(ReportDataFile &r, const Session &s, const ClientOrder &o, const QDate &today)
{
    r.OpenReportData(QStringLiteral("12GDU"));
    // The order's values and the heading each end with a row end of their own; the price in words
    // is then added directly before closing.
    writeOrderValues(r, s, o, today);
    r.RepRowEnd();
    r.RepValue(QStringLiteral("Poyasn:Заказ клиента"));
    r.RepRowEnd();
    r.RepValue(key(u"stoimpropis", AmountInWords(o.price, s.settings)));
    r.CloseReportData();
}

void printBill(ReportDataFile &r, const Session &s, const TAnketa &card, const RoomInfo &room,
               const std::vector<AccountRules::Line> &lines, const EditWindow &window)
{
    // The date is read here and handed in, so the write function itself depends only on its
    // arguments and gives the same paper for the same date.
    writeBill(r, s, card, room, lines, window, QDate::currentDate());
    r.PrintReport(QStringLiteral("SChek"));
}

void printFormBill(ReportDataFile &r, Session &s, const FormBill &form, qint32 key)
{
    // The parameter hides the helper key() in this function, so the helper cannot be called here.
    // The session is not const because the stored lines are read through its account file.
    writeFormBill(r, s, form, s.accounts.lines(), key, QDate::currentDate());
    r.PrintReport(QStringLiteral("SChek"));
}

void printServiceBill(ReportDataFile &r, const Session &s, const TAnketa &card, const RoomInfo &room,
                      const EditWindow &window)
{
    writeServiceBill(r, s, card, room, window, QDate::currentDate());
    r.PrintReport(QStringLiteral("SChek"));
}

void printInvoice(ReportDataFile &r, Session &s, const TAnketa &card, const QString &agentName,
                  const std::vector<AccountRules::Line> &lines)
{
    // The agent is looked up by name at the moment of printing, so the paper shows the firm's
    // details as they stand in the file then.
    writeInvoice(r, s, card, agentNamed(s.agentFile, agentName), lines, QDate::currentDate());
    r.PrintReport(QStringLiteral("SFakt"));
}

void printAct(ReportDataFile &r, Session &s, const TAnketa &card, const QString &agentName,
              const std::vector<AccountRules::Line> &lines)
{
    writeAct(r, s, card, agentNamed(s.agentFile, agentName), lines, QDate::currentDate());
    r.PrintReport(QStringLiteral("AktRU"));
}

void printStatement(ReportDataFile &r, const Session &s, const TAnketa &card, const Payments::TapeState &tape)
{
    // A statement that was not written is not printed either, as its report was never opened.
    if (writeStatement(r, s, card, tape, QDate::currentDate()))
        r.PrintReport(QStringLiteral("Wipis"));
}

void printRefundReceipt(ReportDataFile &r, const Session &s, const TAnketa &card, Money refund)
{
    writeRefundReceipt(r, s, card, refund, QDate::currentDate());
    r.PrintReport(QStringLiteral("8GWD"));
}

void printExtraServiceReceipt(ReportDataFile &r, const Session &s, const ClientOrder &o)
{
    writeExtraServiceReceipt(r, s, o, QDate::currentDate());
    r.PrintReport(QStringLiteral("12GDU"));
}

} // namespace Bills
