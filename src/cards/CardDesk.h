#pragma once

#include "core/Accounts.h"
#include "core/CardFiles.h"
#include "core/Change.h"
#include "core/Outcome.h"
#include "core/Records.h"
#include "core/Settings.h"
#include "core/Users.h"

#include <QDate>
#include <QDateTime>
#include <functional>
#include <optional>

class Session;

// The card operations of the front desk. Each names the card it works on and the files it
// touches, and returns what it did, or why not; none leaves anything behind in a shared buffer
// or a file position. The overloads over a Session are for the screens that hold one.
namespace CardDesk {

// ---- What a new card gets ------------------------------------------------------------------

// The number of a card entered now: after the cards of the main file.
int NewCardNumber(const RecordFile &mainFile);

// How many cards the file holds: what the screens count, number and browse against.
qint64 CardTotal(const RecordFile &file);

// The card that showing position n of the main file shows (n at or past the end: the last
// card), with its record; nothing on an empty file.
struct ShownCard
{
    qint64 record = -1;
    TAnketa card;
};
std::optional<ShownCard> ShowAt(RecordFile &mainFile, qint64 n);

// A new client key made from the moment, and its account number (the key as text).
struct NewKey
{
    qint32 key = 0;
    QString account;
};
NewKey NewKeyAt(const QDateTime &now);

// The last day of a stay of `stayPeriod` days from `from` (a one-day stay ends on its day).
QDate StayEnd(const QDate &from, int stayPeriod);

// ---- Reading and writing one card ----------------------------------------------------------

// The card of a reference as the file holds it now. A record that is gone is refused.
Outcome<TAnketa> Load(CardFiles &cards, const CardRef &ref);
Outcome<TAnketa> Load(Session &session, const CardRef &ref);

struct Saved
{
    CardRef ref;
    TAnketa card; // as written: with the user and the moment of the change
};

// Writes the card of the card editor: over its own record, or, for a card being entered
// (`record` empty), after the last card. The card's checks come first; on disk at once.
Outcome<Saved> SaveCard(CardFiles &cards, const Settings &settings, std::optional<qint64> record, TAnketa card,
                        const LoggedUser &user, const QDateTime &now);
Outcome<Saved> SaveCard(Session &session, std::optional<qint64> record, TAnketa card, const LoggedUser &user,
                        const QDateTime &now);

// Writes a card that the check-in form or the grid made: appended when `record` is empty,
// else over that record of the main file. No checks but the record's existence.
Outcome<Saved> WriteCard(CardFiles &cards, std::optional<qint64> record, TAnketa card);
Outcome<Saved> WriteCard(Session &session, std::optional<qint64> record, TAnketa card);
// The same inside a change that writes more than the card.
Outcome<Saved> WriteCard(Change &change, CardFiles &cards, std::optional<qint64> record, TAnketa card);

// ---- Deleting ------------------------------------------------------------------------------

struct Deleted
{
    qint64 cardsLeft = 0;
};
std::optional<Refusal> MayDelete(const LoggedUser &user);

// The question before a deletion: Yes deletes for good, No into the archive, Cancel keeps the
// card. Enter keeps it in the archive: deleting for good is chosen, never fallen into.
inline const QString DeleteQuestion = QStringLiteral("delete");

// Deletes the cards numbered as `card` from the main file (into the archive unless the answer
// to DeleteQuestion is Yes) and the account lines of its key, in one change. Only the chief
// administrator may; on an empty file nothing is done or said.
Outcome<Deleted> DeleteCard(CardFiles &cards, AccountFiles &accounts, const TAnketa &card, const LoggedUser &user,
                            const Answers &answers, const std::function<void(qint64, qint64)> &progress = {});
// The same with the answer given: into the archive when `intoArchive`.
Outcome<Deleted> DeleteCard(Session &session, const TAnketa &card, bool intoArchive, const LoggedUser &user,
                            const std::function<void(qint64, qint64)> &progress = {});

// ---- Keys and marks ------------------------------------------------------------------------

// A card from before the accounts has no client key: before its account opens it gets one
// made from the moment, and a card without an account number the number of its key, written
// into its record so that its account lines and its tape belong to it alone. Returns the card
// as stored.
Outcome<TAnketa> EnsureClientKey(CardFiles &cards, const CardRef &ref, const QDateTime &now);
Outcome<TAnketa> EnsureClientKey(Session &session, const CardRef &ref, const QDateTime &now);

// The card editor's account command: the guest must have a room and a place (guests are
// placed from the grid), then the key rule above.
Outcome<TAnketa> CardForAccount(CardFiles &cards, const CardRef &ref, const QDateTime &now);
Outcome<TAnketa> CardForAccount(Session &session, const CardRef &ref, const QDateTime &now);

// The payment mark of an account: the first card of the main file with that account number
// takes the mark. Returns that card's record, or nothing when no card has the account.
std::optional<qint64> SetPaymentMark(CardFiles &cards, const QString &account, const QString &mark);
std::optional<qint64> SetPaymentMark(Session &session, const QString &account, const QString &mark);

} // namespace CardDesk
