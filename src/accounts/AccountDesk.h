#pragma once

#include "accounts/AccountRules.h"
#include "core/Accounts.h"
#include "core/CardFiles.h"
#include "core/Outcome.h"
#include "core/Records.h"
#include "core/Users.h"

#include <QDate>
#include <QDateTime>
#include <optional>
#include <vector>

class Session;

// How the account screen is opened: on the card's stored lines, or, for a card that is being
// entered and has none yet, straight on the lines the automaton proposes.
enum class AccountOpening { Stored, NewCard };

// The account operations of the front desk: each names the card whose account it works on.
namespace AccountDesk {

inline const QString PaidMark = QStringLiteral("Оплачено");

// What the account screen opens on.
struct Opened
{
    TAnketa card;
    std::optional<TNomerRec> room;        // the card's room in the room fund
    std::vector<AccountRules::Line> lines; // the stored lines, else the automaton's
    bool automatic = false;               // the lines are the automaton's, not yet stored
};
Outcome<Opened> Open(Session &session, const CardRef &ref, AccountOpening opening);

// The lines of another card's account, as stored.
std::vector<AccountRules::Line> StoredLines(Session &session, qint32 key);

// The residents of the card's room on the day (the cards holding a place of it that day, as
// PlaceHolding says), ten at most, in file order.
struct Resident
{
    qint64 record = -1;
    TAnketa card;
};
std::vector<Resident> Residents(Session &session, const TAnketa &card, const QDate &day);

// "Запомнить" of the account lines: the card's lines replaced by these, then the card's
// payment mark written.
void SaveLines(Session &session, const TAnketa &card, const std::vector<AccountRules::Line> &lines,
               const QString &paymentMark, const QDateTime &now);

// The payment mark of the card's account as the screen shows it.
void WritePaymentMark(Session &session, const TAnketa &card, const QString &paymentMark);

// One save of the payment fields: the tape operation of the card's account; an account that
// comes out at zero is marked paid. Returns the payment mark the card has afterwards.
struct Amounts
{
    Money charge, payment, balance;
    QDate paymentDate;
    QString paymentDocNo, moneyKind;
};
QString SaveOperations(Session &session, const TAnketa &card, const Amounts &amounts, const QString &paymentMark,
                       const LoggedUser &user, const QDateTime &now);

// Annuls the charges of the card's account of that amount written at that moment.
int Annul(Session &session, const TAnketa &card, Money amount, const QString &writtenAt, const LoggedUser &user,
          const QDateTime &now);

} // namespace AccountDesk
