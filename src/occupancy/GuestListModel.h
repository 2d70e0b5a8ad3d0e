#pragma once

#include "core/Money.h"
#include "core/RecordFile.h"

#include <QAbstractListModel>
#include <QStringList>
#include <functional>

// A list the check-in form shows about its guest, one row a record of a file: the account
// lines ("Kolvo Naim") or the client orders ("number. content"), with their sum. Read when the
// form opens and after an action of the form changed the file; rows are never parsed back.
class GuestListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    struct Listed
    {
        QStringList lines;
        Money sum;
    };
    // What a guest's key finds in a file.
    using Reader = std::function<Listed(RecordFile &file, qint32 key)>;

    // The account lines (CheckIn::ServicesOf) and the client orders (CheckIn::OrdersOf).
    static Reader services();
    static Reader orders();

    explicit GuestListModel(Reader reader, QObject *parent = nullptr);

    // The rows of the guest in the file, read now. A failure of the file goes on to the
    // caller and leaves the list as it was.
    void show(RecordFile &file, qint32 key);
    void clear();
    Money sum() const { return m_listed.sum; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void replace(Listed listed);

    Reader m_reader;
    Listed m_listed;
};
