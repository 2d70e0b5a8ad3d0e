#pragma once

#include "accounts/Tariffs.h"

#include <QAbstractTableModel>

// The tariff screen's table: the cells of Tarif.txt (codes, names, the dated day prices), row
// 0 the headings. Editable in place only once the clerk asks for it ("Редактировать"); the
// screen takes the table from table(), never from the cells it shows.
class TariffTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // True for the cells drawn as headings: the dates' row and the code and name columns.
    static constexpr int HeadingRole = Qt::UserRole + 1;

    explicit TariffTableModel(QObject *parent = nullptr);

    void setTable(const TariffTable &table);
    const TariffTable &table() const { return m_table; }
    void setEditable(bool editable) { m_editable = editable; }
    bool editable() const { return m_editable; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    TariffTable m_table;
    bool m_editable = false;
};
