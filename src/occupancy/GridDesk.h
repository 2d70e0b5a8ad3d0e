#pragma once

#include "core/AgentTable.h"
#include "core/Outcome.h"
#include "core/RecordFile.h"
#include "core/Records.h"
#include "core/Settings.h"
#include "core/Users.h"
#include "occupancy/Booking.h"
#include "occupancy/CheckIn.h"
#include "occupancy/GridSelection.h"
#include "occupancy/Moving.h"

#include <QDate>
#include <QDateTime>
#include <vector>

// The grid's desk actions, decided and written below the screen: booking one place or a block,
// cancelling a block, moving a guest, and the placement of a new guest or of a further stay.
// Each takes the files, tables, settings, user and moment it uses and the answers given so
// far; it returns its refusal or its next question, or writes in one change and returns what
// it wrote. The screen gathers the input, asks, and shows.
namespace GridDesk {

// The keys of the questions.
inline const QString TakenKey = QStringLiteral("taken");
inline const QString SplitKey = QStringLiteral("split");

// The number a new card of the file is given: one after the records it has.
int NextCardNumber(const RecordFile &cards);
// The last day of a stay of `stayPeriod` days from `from`.
QDate StayEnd(const QDate &from, int stayPeriod);

// Who writes and when: stamped on every card the grid makes or changes.
struct Desk
{
    const AgentTable &agents;
    const Settings &settings;
    const LoggedUser &user;
    QDateTime now;
};

struct Booked
{
    qint64 firstRecord = -1; // the first card written; the others follow it
    std::vector<TAnketa> cards;
};

// "Бронировать это место": one place under the dialog's card number `kart`.
// Refused: a departure before the arrival, a place a card cannot hold. Asks "Места заняты"
// (default No) when a card holds the place on a day of the stay.
Outcome<Booked> BookPlace(RecordFile &cards, const Desk &desk, const Booking::Request &request,
                          const Booking::Place &place, int kart, const Answers &answers);
// "Группу мест Бронировать": a block, one card a place, numbered after the file's cards;
// all of them or none are written.
Outcome<Booked> BookBlock(RecordFile &cards, const Desk &desk, const Booking::Request &request,
                          const std::vector<Booking::Place> &places, const Answers &answers);

// "Группу Карточек пометить "уд"": every card of the places arriving in the period is marked
// "уд" and its surname gets "-"; all the marks or none. Returns how many were marked.
Outcome<int> CancelBlock(RecordFile &cards, const std::vector<Booking::Place> &places, const QDate &from, const QDate &to);

// A move decided: the guest's card, whether part of the stay stays on the old place, and the
// new place.
struct MovePlan
{
    qint64 record = -1;
    TAnketa guest;
    QDate moveDay;
    Moving::Target target;
    bool split = false;
};
// "Переселить": the guest at `record` to the target from the move day. Refused: no guest
// chosen ("Из пустого в порожнее не переселяю"), a place a card cannot hold. Asks
// "Переселение" / "Оставить часть на старом месте?" (default Yes) when the move day lies in
// the stay, then "Места заняты" (default No) when the new place is held on a day the guest
// would hold it. Writes nothing: the time of a split is asked after these.
Outcome<MovePlan> PlanMove(RecordFile &cards, qint64 record, const QDate &moveDay, const Moving::Target &target,
                           const Answers &answers);
// The move written in one change: the whole stay rewritten in place, or the old part rewritten
// and the new part appended (both or neither).
Moving::Moved CarryMove(RecordFile &cards, const MovePlan &plan, const QString &moveTime, const QString &userCode,
                        const QDateTime &now);

// "Разместить на это место": the placement a new guest's form opens with, the stay of
// `stayPeriod` days from `from`, the next card number and a new client key.
Outcome<CheckIn::Placement> Settle(const RecordFile &cards, const Settings &settings, const Booking::Place &place,
                                   const QDate &from, int stayPeriod, const QDateTime &now);

// "Ему же продать путевку": the guest at `record` and what his further stay's card is given.
struct FurtherStay
{
    TAnketa guest;
    Booking::Place place;
    int kart = 0;
    qint32 key = 0;
};
Outcome<FurtherStay> SellFurtherStay(RecordFile &cards, qint64 record, const Booking::Place &place, const QDateTime &now);

// The range of a group command ("Группу мест Бронировать", "Группу Карточек пометить "уд""):
// the places and days the clerk dragged last in the view, then the places of the view's rows
// below the last of them, which the clerk may add. Refused when no whole drag was made, and
// when a place or a day dragged is no longer shown in the view (rebuilt since for another
// period or filter), rather than act on rows that now show other places.
struct GroupRange
{
    Grid::Dragged range;
    std::vector<Booking::Place> rows;
    int dragged = 0;
};
Outcome<GroupRange> GroupOf(const GridSelection &sel, Grid::View view, const TextTable &table, const Grid::DayDates &dayDate);
// The range is what the group dialog took (its first `places` places, its dates): the next
// group command offers it again.
void TakeRange(GridSelection &sel, const GroupRange &group, int places, const QDate &from, const QDate &to,
               const Grid::DayDates &dayDate);

} // namespace GridDesk
