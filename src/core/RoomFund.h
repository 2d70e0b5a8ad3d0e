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

// The five rooms of a new installation.
std::vector<TNomerRec> defaultRooms();

// Opens the room file, creating it with the default rooms when it does not exist.
void openOrCreate(RecordFile &file);

std::vector<TNomerRec> readAll(RecordFile &file);

RoomFundSummary summarize(const std::vector<TNomerRec> &rooms);
RoomFundSummary summarize(RecordFile &file);

// Rewrites the whole file from the rooms, in their order.
void rewriteAll(RecordFile &file, const std::vector<TNomerRec> &rooms);

} // namespace RoomFund
