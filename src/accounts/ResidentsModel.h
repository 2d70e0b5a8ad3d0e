#pragma once

#include "accounts/AccountDesk.h"

#include <QAbstractListModel>
#include <vector>

// "Список жильцов" of the account screen: the residents of the room on the operating day, one
// line each (place, short name, days of the stay), the account shown with its total.
class ResidentsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit ResidentsModel(QObject *parent = nullptr);

    // `shownKey` is the client key of the account on screen, `shownTotal` its total.
    void setResidents(std::vector<AccountDesk::Resident> residents, qint32 shownKey, Money shownTotal);
    const std::vector<AccountDesk::Resident> &residents() const { return m_residents; }
    const AccountDesk::Resident &resident(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    std::vector<AccountDesk::Resident> m_residents;
    qint32 m_shownKey = 0;
    Money m_shownTotal;
};
