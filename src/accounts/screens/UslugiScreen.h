#pragma once

#include "accounts/AccountDesk.h"
#include "accounts/AccountRules.h"

#include <QDialog>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class AccountLinesModel;
class AccountPayments;
class Prompter;
class QComboBox;
class QLabel;
class QListView;
class QListWidget;
class QPushButton;
class QTableView;
class ResidentsModel;
class ServiceEditWindow;
class Session;

// "Услуги Автомат расчетов": the account of one card — the services charged, with dates,
// quantity, price, VAT, sales tax and total — filled automatically for a new account and saved
// to the account file. The screen holds the reference of its card from the moment it opens
// (another resident's account, chosen in the room list, becomes its card).
class UslugiScreen : public QDialog
{
    Q_OBJECT

public:
    UslugiScreen(Session &session, Prompter &prompter, const CardRef &ref, AccountOpening opening = AccountOpening::Stored,
                 QWidget *parent = nullptr);

    // The card the account belongs to, with the payment mark the screen left on it.
    const CardRef &ref() const { return m_ref; }
    const TAnketa &card() const { return m_card; }

    const std::vector<AccountRules::Line> &lines() const { return m_lines; }

    // How a window opened from here (the tariffs, the price list) runs: modal for the clerk,
    // driven by the tests.
    std::function<int(QDialog &)> runDialog = [](QDialog &d) { return d.exec(); };
    bool tableChanged() const { return m_changed; }

    void addOrChange();
    void deleteSelected();
    void zeroPrices();
    void accommodationOnly();
    void undo();
    void mergeChecked();
    void mergeAll();
    void exactStay();
    void save();

    // The money side: the tape of the account and the operations of one save.
    void chargeTotal();
    void settleBalance();
    void refundWithRecalculation();
    void saveOperations();
    void selectTapeRow(int row);
    void annulSelected();
    // The room's other residents: another one's account, and one account for the whole room.
    void selectResident(int index);
    void jointAccount();

protected:
    void done(int result) override;

private:
    void build();
    void open();
    void showTable();
    void takeUndo();
    void changed();
    void selectRow(int row);
    void writePaymentMark();
    void fillHeader();
    void buildResidents();
    bool guarded(const std::function<void()> &work);

    Session &m_session;
    Prompter &m_prompter;
    CardRef m_ref;
    TAnketa m_card;
    AccountOpening m_opening;
    std::vector<AccountRules::Line> m_lines;
    std::vector<AccountRules::Line> m_undo;
    bool m_undoAvailable = false;
    bool m_changed = false;
    int m_selected = -1;
    std::optional<Money> m_roomPrice;
    std::optional<TNomerRec> m_room;
    Money m_entryTotal;
    Money m_exactStay;

    AccountLinesModel *m_linesModel;
    QTableView *m_table;
    ServiceEditWindow *m_edit;
    QLabel *m_entryTotalLabel, *m_placePrice, *m_roomPriceLabel;
    QPushButton *m_undoButton, *m_saveButton, *m_exactButton;
    QListWidget *m_merge;
    AccountPayments *m_payments;
    ResidentsModel *m_residentsModel;
    QListView *m_residents;
    QPushButton *m_joint;
    std::map<QString, QLabel *> m_header;
    QComboBox *m_paymentMark;
};
