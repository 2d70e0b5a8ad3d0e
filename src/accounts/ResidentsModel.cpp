/*
 * Presents residents as a read-only list, building each line from the resident's card when a view
 * asks for it. The list, the shown key and its total are replaced together inside one model reset,
 * so a line never pairs a new key with an old total.
 */
#include "accounts/ResidentsModel.h"

#include "core/Conversions.h"

#include <QVariant>

ResidentsModel::ResidentsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ResidentsModel::setResidents(std::vector<AccountDesk::Resident> residents, qint32 shownKey, Money shownTotal)
{
    beginResetModel();
    m_residents = std::move(residents);
    m_shownKey = shownKey;
    m_shownTotal = shownTotal;
    endResetModel();
}

const AccountDesk::Resident &ResidentsModel::resident(int row) const
{
    Q_ASSERT(row >= 0 && row < rowCount());
    return m_residents[size_t(row)];
}

int ResidentsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_residents.size());
}

QVariant ResidentsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != Qt::DisplayRole)
        return {};
    const TAnketa &card = m_residents[size_t(index.row())].card;
    QString text = card.Mesto + QStringLiteral(". ") + ShortFio(card.Fam, card.Nam, card.Otec) + QLatin1Char(' ')
        + DayMonth(card.D1) + QLatin1Char('-') + DayMonth(card.D2);
    // The total is the one handed to setResidents, not worked out here; a changed total appears
    // only after another call.
    if (card.Klu4 == m_shownKey)
        text += QLatin1Char(' ') + m_shownTotal.toFixed2();
    return text;
}
