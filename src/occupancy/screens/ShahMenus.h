#pragma once

#include "occupancy/GridModel.h"

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The grid screen's menus: the menu bar, the menu of the place cells, the menu of the rooms
// view and the occupant list's own menu, with their captions as the desk knows them. Commands
// whose screens come later are shown disabled, never pretending. The screen says what each
// command does, and which of the cell's commands apply to the cell pressed.
class ShahMenus
{
public:
    using Run = std::function<void()>;
    struct Commands
    {
        Run refresh, printScreen, help, exit;
        std::function<void(Grid::RoomFilter)> roomFilter;
        std::function<void(const Grid::SexFilter &)> sexFilter;
        Run tariffs, prices;
        Run settle, sellFurther, move, bookPlace, groupBook, groupCancel;
        Run showCard, account, inIndex, roomState, roomPhoto, freeMarks;
        Run findName;
    };

    ShahMenus(QWidget *form, QMenuBar *bar, QMenu *occupantMenu, const Commands &commands);

    // The first action of that caption.
    QAction *action(const QString &caption) const { return m_actions.value(caption); }
    QMenu *filterMenu() const { return m_filter; }
    QMenu *reportsMenu() const { return m_reports; }
    // The filters serve the free view only, the reports the grid itself.
    void setViewMenus(bool filters, bool reports);
    QMenu *cellMenu() const { return m_cell; }
    QMenu *roomMenu() const { return m_room; }

    // The cell commands after a press: on "this guest" when a card holds the cell, on the free
    // place otherwise; moving and selling a further stay once a guest was pressed before
    // (`guestBefore`); the rooms view's settling and booking when the room has a free place.
    void setCellCommands(bool found, bool guestBefore, bool roomHasPlace);
    // A press that did not run to its end: no cell to act on.
    void disableCellCommands();

private:
    QAction *command(QMenu *menu, const QString &caption, Run run = {});
    void enable(std::initializer_list<const char16_t *> captions, bool on);

    QWidget *m_form;
    QMenu *m_filter = nullptr, *m_reports = nullptr, *m_cell = nullptr, *m_room = nullptr;
    QAction *m_roomSettle = nullptr, *m_roomBook = nullptr;
    QHash<QString, QAction *> m_actions;
    std::vector<QAction *> m_guestCommands;
};
