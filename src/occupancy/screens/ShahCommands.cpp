/*
 * Carries out the commands of the room grid: booking one place or a block, cancelling a block,
 * moving a guest, and opening the windows of a room or an account. Writing to the cards goes
 * through carry, and an empty result from it ends a booking or a move with the session unchanged.
 * On success these set the operating day first and refresh the grid after. Most dialogs are opened
 * through a run function passed in, while chooseBuilding and askMoveTime run theirs themselves.
 */
#include "occupancy/screens/ShahCommands.h"

#include "accounts/screens/TarifScreen.h"
#include "accounts/screens/UslugiScreen.h"
#include "cards/CardDesk.h"
#include "core/Conversions.h"
#include "core/Session.h"
#include "occupancy/GridDesk.h"
#include "occupancy/screens/SpisKorp.h"
#include "ui/DataDialog.h"
#include "ui/Desktop.h"

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QTime>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace ShahCommands {

namespace {

// The place fits a card; else the clerk is told the limit.
bool placeFits(const CommandGrid &g, const Booking::Place &place)
{
    if (const std::optional<Refusal> r = Booking::placeRefusal(place)) {
        g.prompter.refuse(*r);
        return false;
    }
    return true;
}

// The group dialog's button: false after a refusal or a "Нет", the dialog staying open.
bool carryGroup(const CommandGrid &g, BronGrup::Operation operation, const GridDesk::GroupRange &group, const Booking::Request &r,
                int count)
{
    // The count typed is brought into the range of the rows found: with 5 rows, 7 becomes 5 and -1
    // becomes 0. Zero leaves no places, and the function returns true with nothing written.
    count = std::clamp(count, 0, int(group.rows.size()));
    const std::vector<Booking::Place> places(group.rows.begin(), group.rows.begin() + count);
    if (places.empty())
        return true;
    if (const std::optional<Refusal> bad = Booking::periodRefusal(r.arrival, r.departure)) {
        g.prompter.refuse(*bad);
        return false;
    }
    if (operation == BronGrup::Operation::Cancel) {
        GridDesk::TakeRange(g.sel, group, count, r.arrival, r.departure, g.dayDate);
        g.prompter.message(QStringLiteral("Для физического удаления карточек"), QStringLiteral("Выполните операцию Таблица/Анкет/Сжать"));
        carry(g, [&](const Answers &) { return GridDesk::CancelBlock(g.session.cards.main(), places, r.arrival, r.departure); });
        g.refresh();
        return true;
    }
    // Every place is checked before the selection is changed or a card written, so one bad place
    // stops the whole block. Cancelling has returned above and does not pass this check.
    for (const Booking::Place &p : places)
        if (!placeFits(g, p))
            return false;
    GridDesk::TakeRange(g.sel, group, count, r.arrival, r.departure, g.dayDate);
    // The number -1 sends bookPlaces to the block booking even when the group has come down to a
    // single place.
    return bookPlaces(g, r, places, -1);
}

} // namespace

void bookThisPlace(const CommandGrid &g)
{
    const auto from = DateTexts::parseDate(g.sel.SelStartDate);
    // A start date that cannot be read ends the command silently; for a place that does not fit,
    // placeFits has already told the clerk.
    if (!from || !placeFits(g, {g.sel.CellRoom, g.sel.CellPlace}))
        return;
    const Booking::Place place{g.sel.CellRoom, g.sel.CellPlace};
    FormBron dialog(g.session.agents, g.session.settings, *from, GridDesk::StayEnd(*from, g.stayPeriod),
                    QStringLiteral("Номер ") + place.roomKey + QStringLiteral(" м ") + place.place,
                    GridDesk::NextCardNumber(g.session.cards.main()), g.parent);
    // The action captures g, dialog and place by reference. They are locals of this call, so run
    // must not return while the dialog can still fire the action.
    dialog.setAction([&] { return bookPlaces(g, dialog.request(), {place}, dialog.kart()); });
    g.run(dialog);
}

void groupOperation(const CommandGrid &g, BronGrup::Operation operation, Grid::View view, const TextTable &table)
{
    const auto group = carry(g, [&](const Answers &) { return GridDesk::GroupOf(g.sel, view, table, g.dayDate); });
    if (!group)
        return;
    // A place dragged that a card cannot hold is told before anything is typed for it.
    if (operation == BronGrup::Operation::Book)
        for (int i = 0; i < group->dragged; ++i)
            if (!placeFits(g, group->rows[size_t(i)]))
                return;
    QStringList names;
    for (const Booking::Place &p : group->rows)
        names << p.roomKey + QLatin1Char('m') + p.place;
    BronGrup dialog(g.session.agents, g.session.settings, operation, group->range.from, group->range.to, names, group->dragged,
                    g.parent);
    dialog.setAction([&] { return carryGroup(g, operation, *group, dialog.request(), dialog.places()); });
    g.run(dialog);
}

bool bookPlaces(const CommandGrid &g, const Booking::Request &r, const std::vector<Booking::Place> &places, int kart)
{
    RecordFile &main = g.session.cards.main();
    const GridDesk::Desk desk{g.session.agents, g.session.settings, g.session.user, QDateTime::currentDateTime()};
    const auto booked = carry(g, [&](const Answers &a) {
        // The single booking is used only with a real card number and exactly one place: kart 120
        // with one place goes to BookPlace, while kart -1 or two places go to BookBlock, which is
        // given no number.
        return kart > 0 && places.size() == 1 ? GridDesk::BookPlace(main, desk, r, places.front(), kart, a)
                                              : GridDesk::BookBlock(main, desk, r, places, a);
    });
    if (!booked)
        return false;
    // The day moves to the arrival only after a successful booking, and before the refresh, so the
    // redraw already finds the new day in the session.
    g.session.OperDay = r.arrival;
    // The exact bars at once.
    g.refresh();
    return true;
}

void showRoomState(QWidget *parent, Session &session, Prompter &prompter, const std::vector<TNomerRec> &rooms,
                   const GridSelection &sel)
{
    const QDate day = DateTexts::parseDate(sel.SelStartDate).value_or(session.OperDay);
    QStringList lines;
    // The lines are read before any window exists, so a failed read leaves no empty window behind.
    if (!prompter.run([&] { lines = Grid::RoomStateLines(session.cards.main(), rooms, sel.SelRoomKey, day, session.settings); },
                      Prompter::Icon::Critical))
        return;
    // The window is not modal: show() returns at once and the window outlives this call. It
    // deletes itself on closing, so no pointer to it is kept.
    auto *window = new QDialog(parent);
    window->setObjectName(QStringLiteral("RoomState"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Номер ") + sel.SelRoomKey + QStringLiteral(" Проживающие и оборудование"));
    auto *list = new QListWidget(window);
    list->setObjectName(QStringLiteral("RoomStateList"));
    list->addItems(lines);
    (new QVBoxLayout(window))->addWidget(list);
    window->resize(420, 420);
    window->show();
}

void openRoomPhoto(Session &session, Prompter &prompter, const GridSelection &sel)
{
    if (sel.PrevStartRow <= 0) {
        prompter.message(QStringLiteral("Номер не указан мышью"), QStringLiteral("Щелкните левой кнопкой"));
        return;
    }
    if (const std::optional<QString> path = Grid::RoomPhotoPath(session.folder, sel.SelRoomKey))
        Desktop::openFile(*path, prompter);
    else
        prompter.message(QStringLiteral("Нет файла с фото в ") + QDir::toNativeSeparators(session.folder.path(QStringLiteral("Foto"))),
                         QStringLiteral("Поместите его туда"));
}

void openAccount(QWidget *parent, Session &session, Prompter &prompter, qint64 record, const RunDialog &run)
{
    if (record < 0)
        return;
    const CardRef ref{CardFileCode::Gla, record};
    // Stays false unless the callback runs to its end and the key is there, so an error and a
    // refusal both stop before the account screen is built.
    bool ready = false;
    prompter.run([&] { ready = prompter.shown(CardDesk::EnsureClientKey(session, ref, QDateTime::currentDateTime())); },
                 Prompter::Icon::Critical);
    if (!ready)
        return;
    UslugiScreen screen(session, prompter, ref, AccountOpening::Stored, parent);
    run(screen);
}

void openTariffs(QWidget *parent, Session &session, Prompter &prompter, const std::vector<TNomerRec> &rooms,
                 const GridSelection &sel, int stayPeriod, const RunDialog &run)
{
    const TNomerRec *found = Grid::RoomOfKey(rooms, sel.SelRoomKey);
    // A key that matches no room gives an empty record, and the tariff screen still opens.
    const TNomerRec room = found ? *found : TNomerRec();
    const QDate from = DateTexts::parseDate(sel.SelStartDate).value_or(session.OperDay);
    const QString hour = session.settings.SettleHour;
    TarifScreen screen(session, prompter, room, from, hour, GridDesk::StayEnd(from, stayPeriod), hour,
                       QStringLiteral("Настройка системы тарифов проживания"), parent);
    run(screen);
}

QString chooseBuilding(QWidget *parent, const QStringList &buildings)
{
    SpisKorp dialog(buildings, parent);
    dialog.exec();
    return dialog.choice();
}

QString askMoveTime(QWidget *parent)
{
    DataDialog dialog(parent);
    dialog.askTime(QTime::currentTime(), QStringLiteral("Уточните время переселения."));
    dialog.exec();
    // Two digits each for hours and minutes, so five past nine comes back as "09:05"; an invalid
    // time would give an empty string.
    return dialog.time().toString(QStringLiteral("HH:mm"));
}

QRect screenArea(const QWidget *parent)
{
    // Takes the parent's screen, then the primary one, and a fixed rectangle when there is no
    // screen at all. The available geometry leaves out the space of taskbars.
    const QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1260, 760);
}

void moveGuest(const CommandGrid &g, const std::function<QString()> &askMoveTime)
{
    RecordFile &main = g.session.cards.main();
    const QDate moveDay = DateTexts::parseDate(g.sel.SelStartDate).value_or(QDate());
    const Moving::Target target{g.sel.CellRoom, g.sel.CellPlace};
    // Kept outside the callback, so that if carry calls it again with further answers, a time
    // already given is used and not asked for twice.
    std::optional<QString> time;
    const auto moved = carry(g, [&](const Answers &a) -> Outcome<Moving::Moved> {
        const Outcome<GridDesk::MovePlan> plan = GridDesk::PlanMove(main, g.sel.SelCardRec, moveDay, target, a);
        // Whatever stopped the plan is handed to carry unchanged, only under the result type of
        // the move; nothing has been written yet.
        if (!plan)
            return plan.passOn<Moving::Moved>();
        // The time of a split is asked once every question is answered.
        if (plan->split && !time)
            time = askMoveTime();
        // A move without a split never asks for the time and passes an empty string.
        return GridDesk::CarryMove(main, *plan, time.value_or(QString()), g.session.user.code, QDateTime::currentDateTime());
    });
    if (!moved)
        return;
    // The selection takes the record the move returned, since the old number need not be the
    // guest's card any longer. It is set before the refresh.
    g.sel.SelCardRec = moved->record;
    g.session.OperDay = moveDay;
    g.refresh();
}

} // namespace ShahCommands
