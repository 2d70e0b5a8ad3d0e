/*
 * Opens a guest's account, edits its lines and writes lines, payments and annulments to the record
 * files. An account is reached through the card: its client key Klu4 selects the stored lines, its
 * account number S4et selects the tape entries and the card that carries the payment mark.
 * Operations that need the clerk's consent return a Question when the answers hold none for its
 * key, so the caller repeats the whole call with the answer added. Checks and questions therefore
 * come before the writes, which go through Change::run. No state is kept between calls.
 */
#include "accounts/AccountDesk.h"

#include "accounts/Payments.h"
#include "accounts/PriceList.h"
#include "cards/CardDesk.h"
#include "core/Change.h"
#include "core/Conversions.h"
#include "core/Errors.h"
#include "core/PlaceHolding.h"
#include "core/TypedFile.h"

namespace AccountDesk {

namespace {

// The values are matched to the fields of Line by position, so their order here must follow its
// declaration. Day counts become dates here; SaveLines turns dates into text on the way back.
AccountRules::Line lineOf(const TUslugaRec &r)
{
    return {r.Naim, DayCount::toDate(r.DataS), DayCount::toDate(r.DataPo), r.Kolvo, r.CenaUsl, r.Summa, r.Nds, r.Nsp, r.Wsego};
}

// The first card of the main file with the account number, as CardDesk's rule of the mark
// finds it; written inside the change when its mark differs.
void markInside(Change &change, RecordFile &mainCards, const QString &account, const QString &mark)
{
    const QString wanted = account.trimmed();
    TAnketa card;
    // The scan ends at the first match even when its mark is already right, so later cards with
    // the same number stay as they are. If no card matches, nothing is written and no error is
    // raised.
    for (qint64 n = 0; n < mainCards.count(); ++n) {
        ReadCard(mainCards, n, card);
        if (card.S4et.trimmed() != wanted)
            continue;
        if (card.OplatOtm != mark) {
            card.OplatOtm = mark;
            change.write(mainCards, n, RecordCodec::encoded(card).constData());
        }
        return;
    }
}

QString buildingOf(const QString &room)
{
    // The part before the first Cyrillic "к" is the building: "12к34" gives "12". A room without
    // that letter gives an empty string.
    const qsizetype k = room.indexOf(QChar(0x043A));
    return k < 0 ? QString() : room.left(k);
}

} // namespace

std::vector<AccountRules::Line> StoredLines(RecordFile &lines, qint32 key)
{
    std::vector<AccountRules::Line> out;
    for (const AccountLine &stored : LoadAccountLines(lines, key))
        out.push_back(lineOf(stored.line));
    return out;
}

Outcome<Opened> Open(CardFiles &cards, RecordFile &roomFile, RecordFile &lines, const PriceTable &prices,
                     const Settings &settings, const CardRef &ref, AccountOpening opening, const QDateTime &now)
{
    // Record numbers start at zero, so with 5 cards 0 to 4 pass and 5 is refused. This comes
    // before EnsureClientKey, which may write to the card.
    if (ref.record < 0 || ref.record >= cards.of(ref).count())
        return Refusal{Refusal::Reason::NoCard, QStringLiteral("Карточки нет"), QStringLiteral("Этой карточки в картотеке уже нет")};
    // The card's own key and account number before anything is read under them: a card
    // without would open the lines of key 0 (another guest's) and save under it.
    Outcome<TAnketa> keyed = CardDesk::EnsureClientKey(cards, ref, now);
    if (!keyed)
        return keyed.passOn<Opened>();
    Opened o;
    // The card is taken from the result of EnsureClientKey, so the Klu4 used below is the one it
    // has ensured.
    o.card = *keyed;
    const QString room = o.card.Kv.trimmed();
    // The first room record with a matching key wins. With a blank or unknown room o.room stays
    // empty, and the filling below gets no room price.
    if (!room.isEmpty())
        for (const TNomerRec &r : readAllRecords<TNomerRec>(roomFile))
            if (r.roomKey() == room) {
                o.room = r;
                break;
            }
    // NewCard skips the read, so the lines are empty and the filling below runs. A stored card
    // that has no lines yet takes the same path.
    if (opening == AccountOpening::Stored)
        o.lines = StoredLines(lines, o.card.Klu4);
    if (o.lines.empty()) {
        // A new account, filled by the automaton from the price list.
        o.lines = AccountRules::fillNewAccount(PriceList::recordsOf(prices.entries), DateTexts::dateFromText(o.card.D1),
                                               DateTexts::dateFromText(o.card.D2),
                                               o.room ? std::optional(o.room->CenaNom) : std::nullopt, settings);
        // Stays false when the price list yields no lines. The proposed lines are only returned
        // here; storing them is left to SaveLines.
        o.automatic = !o.lines.empty();
    }
    return o;
}

std::vector<Resident> Residents(RecordFile &main, const TAnketa &shown, const QDate &day)
{
    std::vector<Resident> out;
    const QString room = shown.Kv.trimmed();
    if (room.isEmpty())
        return out;
    TAnketa card;
    // The size test stops the reading as soon as ten residents are found. The shown card is not
    // left out, so it can be among them.
    for (qint64 n = 0; n < main.count() && out.size() < 10; ++n) {
        ReadCard(main, n, card);
        if (card.Kv.trimmed() != room || !PlaceHolding::holds(card, day))
            continue;
        // The record number is kept beside the card so that the caller can find it again in the
        // file.
        out.push_back({n, card});
    }
    return out;
}

Outcome<Done> AddOrChange(std::vector<AccountRules::Line> &lines, const AccountRules::Line &line, const Answers &answers)
{
    // A line whose product or total goes beyond the largest amount is refused with its
    // quantity and price, before anything is asked.
    AccountRules::lineSum(line);
    // The result is dropped: the call is made for the exception it throws on an amount that is too
    // large.
    AccountRules::lineTotal(line);
    // The edit is made on a copy, so an exception, a question or a refusal leaves the caller's
    // lines as they were.
    std::vector<AccountRules::Line> changed = lines;
    AccountRules::addOrChange(changed, line);
    // A line that fits by itself can still push the account over the limit, so the totals are
    // checked with it in place.
    AccountRules::checkedTotalsOf(changed);
    // Zero is not negative and passes without a question.
    if (line.quantity < Money()) {
        const auto a = answers.to(NegativeQuantityQuestion);
        if (!a)
            return Question{NegativeQuantityQuestion, QStringLiteral("Количество меньше нуля"),
                            QStringLiteral("Записать услугу «%1» с количеством %2?").arg(line.name, line.quantity.toText()),
                            AnswerButtons::YesNo, DefaultAnswer::No};
        if (*a != Answer::Yes)
            return Refusal::declined();
    }
    lines = std::move(changed);
    return Done{};
}

Outcome<Done> SaveLines(RecordFile &lines, RecordFile &mainCards, const TAnketa &card,
                        const std::vector<AccountRules::Line> &accountLines, const QString &paymentMark, const QDateTime &now)
{
    // The rows are complete before the change begins, so only the two writes happen inside it.
    std::vector<AccountRow> rows;
    for (const AccountRules::Line &l : accountLines)
        rows.push_back({l.name, DateText(l.from), DateText(l.to), l.quantity, l.price, l.sum, l.vat, l.salesTax, l.total});
    return Change::run([&](Change &change) {
        SaveAccountLines(change, lines, card.Klu4, rows, card, card.Kv, now);
        // The lines are saved under Klu4, but the marked card is looked up by S4et, so it is the
        // first card with that number and not necessarily the one passed in.
        markInside(change, mainCards, card.S4et, paymentMark);
        return Done{};
    });
}

void WritePaymentMark(RecordFile &mainCards, const TAnketa &card, const QString &paymentMark)
{
    Change::run([&](Change &change) { markInside(change, mainCards, card.S4et, paymentMark); });
}

Outcome<QString> SaveOperations(RecordFile &tape, RecordFile &mainCards, const TAnketa &c, const Amounts &a,
                                const QString &paymentMark, const LoggedUser &user, const QDateTime &now,
                                const Answers &answers)
{
    // A number of blanks counts as missing. A payment of 500 without one is asked about; a save
    // with zero payment and zero refund is not.
    if (a.paymentDocNo.trimmed().isEmpty() && !(a.payment + a.refund).isZero()) {
        const auto back = answers.to(NoDocumentQuestion);
        if (!back)
            return Question{NoDocumentQuestion, QStringLiteral("Отсутствует номер документа"),
                            QStringLiteral("Вернуться и вставить ?"), AnswerButtons::YesNo, DefaultAnswer::Yes};
        // Yes is the way back to the field: nothing is written.
        if (*back == Answer::Yes)
            return Refusal::declined();
    }
    // A refund is a negative payment: more than the guest paid is asked about first.
    if (a.payment < Money()) {
        // Only the credit total of the account's tape is used here, so an empty user table is
        // passed.
        const Money paid = Payments::loadTape(tape, c.S4et, UserTable{}).credit;
        // With 500 paid, a payment of -700 is asked about, while -500 passes. The amount tested is
        // the payment, not the refund field. This question can follow the one about the document,
        // so the answers must then hold both keys.
        if (-a.payment > paid) {
            const auto refund = answers.to(RefundAbovePaidQuestion);
            if (!refund)
                return Question{RefundAbovePaidQuestion, QStringLiteral("Возврат больше оплаченного"),
                                QStringLiteral("Вернуть %1 при оплаченных %2?").arg((-a.payment).toFixed2(), paid.toFixed2()),
                                AnswerButtons::YesNo, DefaultAnswer::No};
            if (*refund != Answer::Yes)
                return Refusal::declined();
        }
    }
    TapeOperation op;
    op.account = c.S4et;
    op.charge = a.charge;
    op.payment = a.payment;
    op.balance = a.balance;
    // The charge is dated by the moment of saving, the payment by the date given in the fields.
    op.chargeDay = DayCount::fromDate(now.date());
    op.chargeDocNo = QString::number(c.Klu4);
    op.paymentDate = DayCount::fromDate(a.paymentDate);
    op.paymentDocNo = a.paymentDocNo;
    op.tipDeneg = a.moneyKind;
    op.firma = c.Firma;
    op.kor = buildingOf(c.Kv);
    op.admin = user.code;
    op.now = now;
    // The tape and the card's mark are one change: a mark that cannot be written takes the
    // entries back, so that a second press writes the payment once.
    return Change::run([&](Change &change) {
        WriteTapeOperation(change, tape, op);
        // The balance is taken as given, not worked out from charge and payment. When it is not
        // zero the card is left alone and the caller's mark is returned unchanged.
        if (!a.balance.isZero())
            return paymentMark;
        markInside(change, mainCards, c.S4et, PaidMark);
        return PaidMark;
    });
}

Money AmountOfField(const QString &caption, const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return Money();
    try {
        return TypedAmount(typed);
    } catch (const ConversionError &e) {
        // The exception is thrown anew with the caption in front, because TypedAmount is given
        // only the text and cannot name the field.
        throw ConversionError(caption + QStringLiteral(": ") + e.message());
    }
}

Amounts AmountsOf(const TypedAmounts &t)
{
    // Values go in by position, with refund last. Braces evaluate from left to right, so when
    // several fields are wrong the first of charge, payment and refund is the one reported. The
    // balance is already Money and is not parsed.
    return Amounts{AmountOfField(QStringLiteral("К оплате"), t.charge),
                   AmountOfField(QStringLiteral("Оплачено"), t.payment),
                   t.balance,
                   t.paymentDate,
                   t.paymentDocNo,
                   t.moneyKind,
                   AmountOfField(QStringLiteral("Возврат"), t.refund)};
}

Outcome<QString> SaveOperations(RecordFile &tape, RecordFile &mainCards, const TAnketa &card, const TypedAmounts &typed,
                                const QString &paymentMark, const LoggedUser &user, const QDateTime &now,
                                const Answers &answers)
{
    return SaveOperations(tape, mainCards, card, AmountsOf(typed), paymentMark, user, now, answers);
}

Outcome<int> Annul(RecordFile &tape, const TAnketa &card, Money amount, const QString &writtenAt, const LoggedUser &user,
                   const QDateTime &now, const Answers &answers)
{
    // This question has no condition: without a stored Yes no annulment reaches the tape.
    const auto a = answers.to(AnnulQuestion);
    if (!a)
        return Question{AnnulQuestion, QStringLiteral("Откат будет невозможен!"), QStringLiteral("Продолжить ?"),
                        AnswerButtons::YesNo, DefaultAnswer::No};
    if (*a != Answer::Yes)
        return Refusal::declined();
    // The amount and the moment of writing are both passed on to pick the charges, and the count
    // from AnnulCharge becomes the result.
    return Change::run([&](Change &change) { return AnnulCharge(change, tape, card.S4et, amount, writtenAt, user.code, now); });
}

} // namespace AccountDesk
