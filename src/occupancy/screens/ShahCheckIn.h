#pragma once

#include "occupancy/screens/Posel.h"
#include "occupancy/screens/ShahCommands.h"

#include <functional>
#include <memory>

class QWidget;
class Session;
struct CardState;
struct GridState;

// The check-in form beside the grid: made at its first use and kept for the grid's life, one
// card in it at a time. The grid's commands that open a card go through here.
class ShahCheckIn
{
public:
    using RunForm = std::function<int(TPosel &)>;
    using FollowOperDay = std::function<void()>;

    ShahCheckIn(Session &session, CardState &cards, GridState &grid, Prompter &prompter, PoselGrid &shownOn, QWidget *parent);

    TPosel &form();
    // "Разместить на это место": a new guest in the free place pressed.
    void settleHere(const ShahCommands::CommandGrid &grid, const RunForm &run, const FollowOperDay &follow);
    // "Ему же продать путевку": a further stay of the guest pressed before, in the free place
    // pressed now; the form stays open beside the grid.
    void sellFurtherStay(const ShahCommands::CommandGrid &grid, const FollowOperDay &follow);
    // "Показать эту Анкету": the card under the cell pressed last; a free place shows none.
    void showCard(qint64 record, const RunForm &run, const FollowOperDay &follow);

private:
    // The form is open beside the grid: it is brought forward and the clerk told.
    bool busy();

    Session &m_session;
    CardState &m_cards;
    GridState &m_grid;
    Prompter &m_prompter;
    PoselGrid &m_shownOn;
    QWidget *m_parent;
    std::unique_ptr<TPosel> m_posel;
};
