#pragma once

#include "accounts/AccountDesk.h"

#include <QGroupBox>
#include <QHash>
#include <functional>

class Prompter;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class Session;
class TapeModel;

// The money half of the account screen, "Касс. лента.  Операции по счету клиента": the tape
// of the card's account, its sums and balances, and the operations of one save (a charge, a
// payment or a refund), annulment of a charge, the cash program and its clipboard.
class AccountPayments : public QGroupBox
{
    Q_OBJECT

public:
    // `linesTotal` is the total of the account's lines as the screen holds them, `shownMark`
    // the payment mark the screen shows.
    AccountPayments(Session &session, Prompter &prompter, std::function<Money()> linesTotal,
                    std::function<QString()> shownMark, QWidget *parent = nullptr);

    // The card whose account is shown, its tape read.
    void show(const TAnketa &card);
    void loadTape();
    // After a change of the lines: the difference to the total the account opened with,
    // proposed as a charge or a refund.
    void proposeFromLines(Money entryTotal);
    void setClipboard(const QString &amount);

    void chargeTotal();
    void settleBalance();
    void refundWithRecalculation();
    void saveOperations();
    void selectTapeRow(int row);
    void annulSelected();

signals:
    // A save left this payment mark on the card.
    void marked(const QString &mark);

private:
    void amountsChanged();
    // An amount field left (or a key pressed for a button while typing in it): read once per text.
    void amountLeft(QLineEdit *amount);
    QString typedNow() const;
    void showOutgoing(Money balance);
    void setAmount(QLineEdit *field, Money value);
    bool guarded(const std::function<void()> &work);

    Session &m_session;
    Prompter &m_prompter;
    std::function<Money()> m_linesTotal;
    std::function<QString()> m_shownMark;
    TAnketa m_card;

    TapeModel *m_tapeModel;
    QTableView *m_tape;
    QLabel *m_debit, *m_credit, *m_incoming, *m_outgoing, *m_annulAt, *m_clipboard;
    QLineEdit *m_charge, *m_payment, *m_refund, *m_docNo;
    QDateEdit *m_docDate;
    QPushButton *m_moneyKind, *m_saveOps, *m_annul, *m_cashProgram;
    int m_tapeRow = -1;
    // The text of each amount field when it was last taken: leaving it unchanged takes nothing.
    QHash<const QLineEdit *, QString> m_left;
    // The three fields as they stood when their amounts were last refused; null when they were
    // taken.
    QString m_refusedTyped;
    // IshSaldo: the balance the next save of the operations writes, as the field shows it.
    Money m_pendingBalance;
};
