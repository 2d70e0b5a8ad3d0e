#pragma once

#include "core/Prompter.h"
#include "occupancy/GridBars.h"
#include "occupancy/GridDesk.h"
#include "occupancy/GridModel.h"
#include "occupancy/GridSelection.h"
#include "occupancy/GridViews.h"
#include "occupancy/screens/BookingDialogs.h"
#include "occupancy/screens/GridViewEvents.h"
#include "occupancy/screens/Posel.h"
#include "occupancy/screens/ShahCheckIn.h"
#include "occupancy/screens/ShahCommands.h"
#include "occupancy/screens/ShahControls.h"
#include "occupancy/screens/ShahMenus.h"

#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QModelIndex;
class QTableView;
class Session;
struct CardState;
struct GridState;

// "Портье Шахматка мест": every place of the hotel against three months, in four views.
class FormShah : public QDialog, private PoselGrid, private GridViewEvents::Target
{
    Q_OBJECT

public:
    FormShah(Session &session, CardState &cards, GridState &grid, Prompter &prompter, QWidget *parent = nullptr);

    // Opening the grid: the month of the operating day.
    void showGrid();
    // "Пересчитать шахматку": the month of the picker's date.
    void recompute();
    void showFree();
    void showOccupied();
    void showRooms();
    void applyRoomFilter(Grid::RoomFilter filter);
    void applySexFilter(const Grid::SexFilter &filter);
    void refreshScreen();

    // The cell commands: a press or release on a cell of the view (table coordinates).
    // True when a day cell was pressed and read to its end.
    bool pressCell(Grid::View view, int column, int row) override;
    void releaseCell(Grid::View view, int column, int row) override;
    void findByName();
    void showInCardIndex();

    // Shown modally by the building filter; the tests answer it.
    std::function<QString()> chooseBuilding;
    // Asks the time of a move that leaves part of the stay on the old place; the tests answer it.
    std::function<QString()> askMoveTime;
    // "Переселить": the guest pressed before to the free place pressed now.
    void moveGuest();
    // "Разместить на это место": a new guest in the free place pressed.
    void settleHere();
    // "Ему же продать путевку": a further stay of the guest pressed before, in the free place
    // pressed now; the form stays open beside the grid.
    void sellFurtherStay();
    // "Показать эту Анкету": the guest's card in the check-in form.
    void showGuestCard();
    // The check-in form, made at its first use and kept for the grid's life.
    TPosel &posel();
    // Shows the check-in form modally; the tests answer it.
    std::function<int(TPosel &)> runPosel = [](TPosel &f) { return f.exec(); };

    const GridSelection &selection() const { return m_sel; }
    const TextTable &table(Grid::View view) const;
    QTableView *view(Grid::View view) const;
    QAction *action(const QString &caption) const;

signals:
    // The operating day changed under the grid (a cell pressed, the picker, a card opened):
    // whatever else shows the day follows.
    void operDayChanged(const QDate &day);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void buildMenus();
    void connectView(QTableView *view);
    void buildShah(const QDate &baseDate, bool showing);
    void showTable(Grid::View view, const TextTable &table);
    void setModelTable(Grid::View view, const TextTable &table);
    void fillRoomKeys(const TextTable &table);
    void setGuestCommands(bool found);
    void disableCellCommands();
    // A change written elsewhere (the check-in form, the card editor, the room fund) rebuilt
    // the bars: the view shown follows, the clerk's selection kept.
    void onBarsRebuilt();
    // The view shown, counted again from the bars.
    void rebuildShownView();
    // The free view made again the way it was made (the split or a filter).
    void rebuildFree();
    void rebuildOccupied();
    // The picker, the highlighted day and the main window show the operating day.
    void followOperDay();
    // The bars of the month shown read again from the files.
    void reloadShah();
    void moveTo(Grid::View view, int row, int column);
    void onTab(int index);
    void onRoomKeyTyped(const QString &text);
    void onResidentChosen(const QString &text);
    void onPickerChanged(const QDate &date);
    void hoverCell(Grid::View view, const QModelIndex &index) override;
    void enterCell(Grid::View view) override;
    void selectQuietly(Grid::View view, const QModelIndex &index) override;
    QMenu *cellMenu(Grid::View view) override;
    const TextTable &viewTable(Grid::View view) const override { return table(view); }
    void showDrag(Grid::View view, int column, int row) override;
    std::optional<Grid::View> viewOf(QObject *viewport) const;

    Session &m_session;
    CardState &m_cards;
    GridState &m_grid;
    Prompter &m_prompter;
    GridSelection &m_sel;
    GridBars m_bars;
    Grid::ShahBuild &m_shah; // the bars' build, shown
    ShahControls m_ui;
    GridViewEvents m_events;
    GridViews m_views; // the free, occupied and rooms views of m_shah
    void printFreeRooms();
    // What the commands that write cards work on, with the dialog runner the tests may have set.
    ShahCommands::CommandGrid commandGrid();
    void showSavedGuest(const QString &occupantLine, const QString &agentName) override;
    GridSpot selectedSpot() const override;
    GridSpot redrawStay(const TAnketa &card, bool entered, const GridSpot &spot) override;
    void showCardCount(qint64 count) override;
public:
    // The bookings of these places, one card each (the single booking's number `kart`, or
    // numbered after the file's cards when -1); false when refused or declined.
    bool bookPlaces(const Booking::Request &request, const std::vector<Booking::Place> &places, int kart);
    // Shows the account screen modally; the tests answer it.
    std::function<int(QDialog &)> runAccount = [](QDialog &d) { return d.exec(); };
    // Shows a booking dialog modally; the tests answer it.
    std::function<int(QDialog &)> runBookingDialog = [](QDialog &d) { return d.exec(); };
    // Shows the price list or the tariffs modally; the tests answer it.
    std::function<int(QDialog &)> runScreen = [](QDialog &d) { return d.exec(); };
private: // the session's, shared with the screens the grid opens
    bool m_moving = false;
    bool m_roomProblemsTold = false;
    ShahCheckIn m_checkIn;
    std::unique_ptr<ShahMenus> m_menus;

};
