#pragma once

#include "core/Records.h"
#include "documents/ReportData.h"

#include <QDate>
#include <QStringList>
#include <vector>

class RecordFile;
class Session;
struct Settings;

// The documents of the card index and the room fund that are written straight from the
// data files: the register book pages "Kniga" and the room fund listing "NoFon".
namespace Documents {

// One row of the register book for a card: r_n, k_n, n_p, s_p, pd, d1, w1, d2, w2, fd, fio,
// pas_wid. Nothing for a booking or any card that is not a guest (Pol other than МмЖж).
bool isGuestCard(const TAnketa &card);
QStringList registerBookItems(const TAnketa &card, const Settings &settings);

// "Листов в Книгу": the cards of the main file numbered from..to (both included) into
// report\KnigaDat.txt. Throws FileError when the data file cannot be written.
void writeRegisterBook(Session &session, int from, int to, ReportDataFile &report);
// The same, then the make and output starts of the filler; the main file is positioned at
// its first card again.
void printRegisterBook(Session &session, int from, int to, ProcessStarter starter = startDetachedProcess);

// The room fund listing "NoFon": the room fund editor's report shows who lives in each
// room on the operating day; the free rooms lists of the grid and the structure console
// show the free rooms without occupants.
enum class RoomListing { RoomFund, FreeRooms };

// The Pol letters of the cards holding a place of each room on the day (PlaceHolding), in
// card file order, and how many they are in all.
struct Occupants
{
    std::vector<QString> letters; // one per room
    int count = 0;
};
Occupants occupantsOn(RecordFile &mainCards, const std::vector<TNomerRec> &rooms, const QDate &day);

// The rooms of the building (all for "Любой").
std::vector<TNomerRec> roomsOfBuilding(const std::vector<TNomerRec> &rooms, const QString &building);

// Writes the two tables with their totals rows; `occupants` only for RoomListing::RoomFund.
void writeRoomListing(ReportDataFile &report, const std::vector<TNomerRec> &rooms, RoomListing kind,
                      const Occupants *occupants = nullptr);

// The room fund editor's report ("Печать"): the rooms of the room file of the building,
// with the occupants on the operating day, then both starts of the filler.
void printRoomFundReport(Session &session, const QString &building, ProcessStarter starter = startDetachedProcess);
// The free rooms chosen by the grid or the console, then both starts of the filler.
void printFreeRooms(Session &session, const std::vector<TNomerRec> &freeRooms, ProcessStarter starter = startDetachedProcess);

} // namespace Documents
