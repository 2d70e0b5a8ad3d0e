/*
 * Shows the tape of one account as a read-only table over the state built by Payments::loadTape.
 * Rows and sums are replaced together in setState, so both come from the same reading. Cells are
 * formatted on request, and MoneyRole offers the amount itself beside its display text.
 */
#include "accounts/TapeModel.h"

#include "accounts/AccountRules.h"

#include <QVariant>

TapeModel::TapeModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void TapeModel::reload(RecordFile &tape, const QString &account, const UserTable &users)
{
    // Read before the reset: a failed read leaves the rows shown as they were.
    setState(Payments::loadTape(tape, account, users));
}

void TapeModel::setState(Payments::TapeState state)
{
    // Every reload after a save or an annulment is a new tape: nothing chosen survives it,
    // as the screen drops its chosen entry then too.
    beginResetModel();
    m_state = std::move(state);
    endResetModel();
}

// The row must exist: the assertion tests this in debug builds only. data meets the condition by
// checking its index first.
const Payments::TapeRow &TapeModel::row(int r) const
{
    Q_ASSERT(r >= 0 && r < rowCount());
    return m_state.rows[size_t(r)];
}

int TapeModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_state.rows.size());
}

int TapeModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TapeModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Payments::TapeRow &r = row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case Date: return r.date;
        case Kind: return r.kind;
        case Amount: return AccountRules::moneyCell(r.amount);
        case MoneyKind: return r.money;
        // The remaining column is the document, with its number, date and the user's name already
        // joined by loadTape.
        default: return r.document;
        }
    case Qt::TextAlignmentRole:
        if (index.column() == Amount)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    // Gives the unformatted Money, so a reader of the model need not parse the text of moneyCell;
    // other columns answer with an empty value.
    case MoneyRole:
        if (index.column() == Amount)
            return QVariant::fromValue(r.amount);
        return {};
    default:
        return {};
    }
}

QVariant TapeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The section is tested before it is used as a subscript of titles; whatever fails the test
    // goes to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QString titles[ColumnCount] = {
        QStringLiteral("Дата"), QStringLiteral("Оп"), QStringLiteral("Сумма"), QStringLiteral("НП"), QStringLiteral("Документ оформил"),
    };
    return titles[section];
}
