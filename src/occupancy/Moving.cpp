#include "occupancy/Moving.h"

#include "core/CardFiles.h"
#include "core/Change.h"
#include "core/Conversions.h"
#include "core/DayCount.h"

namespace Moving {

namespace {

QDate cardDate(const QString &text)
{
    return DateTexts::parseDate(text).value_or(QDate());
}

} // namespace

bool StayContains(const TAnketa &card, const QDate &moveDay)
{
    const QDate d1 = cardDate(card.D1), d2 = cardDate(card.D2);
    return d1.isValid() && d2.isValid() && d1 <= moveDay && moveDay <= d2;
}

TAnketa MovedWhole(TAnketa card, const Target &target)
{
    card.Kv = target.roomKey.left(6);
    card.Mesto = target.place.left(1);
    return card;
}

Split SplitAt(const TAnketa &card, const QDate &moveDay, const QString &moveTime, const Target &target, int lastKart,
              const QString &userCode, const QDateTime &now)
{
    Split s{card, card};
    s.oldPart.D2 = DateText(moveDay);
    s.oldPart.Klu4 = NewClientKey(now);
    s.oldPart.S4et = AccountNumberOf(s.oldPart.Klu4);
    s.oldPart.DWKorr = DayCount::fromDateTime(now);
    s.oldPart.Admin = userCode;
    s.oldPart.T2 = moveTime;
    s.oldPart.MesRog = (QStringLiteral("Переселён в номер ") + target.roomKey + QStringLiteral(" с услугами")).left(40);

    // The new part is made from the card as the old part changed it (written now, by this
    // user), with the guest's account and the rest of the stay given back.
    s.newPart = MovedWhole(s.oldPart, target);
    s.newPart.MesRog = card.MesRog;
    s.newPart.S4et = card.S4et;
    s.newPart.Klu4 = card.Klu4;
    s.newPart.T2 = card.T2;
    s.newPart.D2 = card.D2;
    s.newPart.T1 = moveTime;
    s.newPart.D1 = DateText(moveDay);
    s.newPart.Kart = lastKart + 1;
    return s;
}

bool CanMove(const RecordFile &cards, qint64 selectedRecord)
{
    return selectedRecord >= 0 && selectedRecord < CardCount(cards);
}

Moved WriteWhole(RecordFile &cards, qint64 record, const Target &target)
{
    const TAnketa card = MovedWhole(LoadCard(cards, record), target);
    Change::run([&](Change &change) { change.write(cards, record, card); });
    return {record, card};
}

Moved WriteSplit(RecordFile &cards, qint64 record, const QDate &moveDay, const QString &moveTime, const Target &target,
                 const QString &userCode, const QDateTime &now)
{
    const TAnketa last = LoadCard(cards, CardCount(cards) - 1);
    const Split s = SplitAt(LoadCard(cards, record), moveDay, moveTime, target, last.Kart, userCode, now);
    // Both parts or neither: an old part cut at the move day without the new part would leave
    // the guest's account with no card.
    return Change::run([&](Change &change) {
        change.write(cards, record, s.oldPart);
        change.append(cards, s.newPart);
        return Moved{cards.count() - 1, s.newPart};
    });
}

} // namespace Moving
