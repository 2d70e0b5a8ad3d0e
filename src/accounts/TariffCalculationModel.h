#pragma once

#include "accounts/Tariffs.h"

#include <QAbstractTableModel>

// The tariff screen's calculation "TRT": one column per day of the stay, the rows "Дата",
// "Тариф" and "Сумма" (the day's price and the running sum), from the figures of one
// calculation.
class TariffCalculationModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Row { DateRow, PriceRow, SumRow, RowCount };

    explicit TariffCalculationModel(QObject *parent = nullptr);

    void setResult(const TariffResult &result);
    const TariffResult &result() const { return m_result; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TariffResult m_result;
};
