#pragma once

#include "core/Users.h"

#include <QAbstractTableModel>
#include <vector>

// The users table window's grid: ten rows of code, date, name, password and access, as typed.
// A password is never shown: its cell shows the same six stars whatever its length, and the
// password itself is given only under PasswordRole. rows() is what the save takes.
class UsersTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int RowCount = UserTable::MaxUsers;
    enum Column { ColCode, ColDate, ColName, ColPassword, ColAccess, ColumnCount };
    static constexpr int PasswordRole = Qt::UserRole + 1;

    explicit UsersTableModel(QObject *parent = nullptr);

    // The rows read from the file; the rest of the ten stay empty.
    void setRows(const std::vector<Users::UserRow> &rows);
    const std::vector<Users::UserRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Texts are set under EditRole; a password only under PasswordRole, and an empty one keeps
    // the password as it was.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<Users::UserRow> m_rows;
};
