#pragma once

#include "core/RecordFile.h"
#include "core/Records.h"

#include <optional>

// The visa register (Viza.dat, one TVizaRec per guest card).
namespace Registers {

// The visa record of a card: the first record whose Klu4 is the card's key.
std::optional<TVizaRec> VisaOf(RecordFile &visaFile, qint32 key);
bool HasVisa(RecordFile &visaFile, qint32 key);

} // namespace Registers
