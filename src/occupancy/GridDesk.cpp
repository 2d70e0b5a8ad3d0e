/*
 * Turns the grid's commands into a refusal, a question or a result. No state is kept between
 * calls: a command that returned a question is called again with the answer added and runs its
 * checks from the start. Booking one place and booking a block share book(), which also writes; a
 * move is decided by PlanMove() and written by CarryMove(), which checks nothing again. GroupOf()
 * turns the last drag into rows for a group dialog, and TakeRange() puts the dialog's choice back
 * into the selection.
 */
#include "occupancy/GridDesk.h"

#include "core/CardFiles.h"
#include "core/Conversions.h"
#include "core/Change.h"
#include "core/DayCount.h"

#include <algorithm>

namespace GridDesk {

namespace {

// The places held on a day of the stay: the question the clerk answers before a card is laid
// over another, with the text the grid has always asked it with.
std::optional<Question> takenQuestion(RecordFile &cards, const std::vector<Booking::Place> &places, const QDate &from,
                                      const QDate &to, qint64 ownRecord, const QString &goOn)
{
    const std::vector<Booking::Taken> taken = Booking::takenPlaces(cards, places, from, to, ownRecord);
    if (taken.empty())
        return std::nullopt;
    return Question{TakenKey, Booking::TakenCaption, Booking::takenList(taken) + QLatin1Char('\n') + goOn,
                    AnswerButtons::YesNo, DefaultAnswer::No};
}

// Asked and answered: nothing when the operation goes on, else what it returns now.
template <class T>
std::optional<Outcome<T>> ask(const std::optional<Question> &question, const Answers &answers)
{
    // Two levels of optional: an empty result means go on, a filled one holds the outcome the
    // caller must return at once, either the question itself or a refusal when the answer is
    // anything but Yes.
    if (!question)
        return std::nullopt;
    const std::optional<Answer> a = answers.to(question->key);
    if (!a)
        return Outcome<T>(*question);
    if (*a != Answer::Yes)
        return Outcome<T>(Refusal::declined());
    return std::nullopt;
}

// The cards are made by a callback so that they come into being only after the refusals and the
// question are passed; a call that stops earlier writes nothing.
Outcome<Booked> book(RecordFile &cards, const Booking::Request &r, const std::vector<Booking::Place> &places,
                     const Answers &answers, const std::function<std::vector<TAnketa>()> &make)
{
    if (const std::optional<Refusal> bad = Booking::periodRefusal(r.arrival, r.departure))
        return *bad;
    for (const Booking::Place &p : places)
        if (const std::optional<Refusal> bad = Booking::placeRefusal(p))
            return *bad;
    // A place already held would be hidden by the later card: the clerk decides first.
    if (auto stop = ask<Booked>(takenQuestion(cards, places, r.arrival, r.departure, -1, QStringLiteral("Бронировать всё равно?")),
                                answers))
        return *stop;
    Booked booked;
    // Read before the write: with 40 records in the file the first new card becomes record 40,
    // counted from 0. After the write the count would already include the new cards.
    booked.firstRecord = cards.count();
    booked.cards = make();
    Booking::writeBookings(cards, booked.cards);
    return booked;
}

// A text that is not a date gives an invalid QDate, which callers have to test before using it.
QDate cardDate(const QString &text)
{
    return DateTexts::parseDate(text).value_or(QDate());
}

} // namespace

int NextCardNumber(const RecordFile &cards)
{
    return int(CardCount(cards)) + 1;
}

QDate StayEnd(const QDate &from, int stayPeriod)
{
    // The first day counts as a day of the stay: 3 days from 3 June end on 5 June, and 1 day ends
    // on the day it began.
    return from.addDays(stayPeriod - 1);
}

Outcome<Booked> BookPlace(RecordFile &cards, const Desk &desk, const Booking::Request &request,
                          const Booking::Place &place, int kart, const Answers &answers)
{
    return book(cards, request, {place}, answers, [&] {
        return std::vector<TAnketa>{
            Booking::singlePlaceCard(request, place, kart, Booking::Maker{desk.agents, desk.settings, desk.user}, desk.now)};
    });
}

Outcome<Booked> BookBlock(RecordFile &cards, const Desk &desk, const Booking::Request &request,
                          const std::vector<Booking::Place> &places, const Answers &answers)
{
    return book(cards, request, places, answers, [&] {
        // The block takes its numbers from the file's count at this moment, not from a number the
        // dialog showed, so this must run before the cards are appended.
        return Booking::blockCards(request, places, cards.count(), Booking::Maker{desk.agents, desk.settings, desk.user},
                                   desk.now);
    });
}

Outcome<int> CancelBlock(RecordFile &cards, const std::vector<Booking::Place> &places, const QDate &from, const QDate &to)
{
    if (const std::optional<Refusal> bad = Booking::periodRefusal(from, to))
        return *bad;
    return Booking::markCancelled(cards, places, from, to);
}

Outcome<MovePlan> PlanMove(RecordFile &cards, qint64 record, const QDate &moveDay, const Moving::Target &target,
                           const Answers &answers)
{
    // Comes first because the card is loaded from this record further down.
    if (!Moving::CanMove(cards, record))
        return Refusal{Refusal::Reason::NothingToMove, Moving::NothingToMoveCaption, Moving::NothingToMoveText};
    if (!moveDay.isValid())
        return Refusal::declined();
    if (const std::optional<Refusal> bad = Booking::placeRefusal({target.roomKey, target.place}))
        return *bad;
    MovePlan plan{record, LoadCard(cards, record), moveDay, target, false};
    // A move day outside the stay leaves nothing to divide, so the question is skipped and the
    // plan stays a move of the whole stay.
    if (Moving::StayContains(plan.guest, moveDay)) {
        const std::optional<Answer> a = answers.to(SplitKey);
        if (!a)
            return Question{SplitKey, QStringLiteral("Переселение"), QStringLiteral("Оставить часть на старом месте?"),
                            AnswerButtons::YesNo, DefaultAnswer::Yes};
        plan.split = *a == Answer::Yes;
    }
    // The days the guest will hold on the new place: from the move day after a split, else the
    // whole stay.
    const QDate stayFrom = plan.split ? moveDay : cardDate(plan.guest.D1).isValid() ? cardDate(plan.guest.D1) : moveDay;
    // For a stay of 3 to 10 June moved on 6 June, a split looks for other cards on 6 to 10 June
    // and a whole move on 3 to 10 June. A date of the card that cannot be read is replaced by the
    // move day.
    const QDate stayTo = cardDate(plan.guest.D2).isValid() ? cardDate(plan.guest.D2) : moveDay;
    // The guest's own record is passed along so that his present card does not count as another
    // holder of the place.
    if (auto stop = ask<MovePlan>(takenQuestion(cards, {{target.roomKey, target.place}}, stayFrom, stayTo, record,
                                                QStringLiteral("Переселить всё равно?")),
                                  answers))
        return *stop;
    return plan;
}

Moving::Moved CarryMove(RecordFile &cards, const MovePlan &plan, const QString &moveTime, const QString &userCode,
                        const QDateTime &now)
{
    // A whole move keeps the card's dates, so the move day, time, user and moment are used only by
    // a split.
    return plan.split ? Moving::WriteSplit(cards, plan.record, plan.moveDay, moveTime, plan.target, userCode, now)
                      : Moving::WriteWhole(cards, plan.record, plan.target);
}

Outcome<CheckIn::Placement> Settle(const RecordFile &cards, const Settings &settings, const Booking::Place &place,
                                   const QDate &from, int stayPeriod, const QDateTime &now)
{
    if (!from.isValid())
        return Refusal::declined(); // no day pressed: nothing to settle on
    if (const std::optional<Refusal> bad = Booking::placeRefusal(place))
        return *bad;
    const QString hour = settings.SettleHour;
    // The one hour from the settings serves as both arrival and departure time.
    return CheckIn::Placement{from, StayEnd(from, stayPeriod), hour, hour, place.roomKey, place.place,
                              NextCardNumber(cards), NewClientKey(now)};
}

Outcome<FurtherStay> SellFurtherStay(RecordFile &cards, qint64 record, const Booking::Place &place, const QDateTime &now)
{
    // Records count from 0: in a file of 5 cards, 0 to 4 pass and 5 is refused before anything is
    // loaded.
    if (record < 0 || record >= cards.count())
        return Refusal::declined(); // no guest pressed before: the command has nobody to sell to
    if (const std::optional<Refusal> bad = Booking::placeRefusal(place))
        return *bad;
    return FurtherStay{LoadCard(cards, record), place, NextCardNumber(cards), NewClientKey(now)};
}

Outcome<GroupRange> GroupOf(const GridSelection &sel, Grid::View view, const TextTable &table, const Grid::DayDates &dayDate)
{
    // The range dragged last in this view, whatever the right press opening the menu selected.
    const std::optional<Grid::Dragged> range = Grid::DraggedRange(sel, view);
    if (!range)
        return Refusal{Refusal::Reason::NoPlace, QStringLiteral("Группа мест не выбрана"),
                       QStringLiteral("Протяните мышью с нажатой левой кнопкой по местам и дням, потом откройте меню")};
    const std::vector<int> rows = Grid::RowsOfPlaces(table, range->places);
    QStringList gone;
    // The rows run parallel to the dragged places, so one index serves both. A row number inside
    // the headings means the place has no row in this view.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] < Grid::HeadingRows)
            gone << range->places[i].roomKey + QLatin1Char('m') + range->places[i].place;
    const bool daysShown = range->from >= Grid::GridStart(dayDate) && range->to <= dayDate[Grid::LastShownColumn];
    if (!gone.isEmpty() || !daysShown) {
        // Relies on a drag holding at least one place; the search for the lowest row below does
        // too.
        const Booking::Place &a = range->places.front(), &b = range->places.back();
        QString text = QStringLiteral("Протянутые места %1–%2 с %3 по %4 ")
                           .arg(a.roomKey + QLatin1Char('m') + a.place, b.roomKey + QLatin1Char('m') + b.place, DayMonth(DateText(range->from)),
                                DayMonth(DateText(range->to)));
        // When both places and days are out of view, the text names the missing places only.
        text += gone.isEmpty() ? QStringLiteral("за пределами показанных дней.")
                               : QStringLiteral("в этом виде уже не показаны (нет ") + gone.join(QStringLiteral(", ")) + QStringLiteral(").");
        return Refusal{Refusal::Reason::NoPlace, QStringLiteral("Группы мест нет на экране"),
                       text + QStringLiteral(" Протяните мышью заново по местам и дням, потом откройте меню")};
    }
    GroupRange g{*range, range->places, int(range->places.size())};
    // Below the last place dragged, the rows the clerk may add in the dialog.
    const int last = *std::max_element(rows.begin(), rows.end());
    // Starts under the lowest dragged row, so no dragged place is offered twice; rows with an
    // empty first column are skipped.
    for (int r = last + 1; r < table.rowCount(); ++r)
        if (!table.cell(1, r).trimmed().isEmpty())
            g.rows.push_back({table.cell(1, r).trimmed(), table.cell(2, r).trimmed()});
    return g;
}

void TakeRange(GridSelection &sel, const GroupRange &group, int places, const QDate &from, const QDate &to,
               const Grid::DayDates &dayDate)
{
    // The dragged places stand first in the rows, so a larger count extends the range downwards.
    // With 5 rows a count of 8 takes 5, and a negative one takes none.
    sel.DragPlaces.assign(group.rows.begin(), group.rows.begin() + std::clamp(places, 0, int(group.rows.size())));
    sel.DragStartDate = DateText(from);
    sel.DragEndDate = DateText(to);
    // The columns are worked out again from the dialog's dates, so that dates and columns of the
    // selection agree.
    sel.DragStartCol = Grid::ColumnOfDate(dayDate, from);
    sel.DragEndCol = Grid::ColumnOfDate(dayDate, to);
}

} // namespace GridDesk
