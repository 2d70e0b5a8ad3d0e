/*
 * Opens the one check-in form for three commands of the grid: a new guest, a further stay and an
 * existing card. Each command stops while the form is visible, and the two placing commands fetch
 * the form only once their desk work has given a result. follow() runs after the form is prepared
 * and, where the form is run to its end, once more afterwards.
 */
#include "occupancy/screens/ShahCheckIn.h"

#include "core/Conversions.h"
#include "core/Session.h"
#include "occupancy/GridDesk.h"
#include "occupancy/GridState.h"

#include <QDateTime>

ShahCheckIn::ShahCheckIn(Session &session, CardState &cards, GridState &grid, Prompter &prompter, PoselGrid &shownOn,
                         QWidget *parent)
    : m_session(session), m_cards(cards), m_grid(grid), m_prompter(prompter), m_shownOn(shownOn), m_parent(parent)
{
}

bool ShahCheckIn::busy()
{
    // The pointer is null until the first command needs the form; a closed form is kept, so its
    // visibility decides.
    if (!m_posel || !m_posel->isVisible())
        return false;
    // A card still being typed beside the grid is not replaced by another.
    m_posel->raise();
    m_posel->activateWindow();
    m_prompter.message(QStringLiteral("Карточка клиента"), QStringLiteral("Сначала закончите с открытой карточкой клиента"));
    return true;
}

TPosel &ShahCheckIn::form()
{
    if (!m_posel) {
        m_posel = std::make_unique<TPosel>(m_session, m_cards, m_grid, m_prompter, m_parent);
        m_posel->setGrid(&m_shownOn);
    }
    return *m_posel;
}

void ShahCheckIn::settleHere(const ShahCommands::CommandGrid &g, const RunForm &run, const FollowOperDay &follow)
{
    if (busy())
        return;
    const QDate from = DateTexts::parseDate(g.sel.SelStartDate).value_or(QDate());
    const auto placement = ShahCommands::carry(g, [&](const Answers &) {
        return GridDesk::Settle(m_session.cards.main(), m_session.settings, {g.sel.CellRoom, g.sel.CellPlace}, from, g.stayPeriod,
                                QDateTime::currentDateTime());
    });
    // No placement means nothing to open, and the form is not even created.
    if (!placement)
        return;
    TPosel &f = form();
    f.prepareNew(*placement);
    follow();
    run(f);
    follow();
}

void ShahCheckIn::sellFurtherStay(const ShahCommands::CommandGrid &g, const FollowOperDay &follow)
{
    if (busy())
        return;
    const auto sale = ShahCommands::carry(g, [&](const Answers &) {
        return GridDesk::SellFurtherStay(m_session.cards.main(), g.sel.SelCardRec, {g.sel.CellRoom, g.sel.CellPlace},
                                         QDateTime::currentDateTime());
    });
    if (!sale)
        return;
    TPosel &f = form();
    if (!f.prepareFurtherStay(sale->guest, sale->place.roomKey, sale->place.place, sale->kart, sale->key, g.stayPeriod))
        return;
    follow();
    // show() returns at once, unlike run(), so there is no second follow() here. From now on
    // busy() holds the other commands back.
    f.show();
    f.raise();
}

void ShahCheckIn::showCard(qint64 record, const RunForm &run, const FollowOperDay &follow)
{
    // A negative record is tested first, so a free place gives no message even while the form is
    // open.
    if (record < 0 || busy())
        return;
    TPosel &f = form();
    if (!f.prepareShow({CardFileCode::Gla, record}))
        return;
    // The card opened moves the operating day to its arrival: the grid and the main window
    // show that day.
    follow();
    run(f);
    follow();
}
