#pragma once

#include "core/PriceTable.h"

#include <QDialog>

class Prompter;
class QLabel;
class PriceListModel;
class QTableView;
class Session;

// "Услуги Прайс и правила автомата": the services that can be charged, their prices and the
// rules by which a new account is filled; saved to the price list file in use.
class PraisScreen : public QDialog
{
    Q_OBJECT

public:
    PraisScreen(Session &session, Prompter &prompter, QWidget *parent = nullptr);

    void addRow();
    void removeRow();
    void save();
    void saveAs();
    void loadOther();
    void print();

protected:
    void done(int result) override;

private:
    void refreshCaption();
    QString currentFile() const;

    Session &m_session;
    Prompter &m_prompter;
    PriceListModel *m_model;
    QTableView *m_table;
    QLabel *m_usluga;
};
