#pragma once

#include "core/TextTable.h"
#include "occupancy/GridModel.h"

#include <QObject>
#include <array>

class QMenu;
class QModelIndex;
class QTableView;
struct GridSelection;

// How the clerk works the views of the grid with the mouse and the keys: a press and a release
// on a cell, a drag with the left button, the cell menu on the right button or on Enter, the
// cell under the mouse. What each does is the screen's; this only says which cell and when.
class GridViewEvents : public QObject
{
    Q_OBJECT

public:
    class Target
    {
    public:
        virtual ~Target() = default;
        // True when a day cell was pressed and read to its end.
        virtual bool pressCell(Grid::View view, int column, int row) = 0;
        virtual void releaseCell(Grid::View view, int column, int row) = 0;
        virtual void hoverCell(Grid::View view, const QModelIndex &index) = 0;
        // Enter or the menu key on the current cell.
        virtual void enterCell(Grid::View view) = 0;
        // The cell becomes current without counting as the clerk's own move.
        virtual void selectQuietly(Grid::View view, const QModelIndex &index) = 0;
        // The menu of the view's cells; null for none.
        virtual QMenu *cellMenu(Grid::View view) = 0;
        // The table the view shows.
        virtual const TextTable &viewTable(Grid::View view) const = 0;
        // A left drag reached the cell; a column below 0: the drag ended, the range kept is
        // to be shown.
        virtual void showDrag(Grid::View view, int column, int row) = 0;
    };

    GridViewEvents(Target &target, GridSelection &selection, QObject *parent = nullptr);
    // The views in the order of Grid::View.
    void watch(const std::array<QTableView *, 4> &views);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Target &m_target;
    GridSelection &m_sel;
    std::array<QTableView *, 4> m_views{};
    bool m_dragging = false; // a left press on a day cell, not yet released
};
