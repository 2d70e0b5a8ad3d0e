#pragma once

#include "core/Accounts.h"
#include "core/CardFiles.h"
#include "core/Outcome.h"
#include "core/Records.h"
#include "core/Settings.h"
#include "core/Users.h"
#include "occupancy/CheckIn.h"

#include <QDateTime>
#include <optional>
#include <vector>

// The writing actions of the check-in form "Карточка клиента", below the screen: each takes
// what the form holds, the files it touches, the user and the moment, returns its question or
// refusal, and writes in one change.
namespace CheckInDesk {

// "Места заняты": the stay lies over days other cards hold on its place.
inline const QString TakenQuestion = QStringLiteral("taken");

// What the form holds when the clerk saves.
struct SaveRequest
{
    TAnketa card;                  // the form as a card
    QString roomPrice;             // CenaNomera as typed; empty for none yet
    std::optional<qint64> record;  // the record the form writes; empty while the card is entered
    TAnketa opened;                // the card as the form opened it (or last wrote it)
};

struct Saved
{
    CardRef ref;
    TAnketa card;      // as written: with the user and the moment
    bool entered;      // the card was new: appended
    bool carMoved;     // the guest's car record took the stay's dates
};

// The save of the form (WipPosel): the surname and the stay's dates checked, the price taken, a stay moved
// onto days another card holds asked about (No by default), then the card written over its
// record or appended, and the guest's car record given the stay's dates, in one change.
Outcome<Saved> Save(CardFiles &cards, RecordFile &carFile, const LoggedUser &user, const QDateTime &now,
                    const SaveRequest &request, const Answers &answers);

} // namespace CheckInDesk
