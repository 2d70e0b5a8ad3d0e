#pragma once

#include "core/Accounts.h"
#include "core/Money.h"
#include "core/Users.h"

#include <QString>
#include <vector>

// The money side of a guest's account: the tape entries of the account, its sums and
// balances, and the operations a save writes.
namespace Payments {

struct TapeRow
{
    QString date;     // dd.mm hh:mm of the moment written
    QString kind;     // "Д", "К", "А" (and "В" where an old tape has one)
    Money amount;
    QString money;    // "Н" or "П"
    QString document; // "№ " number " от " dd.mm.yy and the user's name
    double documentDate = 0;
    QString documentNo;
};

struct TapeState
{
    std::vector<TapeRow> rows; // every entry but the balance
    Money debit;               // IDeb: the charges
    Money credit;              // IKred: the payments
    Money incoming;            // WhSaldo: the stored balance
    Money outgoing() const { return credit - debit; }
};

TapeState loadTape(RecordFile &tape, const QString &account, const UserTable &users);

// IshSaldo of a pending save.
inline Money outgoingBalance(Money incoming, Money charge, Money payment) { return incoming - charge + payment; }

// "Опл,Воз <-Ис.": a debt is to be paid, an excess refunded.
struct Settlement
{
    Money payment, refund;
};
Settlement settle(Money outgoing);

// "Пересчитать без записи": the refund becomes a negative payment and the rest of the credit a
// charge, so that the account closes at zero.
struct Recalculated
{
    Money charge, payment;
};
Recalculated refundRecalculation(Money debit, Money credit, Money refund);

// "Всего": the charge is the account total, the payment that percentage of it.
Money paymentOfPercent(Money total, Money percent);

// The amount as the cash program reads it from the clipboard.
QString forCashProgram(const QString &amountText, const QString &kopeckSeparator);

} // namespace Payments
