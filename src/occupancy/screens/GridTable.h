#pragma once

#include "core/TextTable.h"
#include "occupancy/GridModel.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QStyledItemDelegate>
#include <vector>

// One view of the grid on screen: the place rows and day columns of a text table as the
// body, its heading rows (free count, month marks, day) as the column headers and its first
// three columns (type, room, place) as the row headers, so that they stay in place while the
// body scrolls. Each cell is coloured by the kind and payment of the bar it belongs to, as the
// grid's bars say them; the texts stay as the table has them.
class GridTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class Bar : unsigned char { None, Guest, GuestUnpaid, Booking, BookingUnpaid };
    static constexpr int BarRole = Qt::UserRole + 1;
    // The cell is its bar's first day / last drawn day (bool), and the record of its card
    // (-1 for none): drawn from the bar, never from the text.
    static constexpr int BarStartRole = Qt::UserRole + 2;
    static constexpr int BarEndRole = Qt::UserRole + 3;
    static constexpr int CardRole = Qt::UserRole + 4;
    // The cell lies in the range dragged (bool).
    static constexpr int MarkedRole = Qt::UserRole + 5;

    explicit GridTableModel(bool roomsView, QObject *parent = nullptr);

    // The table shown and, per row of it, the bars of its place (none for the rooms view).
    void setTable(const TextTable &table, const Grid::DayDates &dayDate, const QDate &operDay,
                  std::vector<Grid::RowBars> rowBars = {});
    void setOperDay(const QDate &operDay);
    // "Свободные места ": the rooms view marks each used cell with a small circle per free
    // main place; only drawn, the cell texts stay as they are.
    void setFreePlaceMarks(bool on);
    // The range the clerk drags or dragged: these table rows over the columns from first to
    // last (table coordinates); no rows, no range.
    void setMarked(std::vector<int> tableRows, int firstColumn, int lastColumn);
    const TextTable &table() const { return m_table; }

    // Body index and table cell.
    static int tableColumn(int modelColumn) { return modelColumn + Grid::FirstDayColumn; }
    static int tableRow(int modelRow) { return modelRow + Grid::HeadingRows; }
    static int modelColumn(int tableColumn) { return tableColumn - Grid::FirstDayColumn; }
    static int modelRow(int tableRow) { return tableRow - Grid::HeadingRows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void classifyBars();
    const Grid::Bar *barAt(int modelRow, int modelColumn) const;
    static Bar kindOf(const Grid::Bar *bar);

    bool m_roomsView;
    TextTable m_table;
    Grid::DayDates m_dayDate{};
    QDate m_operDay;
    std::vector<Grid::RowBars> m_rowBars; // per table row
    std::vector<const Grid::Bar *> m_cellBars; // per body cell, row-major
    bool m_freeMarks = false;
    std::vector<bool> m_markedRows; // per body row
    int m_markFirst = -1, m_markLast = -1; // body columns
};

// Paints a cell edge to edge, so that the two-letter pieces of a name read as one word.
class GridCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
