/*
 * Backs an editable grid of user rows with a vector kept at RowCount entries, so an index that
 * passes checkIndex is a valid subscript. setRows fills the vector, and data and setData reach
 * single cells through a table of member pointers, with the password column handled apart in both.
 * Edits stay in memory for the caller to take through rows().
 */
#include "admin/UsersTableModel.h"

#include <QVariant>

namespace {

// The typed fields of each column, in column order.
constexpr QString Users::UserRow::*Cells[UsersTableModel::ColumnCount] = {
    &Users::UserRow::code, &Users::UserRow::date, &Users::UserRow::name, &Users::UserRow::password, &Users::UserRow::access,
};

} // namespace

UsersTableModel::UsersTableModel(QObject *parent)
    : QAbstractTableModel(parent), m_rows(RowCount)
{
}

void UsersTableModel::setRows(const std::vector<Users::UserRow> &rows)
{
    beginResetModel();
    // Blank rows go in first, so a shorter list leaves nothing of the previous one: after three
    // rows, indexes 0 to 2 are filled and index 3 onward is empty. Rows past RowCount are not
    // taken.
    m_rows.assign(RowCount, {});
    for (size_t i = 0; i < rows.size() && i < m_rows.size(); ++i)
        m_rows[i] = rows[i];
    endResetModel();
}

int UsersTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : RowCount;
}

int UsersTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant UsersTableModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Users::UserRow &row = m_rows[size_t(index.row())];
    if (index.column() == ColPassword) {
        if (role == PasswordRole)
            return row.password;
        if (role == Qt::DisplayRole)
            return row.password.isEmpty() ? QString() : QStringLiteral("******");
        // EditRole ends here too, so an ordinary cell editor opens blank instead of holding the
        // password or the stars.
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return row.*Cells[index.column()];
    return {};
}

bool UsersTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    Users::UserRow &row = m_rows[size_t(index.row())];
    if (index.column() == ColPassword) {
        if (role != PasswordRole)
            return false;
        // Reported as accepted, but no dataChanged follows because nothing changed.
        if (value.toString().isEmpty())
            return true;
        row.password = value.toString();
    } else {
        if (role != Qt::EditRole)
            return false;
        row.*Cells[index.column()] = value.toString();
    }
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags UsersTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant UsersTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    // The order must follow the Column enum, as Cells does.
    static const char16_t *const names[ColumnCount] = {u"Код", u"Дата", u"ФИО", u"Пароль", u"Доступ"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf16(names[section]) : QVariant();
}
