#include "accounts/AccountDesk.h"

#include "accounts/PriceList.h"
#include "cards/CardDesk.h"
#include "core/Conversions.h"
#include "core/PlaceHolding.h"
#include "core/Session.h"
#include "core/TypedFile.h"

namespace AccountDesk {

namespace {

AccountRules::Line lineOf(const TUslugaRec &r)
{
    return {r.Naim, DayCount::toDate(r.DataS), DayCount::toDate(r.DataPo), r.Kolvo, r.CenaUsl, r.Summa, r.Nds, r.Nsp, r.Wsego};
}

} // namespace

std::vector<AccountRules::Line> StoredLines(Session &s, qint32 key)
{
    std::vector<AccountRules::Line> lines;
    for (const AccountLine &stored : LoadAccountLines(s.accounts.lines(), key))
        lines.push_back(lineOf(stored.line));
    return lines;
}

Outcome<Opened> Open(Session &s, const CardRef &ref, AccountOpening opening)
{
    Outcome<TAnketa> card = CardDesk::Load(s, ref);
    if (!card)
        return card.refusal();
    Opened o;
    o.card = *card;
    const QString room = o.card.Kv.trimmed();
    if (!room.isEmpty())
        for (const TNomerRec &r : readAllRecords<TNomerRec>(s.roomFile))
            if (r.roomKey() == room) {
                o.room = r;
                break;
            }
    if (opening == AccountOpening::Stored)
        o.lines = StoredLines(s, o.card.Klu4);
    if (o.lines.empty()) {
        // A new account, filled by the automaton from the price list.
        o.lines = AccountRules::fillNewAccount(PriceList::recordsOf(s.prices.entries), DateTexts::dateFromText(o.card.D1),
                                               DateTexts::dateFromText(o.card.D2),
                                               o.room ? std::optional(o.room->CenaNom) : std::nullopt, s.settings);
        o.automatic = !o.lines.empty();
    }
    return o;
}

std::vector<Resident> Residents(Session &s, const TAnketa &shown, const QDate &day)
{
    std::vector<Resident> out;
    const QString room = shown.Kv.trimmed();
    if (room.isEmpty())
        return out;
    RecordFile &main = s.cards.main();
    TAnketa card;
    for (qint64 n = 0; n < main.count() && out.size() < 10; ++n) {
        ReadCard(main, n, card);
        if (card.Kv.trimmed() != room || !PlaceHolding::holds(card, day))
            continue;
        out.push_back({n, card});
    }
    return out;
}

void SaveLines(Session &s, const TAnketa &card, const std::vector<AccountRules::Line> &lines, const QString &paymentMark,
               const QDateTime &now)
{
    std::vector<AccountRow> rows;
    for (const AccountRules::Line &l : lines)
        rows.push_back({l.name, DateText(l.from), DateText(l.to), l.quantity, l.price, l.sum, l.vat, l.salesTax, l.total});
    SaveAccountLines(s.accounts.lines(), card.Klu4, rows, card, card.Kv, now);
    WritePaymentMark(s, card, paymentMark);
}

void WritePaymentMark(Session &s, const TAnketa &card, const QString &paymentMark)
{
    CardDesk::SetPaymentMark(s, card.S4et, paymentMark);
}

QString SaveOperations(Session &s, const TAnketa &c, const Amounts &a, const QString &paymentMark, const LoggedUser &user,
                       const QDateTime &now)
{
    TapeOperation op;
    op.account = c.S4et;
    op.charge = a.charge;
    op.payment = a.payment;
    op.balance = a.balance;
    op.chargeDay = DayCount::fromDate(now.date());
    op.chargeDocNo = QString::number(c.Klu4);
    op.paymentDate = DayCount::fromDate(a.paymentDate);
    op.paymentDocNo = a.paymentDocNo;
    op.tipDeneg = a.moneyKind;
    op.firma = c.Firma;
    op.kor = c.Kv.contains(QChar(0x043A)) ? c.Kv.left(c.Kv.indexOf(QChar(0x043A))) : QString();
    op.admin = user.code;
    op.now = now;
    WriteTapeOperation(s.accounts.tape(), op);
    if (!a.balance.isZero())
        return paymentMark;
    WritePaymentMark(s, c, PaidMark);
    return PaidMark;
}

int Annul(Session &s, const TAnketa &card, Money amount, const QString &writtenAt, const LoggedUser &user, const QDateTime &now)
{
    return AnnulCharge(s.accounts.tape(), card.S4et, amount, writtenAt, user.code, now);
}

} // namespace AccountDesk
