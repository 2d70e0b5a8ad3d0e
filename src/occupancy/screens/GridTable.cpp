/*
 * Turns a text table and the bars of its places into a Qt model, and paints the model's cells.
 * setTable stores the data and works out once which bar each body cell belongs to; data then
 * answers colours, bar edges and card records from that result. The delegate reads these roles
 * back and paints in layers: background, selection, dragged range, lines, edges and text. Body
 * indexes start after the heading rows and columns, while the table, the dates and the bars count
 * from the table's own start, so indexes are converted at each crossing.
 */
#include "occupancy/screens/GridTable.h"
#include "core/Errors.h"
#include "core/Conversions.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <algorithm>

namespace {

// Unpaid guests are orange against the green of paid ones; unpaid bookings are a deeper blue. None
// yields an invalid colour, so callers test for it first.
QColor barColour(GridTableModel::Bar bar)
{
    switch (bar) {
    case GridTableModel::Bar::Guest: return QColor(0xbf, 0xe6, 0xb5);
    case GridTableModel::Bar::GuestUnpaid: return QColor(0xf7, 0xc5, 0x9f);
    case GridTableModel::Bar::Booking: return QColor(0xc6, 0xdc, 0xf7);
    case GridTableModel::Bar::BookingUnpaid: return QColor(0x9e, 0xbf, 0xee);
    case GridTableModel::Bar::None: break;
    }
    return QColor();
}

} // namespace

GridTableModel::GridTableModel(bool roomsView, QObject *parent)
    : QAbstractTableModel(parent), m_roomsView(roomsView)
{
}

void GridTableModel::setTable(const TextTable &table, const Grid::DayDates &dayDate, const QDate &operDay,
                              std::vector<Grid::RowBars> rowBars)
{
    beginResetModel();
    m_table = table;
    m_dayDate = dayDate;
    m_operDay = operDay;
    m_rowBars = std::move(rowBars);
    m_markedRows.clear(); // the rows are another table's now: the screen marks them again
    // The cell pointers come from the row bars just replaced, so they must be worked out again
    // before the reset ends and views start asking for data.
    classifyBars();
    endResetModel();
}

void GridTableModel::setOperDay(const QDate &operDay)
{
    m_operDay = operDay;
    // Among the body's roles only the background depends on the operating day, so just that role
    // is announced.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// Each cell belongs to the bar holding its day, else to the bar leaving on it.
void GridTableModel::classifyBars()
{
    const int rows = rowCount(), cols = columnCount();
    // All cells start without a bar. The rooms view stops here, and rows with no bars keep these
    // nulls.
    m_cellBars.assign(size_t(rows) * size_t(cols), nullptr);
    if (m_roomsView)
        return;
    for (int r = 0; r < rows; ++r) {
        const size_t tr = size_t(tableRow(r));
        if (tr >= m_rowBars.size() || m_rowBars[tr].empty())
            continue;
        for (int c = 0; c < cols; ++c)
            m_cellBars[size_t(r) * size_t(cols) + size_t(c)]
                = Grid::BarOfCell(m_rowBars[tr], tableColumn(c), m_dayDate[size_t(tableColumn(c))]);
    }
}

const Grid::Bar *GridTableModel::barAt(int modelRow, int modelColumn) const
{
    // The cells lie row after row: with 90 columns, row 2 and column 5 give entry 185. An index
    // past the end counts as no bar.
    const size_t i = size_t(modelRow) * size_t(columnCount()) + size_t(modelColumn);
    return i < m_cellBars.size() ? m_cellBars[i] : nullptr;
}

GridTableModel::Bar GridTableModel::kindOf(const Grid::Bar *bar)
{
    if (!bar)
        return Bar::None;
    if (bar->kind == Grid::BarKind::Booking)
        return bar->paid ? Bar::Booking : Bar::BookingUnpaid;
    return bar->paid ? Bar::Guest : Bar::GuestUnpaid;
}

int GridTableModel::rowCount(const QModelIndex &parent) const
{
    // The heading rows are not part of the body, and a table shorter than them gives zero rows,
    // not a negative count.
    return parent.isValid() ? 0 : std::max(m_table.rowCount() - Grid::HeadingRows, 0);
}

int GridTableModel::columnCount(const QModelIndex &parent) const
{
    // The number of columns is fixed by the grid's layout, not by the table's width; only a table
    // without rows has none.
    return parent.isValid() || m_table.rowCount() == 0 ? 0 : Grid::LastShownColumn - Grid::FirstDayColumn + 1;
}

void GridTableModel::setFreePlaceMarks(bool on)
{
    m_freeMarks = on;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

void GridTableModel::setMarked(std::vector<int> tableRows, int firstColumn, int lastColumn)
{
    // Starting from all false drops the previous range, so an empty list of rows clears the marks.
    // Rows in the headings or past the end are skipped.
    m_markedRows.assign(size_t(std::max(rowCount(), 0)), false);
    for (int r : tableRows)
        if (modelRow(r) >= 0 && modelRow(r) < rowCount())
            m_markedRows[size_t(modelRow(r))] = true;
    m_markFirst = modelColumn(firstColumn);
    m_markLast = modelColumn(lastColumn);
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {MarkedRole});
}

QVariant GridTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int c = tableColumn(index.column()), r = tableRow(index.row());
    const QString &text = m_table.cell(c, r);
    const QDate day = m_dayDate[size_t(c)];
    switch (role) {
    case Qt::DisplayRole: {
        if (!m_freeMarks || !m_roomsView || text.trimmed().isEmpty())
            return text;
        const QString type = m_table.cell(0, r).trimmed();
        // The first digit of the room type is taken as the number of main places; a type starting
        // otherwise gives 0 and so no circles. For type "3" and a count of 1, two circles are
        // appended.
        const int mainPlaces = type.isEmpty() || !type[0].isDigit() ? 0 : type[0].digitValue();
        int used = 0;
        try {
            used = CellCount(text);
        } catch (const KvError &) {
            // A text that cannot be read as a count is shown unchanged, so the exception does not
            // escape into Qt's painting.
            return text;
        }
        return mainPlaces > used ? text + QString(mainPlaces - used, QChar(0x25E6)) : text;
    }
    case Qt::ToolTipRole:
        return m_table.cell(1, r) + QLatin1Char(' ') + m_table.cell(2, r) + QStringLiteral("  ")
            + day.toString(QStringLiteral("dd.MM.yyyy"));
    case BarRole:
        return int(kindOf(barAt(index.row(), index.column())));
    case BarStartRole: {
        const Grid::Bar *bar = barAt(index.row(), index.column());
        return bar && bar->firstColumn == c;
    }
    case BarEndRole: {
        const Grid::Bar *bar = barAt(index.row(), index.column());
        return bar && bar->lastColumn == c;
    }
    case MarkedRole:
        // The size is tested first because setTable empties the marks, and cells may be asked for
        // before a new range is set.
        return index.row() < int(m_markedRows.size()) && m_markedRows[size_t(index.row())] && index.column() >= m_markFirst
            && index.column() <= m_markLast;
    case CardRole: {
        const Grid::Bar *bar = barAt(index.row(), index.column());
        return bar ? bar->card.record : qint64(-1);
    }
    case Qt::BackgroundRole: {
        // The order decides which colour wins: a count of the rooms view, then a bar, then the
        // operating day, then the week-end. An occupied cell therefore keeps its bar's colour even
        // on the operating day.
        if (m_roomsView && !text.isEmpty())
            return QBrush(text.contains(QLatin1Char('*')) ? QColor(0xde, 0xef, 0xd9) : QColor(0xbf, 0xe6, 0xb5));
        const Bar bar = kindOf(barAt(index.row(), index.column()));
        if (bar != Bar::None)
            return QBrush(barColour(bar));
        if (day == m_operDay)
            return QBrush(QColor(0xff, 0xf3, 0xb0));
        if (day.dayOfWeek() >= 6)
            return QBrush(QColor(0xee, 0xee, 0xee));
        return {};
    }
    default:
        return {};
    }
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        const int c = tableColumn(section);
        // Must come before the date is read, as a section past the last shown column has no day to
        // show.
        if (c > Grid::LastShownColumn)
            return {};
        const QDate day = m_dayDate[size_t(c)];
        switch (role) {
        case Qt::DisplayRole:
            return m_table.cell(c, 0) + QLatin1Char('\n') + m_table.cell(c, 1) + QLatin1Char('\n') + m_table.cell(c, 2);
        case Qt::ToolTipRole:
            return day.toString(QStringLiteral("dd.MM.yyyy"));
        case Qt::ForegroundRole:
            return day.dayOfWeek() >= 6 ? QBrush(QColor(0xc0, 0x00, 0x00)) : QVariant();
        case Qt::BackgroundRole:
            return day == m_operDay ? QBrush(QColor(0xff, 0xe0, 0x60)) : QVariant();
        case Qt::FontRole: {
            // dayOfWeek gives 6 for Saturday and 7 for Sunday, so working days other than the
            // operating day keep the view's own font.
            if (day != m_operDay && day.dayOfWeek() < 6)
                return {};
            QFont f;
            f.setBold(true);
            return f;
        }
        default:
            return {};
        }
    }
    const int r = tableRow(section);
    if (role == Qt::DisplayRole)
        return m_table.cell(0, r) + QStringLiteral("  ") + m_table.cell(1, r) + QStringLiteral("  ") + m_table.cell(2, r);
    return {};
}

void GridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    const QRect r = option.rect;
    const QVariant bg = index.data(Qt::BackgroundRole);
    if (bg.canConvert<QBrush>())
        painter->fillRect(r, bg.value<QBrush>());
    // Selection and dragged range are translucent fills laid over the background, so the bar's
    // colour stays visible beneath them.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(r, QColor(0x30, 0x60, 0xc0, 90));
    // The range dragged shows through the bars it lies over.
    if (index.data(GridTableModel::MarkedRole).toBool()) {
        painter->fillRect(r, QColor(0xff, 0x80, 0x00, 80));
        painter->fillRect(QRect(r.left(), r.bottom() - 1, r.width(), 2), QColor(0xe0, 0x60, 0x00));
    }
    // A faint line between free days, none inside a bar, so that the two-letter pieces of a
    // name read as one word; a bar's first day ("+") and its departure day ("*") get a firm
    // edge ("*" also in small type in the corner).
    const QString text = index.data(Qt::DisplayRole).toString();
    // Relies on None being the first value of the Bar enum, that is 0.
    const bool inBar = index.data(GridTableModel::BarRole).toInt() != 0;
    painter->setPen(QColor(0xe2, 0xe2, 0xe2));
    if (!inBar)
        painter->drawLine(r.topRight(), r.bottomRight());
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    // A place's cell knows from its bar where the bar begins and ends; a count of the rooms
    // view carries its arrival and departure marks itself.
    const bool starts = inBar ? index.data(GridTableModel::BarStartRole).toBool() : text.startsWith(QLatin1Char('+'));
    const bool ends = inBar ? index.data(GridTableModel::BarEndRole).toBool() : text.endsWith(QLatin1Char('*'));
    QFont small = option.font;
    small.setPointSizeF(option.font.pointSizeF() * 0.7);
    painter->setFont(small);
    painter->setPen(QColor(0x40, 0x40, 0x40));
    if (starts) {
        painter->fillRect(QRect(r.left(), r.top(), 2, r.height()), QColor(0x50, 0x50, 0x50));
    }
    if (ends) {
        painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), QColor(0x80, 0x80, 0x80));
        painter->drawText(r.adjusted(0, -1, -2, 0), Qt::AlignTop | Qt::AlignRight, QStringLiteral("*"));
    }
    // Only the bar's own marks are taken off: a "+" or "*" in a name stays.
    QString core = text;
    // On a bar's first day "+Iv" is drawn as "Iv", the edge already standing for the sign. On a
    // later day of the bar the same text would keep its plus.
    if (starts && core.startsWith(QLatin1Char('+')))
        core.remove(0, 1);
    if (ends && core.endsWith(QLatin1Char('*')))
        core.chop(1);
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::Text));
    // The text moves 3 pixels right to clear the 2-pixel starting edge, and a piece wider than the
    // cell is not clipped to it.
    painter->drawText(r.adjusted(starts ? 3 : 0, 1, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextDontClip, core);
    painter->restore();
}
