/*
 * Serves the price list to an editable Qt table straight from a vector of text entries. The Cells
 * array ties each column number to a field of PriceEntry, and both data and setData go through it,
 * so reading and editing reach the same string. Changes to the rows are made between the matching
 * begin and end calls, which views rely on to keep their indexes and selection right. Edits stay
 * in the vector until the caller takes them from entries().
 */
#include "accounts/PriceListModel.h"

#include "core/Conversions.h"

#include <QVariant>

namespace {

// The field of each column, in column order.
constexpr QString PriceEntry::*Cells[PriceListModel::ColumnCount] = {
    &PriceEntry::name,        &PriceEntry::price,     &PriceEntry::date, &PriceEntry::type,
    &PriceEntry::startOffset, &PriceEntry::endOffset, &PriceEntry::vat,  &PriceEntry::salesTax,
};

} // namespace

PriceListModel::PriceListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

// A full reset: views drop their selection and any editor that is open, so the caller must choose
// the current row again.
void PriceListModel::setEntries(std::vector<PriceEntry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

const PriceEntry &PriceListModel::entry(int row) const
{
    Q_ASSERT(row >= 0 && row < rowCount());
    return m_entries[size_t(row)];
}

// With nothing selected, -1 gives row 0; in a list of five, row 1 gives 2 and row 4 gives 5, which
// appends. The bound also pulls a stale selection back into the list.
int PriceListModel::addBelow(int selectedRow)
{
    const int at = qBound(0, selectedRow + 1, rowCount());
    insertRows(at, 1);
    return at;
}

int PriceListModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so a valid parent, meaning a cell, has no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int PriceListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PriceListModel::data(const QModelIndex &index, int role) const
{
    // Once this check has passed, both the row and the column can be used as subscripts without
    // further tests.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QString &text = m_entries[size_t(index.row())].*Cells[index.column()];
    switch (role) {
    // Padding is for display alone: "100,00" gets four blanks in front, and a text longer than ten
    // characters is shown whole. The edit role gives the stored text without them.
    case Qt::DisplayRole:
        // Prices are right-justified to ten characters, so that they line up.
        return index.column() == Price ? text.rightJustified(10) : text;
    case Qt::EditRole:
        return text;
    case Qt::TextAlignmentRole:
        if (index.column() != Name)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

bool PriceListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    QString text = value.toString();
    // The blanks that right-justify a price are not part of it.
    if (index.column() == Price)
        text = text.trimmed();
    QString &stored = m_entries[size_t(index.row())].*Cells[index.column()];
    // An unchanged text counts as accepted but sends no dataChanged, so views and listeners are
    // not stirred for nothing.
    if (stored == text)
        return true;
    stored = text;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags PriceListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

QVariant PriceListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and other roles are left to the base class, which numbers the rows from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    // "НcП%" has always been written with a Latin c; the caption is kept as the staff know it.
    static const QString titles[ColumnCount] = {
        QStringLiteral("Наименование"), QStringLiteral("Цена"), QStringLiteral("Дата ввода"), QStringLiteral("Тип"),
        QStringLiteral("С"), QStringLiteral("По"), QStringLiteral("НДС%"), QStringLiteral("Н") + QLatin1Char('c') + QStringLiteral("П%"),
    };
    return titles[section];
}

PriceEntry PriceListModel::newEntry() const
{
    return PriceEntry{QStringLiteral("Услуга?"), QStringLiteral("00,00"), DateText(m_newEntryDate), QStringLiteral("0"),
                      QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
}

bool PriceListModel::insertRows(int row, int count, const QModelIndex &parent)
{
    // `row` may equal the row count, which appends. The end of the range is inclusive for Qt: two
    // rows inserted at 3 are announced as 3 to 4.
    if (parent.isValid() || row < 0 || row > rowCount() || count < 1)
        return false;
    beginInsertRows(QModelIndex(), row, row + count - 1);
    // newEntry is called once and copied, so all rows of one insertion start out alike.
    m_entries.insert(m_entries.begin() + row, size_t(count), newEntry());
    endInsertRows();
    return true;
}

bool PriceListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // Unlike insertion, the range must lie wholly within the existing rows; otherwise nothing is
    // removed and false is returned.
    if (parent.isValid() || row < 0 || count < 1 || row + count > rowCount())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_entries.erase(m_entries.begin() + row, m_entries.begin() + row + count);
    endRemoveRows();
    return true;
}
