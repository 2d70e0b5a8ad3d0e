#pragma once

#include "core/RecordFile.h"
#include "core/Records.h"

#include <QString>
#include <optional>

// The car register (Avto.dat): a guest has at most one car in normal use, and every reader
// takes the first record with the card's key.
namespace Registers {

// The first car of the guest: its record number and the fields the check-in form shows.
struct Car
{
    qint64 recordNo = -1;
    QString plate, make, colour, box, note;
};
std::optional<Car> CarOf(RecordFile &carFile, qint32 key);

// After a save the car's stay follows the card's: arrival and departure with their times.
// Only the two dates change; the rest of the record stays byte for byte.
void UpdateCarStay(RecordFile &carFile, qint32 key, double arrival, double departure);

} // namespace Registers
