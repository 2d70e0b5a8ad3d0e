/*
 * Serves one computed stay to a Qt view as read-only text, days across and three fixed rows down.
 * setResult copies a whole TariffResult in, and the width and texts are read from that copy on
 * demand. The dates set the width, so the price and sum vectors may be shorter than the table.
 */
#include "accounts/TariffCalculationModel.h"

#include <QVariant>

TariffCalculationModel::TariffCalculationModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void TariffCalculationModel::setResult(const TariffResult &result)
{
    beginResetModel();
    m_result = result;
    endResetModel();
}

int TariffCalculationModel::rowCount(const QModelIndex &parent) const
{
    // Zero under a valid parent, as Qt expects of a flat table.
    return parent.isValid() ? 0 : RowCount;
}

int TariffCalculationModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_result.days.size());
}

QVariant TariffCalculationModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != Qt::DisplayRole)
        return {};
    // checkIndex has bounded the column by days.size(), so days needs no check here.
    const size_t day = size_t(index.column());
    switch (index.row()) {
    case DateRow:
        return m_result.days[day].toString(QStringLiteral("dd.MM.yy"));
    case PriceRow:
        // The day after the last night has a date and no price.
        return day < m_result.dayPrices.size() ? m_result.dayPrices[day].toFixed2() : QString();
    default:
        return day < m_result.runningSum.size() ? m_result.runningSum[day].toFixed2() : QString();
    }
}

QVariant TariffCalculationModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Vertical || role != Qt::DisplayRole || section < 0 || section >= RowCount)
        return {};
    static const char16_t *const names[RowCount] = {u"Дата", u"Тариф", u"Сумма"};
    return QString::fromUtf16(names[section]);
}
