/*
 * Shows the lines of a guest account as a flat Qt table whose last row holds the column totals.
 * setLines() takes a new set of lines, tells the views which rows come or go and recomputes the
 * totals after each change, so that m_totals matches m_lines whenever a view reads a cell. data()
 * serves the cells: text() builds what is displayed and money() gives the amount behind it. Both
 * single out the totals row before they look up a line.
 */
#include "accounts/AccountLinesModel.h"

#include <QVariant>

using AccountRules::Line;

namespace {

QString shortDate(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yy"));
}

} // namespace

AccountLinesModel::AccountLinesModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void AccountLinesModel::setLines(const std::vector<Line> &lines)
{
    // Rows are inserted or removed just before the totals row while the rows that stay
    // still hold their old lines; only then do all cells take the new lines. A view thus
    // sees what the table widget's setRowCount gave: the same rows, new texts.
    const int oldCount = lineCount();
    const int newCount = int(lines.size());
    if (newCount > oldCount) {
        // Both ends of the range are inclusive. Going from 3 lines to 5 announces rows 3 and 4,
        // and the totals row moves from 3 to 5.
        beginInsertRows(QModelIndex(), oldCount, newCount - 1);
        m_lines.insert(m_lines.end(), lines.begin() + oldCount, lines.end());
        m_totals = AccountRules::totalsOf(m_lines);
        endInsertRows();
    } else if (newCount < oldCount) {
        beginRemoveRows(QModelIndex(), newCount, oldCount - 1);
        m_lines.resize(size_t(newCount));
        m_totals = AccountRules::totalsOf(m_lines);
        endRemoveRows();
    }
    m_lines = lines;
    m_totals = AccountRules::totalsOf(m_lines);
    emitAllChanged();
}

const Line &AccountLinesModel::line(int row) const
{
    // The assertion is active only in debug builds, so callers keep the row in range themselves;
    // the totals row is already one past the last line.
    Q_ASSERT(row >= 0 && row < lineCount());
    return m_lines[size_t(row)];
}

int AccountLinesModel::rowCount(const QModelIndex &parent) const
{
    // A table has no children under its cells, so a valid parent has no rows; the added one is the
    // totals row, present even with no lines.
    return parent.isValid() ? 0 : lineCount() + 1;
}

int AccountLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString AccountLinesModel::text(int row, int column) const
{
    // This test comes first because line() must not be called with the totals row's number.
    if (isTotalsRow(row)) {
        if (column == Name)
            return QStringLiteral("Всего");
        const std::optional<Money> m = money(row, column);
        return m ? AccountRules::moneyCell(*m) : QString();
    }
    const Line &l = line(row);
    switch (column) {
    case Name: return l.name;
    case From: return shortDate(l.from);
    case To: return shortDate(l.to);
    case Quantity: return l.quantity.toText();
    // Only Price and the columns after it get here, and money() has a value for each of them on a
    // line row, so the dereference holds while the column is below ColumnCount.
    default: return AccountRules::moneyCell(*money(row, column));
    }
}

std::optional<Money> AccountLinesModel::money(int row, int column) const
{
    if (isTotalsRow(row)) {
        switch (column) {
        case Sum: return m_totals.sum;
        case Vat: return m_totals.vat;
        case SalesTax: return m_totals.salesTax;
        case Total: return m_totals.total;
        default: return std::nullopt;
        }
    }
    const Line &l = line(row);
    switch (column) {
    case Quantity: return l.quantity;
    case Price: return l.price;
    case Sum: return l.sum;
    case Vat: return l.vat;
    case SalesTax: return l.salesTax;
    case Total: return l.total;
    default: return std::nullopt;
    }
}

QVariant AccountLinesModel::data(const QModelIndex &index, int role) const
{
    // Indexes that are invalid, of another model or out of range stop here, which is what text()
    // and money() rely on.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row(), column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return text(row, column);
    case Qt::TextAlignmentRole:
        // The quantity and the money stand right, the totals row's cells too.
        if (column >= Quantity)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    // A cell without an amount gives an invalid QVariant, so a caller can tell it from an amount
    // of zero.
    case MoneyRole:
        if (const std::optional<Money> m = money(row, column))
            return QVariant::fromValue(*m);
        return {};
    default:
        return {};
    }
}

QVariant AccountLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The titles stand in the order of the Column enum; a new column needs its title at the same
    // position.
    static const QString titles[ColumnCount] = {
        QStringLiteral("Услуга"), QStringLiteral("С"),    QStringLiteral("по"),  QStringLiteral("Шт."),  QStringLiteral("Цена"),
        QStringLiteral("Сумма"),  QStringLiteral("НДС"), QStringLiteral("НСП"), QStringLiteral("Всего"),
    };
    return titles[section];
}

void AccountLinesModel::emitAllChanged()
{
    // The totals row always exists, so both corners are valid indexes even for an empty account.
    emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}
