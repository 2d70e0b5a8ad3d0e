/*
 * Turns the mouse and key events of the four grid tables into calls on a Target, in table columns
 * and rows. The filter set by watch() sees an event before the table does, finds the view by its
 * place in m_views and translates the point. Press, move and release work together through
 * m_dragging and the shared GridSelection: a left press may start a drag, moves stretch it, a left
 * release ends it. Mouse events still go on to the table; the handled keys stop here.
 */
#include "occupancy/screens/GridViewEvents.h"

#include "occupancy/GridSelection.h"
#include "occupancy/screens/GridTable.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>

namespace {

// Runs parallel to m_views: the table found at index 2 is reported as Grid::Zan, so both must keep
// one order.
constexpr std::array<Grid::View, 4> Views = {Grid::Shah, Grid::Svob, Grid::Zan, Grid::Nomera};

} // namespace

GridViewEvents::GridViewEvents(Target &target, GridSelection &selection, QObject *parent)
    : QObject(parent), m_target(target), m_sel(selection)
{
}

void GridViewEvents::watch(const std::array<QTableView *, 4> &views)
{
    m_views = views;
    for (QTableView *v : views) {
        // Qt sends mouse events to the viewport and keys to the view itself, hence a filter on
        // both.
        v->viewport()->installEventFilter(this);
        v->installEventFilter(this);
    }
}

bool GridViewEvents::eventFilter(QObject *watched, QEvent *event)
{
    size_t i = 0;
    while (i < m_views.size() && m_views[i] != watched && m_views[i]->viewport() != watched)
        ++i;
    if (i == m_views.size())
        return QObject::eventFilter(watched, event);
    const Grid::View view = Views[i];
    QTableView *v = m_views[i];
    const auto cellAt = [v](const QPoint &pos, int &column, int &row) {
        const QModelIndex index = v->indexAt(pos);
        // A point past the last cell gives column 0, row 0.
        column = index.isValid() ? GridTableModel::tableColumn(index.column()) : 0;
        row = index.isValid() ? GridTableModel::tableRow(index.row()) : 0;
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        int c, r;
        cellAt(e->position().toPoint(), c, r);
        // The press goes first: its result decides whether a left press starts a drag.
        const bool pressed = m_target.pressCell(view, c, r);
        if (e->button() == Qt::LeftButton) {
            Grid::BeginDrag(m_sel, view, pressed);
            m_dragging = pressed;
            if (pressed)
                m_target.showDrag(view, c, r);
        }
        if (e->button() == Qt::RightButton && c >= Grid::FirstDayColumn) {
            m_target.selectQuietly(view, v->indexAt(e->position().toPoint()));
            if (QMenu *menu = m_target.cellMenu(view))
                menu->popup(e->globalPosition().toPoint());
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        int c, r;
        cellAt(e->position().toPoint(), c, r);
        m_target.releaseCell(view, c, r);
        if (e->button() == Qt::LeftButton) {
            Grid::EndDrag(m_sel, view, m_target.viewTable(view));
            m_dragging = false;
            m_target.showDrag(view, -1, -1);
        }
        break;
    }
    case QEvent::MouseMove: {
        const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
        m_target.hoverCell(view, v->indexAt(pos));
        // The range follows the mouse only inside the view the drag began in.
        if (m_dragging && view == m_sel.DragView) {
            int c, r;
            cellAt(pos, c, r);
            if (c >= Grid::FirstDayColumn)
                m_target.showDrag(view, c, r);
        }
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Other keys go on to the table, so the arrows still move the current cell.
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Menu)
            break;
        m_target.enterCell(view);
        if (QMenu *menu = m_target.cellMenu(view))
            menu->popup(v->viewport()->mapToGlobal(v->visualRect(v->currentIndex()).center()));
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
