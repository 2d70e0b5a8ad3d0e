#pragma once

#include "core/RecordFile.h"
#include "core/Records.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// Moving a guest to another place from the grid: the whole stay, or the rest of it from the
// move day with the account and its services kept with the guest.
namespace Moving {

// The move day lies within the stay: arrival not after it and departure not before it.
bool StayContains(const TAnketa &card, const QDate &moveDay);

struct Target
{
    QString roomKey;
    QString place;
};

// The whole stay moves: only the room and the place change.
TAnketa MovedWhole(TAnketa card, const Target &target);

// A split at the move day: the old part ends on it with a new client key and the move note;
// the new part keeps the guest's account and runs from the move day to the old departure.
struct Split
{
    TAnketa oldPart;
    TAnketa newPart;
};
Split SplitAt(const TAnketa &card, const QDate &moveDay, const QString &moveTime, const Target &target, int lastKart,
              const QString &userCode, const QDateTime &now);

// Why a move cannot start.
inline const QString NothingToMoveCaption = QStringLiteral("Из пустого в порожнее не переселяю");
inline const QString NothingToMoveText = QStringLiteral("Выберите переселяемого");

// The selected card can be moved: it is a record of the file.
bool CanMove(const RecordFile &cards, qint64 selectedRecord);

// A move of the card at `record`, as the file holds it: the whole stay rewritten in its place,
// or the old part rewritten and the new part appended after the last card (numbered after it).
// Returns the record and the card of the guest's stay on the new place.
struct Moved
{
    qint64 record = -1;
    TAnketa card;
};
Moved WriteWhole(RecordFile &cards, qint64 record, const Target &target);
Moved WriteSplit(RecordFile &cards, qint64 record, const QDate &moveDay, const QString &moveTime, const Target &target,
                 const QString &userCode, const QDateTime &now);

} // namespace Moving
