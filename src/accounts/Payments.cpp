/*
 * Turns an account's tape into display rows and sums, and works out the amounts that settle or
 * recalculate it. Balances are credit minus debit, so settle reads a negative one as a debt and a
 * positive one as an excess. Apart from the tape reading, each function computes its result from
 * its arguments alone.
 */
#include "accounts/Payments.h"

#include "accounts/AccountRules.h"
#include "core/Conversions.h"
#include "core/DayCount.h"

namespace Payments {

TapeState loadTape(RecordFile &tape, const QString &account, const UserTable &users)
{
    TapeState s;
    for (const TapeEntry &t : ReadTape(tape, account)) {
        const TKassaRec &e = t.entry;
        // The stored balance adds no row and no sum; with several, the last one read stands.
        if (e.TipOp == TapeKind::Balance) {
            s.incoming = e.SumOp;
            continue;
        }
        if (e.TipOp == TapeKind::Charge)
            s.debit += e.SumOp;
        else if (e.TipOp == TapeKind::Payment)
            s.credit += e.SumOp;
        TapeRow row;
        row.date = DayMonthTime(e.DataWr);
        row.kind = e.TipOp;
        row.amount = e.SumOp;
        row.money = e.TipDeneg;
        row.documentDate = e.DataDok;
        row.documentNo = e.NomDok;
        row.document = QStringLiteral("№ ") + e.NomDok + QStringLiteral(" от ") + DayCount::toDate(e.DataDok).toString(QStringLiteral("dd.MM.yy"))
            + QLatin1Char(' ') + UserNameOf(users, e.Admin);
        s.rows.push_back(row);
    }
    return s;
}

Settlement settle(Money outgoing)
{
    if (outgoing >= Money())
        return {Money(), outgoing};
    return {-outgoing, Money()};
}

Recalculated refundRecalculation(Money debit, Money credit, Money refund)
{
    // With debit 300, credit 1000 and refund 200 the charge is 500 and the payment -200: both
    // sides then come to 800.
    return {credit - refund - debit, -refund};
}

Money paymentOfPercent(Money total, Money percent)
{
    return AccountRules::roundedProduct(total, percent, 100);
}

QString forCashProgram(const QString &amountText, const QString &kopeckSeparator)
{
    QString t = amountText.trimmed();
    return t.replace(QLatin1Char(','), kopeckSeparator);
}

} // namespace Payments
