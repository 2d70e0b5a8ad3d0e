/*
 * Puts a TariffTable behind a Qt view, reading and writing the model's own copy. setTable replaces
 * that copy inside a reset, edits go through setData into it, and table() hands it back to be
 * saved. The editable flag governs both flags and setData.
 */
#include "accounts/TariffTableModel.h"

#include <QVariant>

TariffTableModel::TariffTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void TariffTableModel::setTable(const TariffTable &table)
{
    beginResetModel();
    m_table = table;
    endResetModel();
}

int TariffTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.rows();
}

int TariffTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.columns();
}

QVariant TariffTableModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // cell takes the column first, the reverse of QModelIndex's usual row and column.
        return m_table.cell(index.column(), index.row());
    case Qt::TextAlignmentRole:
        return index.column() >= 2 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case HeadingRole:
        return index.row() == 0 || index.column() < 2;
    default:
        return {};
    }
}

bool TariffTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Checked here as well as in flags, since setData can be called without an editor.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != Qt::EditRole
        || !m_editable)
        return false;
    m_table.setCell(index.column(), index.row(), value.toString());
    // Both roles are named because data answers them from the same cell.
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags TariffTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return m_editable ? f | Qt::ItemIsEditable : f;
}
