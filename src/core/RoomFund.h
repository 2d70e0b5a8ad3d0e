#pragma once

#include "core/RecordFile.h"
#include "core/Records.h"

#include <QStringList>
#include <vector>

// The figures of the room fund kept in memory while the program runs.
struct RoomFundSummary
{
    static constexpr int MaxBuildings = 20;

    int RoomCount = 0;
    // The places the grid gives rows to (RoomFund::placesOf of every room): a damaged or
    // negative Mest neither runs the sum over nor takes places away.
    int PlaceCount = 0;
    int PlanPlaceCount = 0;
    // Runs of consecutive rooms of one building, and of one building and floor. Every run is
    // counted; BuildingNames keeps the first MaxBuildings of them.
    int BuildingCount = 0;
    int FloorCount = 0;
    QStringList BuildingNames;
    QStringList RoomKeys;
};

namespace RoomFund {

inline const QString DefaultPath = QStringLiteral("Baza\\NomFond.dat");

// A card keeps the place as one character and the room key in six: only places 1 to 9 of a
// room, and rooms whose key has at most six characters, can be occupied by cards.
inline constexpr int MaxCardPlaces = 9;
inline constexpr int MaxCardRoomKey = 6;

// The places of a room that the grid shows and cards can address: Mest within 0 to 9.
inline int placesOf(const TNomerRec &room) { return room.Mest < 0 ? 0 : room.Mest > MaxCardPlaces ? MaxCardPlaces : room.Mest; }

// What keeps a room from being used as the room fund says: more places than a card can
// address, a key longer than a card's room field. Empty for a sound room.
QStringList problems(const TNomerRec &room);

// The five rooms of a new installation.
std::vector<TNomerRec> defaultRooms();

// Opens the room file, creating it with the default rooms when it does not exist.
void openOrCreate(RecordFile &file);
// Whether the room fund file is in Baza: the grid has nothing to show without it.
bool fileThere(const RecordFile &file);

std::vector<TNomerRec> readAll(RecordFile &file);

RoomFundSummary summarize(const std::vector<TNomerRec> &rooms);
RoomFundSummary summarize(RecordFile &file);

// Rewrites the whole file from the rooms, in their order.
void rewriteAll(RecordFile &file, const std::vector<TNomerRec> &rooms);

} // namespace RoomFund
