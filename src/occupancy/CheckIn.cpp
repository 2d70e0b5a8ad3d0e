/*
 * Prepares the card of a new guest or of a further stay, gathers what the check-in form shows
 * about a guest, and charges the standard services. Cards are returned in memory, and
 * RecordToWrite gives the position for saving them. Service lines are tied to a guest by the key
 * in Klu4, and the account number is made from the same key. ChargeStandardServices prices items
 * through StandardLine, then appends the lines in one change.
 */
#include "occupancy/CheckIn.h"

#include "accounts/AccountRules.h"
#include "cards/CardDesk.h"
#include "cards/CardRules.h"
#include "core/Accounts.h"
#include "core/CardFieldReader.h"
#include "core/CardFiles.h"
#include "core/Change.h"
#include "core/Conversions.h"
#include "core/DayCount.h"
#include "core/RoomFund.h"
#include "core/Errors.h"
#include "core/FieldTable.h"

#include <QtEndian>
#include <cstring>
#include <exception>

namespace CheckIn {

namespace {

// The price-list name that StandardLine looks for. Apart from one-time services, an item under
// another name is charged by nights at its own list price instead of by stay days at the room's
// price.
const QString Accommodation = QStringLiteral("Проживание");

QString firstLetter(const QString &text)
{
    return text.left(1);
}

QString dayOf(const QString &dateText)
{
    const auto d = DateTexts::parseDate(dateText);
    return d ? d->toString(QStringLiteral("dd")) : dateText.left(2);
}

} // namespace

const QStringList &Purposes()
{
    static const QStringList l{QStringLiteral("отдых"), QStringLiteral("деловая"), QStringLiteral("лечение"),
                               QStringLiteral("паломничество"), QStringLiteral("прочие")};
    return l;
}

const QStringList &ClientStates()
{
    // "Неоплачена Бронь" is also written to cards by Booking::singlePlaceCard; respelled here
    // alone, those cards would carry a state missing from this list.
    static const QStringList l{QStringLiteral("Заявка"),           QStringLiteral("Отмена заявки"),
                               QStringLiteral("Переговоры"),       QStringLiteral("Неоплачена Бронь"),
                               QStringLiteral("Оплачена Бронь"),   QStringLiteral("Проживает"),
                               QStringLiteral("Выехал")};
    return l;
}

const QStringList &PaymentMarks()
{
    static const QStringList l{QStringLiteral("Оплачено"), QStringLiteral("Контроль")};
    return l;
}

// ---- Opening -------------------------------------------------------------------------------

TAnketa NewGuestCard(const Placement &p)
{
    TAnketa c;
    c.Kart = p.kart;
    CardRules::setNewPerson(c);
    c.D1 = DateText(p.arrival);
    c.D2 = DateText(p.departure);
    c.T1 = p.arrivalTime;
    c.T2 = p.departureTime;
    c.Kv = p.roomKey;
    c.Mesto = p.place;
    c.Klu4 = p.key;
    c.S4et = AccountNumberOf(p.key);
    return c;
}

// The further stay begins the day after the earlier one ends: a card leaving on 12.07 gives an
// arrival on 13.07, and CardDesk::StayEnd finds the new departure from there. Room, card number,
// key and hours come from the caller.
TAnketa FurtherStayCard(const TAnketa &g, const QString &roomKey, const QString &place, int kart, int stayPeriod,
                        qint32 key, const QString &arrivalTime, const QString &departureTime)
{
    const QDate leaves = DateTexts::dateFromText(g.D2);
    const QDate arrives = leaves.addDays(1);
    Placement p{arrives, CardDesk::StayEnd(arrives, stayPeriod), arrivalTime, departureTime, roomKey, place, kart, key};
    TAnketa c = NewGuestCard(p);
    c.NomPut = g.NomPut;
    // A field not listed here keeps what NewGuestCard gave it, so a new personal field reaches the
    // further stay only when it is added to this list.
    for (QString TAnketa::*f : {&TAnketa::Fam, &TAnketa::Nam, &TAnketa::Otec, &TAnketa::DRogd, &TAnketa::Pol,
                                &TAnketa::MesRog, &TAnketa::TipDoc, &TAnketa::Ser, &TAnketa::Nom, &TAnketa::Kogda,
                                &TAnketa::Kem, &TAnketa::OtkNP, &TAnketa::OtkObl, &TAnketa::OtkUl, &TAnketa::OtkDKK,
                                &TAnketa::Kor, &TAnketa::PrebDom, &TAnketa::PrebUl, &TAnketa::PrebNP, &TAnketa::Firma,
                                // the same person: the citizenship, country and contacts go with the passport
                                &TAnketa::Gragdan, &TAnketa::OtkGos, &TAnketa::Telefon, &TAnketa::Email})
        c.*f = g.*f;
    return c;
}

// ---- Texts ---------------------------------------------------------------------------------

QString StayLabel(const TAnketa &c, const Settings &settings)
{
    return CardRules::stayLength(c, settings);
}

QString OccupantLine(const TAnketa &c, const Settings &settings)
{
    return c.Fam.trimmed() + QLatin1Char(' ') + firstLetter(c.Nam) + QLatin1Char('.') + firstLetter(c.Otec)
        + QLatin1Char('.') + QLatin1Char(' ') + dayOf(c.D1) + QLatin1Char('-') + dayOf(c.D2) + QLatin1Char('=')
        + StayLabel(c, settings) + QStringLiteral(" до ") + c.T2;
}

QString ShortName(const QString &fam, const QString &nam, const QString &otec)
{
    return Grid::GridShortName(fam, nam, otec);
}

BirthPlace BirthPlaceParts(const QString &mesRog)
{
    BirthPlace b;
    // Searched before trimming, so a single word followed by a space still counts as the town,
    // while a word without any space gives neither part.
    const qsizetype first = mesRog.indexOf(QLatin1Char(' '));
    if (first >= 0)
        b.town = mesRog.left(first);
    const QString t = mesRog.trimmed();
    const qsizetype f = t.indexOf(QLatin1Char(' ')), l = t.lastIndexOf(QLatin1Char(' '));
    // Two separate spaces are needed: "Тула обл Россия" gives town "Тула" and country "Россия",
    // "Тула Россия" the town alone.
    if (f >= 0 && l > f)
        b.country = t.mid(l + 1, 20);
    return b;
}

// ---- Saving --------------------------------------------------------------------------------

qint64 RecordToWrite(bool isNew, qint64 selectedRecord, qint64 count)
{
    if (isNew)
        return count;
    // The upper limit is count itself, the position after the last card: among 10 cards a
    // selection of 3 stays 3 and 15 becomes 10.
    return std::clamp<qint64>(selectedRecord, 0, count);
}

std::optional<qint64> LastCardNamed(RecordFile &mainFile, const QString &fam, const QString &nam, const QString &otec)
{
    const QString f = fam.trimmed(), n = nam.trimmed(), o = otec.trimmed();
    std::optional<qint64> found;
    // Later matches overwrite earlier ones, so with the name on records 4 and 90 the result is 90;
    // this is why the scan is not stopped at a match. The name fields are read without decoding
    // the whole card.
    mainFile.scan([&](qint64 i, const char *rec) {
        if (FieldReader::string(rec, CardField::Fam).trimmed() == f && FieldReader::string(rec, CardField::Nam).trimmed() == n
            && FieldReader::string(rec, CardField::Otec).trimmed() == o)
            found = i;
        return true;
    });
    return found;
}

std::optional<TNomerRec> RoomOf(RecordFile &roomFile, const QString &roomKey)
{
    const QString key = roomKey.trimmed();
    for (const TNomerRec &room : RoomFund::readAll(roomFile))
        if (room.roomKey() == key)
            return room;
    return std::nullopt;
}

std::optional<CardRules::EarlierCard> ReturningGuest(RecordFile &mainFile, const QString &fam, const QString &nam,
                                                     const QString &otec)
{
    if (mainFile.count() == 0)
        return std::nullopt;
    const std::optional<qint64> found = LastCardNamed(mainFile, fam, nam, otec);
    if (!found)
        return std::nullopt;
    CardRules::EarlierCard earlier{*found, {}};
    ReadCard(mainFile, *found, earlier.card);
    return earlier;
}

// ---- The guest's bar in the grid -------------------------------------------------------------

Columns StayColumns(const Grid::DayDates &dayDate, const TAnketa &c)
{
    const QDate d1 = DateTexts::parseDate(c.D1).value_or(QDate());
    const QDate d2 = DateTexts::parseDate(c.D2).value_or(QDate());
    const int a = Grid::ColumnOfDate(dayDate, d1);
    // Equal date texts reuse the arrival's column; a date that cannot be read goes to the lookup
    // as an invalid QDate.
    return {a, c.D2 == c.D1 ? a : Grid::ColumnOfDate(dayDate, d2)};
}

// ---- What the form reads about the guest -----------------------------------------------------

QString ServiceLine(const TUslugaRec &line)
{
    return line.Kolvo.toText() + QLatin1Char(' ') + line.Naim;
}

Services ServicesOf(RecordFile &lines, qint32 key)
{
    Services s;
    if (key == 0)
        return s;
    for (const AccountLine &l : LoadAccountLines(lines, key)) {
        s.lines << ServiceLine(l.line);
        s.sum += l.line.Wsego;
    }
    return s;
}

AccountState AccountStateOf(RecordFile &tape, const QString &account)
{
    AccountState s;
    if (account.trimmed().isEmpty())
        return s;
    Money charged, paid;
    // The balance is taken from its own entry, not worked out: a charge of 3000, a payment of 2000
    // and a refund of 500 give charged 3000 and paid 1500, whatever the balance says.
    for (const TapeEntry &t : ReadTape(tape, account)) {
        const TKassaRec &e = t.entry;
        if (e.TipOp == TapeKind::Payment)
            paid += e.SumOp;
        else if (e.TipOp == TapeKind::Charge)
            charged += e.SumOp;
        else if (e.TipOp == TapeKind::Refund)
            paid -= e.SumOp;
        else if (e.TipOp == TapeKind::Balance) {
            s.found = true;
            s.balance = e.SumOp;
        }
    }
    // The balance entry is written first and kept up to date in place: the sums are those of
    // the whole tape, not of the entries before it.
    if (s.found) {
        // Without a balance entry the account counts as not found and the sums gathered are
        // dropped.
        s.charged = charged;
        s.paid = paid;
    }
    return s;
}

// ---- Standard services ---------------------------------------------------------------------

TUslugaRec StandardLine(const TPraisRec &item, const StandardCharge &ch, const Settings &settings)
{
    TUslugaRec l;
    l.Klu4 = ch.key;
    l.Naim = item.NaimUsl.left(11);
    l.DataS = DayCount::fromDate(ch.arrival.addDays(item.SdwigS));
    l.DataPo = DayCount::fromDate(ch.departure.addDays(item.SdwigPo));
    // Compared with the full list name, not the 11 characters kept in Naim: "Проживание люкс" is
    // cut to "Проживание " there and, once trimmed, would pass for the room itself.
    if (item.NaimUsl.trimmed() == Accommodation) {
        // Mind the argument order: the departure time precedes the arrival time, but the dates run
        // arrival first, while Nights below takes the departure first. Swapped arguments of the
        // same type still compile.
        l.Kolvo = Money::parse(StayDays(ch.departureTime, ch.arrivalTime, ch.arrival, ch.departure, settings));
        l.CenaUsl = TypedAmount(ch.roomPrice);
    } else {
        l.Kolvo = Money::parse(Nights(DateText(ch.departure), DateText(ch.arrival), settings));
        // Prices in kopecks, as the account screen takes them: the bill's quantity × price is
        // then its sum.
        l.CenaUsl = item.CenaPr.roundedToKopecks();
    }
    // A service of this type is charged once, on its first day, whatever the length of the stay.
    // This must come before the sum, which multiplies Kolvo.
    if (item.TipUsl == 1) {
        l.Kolvo = Money::fromUnits(1);
        l.DataPo = l.DataS;
    }
    l.Summa = AccountRules::roundedProduct(l.Kolvo, l.CenaUsl, 1);
    const AccountRules::Taxes taxes = AccountRules::taxesOf(l.Summa, item.NdsProc, item.NspProc, settings.SalesTaxOnVat);
    l.Nds = taxes.vat;
    l.Nsp = taxes.salesTax;
    l.Wsego = taxes.total;
    l.Firma = ch.agentCode;
    l.Kor = RoomPartStrict(ch.roomText, QStringLiteral("Kor"));
    l.Pol = ch.pol;
    l.DataZap = DayCount::fromDateTime(ch.now);
    l.Admin = ch.userCode;
    return l;
}

// If the third of five chargeable items cannot be priced, the first two are appended, the last two
// are not tried, and the caller gets the exception instead of the list. Nothing here looks for
// lines charged earlier, so a second call for the same stay appends them again.
std::vector<TUslugaRec> ChargeStandardServices(RecordFile &lines, const std::vector<TPraisRec> &prices,
                                               const StandardCharge &ch, const Settings &settings)
{
    std::vector<TUslugaRec> written;
    std::exception_ptr stopped;
    for (const TPraisRec &item : prices) {
        if (item.TipUsl == 0)
            continue;
        try {
            written.push_back(StandardLine(item, ch, settings));
        } catch (const ConversionError &) {
            // The lines before the one that cannot be priced are the guest's all the same:
            // they are written, then the error goes on to be shown.
            stopped = std::current_exception();
            break;
        }
    }
    // The lines decided are written together: a disk failure leaves none of them.
    Change::run([&](Change &change) {
        for (const TUslugaRec &l : written)
            change.append(lines, RecordCodec::encoded(l).constData());
    });
    // Rethrown after the change has ended, so the pricing error cannot undo the lines just
    // appended.
    if (stopped)
        std::rethrow_exception(stopped);
    return written;
}

} // namespace CheckIn
