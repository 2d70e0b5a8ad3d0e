#pragma once

#include "core/Prompter.h"
#include "core/Records.h"
#include "occupancy/GridSelection.h"

#include <QDialog>
#include <QRect>
#include <functional>
#include <vector>

class QWidget;
class Session;

// The grid's commands that open a window of their own over what the clerk pressed: the room
// state list, the room photo, the guest account, the tariffs, the building choice and the
// time of a move. The grid screen keeps the views; these only read the selection.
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

} // namespace ShahCommands
