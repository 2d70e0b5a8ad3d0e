#include "occupancy/Booking.h"

#include "core/CardFiles.h"
#include "core/Conversions.h"
#include "core/DayCount.h"
#include "core/Session.h"

namespace Booking {

namespace {

TAnketa baseCard(const Request &r, const Place &p, const Session &s, const QDateTime &now)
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

bool periodsMeet(const QDate &a1, const QDate &a2, const QDate &b1, const QDate &b2)
{
    return !(a2 < b1 || b2 < a1);
}

} // namespace

TAnketa singlePlaceCard(const Request &r, const Place &p, int kart, const Session &s, const QDateTime &now)
{
    TAnketa c = baseCard(r, p, s, now);
    c.Kart = kart;
    c.Klu4 = NewClientKey(now);
    c.S4et = AccountNumberOf(c.Klu4);
    c.SostKli = QStringLiteral("Неоплачена Бронь");
    return c;
}

std::vector<TAnketa> blockCards(const Request &r, const std::vector<Place> &places, qint64 cardCount, const Session &s,
                                const QDateTime &now)
{
    std::vector<TAnketa> cards;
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

std::vector<Taken> takenPlaces(RecordFile &mainCards, const std::vector<Place> &places, const QDate &from, const QDate &to)
{
    std::vector<Taken> taken;
    TAnketa c;
    mainCards.scan([&](qint64, const char *rec) {
        RecordCodec::decode(rec, c);
        if (c.Otmetka.trimmed() == QStringLiteral("уд"))
            return true;
        const auto d1 = DateTexts::parseDate(c.D1), d2 = DateTexts::parseDate(c.D2);
        if (!d1 || !d2 || !periodsMeet(*d1, *d2, from, to))
            return true;
        for (const Place &p : places)
            if (c.Kv.trimmed() == p.roomKey.trimmed() && c.Mesto.trimmed() == p.place.trimmed())
                taken.push_back({p, c.Fam.trimmed(), c.D1, c.D2});
        return true;
    });
    return taken;
}

void writeBookings(RecordFile &mainCards, const std::vector<TAnketa> &cards)
{
    for (const TAnketa &c : cards)
        AppendCard(mainCards, c);
    mainCards.sync();
}

int markCancelled(RecordFile &mainCards, const std::vector<Place> &places, const QDate &from, const QDate &to)
{
    int marked = 0;
    TAnketa c;
    for (qint64 n = 0; n < mainCards.count(); ++n) {
        ReadCard(mainCards, n, c);
        const auto d1 = DateTexts::parseDate(c.D1);
        if (!d1 || *d1 < from || *d1 > to)
            continue;
        for (const Place &p : places)
            if (c.Kv.trimmed() == p.roomKey.trimmed() && c.Mesto.trimmed() == p.place.trimmed()) {
                c.Otmetka = QStringLiteral("уд");
                c.Fam = (QLatin1Char('-') + c.Fam).left(20);
                WriteCardAt(mainCards, n, c);
                ++marked;
                break;
            }
    }
    mainCards.sync();
    return marked;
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
