#pragma once

#include "accounts/Payments.h"

#include <QAbstractTableModel>

// The cash tape of one account as the account screen lists it: one row per entry but the
// balance, with the moment written, the kind, the amount, the money kind and the document.
// The row itself (amount as Money, the document's date and number) is at hand through
// row(), so that annulling or choosing an entry never reads a cell text.
class TapeModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Date, Kind, Amount, MoneyKind, Document, ColumnCount };
    enum Role {
        // The amount of the entry as a Money (index.data(MoneyRole).value<Money>()), in the
        // amount column only.
        MoneyRole = Qt::UserRole,
    };

    explicit TapeModel(QObject *parent = nullptr);

    // The tape of `account` read afresh; throws FileError as Payments::loadTape does, and
    // then keeps what it showed.
    void reload(RecordFile &tape, const QString &account, const UserTable &users);
    void setState(Payments::TapeState state);
    // The sums and balances go with the rows: the screen's fields show them.
    const Payments::TapeState &state() const { return m_state; }
    const Payments::TapeRow &row(int r) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Payments::TapeState m_state;
};
