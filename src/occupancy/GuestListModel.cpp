/*
 * Serves one guest's account lines or client orders to Qt views as a read-only list. The reader
 * given at construction turns a file and a key into lines with their sum; show() runs it and
 * replace() puts both in together, so the sum belongs to the rows shown.
 */
#include "occupancy/GuestListModel.h"

#include "occupancy/CheckIn.h"

GuestListModel::Reader GuestListModel::services()
{
    return [](RecordFile &lines, qint32 key) {
        CheckIn::Services s = CheckIn::ServicesOf(lines, key);
        return Listed{std::move(s.lines), s.sum};
    };
}

GuestListModel::Reader GuestListModel::orders()
{
    return [](RecordFile &orderFile, qint32 key) {
        CheckIn::Orders o = CheckIn::OrdersOf(orderFile, key);
        return Listed{std::move(o.lines), o.sum};
    };
}

GuestListModel::GuestListModel(Reader reader, QObject *parent) : QAbstractListModel(parent), m_reader(std::move(reader))
{
}

void GuestListModel::show(RecordFile &file, qint32 key)
{
    // Read whole before the view hears of it: a file that fails leaves the rows shown.
    replace(m_reader(file, key));
}

void GuestListModel::clear()
{
    replace({});
}

void GuestListModel::replace(Listed listed)
{
    // Attached views drop their old indexes on the reset, so the rows may change only between
    // these two calls.
    beginResetModel();
    m_listed = std::move(listed);
    endResetModel();
}

int GuestListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_listed.lines.size());
}

QVariant GuestListModel::data(const QModelIndex &index, int role) const
{
    // Turns away an index of another model or beyond the last row before at() is reached.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_listed.lines.at(index.row());
    return {};
}
