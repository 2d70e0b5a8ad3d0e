#pragma once

#include "core/Prompter.h"
#include "core/Records.h"
#include "occupancy/Booking.h"
#include "occupancy/GridBars.h"
#include "occupancy/GridModel.h"
#include "occupancy/GridSelection.h"
#include "occupancy/screens/BookingDialogs.h"

#include <QDialog>
#include <QRect>
#include <functional>
#include <utility>
#include <vector>

class QWidget;
class Session;

// The grid's commands that open a window of their own over what the clerk pressed: the room
// state list, the room photo, the guest account, the tariffs, the booking dialogs, the
// building choice and the time of a move; and the move itself. The grid screen keeps the
// views; these read the selection and note in it what they took.
namespace ShahCommands {

using RunDialog = std::function<int(QDialog &)>;

// "Состояние номера": the residents of the pressed room on the pressed day and its
// properties, in a list window beside the grid.
void showRoomState(QWidget *parent, Session &session, Prompter &prompter, const std::vector<TNomerRec> &rooms,
                   const GridSelection &sel);
// "Фото номера": needs a room pressed before.
void openRoomPhoto(Session &session, Prompter &prompter, const GridSelection &sel);
// "Услуги Ордер Счет Фактура": the account of the card under the cell pressed last, given a
// client key first when it has none.
void openAccount(QWidget *parent, Session &session, Prompter &prompter, qint64 record, const RunDialog &run);
// "Тариф": the tariffs of the pressed room for a stay of `stayPeriod` days from the pressed day.
void openTariffs(QWidget *parent, Session &session, Prompter &prompter, const std::vector<TNomerRec> &rooms,
                 const GridSelection &sel, int stayPeriod, const RunDialog &run);
// The building chosen in SpisKorp.
QString chooseBuilding(QWidget *parent, const QStringList &buildings);
// "Уточните время переселения.": HH:mm.
QString askMoveTime(QWidget *parent);
// The area of the screen the grid opens on, so that it opens inside it.
QRect screenArea(const QWidget *parent);

// What the commands that write cards work on: the grid's bars (deaf to the command's own
// notice, the grid being refreshed once after it), the selection, the days shown and the stay
// period.
struct CommandGrid
{
    QWidget *parent;
    Session &session;
    Prompter &prompter;
    GridBars &bars;
    GridSelection &sel;
    const Grid::DayDates &dayDate;
    int stayPeriod;
    std::function<void()> refresh;
    RunDialog run;
};
// An operation of the desk carried out: its questions asked, its refusal or failure shown.
// Its own change's notice does not rebuild the grid under it: the caller refreshes once.
template <class Op>
auto carry(const CommandGrid &grid, Op &&op)
{
    const bool before = grid.bars.listening();
    grid.bars.setListening(false);
    auto done = grid.prompter.carryOut(std::forward<Op>(op));
    grid.bars.setListening(before);
    return done;
}
// "Бронировать это место": the free place pressed, in FormBron.
void bookThisPlace(const CommandGrid &grid);
// "Группу мест Бронировать" / "Анулировать": the places dragged in `view`, in BronGrup.
void groupOperation(const CommandGrid &grid, BronGrup::Operation operation, Grid::View view, const TextTable &table);
// The bookings of these places, one card each (the single booking's number `kart`, or
// numbered after the file's cards when -1); false when refused or declined.
bool bookPlaces(const CommandGrid &grid, const Booking::Request &request, const std::vector<Booking::Place> &places, int kart);
// "Переселить": the guest pressed before to the free place pressed now; `askMoveTime` asks
// the time of a move that leaves part of the stay on the old place.
void moveGuest(const CommandGrid &grid, const std::function<QString()> &askMoveTime);

} // namespace ShahCommands
