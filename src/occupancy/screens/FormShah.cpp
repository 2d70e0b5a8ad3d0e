/*
 * Runs the window with four tabs of places: the whole grid, the free places, the occupied ones and
 * the rooms. m_bars builds the grid from the card file into m_shah, m_views derives the other
 * three tables, and setModelTable() hands a table to the model of its tab. GridMode, the selection
 * m_sel and the session's OperDay are shared by the handlers, so their order matters: a handler
 * stores the day or mode first and redraws after. Commands on a guest or place are passed to
 * ShahCommands or m_checkIn, which get callbacks to refresh this window.
 */
#include "occupancy/screens/FormShah.h"

#include "accounts/screens/PraisScreen.h"
#include "cards/CardDesk.h"
#include "cards/CardState.h"
#include "core/CardFiles.h"
#include "core/Conversions.h"
#include "core/Session.h"
#include "documents/RegisterBook.h"
#include "occupancy/GridState.h"
#include "occupancy/screens/GridTable.h"
#include "occupancy/screens/GridViewEvents.h"
#include "occupancy/screens/ShahCommands.h"
#include "occupancy/screens/ShahMenus.h"
#include "ui/Desktop.h"
#include "ui/WindowColour.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace {

// The position of a view here is also its tab number and its index in m_ui.views and m_ui.models.
// The cases of onTab() and the models[3] of the free marks rely on the same order, so a change
// here must be made there too.
const std::array<Grid::View, 4> ViewNames = {Grid::Shah, Grid::Svob, Grid::Zan, Grid::Nomera};

// A view not in the list counts as the first one, the grid.
int viewIndex(Grid::View view)
{
    for (size_t i = 0; i < ViewNames.size(); ++i)
        if (ViewNames[i] == view)
            return int(i);
    return 0;
}

} // namespace

FormShah::FormShah(Session &session, CardState &cards, GridState &grid, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_session(session), m_cards(cards), m_grid(grid), m_prompter(prompter), m_sel(grid.GridSelection),
      m_bars(session.roomFile, session.cards.main(), session.agents, session.OperDay), m_shah(m_bars.shah()), m_ui(this),
      m_events(*this, grid.GridSelection), m_views(m_shah),
      m_checkIn(session, cards, grid, prompter, *this, this)
{
    setObjectName(QStringLiteral("FormShah"));
    WindowColour::apply(this, m_session.SecondaryColour);
    setWindowTitle(QStringLiteral("Портье Шахматка мест"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // applyRoomFilter(), printFreeRooms() and moveGuest() ask their questions through these two
    // members, so assigning another function replaces the question.
    chooseBuilding = [this] { return ShahCommands::chooseBuilding(this, m_session.roomFund.BuildingNames); };
    askMoveTime = [this] { return ShahCommands::askMoveTime(this); };
    build();
    // m_bars reports by signal: after a rebuild the shown view is redrawn, and after a failure the
    // clerk gets the message while this handler leaves the views alone.
    connect(&m_bars, &GridBars::rebuilt, this, &FormShah::onBarsRebuilt);
    connect(&m_bars, &GridBars::failed, this,
            [this](const QString &message) { m_prompter.message(QStringLiteral("Операция не выполнена"), message, Prompter::Icon::Critical); });
    m_ui.korNom->addItems(m_session.roomFund.RoomKeys);
    // Adding items to an empty box makes the first one current, so the text is cleared to leave no
    // room looking chosen.
    m_ui.korNom->setEditText(QString());
    // The grid's wanted size, but never beyond the screen it opens on (1024×768 as well).
    const QRect screen = ShahCommands::screenArea(parent);
    // For a screen area of 1024 by 768 this gives 1024 by 760.
    resize(std::min(1260, screen.width()), std::min(760, screen.height()));
}

void FormShah::connectView(QTableView *v)
{
    // The view must already have its model: setting another one later would bring a new selection
    // model and lose this connection. The guard below passes over the moves made by moveTo() and
    // selectQuietly(), which set m_moving, and those made with a mouse button down.
    connect(v->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, v](const QModelIndex &current) {
                // A keyboard move: the start cell and the card's room and place, no search.
                if (!current.isValid() || m_moving || QApplication::mouseButtons() != Qt::NoButton)
                    return;
                const std::optional<Grid::View> name = viewOf(v->viewport());
                // The occupied view takes no start cell, so moving through it leaves the selection
                // as it was.
                if (!name || *name == Grid::Zan)
                    return;
                const QString korNom = Grid::ClickCell(m_sel, *name, table(*name), m_shah.dayDate,
                                                       GridTableModel::tableColumn(current.column()),
                                                       GridTableModel::tableRow(current.row()));
                // No card is known under the cell until it is pressed.
                setGuestCommands(false);
                m_ui.korNom->setEditText(korNom);
                m_ui.kalen->setText(DateText(m_shah.dayDate[size_t(GridTableModel::tableColumn(current.column()))]));
            });
}

void FormShah::build()
{
    connect(m_ui.picker, &QDateEdit::dateChanged, this, &FormShah::onPickerChanged);
    connect(m_ui.recount, &QPushButton::clicked, this, &FormShah::recompute);
    // textEdited and textActivated come from the clerk's own input, not from setEditText(). The
    // many places that write a room key into this box therefore do not send the grid jumping.
    connect(m_ui.korNom->lineEdit(), &QLineEdit::textEdited, this, &FormShah::onRoomKeyTyped);
    connect(m_ui.korNom, &QComboBox::textActivated, this, &FormShah::onRoomKeyTyped);
    connect(m_ui.fio, &QComboBox::textActivated, this, &FormShah::onResidentChosen);
    connect(m_ui.fio, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_ui.fioMenu->popup(m_ui.fio->mapToGlobal(p)); });
    connect(m_ui.find, &QPushButton::clicked, this, &FormShah::findByName);
    connect(m_ui.okazano, &QPushButton::clicked, this, [this] {
        // The services of a guest pressed, not of a free place ("Сюда можно …").
        if (!m_ui.gilci->currentText().startsWith(QStringLiteral("Сюда")) && !m_ui.okazano->text().isEmpty())
            ShahCommands::openAccount(this, m_session, m_prompter, m_sel.CellCardRec, runAccount);
    });
    connect(m_ui.ankWkl, &QPushButton::clicked, this, [this] { showGuestCard(); });
    for (QTableView *v : m_ui.views)
        connectView(v);
    m_events.watch(m_ui.views);
    connect(m_ui.tabs, &QTabWidget::currentChanged, this, &FormShah::onTab);
    buildMenus();
}

void FormShah::buildMenus()
{
    // The menu commands are callbacks that look up their data when they run, not when the menu is
    // built: the group operations, for example, take the mode and table current at that moment.
    // m_menus exists only from the end of this method, so whatever switches menu commands must run
    // after build().
    ShahMenus::Commands c;
    c.refresh = [this] { refreshScreen(); };
    c.printScreen = [this] { Desktop::printWindowImage(this, m_prompter); };
    c.help = [this] { Desktop::openFile(m_session.folder.path(QStringLiteral("Help\\Kvartan5.hlp")), m_prompter); };
    c.exit = [this] { reject(); };
    c.roomFilter = [this](Grid::RoomFilter f) { applyRoomFilter(f); };
    c.sexFilter = [this](const Grid::SexFilter &f) { applySexFilter(f); };
    c.tariffs = [this] { ShahCommands::openTariffs(this, m_session, m_prompter, m_shah.rooms, m_sel, m_grid.StayPeriod, runScreen); };
    c.prices = [this] {
        PraisScreen screen(m_session, m_prompter, this);
        runScreen(screen);
    };
    c.settle = [this] { settleHere(); };
    c.sellFurther = [this] { sellFurtherStay(); };
    c.move = [this] { moveGuest(); };
    c.bookPlace = [this] { ShahCommands::bookThisPlace(commandGrid()); };
    c.groupBook = [this] { ShahCommands::groupOperation(commandGrid(), BronGrup::Operation::Book, m_grid.GridMode, table(m_grid.GridMode)); };
    c.groupCancel = [this] { ShahCommands::groupOperation(commandGrid(), BronGrup::Operation::Cancel, m_grid.GridMode, table(m_grid.GridMode)); };
    c.showCard = [this] { showGuestCard(); };
    c.account = [this] { ShahCommands::openAccount(this, m_session, m_prompter, m_sel.CellCardRec, runAccount); };
    c.inIndex = [this] { showInCardIndex(); };
    c.roomState = [this] { ShahCommands::showRoomState(this, m_session, m_prompter, m_shah.rooms, m_sel); };
    c.roomPhoto = [this] { ShahCommands::openRoomPhoto(m_session, m_prompter, m_sel); };
    c.freeMarks = [this] { m_ui.models[3]->setFreePlaceMarks(true); };
    c.findName = [this] { findByName(); };
    m_menus = std::make_unique<ShahMenus>(this, m_ui.menuBar, m_ui.fioMenu, c);
}

const TextTable &FormShah::table(Grid::View view) const
{
    // Gives the table as it was last built; nothing is counted here. A caller that needs fresh
    // rows has to rebuild the view first.
    return view == Grid::Svob ? m_views.free() : view == Grid::Zan ? m_views.occupied() : view == Grid::Nomera ? m_views.rooms() : m_shah.table;
}

QTableView *FormShah::view(Grid::View view) const
{
    return m_ui.views[size_t(viewIndex(view))];
}

std::optional<Grid::View> FormShah::viewOf(QObject *viewport) const
{
    // Takes either the table view or its viewport, since mouse events of a scroll area arrive at
    // the viewport while other callers may hold the view.
    for (size_t i = 0; i < m_ui.views.size(); ++i)
        if (m_ui.views[i] && (m_ui.views[i]->viewport() == viewport || m_ui.views[i] == viewport))
            return ViewNames[i];
    return std::nullopt;
}

void FormShah::setModelTable(Grid::View name, const TextTable &t)
{
    GridTableModel *model = m_ui.models[size_t(viewIndex(name))];
    // The bars are worked out against the rows of the table given, because the same place stands
    // on different rows in different views. The rooms view gets none.
    model->setTable(t, m_shah.dayDate, m_session.OperDay,
                    name == Grid::Nomera ? std::vector<Grid::RowBars>{} : Grid::BarsOfRows(m_shah, t));
    // The range dragged is marked where its places and days stand in the table now.
    const Grid::MarkedCells m = Grid::MarkedRange(m_sel, name, t, m_shah.dayDate);
    model->setMarked(m.rows, m.firstColumn, m.lastColumn);
}

void FormShah::showDrag(Grid::View name, int column, int row)
{
    // A negative column means that no drag is under way, and the range kept in the selection is
    // marked. Otherwise the marks run from the cell where the drag began to the one given.
    const Grid::MarkedCells m = column < 0 ? Grid::MarkedRange(m_sel, name, table(name), m_shah.dayDate)
                                           : Grid::MarkedDrag(m_sel.DragStartCol, m_sel.DragStartRow, column, row);
    // One range at a time: a drag in one view is the range of no other.
    for (GridTableModel *model : m_ui.models)
        if (model == m_ui.models[size_t(viewIndex(name))])
            model->setMarked(m.rows, m.firstColumn, m.lastColumn);
        else
            model->setMarked({}, -1, -1);
}

// Takes the day already stored in the session to the picker, the models and the listeners.
// onPickerChanged() goes the other way, from the picker to the session.
void FormShah::followOperDay()
{
    const QDate day = m_session.OperDay;
    m_ui.showDayQuietly(day);
    for (GridTableModel *m : m_ui.models)
        m->setOperDay(day);
    emit operDayChanged(day);
}

void FormShah::showTable(Grid::View name, const TextTable &t)
{
    const int i = viewIndex(name);
    setModelTable(name, t);
    // Without the block a change of tab would call onTab(), which would build the view a second
    // time or, for the grid, reset the mode and selection.
    const QSignalBlocker block(m_ui.tabs);
    m_ui.tabs->setCurrentIndex(i);
}

void FormShah::fillRoomKeys(const TextTable &t)
{
    m_ui.setRoomKeys(Grid::RoomKeyRuns(t));
}

// With `showing` the grid is opened anew: the mode goes back to the grid, the cards selected are
// forgotten and the period box is set from the stored period. Without it, as in recompute(), these
// are kept and the caller moves to the cell it wants.
void FormShah::buildShah(const QDate &baseDate, bool showing)
{
    m_ui.clearSideFields();
    m_ui.zapisei->setText(QString::number(CardDesk::CardTotal(m_session.cards.main())));
    if (showing) {
        m_grid.GridMode = Grid::Shah;
        m_menus->setViewMenus(false, true);
        // A record number of -1 stands for no card; valid records start at 0, as the >= 0 tests
        // elsewhere show.
        m_sel.SelCardRec = -1;
        m_sel.CellCardRec = -1;
        const QSignalBlocker block(m_ui.period);
        m_ui.period->setValue(m_grid.StayPeriod);
    }
    m_prompter.run([&] {
        m_bars.build(baseDate, [this](int p) {
            m_ui.gauge->setValue(p);
            // The build holds the event loop, so the gauge has to be painted at once or its steps
            // would not be seen.
            m_ui.gauge->repaint();
        });
    }, Prompter::Icon::Critical);
    m_grid.DayDate = m_shah.dayDate;
    // Rooms the grid could not show as their records say are told once per opening of the
    // grid, not at every recompute.
    if (!m_shah.roomProblems.isEmpty() && !m_roomProblemsTold) {
        m_roomProblemsTold = true;
        m_prompter.message(QStringLiteral("Номерной фонд"),
                           QStringLiteral("Не все места номерного фонда показаны в шахматке:\n") + m_shah.roomProblems.join(QLatin1Char('\n')),
                           Prompter::Icon::Warning);
    }
    m_ui.gauge->setValue(0);
    showTable(Grid::Shah, m_shah.table);

    m_ui.showResidents(m_shah.residents);
    if (showing) {
        // Back to the room typed or pressed last ("1к2 3"), or the first row.
        const QString text = m_ui.korNom->currentText();
        // The search starts at the second character, so a leading blank does not count as the
        // separator. In "1к2 3" the blank is at 3 and the first three characters, "1к2", name the
        // room. If the row found lies above the data, std::max raises it to the first row of
        // places.
        const qsizetype blank = text.indexOf(QLatin1Char(' '), 1);
        if (blank > 0)
            moveTo(Grid::Shah, std::max(Grid::RowOfRoom(m_shah.table, text.left(blank)), Grid::HeadingRows),
                   Grid::ColumnOfDate(m_shah.dayDate, m_session.OperDay));
        fillRoomKeys(m_shah.table);
    }
}

// Reads the bars again but, unlike buildShah(), does not itself reset the mode, the selected cards
// or the side fields, so it suits a change made while the clerk is at work.
void FormShah::reloadShah()
{
    m_prompter.run([&] { m_bars.rebuild(); }, Prompter::Icon::Critical);
    m_ui.zapisei->setText(QString::number(m_shah.cardCount));
}

void FormShah::onBarsRebuilt()
{
    m_ui.zapisei->setText(QString::number(m_shah.cardCount));
    rebuildShownView();
}

void FormShah::rebuildShownView()
{
    // Every view counts again from the bars read from the file, the free view by the filter
    // that made it.
    switch (m_grid.GridMode) {
    // The grid's own table is ready in m_shah as soon as the bars are built; the other three have
    // to be derived from it first.
    case Grid::Shah: setModelTable(Grid::Shah, m_shah.table); break;
    case Grid::Svob: rebuildFree(); break;
    case Grid::Zan: rebuildOccupied(); break;
    case Grid::Nomera: showRooms(); break;
    }
}

void FormShah::rebuildFree()
{
    // There are two ways to end with nothing to show: the rebuild fails, or it runs and reports
    // that no table was made. In both the rows on the screen stay.
    bool made = false;
    if (!m_prompter.run([&] { made = m_views.rebuildFree(m_ui.picker->date(), m_grid.StayPeriod); }, Prompter::Icon::Critical) || !made)
        return;
    showTable(Grid::Svob, m_views.free());
    fillRoomKeys(m_views.free());
}

void FormShah::showGrid()
{
    m_sel.SelStartDate = DateText(m_session.OperDay);
    m_ui.showDayQuietly(m_session.OperDay);
    buildShah(m_session.OperDay, true);
    // A current row still within the headings is raised to the first row of places.
    moveTo(Grid::Shah, std::max(m_sel.CurRow, Grid::HeadingRows), Grid::ColumnOfDate(m_shah.dayDate, m_session.OperDay));
}

void FormShah::recompute()
{
    // The day and period are stored before the build, because the models and the search for the
    // day's column read them from the session and grid state.
    m_session.OperDay = m_ui.picker->date();
    m_grid.StayPeriod = m_ui.period->value();
    m_ui.gilci->clear();
    m_ui.gilci->setEditText(QString());
    m_ui.korNom->setEditText(QString());
    buildShah(m_ui.picker->date(), false);
    moveTo(Grid::Shah, Grid::HeadingRows, Grid::ColumnOfDate(m_shah.dayDate, m_session.OperDay));
}

void FormShah::showFree()
{
    m_grid.GridMode = Grid::Svob;
    m_menus->setViewMenus(true, false);
    // splitFree() makes the free table for the picker's day and returns the text for the
    // information line. It has to come before rebuildFree(), which repeats the last way the table
    // was made.
    m_ui.gilci->setEditText(m_views.splitFree(m_ui.picker->date(), m_grid.StayPeriod));
    rebuildFree();
}

void FormShah::showOccupied()
{
    // The free view is made first, which also renews the information line. It sets the mode to
    // free places, so the mode and menus of this view can be set only afterwards.
    showFree();
    m_grid.GridMode = Grid::Zan;
    m_menus->setViewMenus(false, false);
    rebuildOccupied();
}

void FormShah::rebuildOccupied()
{
    // The information line keeps what it shows (the guest just saved, say).
    showTable(Grid::Zan, m_views.rebuildOccupied(m_ui.picker->date(), m_grid.StayPeriod));
    fillRoomKeys(m_views.occupied());
}

void FormShah::showRooms()
{
    m_grid.GridMode = Grid::Nomera;
    m_menus->setViewMenus(false, false);
    showTable(Grid::Nomera, m_views.rebuildRooms());
}

void FormShah::refreshScreen()
{
    // Kept aside because buildShah() puts the mode back to the grid. Only the rooms view is opened
    // again below; a refresh from the free or occupied view ends in the grid.
    const Grid::View mode = m_grid.GridMode;
    // The rebuilt grid is the month of the operating day: the picker says so.
    m_ui.showDayQuietly(m_session.OperDay);
    buildShah(m_session.OperDay, true);
    setModelTable(Grid::Nomera, m_views.rebuildRooms());
    if (mode == Grid::Nomera)
        showRooms();
    emit operDayChanged(m_session.OperDay);
}

void FormShah::applyRoomFilter(Grid::RoomFilter filter)
{
    m_ui.gilci->setEditText(Grid::RoomFilterCaption(filter));
    // Filters other than the one by building get this value and so ask the clerk nothing here.
    QString building = Grid::AnyBuilding;
    if (filter == Grid::RoomFilter::Building) {
        m_ui.korNom->setEditText(chooseBuilding());
        building = m_ui.korNom->currentText();
    }
    m_views.filterRooms(filter, m_session.OperDay, building);
    rebuildFree();
    // The list to print is picked from the free table, so it must follow rebuildFree(). It asks
    // for a building of its own.
    if (filter == Grid::RoomFilter::FreeAny)
        printFreeRooms();
}

void FormShah::printFreeRooms()
{
    // The free rooms of the chosen building, in the order of the room fund.
    const std::vector<TNomerRec> rooms = Grid::FreeRoomsOfBuilding(m_views.free(), m_shah.rooms, chooseBuilding());
    m_prompter.run([&] { Documents::printFreeRooms(m_session, rooms); }, Prompter::Icon::Critical);
}

void FormShah::applySexFilter(const Grid::SexFilter &filter)
{
    m_ui.gilci->setEditText(filter.caption);
    m_views.filterBySex(m_session.cards.main(), m_ui.picker->date(), m_ui.period->value(), filter);
    rebuildFree();
}

void FormShah::onTab(int index)
{
    // Reached when the clerk changes the tab; showTable() switches tabs with the signals blocked.
    switch (index) {
    case 0: showGrid(); break;
    case 1: showFree(); break;
    case 2: showOccupied(); break;
    case 3: showRooms(); break;
    default: break;
    }
}

void FormShah::setGuestCommands(bool found)
{
    m_ui.ankWkl->setEnabled(found);
    // The services button also needs a text of its own, so the side fields must be filled before
    // this is called, as pressCell() does.
    m_ui.okazano->setEnabled(found && !m_ui.okazano->text().isEmpty());
    // A room with a guest may still have a free place.
    m_menus->setCellCommands(found, m_sel.SelCardRec >= 0, m_grid.GridMode == Grid::Nomera && !m_sel.CellPlace.isEmpty());
}

void FormShah::disableCellCommands()
{
    // A press that did not run to its end leaves no cell to act on.
    m_sel.CellCardRec = -1;
    m_ui.ankWkl->setEnabled(false);
    m_ui.okazano->setEnabled(false);
    m_menus->disableCellCommands();
}

// True means that a day cell was pressed and its card looked up. A failure drops the cell's card
// and its commands. A press outside the day cells returns before the side fields or commands are
// changed.
bool FormShah::pressCell(Grid::View name, int column, int row)
{
    Grid::SelectionContext ctx{m_session.cards.main(), m_session.accounts.lines(), m_session.agents,
                               m_session.settings, m_session.OperDay, m_grid.GridMode};
    Grid::CellInfo info;
    if (!m_prompter.run([&] {
            if (name == Grid::Nomera)
                info = Grid::PressRoomCell(m_sel, ctx, m_views.rooms(), m_shah, column, row, m_ui.gilci->currentText());
            else
                info = Grid::PressCell(m_sel, ctx, name, table(name), m_shah, column, row, m_ui.gilci->currentText());
        }, Prompter::Icon::Critical)) {
        disableCellCommands();
        return false;
    }
    if (!info.dayCell)
        return false;
    m_ui.showPressed(info);
    followOperDay();
    // In every view: the commands on "this guest" follow the cell actually pressed.
    setGuestCommands(info.found);
    return true;
}

void FormShah::releaseCell(Grid::View name, int column, int row)
{
    Grid::ReleaseCell(m_sel, m_grid.GridMode, name, table(name), m_shah.dayDate, column, row);
}

void FormShah::moveTo(Grid::View name, int row, int column)
{
    QTableView *v = view(name);
    // Callers count in table rows and columns, so both are converted for the model. A column past
    // the end is cut to the last one, while a row outside the model gives an invalid index and
    // nothing moves.
    const QModelIndex i = v->model()->index(GridTableModel::modelRow(row),
                                            std::min(GridTableModel::modelColumn(column), v->model()->columnCount() - 1));
    if (!i.isValid())
        return;
    // The screen's own moves are not the clerk's: they choose no start cell.
    m_moving = true;
    v->setCurrentIndex(i);
    m_moving = false;
    v->scrollTo(i, QAbstractItemView::PositionAtCenter);
}

void FormShah::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a shown view knows its width: the current cell is centred once the window is up.
    QTimer::singleShot(0, this, [this] {
        // Runs from the event loop once the show event is done. With the window as its context,
        // the call is dropped if the window is destroyed first.
        for (QTableView *v : m_ui.views)
            if (v && v->currentIndex().isValid())
                v->scrollTo(v->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
}

void FormShah::onRoomKeyTyped(const QString &text)
{
    const Grid::View mode = m_grid.GridMode;
    // The search is made in the table of the current mode as the text changes. A result within the
    // heading rows counts as not found, and the current cell stays.
    const int row = Grid::RowStartingWith(table(mode), text);
    if (row >= Grid::HeadingRows)
        moveTo(mode, row, Grid::ColumnOfDate(m_shah.dayDate, m_session.OperDay));
}

void FormShah::onResidentChosen(const QString &text)
{
    // Residents are looked up in the grid's own table, whose row numbers do not hold in the other
    // views.
    if (m_grid.GridMode != Grid::Shah)
        return;
    const int row = Grid::RowOfResident(m_shah.table, text);
    if (row >= Grid::HeadingRows)
        moveTo(Grid::Shah, row, Grid::ColumnOfDate(m_shah.dayDate, m_session.OperDay));
}

void FormShah::onPickerChanged(const QDate &date)
{
    m_session.OperDay = date;
    emit operDayChanged(date);
    const Grid::View mode = m_grid.GridMode;
    // In the rooms view the day is stored and announced, but no cell is moved to it.
    if (mode == Grid::Nomera)
        return;
    for (GridTableModel *m : m_ui.models)
        m->setOperDay(date);
    QTableView *v = view(mode);
    // The clerk stays on the same row and only the column follows the day; with no current cell
    // the first row of places is used.
    const int row = v->currentIndex().isValid() ? GridTableModel::tableRow(v->currentIndex().row()) : Grid::HeadingRows;
    moveTo(mode, row, Grid::ColumnOfDate(m_shah.dayDate, date));
}

void FormShah::findByName()
{
    std::optional<Grid::Holder> found;
    if (!m_prompter.run([&] { found = Grid::FindByName(m_session.cards.main(), m_ui.fio->currentText()); }, Prompter::Icon::Critical))
        return;
    if (!found) {
        // Rather than show the last card of the file as if it were the one asked for.
        m_prompter.message(QStringLiteral("Найти ФИО"), QStringLiteral("Такого клиента в картотеке нет"));
        return;
    }
    const TAnketa &c = found->card;
    // The card found is the card the commands on "this guest" work on.
    m_sel.CellCardRec = found->recordNo;
    m_ui.showFound(c);
    // The card stays the chosen one even when its place has no row in the grid; only the move is
    // left out. Otherwise the cell shown is the day of arrival.
    const int row = Grid::RowOfPlace(m_shah.table, c.Kv, c.Mesto);
    if (row >= 0)
        moveTo(Grid::Shah, row, Grid::ColumnOfDate(m_shah.dayDate, DateTexts::parseDate(c.D1).value_or(QDate())));
}

ShahCommands::CommandGrid FormShah::commandGrid()
{
    // Made afresh for each command, so the days and period it carries are those of the moment. The
    // callback lets a command redraw the window after its work.
    return {this, m_session, m_prompter, m_bars, m_sel, m_shah.dayDate, m_grid.StayPeriod, [this] { refreshScreen(); }, runBookingDialog};
}

void FormShah::moveGuest()
{
    ShahCommands::moveGuest(commandGrid(), askMoveTime);
}

TPosel &FormShah::posel()
{
    return m_checkIn.form();
}

void FormShah::settleHere()
{
    // The second callback lets the check-in bring the picker and the views to the session's day.
    m_checkIn.settleHere(commandGrid(), runPosel, [this] { followOperDay(); });
}

void FormShah::sellFurtherStay()
{
    m_checkIn.sellFurtherStay(commandGrid(), [this] { followOperDay(); });
}

void FormShah::showGuestCard()
{
    // Works on the card of the cell pressed last or the one found by name, since both are kept in
    // CellCardRec.
    m_checkIn.showCard(m_sel.CellCardRec, runPosel, [this] { followOperDay(); });
}

void FormShah::showSavedGuest(const QString &occupantLine, const QString &agentName)
{
    m_ui.gilci->setEditText(occupantLine);
    m_ui.firma->setText(agentName);
}

GridSpot FormShah::selectedSpot() const
{
    // Filled by position in the order of the spot's fields: view, row, then the row, start and end
    // of the bar, then the arrival and departure columns.
    return {m_grid.GridMode, m_sel.CurRow, m_sel.BarRow, m_sel.BarStartCol, m_sel.BarEndCol, m_sel.SelArrCol, m_sel.SelDepCol};
}

GridSpot FormShah::redrawStay(const TAnketa &card, bool, const GridSpot &spot)
{
    // The flag without a name is not used. The spot returned has its bar on the row given, with
    // columns taken from the card: a stay over columns 5 to 8 gives 5 for the bar's start and
    // arrival, and 8 for its end and departure.
    const CheckIn::Columns stay = CheckIn::StayColumns(m_shah.dayDate, card);
    GridSpot drawn = spot;
    drawn.barRow = spot.row;
    drawn.barStart = drawn.arrCol = stay.first;
    drawn.barEnd = drawn.depCol = stay.last;
    // The card is in the file now: every view is read back from it, its free and occupied
    // counts with it, rather than a bar sketched into the rows shown.
    reloadShah();
    rebuildShownView();
    followOperDay();
    return drawn;
}

void FormShah::showCardCount(qint64 count)
{
    m_ui.zapisei->setText(QString::number(count));
}

bool FormShah::bookPlaces(const Booking::Request &r, const std::vector<Booking::Place> &places, int kart)
{
    return ShahCommands::bookPlaces(commandGrid(), r, places, kart);
}

// Card numbers count from 1 and records from 0, so record 4 becomes card 5, while the total is
// already the number of the last card. The number is left in the card state before the window
// closes as accepted.
void FormShah::showInCardIndex()
{
    // The card under the cell pressed last, else the last card of the file.
    m_cards.CurCardNo = m_sel.CellCardRec >= 0 ? int(m_sel.CellCardRec + 1) : int(CardDesk::CardTotal(m_session.cards.main()));
    accept();
}

QMenu *FormShah::cellMenu(Grid::View view)
{
    // The occupied view has no menu, so a caller must be ready for a null pointer.
    return view == Grid::Nomera ? m_menus->roomMenu() : view == Grid::Zan ? nullptr : m_menus->cellMenu();
}

void FormShah::selectQuietly(Grid::View view, const QModelIndex &index)
{
    // While the flag is set, the handler in connectView() takes no start cell from this change.
    // Unlike moveTo(), nothing is scrolled.
    m_moving = true;
    this->view(view)->setCurrentIndex(index);
    m_moving = false;
}

void FormShah::enterCell(Grid::View view)
{
    // In the grid and the rooms view this acts as a press on the current cell. The free view only
    // clears the side fields, and the occupied one does nothing.
    if (view == Grid::Shah || view == Grid::Nomera)
        pressCell(view, m_sel.CurCol, m_sel.CurRow);
    else if (view == Grid::Svob)
        m_ui.clearSideFields();
}

void FormShah::hoverCell(Grid::View name, const QModelIndex &index)
{
    if (name == Grid::Zan)
        return;
    const TextTable &t = table(name);
    // Off the cells, the first row of places and the first day are used, and a table too short to
    // have that row changes nothing.
    const int row = index.isValid() ? GridTableModel::tableRow(index.row()) : Grid::HeadingRows;
    const int column = index.isValid() ? GridTableModel::tableColumn(index.column()) : Grid::FirstDayColumn;
    if (row >= t.rowCount())
        return;
    // A row of the rooms view is named by its room alone, the others by room and place: cells
    // "1к2" and "3" give "1к2 3", the form buildShah() later takes apart at the blank.
    m_ui.korNom->setEditText(name == Grid::Nomera ? t.cell(1, row) : t.cell(1, row) + QLatin1Char(' ') + t.cell(2, row));
    m_ui.kalen->setText(DateText(m_shah.dayDate[size_t(column)]));
}

QAction *FormShah::action(const QString &caption) const
{
    return m_menus->action(caption);
}
