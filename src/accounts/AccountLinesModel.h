#pragma once

#include "accounts/AccountRules.h"

#include <QAbstractTableModel>
#include <optional>
#include <vector>

// The account table of the guest account screen: one row per line of service and, last,
// the totals row "Всего" with the sums of the money columns. The texts are those the
// screen has always shown; the amounts themselves come out through MoneyRole, so that no
// caller reads money back out of a cell text.
class AccountLinesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Name, From, To, Quantity, Price, Sum, Vat, SalesTax, Total, ColumnCount };
    enum Role {
        // The cell's value as a Money (index.data(MoneyRole).value<Money>()): the quantity
        // and the five amounts of a line, the four sums of the totals row; nothing for the
        // name, the dates and the empty cells of the totals row.
        MoneyRole = Qt::UserRole,
    };

    explicit AccountLinesModel(QObject *parent = nullptr);

    // The rows follow the lines by position, as the table did: rows that stay keep their
    // selection, the rest are added or taken away before the totals row.
    void setLines(const std::vector<AccountRules::Line> &lines);
    const std::vector<AccountRules::Line> &lines() const { return m_lines; }
    int lineCount() const { return int(m_lines.size()); }
    // A line row; the totals row and rows outside the table are not lines.
    const AccountRules::Line &line(int row) const;
    bool isTotalsRow(int row) const { return row == lineCount(); }
    AccountRules::Totals totals() const { return m_totals; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString text(int row, int column) const;
    std::optional<Money> money(int row, int column) const;
    void emitAllChanged();

    std::vector<AccountRules::Line> m_lines;
    AccountRules::Totals m_totals;
};
