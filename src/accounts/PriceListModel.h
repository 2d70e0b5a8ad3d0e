#pragma once

#include "core/PriceTable.h"

#include <QAbstractTableModel>
#include <QDate>
#include <vector>

// The price list screen's table: the eight columns of each service as the texts they are
// typed in, editable in place. Nothing is checked while typing; the save checks the whole
// table (PriceList::saveRefusal, PriceList::recordsOf) from entries().
class PriceListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Name, Price, Date, Type, StartOffset, EndOffset, Vat, SalesTax, ColumnCount };

    explicit PriceListModel(QObject *parent = nullptr);

    void setEntries(std::vector<PriceEntry> entries);
    const std::vector<PriceEntry> &entries() const { return m_entries; }
    const PriceEntry &entry(int row) const;

    // The date a new service is entered with: the operating day.
    void setNewEntryDate(const QDate &date) { m_newEntryDate = date; }
    // "Добавить": a new service below the selected row (at the top with none selected);
    // returns its row, for the screen to make it current.
    int addBelow(int selectedRow);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // New rows are services "Услуга?" at price 00,00, switched off, dated setNewEntryDate.
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

private:
    PriceEntry newEntry() const;

    std::vector<PriceEntry> m_entries;
    QDate m_newEntryDate = QDate::currentDate();
};
