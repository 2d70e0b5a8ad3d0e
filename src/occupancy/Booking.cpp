/*
 * Makes booking cards from a request and its places, finds cards that already hold those places,
 * and appends or cancels bookings in the main card file. The card makers work in memory and check
 * neither period nor place. A caller therefore asks placeRefusal, periodRefusal and takenPlaces
 * first, then makes the cards and hands them to writeBookings. Cancelling rewrites cards where
 * they stand.
 */
#include "occupancy/Booking.h"

#include "cards/CardRules.h"

#include "core/CardFiles.h"
#include "core/Change.h"
#include "core/Conversions.h"
#include "core/DayCount.h"
#include "core/PlaceHolding.h"
#include "core/RoomFund.h"
#include "core/Session.h"

namespace Booking {

namespace {

// Fills what a single booking and a block share. Kart, Klu4 and S4et are not set here, so both
// callers must set them before a card is written.
TAnketa baseCard(const Request &r, const Place &p, const Maker &s, const QDateTime &now)
{
    TAnketa c;
    c.Fam = BookingSurname;
    c.Pol = BookingKind;
    c.D1 = DateText(r.arrival);
    c.D2 = DateText(r.departure);
    c.T1 = c.T2 = s.settings.SettleHour;
    c.Firma = AgentCodeOf(s.agents, r.agentName);
    c.Telefon = r.phone;
    c.Email = r.email;
    c.DRogd = c.Kogda = DateTexts::UnknownDateText;
    c.Kv = p.roomKey;
    c.Mesto = p.place;
    c.Admin = s.user.code;
    c.DWKorr = DayCount::fromDateTime(now);
    return c;
}

} // namespace

std::optional<Refusal> placeRefusal(const Place &p)
{
    const QString key = p.roomKey.trimmed(), place = p.place.trimmed();
    const QString title = QStringLiteral("Место не помещается в карточку");
    if (key.isEmpty() || place.isEmpty())
        return Refusal{Refusal::Reason::NoPlace, QStringLiteral("Место не выбрано"),
                       QStringLiteral("Щелкните мышью свободное место шахматки")};
    if (key.size() > RoomFund::MaxCardRoomKey)
        return Refusal{Refusal::Reason::NoPlace, title,
                       QStringLiteral("Номер %1 длиннее %2 знаков, которые карточка отводит номеру: карточка легла бы в номер %3. "
                                      "Сократите номер в номерном фонде.")
                           .arg(key).arg(RoomFund::MaxCardRoomKey).arg(key.left(RoomFund::MaxCardRoomKey))};
    bool digit = false;
    const int n = place.toInt(&digit);
    // toInt also takes a text such as "02", which is 2 but two characters long; the size test
    // refuses it because the card has one digit for the place.
    if (!digit || place.size() != 1 || n < 1 || n > RoomFund::MaxCardPlaces)
        return Refusal{Refusal::Reason::NoPlace, title,
                       QStringLiteral("Место %1 номера %2: карточка знает только места 1–%3 (одна цифра).")
                           .arg(place, key).arg(RoomFund::MaxCardPlaces)};
    return std::nullopt;
}

std::optional<Refusal> periodRefusal(const QDate &arrival, const QDate &departure)
{
    return CardRules::periodRefusal(arrival, departure);
}

TAnketa singlePlaceCard(const Request &r, const Place &p, int kart, const Session &s, const QDateTime &now)
{
    return singlePlaceCard(r, p, kart, Maker{s.agents, s.settings, s.user}, now);
}

std::vector<TAnketa> blockCards(const Request &r, const std::vector<Place> &places, qint64 cardCount, const Session &s,
                                const QDateTime &now)
{
    return blockCards(r, places, cardCount, Maker{s.agents, s.settings, s.user}, now);
}

TAnketa singlePlaceCard(const Request &r, const Place &p, int kart, const Maker &s, const QDateTime &now)
{
    TAnketa c = baseCard(r, p, s, now);
    c.Kart = kart;
    c.Klu4 = NewClientKey(now);
    c.S4et = AccountNumberOf(c.Klu4);
    c.SostKli = QStringLiteral("Неоплачена Бронь");
    return c;
}

std::vector<TAnketa> blockCards(const Request &r, const std::vector<Place> &places, qint64 cardCount, const Maker &s,
                                const QDateTime &now)
{
    std::vector<TAnketa> cards;
    // One key serves the whole block and is counted up from there. With key 5000, 100 cards and
    // three places, the cards get Kart 101 to 103 and Klu4 5001 to 5003; S4et follows from each
    // card's own key.
    const qint32 key = NewClientKey(now);
    int i = 0;
    for (const Place &p : places) {
        ++i;
        TAnketa c = baseCard(r, p, s, now);
        c.Kart = int(cardCount) + i;
        c.Klu4 = key + i;
        c.S4et = AccountNumberOf(c.Klu4);
        c.StatusKl = QStringLiteral("Бронь");
        cards.push_back(c);
    }
    return cards;
}

std::vector<Taken> takenPlaces(RecordFile &mainCards, const std::vector<Place> &places, const QDate &from, const QDate &to,
                               qint64 ownRecord)
{
    std::vector<Taken> taken;
    const PlaceHolding::Stay wanted = PlaceHolding::stayFromTo(from, to);
    // A period that holds no day can clash with no card, so the file is not read at all.
    if (!PlaceHolding::heldDays(wanted).any())
        return taken;
    TAnketa c;
    mainCards.scan([&](qint64 n, const char *rec) {
        if (n == ownRecord)
            return true;
        RecordCodec::decode(rec, c);
        if (!PlaceHolding::heldTogether(wanted, PlaceHolding::stayOf(c)))
            return true;
        // Places are compared only for stays that overlap. Each match adds an entry, so a place
        // held by two cards appears twice.
        for (const Place &p : places)
            if (c.Kv.trimmed() == p.roomKey.trimmed() && c.Mesto.trimmed() == p.place.trimmed())
                taken.push_back({p, c.Fam.trimmed(), c.D1, c.D2, n});
        return true;
    });
    return taken;
}

QString takenList(const std::vector<Taken> &taken)
{
    QStringList lines;
    for (const Taken &t : taken)
        lines << t.place.roomKey + QStringLiteral(" м ") + t.place.place + QStringLiteral(": ") + t.fam + QLatin1Char(' ')
                     + DayMonth(t.d1) + QLatin1Char('-') + DayMonth(t.d2);
    return lines.join(QLatin1Char('\n'));
}

void writeBookings(RecordFile &mainCards, const std::vector<TAnketa> &cards)
{
    // Numbers and keys are written as they were made. blockCards counted from a card count taken
    // earlier, so the file must not grow between the two calls if Kart is to match the card's
    // position.
    Change::run([&](Change &change) {
        for (const TAnketa &c : cards)
            change.append(mainCards, c);
    });
}

int markCancelled(RecordFile &mainCards, const std::vector<Place> &places, const QDate &from, const QDate &to)
{
    // Every mark is decided first, then written in one change.
    std::vector<std::pair<qint64, TAnketa>> marks;
    TAnketa c;
    for (qint64 n = 0; n < mainCards.count(); ++n) {
        ReadCard(mainCards, n, c);
        const auto d1 = DateTexts::parseDate(c.D1);
        // Both ends count, and the arrival alone decides: for 10.07 to 12.07 a stay from 12.07 to
        // 20.07 is marked, one from 09.07 to 11.07 is not. An unreadable arrival leaves the card
        // as it is.
        if (!d1 || *d1 < from || *d1 > to)
            continue;
        for (const Place &p : places)
            if (c.Kv.trimmed() == p.roomKey.trimmed() && c.Mesto.trimmed() == p.place.trimmed()) {
                c.Otmetka = PlaceHolding::CancelMark;
                // The surname field takes 20 characters, so a surname of 20 loses its last letter
                // to the dash.
                c.Fam = (QLatin1Char('-') + c.Fam).left(20);
                marks.emplace_back(n, c);
                // Without the break a place listed twice would mark the card twice and put two
                // dashes before the surname.
                break;
            }
    }
    if (!marks.empty())
        Change::run([&](Change &change) {
            for (const auto &[n, card] : marks)
                change.write(mainCards, n, card);
        });
    return int(marks.size());
}

QStringList bookingBar(const QString &agentName, int days)
{
    if (days <= 1)
        return {QStringLiteral("+?*")};
    const QString text = QStringLiteral("+?$") + agentName + QStringLiteral("???");
    QStringList cells;
    for (int i = 0; i < days; ++i) {
        QString cell = i * 2 < text.size() ? text.mid(i * 2, 2) : QStringLiteral("??");
        if (i == days - 1)
            cell = QStringLiteral("??*");
        cells << cell;
    }
    return cells;
}

} // namespace Booking
