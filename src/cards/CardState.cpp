/*
 * Clears the shared card state first, then sets the proposed dates, then reads the main file's
 * last card, record count - 1, unless the file is empty.
 */
#include "cards/CardState.h"

#include "core/Conversions.h"
#include "core/Session.h"

void StartCardState(CardState &state, Session &session)
{
    state = CardState{};
    state.PrevCard.D1 = DateText(session.OperDay);
    state.PrevCard.D2 = DateText(session.OperDay.addDays(6));
    const qint64 count = CardCount(session.cards.main());
    if (count > 0) {
        state.CurCardNo = int(count);
        ReadCard(session.cards.main(), count - 1, state.CurCard);
    }
}
