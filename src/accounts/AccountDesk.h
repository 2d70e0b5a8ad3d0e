#pragma once

#include "accounts/AccountRules.h"
#include "core/Accounts.h"
#include "core/CardFiles.h"
#include "core/Outcome.h"
#include "core/PriceTable.h"
#include "core/Question.h"
#include "core/Records.h"
#include "core/Settings.h"
#include "core/Users.h"

#include <QDate>
#include <QDateTime>
#include <optional>
#include <vector>

// How the account screen is opened: on the card's stored lines, or, for a card that is being
// entered and has none yet, straight on the lines the automaton proposes.
enum class AccountOpening { Stored, NewCard };

// The account operations of the front desk: each names the card whose account it works on and
// the files it touches; what writes more than one record writes them in one change.
namespace AccountDesk {

inline const QString PaidMark = QStringLiteral("Оплачено");

// The keys of the questions the operations return.
inline const QString NoDocumentQuestion = QStringLiteral("noDocument");
inline const QString RefundAbovePaidQuestion = QStringLiteral("refundAbovePaid");
inline const QString AnnulQuestion = QStringLiteral("annul");
inline const QString NegativeQuantityQuestion = QStringLiteral("negativeQuantity");

// What the account screen opens on.
struct Opened
{
    TAnketa card;
    std::optional<TNomerRec> room;        // the card's room in the room fund
    std::vector<AccountRules::Line> lines; // the stored lines, else the automaton's
    bool automatic = false;               // the lines are the automaton's, not yet stored
};
// A card without a client key or account number gets both first (CardDesk::EnsureClientKey),
// written before its lines are read, so that every way an account opens reads and saves the
// card's own lines.
Outcome<Opened> Open(CardFiles &cards, RecordFile &roomFile, RecordFile &lines, const PriceTable &prices,
                     const Settings &settings, const CardRef &ref, AccountOpening opening, const QDateTime &now);

// The lines of another card's account, as stored.
std::vector<AccountRules::Line> StoredLines(RecordFile &lines, qint32 key);

// The residents of the card's room on the day (the cards holding a place of it that day, as
// PlaceHolding says), ten at most, in file order.
struct Resident
{
    qint64 record = -1;
    TAnketa card;
};
std::vector<Resident> Residents(RecordFile &mainCards, const TAnketa &card, const QDate &day);

// "Доб/Изм" of the edit window: a line of the same name is overwritten, else added. A negative
// quantity takes money off the account, and is asked about first. A line or an account total
// beyond the largest amount throws ConversionError naming the quantity and the price.
Outcome<Done> AddOrChange(std::vector<AccountRules::Line> &lines, const AccountRules::Line &line, const Answers &answers);

// "Запомнить" of the account lines: the card's lines replaced by these and the card's payment
// mark written, in one change.
Outcome<Done> SaveLines(RecordFile &lines, RecordFile &mainCards, const TAnketa &card,
                        const std::vector<AccountRules::Line> &accountLines, const QString &paymentMark, const QDateTime &now);

// The payment mark of the card's account as the screen shows it: the first card of the main
// file with that account number takes it.
void WritePaymentMark(RecordFile &mainCards, const TAnketa &card, const QString &paymentMark);

// One save of the payment fields: the tape operation of the card's account; an account that
// comes out at zero is marked paid, in the same change. A payment without a document number
// and a refund above what was paid are asked about. The value is the payment mark the card
// has afterwards.
struct Amounts
{
    Money charge, payment, balance;
    QDate paymentDate;
    QString paymentDocNo, moneyKind;
    Money refund; // the refund field: a refund without a document is asked about as a payment
};
Outcome<QString> SaveOperations(RecordFile &tape, RecordFile &mainCards, const TAnketa &card, const Amounts &amounts,
                                const QString &paymentMark, const LoggedUser &user, const QDateTime &now,
                                const Answers &answers);

// An amount field as the clerk left it: empty is zero, anything else read by the one rule of
// typed amounts (TypedAmount); what is no amount throws ConversionError with the field's
// caption and the text as typed ("Оплачено: «1о51» — это не денежная сумма").
Money AmountOfField(const QString &caption, const QString &typed);

// The payment fields as typed: each read by AmountOfField before anything is asked or written.
struct TypedAmounts
{
    QString charge, payment, refund; // "К оплате", "Оплачено", "Возврат"
    Money balance;
    QDate paymentDate;
    QString paymentDocNo, moneyKind;
};
Amounts AmountsOf(const TypedAmounts &typed);
Outcome<QString> SaveOperations(RecordFile &tape, RecordFile &mainCards, const TAnketa &card, const TypedAmounts &typed,
                                const QString &paymentMark, const LoggedUser &user, const QDateTime &now,
                                const Answers &answers);

// Annuls the charges of the card's account of that amount written at that moment, after the
// clerk has confirmed it. The value is the number of charges annulled.
Outcome<int> Annul(RecordFile &tape, const TAnketa &card, Money amount, const QString &writtenAt, const LoggedUser &user,
                   const QDateTime &now, const Answers &answers);

} // namespace AccountDesk
