#pragma once

#include "core/CardFiles.h"
#include "core/Outcome.h"
#include "core/Records.h"
#include "core/Users.h"

#include <QDateTime>
#include <functional>
#include <optional>

class Session;

// The card operations of the front desk. Each names the card it works on and returns what it
// did, or why not; none leaves anything behind in a shared buffer or a file position.
namespace CardDesk {

// The card of a reference as the file holds it now. A record that is gone is refused.
Outcome<TAnketa> Load(Session &session, const CardRef &ref);

struct Saved
{
    CardRef ref;
    TAnketa card; // as written: with the user and the moment of the change
};

// Writes the card of the card editor: over its own record, or, for a card being entered
// (`record` empty), after the last card. The card's checks come first; on disk at once.
Outcome<Saved> SaveCard(Session &session, std::optional<qint64> record, TAnketa card, const LoggedUser &user,
                        const QDateTime &now);

// Writes a card that the check-in form or the grid made: appended when `record` is empty,
// else over that record of the main file. No checks but the record's existence.
Outcome<Saved> WriteCard(Session &session, std::optional<qint64> record, TAnketa card);

// Deletes the cards numbered as the card on screen from the main file (into the archive
// when `intoArchive`) and the account lines of its key. Only the chief administrator may.
struct Deleted
{
    qint64 cardsLeft = 0;
};
std::optional<Refusal> MayDelete(const LoggedUser &user);
Outcome<Deleted> DeleteCard(Session &session, const TAnketa &card, bool intoArchive, const LoggedUser &user,
                            const std::function<void(qint64, qint64)> &progress = {});

// A card from before the accounts has no client key: before its account opens it gets one
// made from the moment, and a card without an account number the number of its key, written
// into its record so that its account lines and its tape belong to it alone. Returns the card
// as stored.
Outcome<TAnketa> EnsureClientKey(Session &session, const CardRef &ref, const QDateTime &now);

// The card editor's account command: the guest must have a room and a place (guests are
// placed from the grid), then the key rule above.
Outcome<TAnketa> CardForAccount(Session &session, const CardRef &ref, const QDateTime &now);

// The payment mark of an account: the first card of the main file with that account number
// takes the mark. Returns that card's record, or nothing when no card has the account.
std::optional<qint64> SetPaymentMark(Session &session, const QString &account, const QString &mark);

} // namespace CardDesk
