#pragma once

#include "core/FieldReader.h"
#include "core/Records.h"

// The card fields that the grid and the card searches read straight from the bytes (see
// FieldReader), their places taken from the card's field table.
namespace CardField {
inline constexpr FieldAt Kart = fieldAt<TAnketa>("Kart"), Klu4 = fieldAt<TAnketa>("Klu4"),
                         Fam = fieldAt<TAnketa>("Fam"), Nam = fieldAt<TAnketa>("Nam"), Otec = fieldAt<TAnketa>("Otec"),
                         D1 = fieldAt<TAnketa>("D1"), D2 = fieldAt<TAnketa>("D2"), T1 = fieldAt<TAnketa>("T1"),
                         T2 = fieldAt<TAnketa>("T2"), Pol = fieldAt<TAnketa>("Pol"), Kv = fieldAt<TAnketa>("Kv"),
                         Mesto = fieldAt<TAnketa>("Mesto"), Firma = fieldAt<TAnketa>("Firma"),
                         NomPut = fieldAt<TAnketa>("NomPut"), OplatOtm = fieldAt<TAnketa>("OplatOtm");
} // namespace CardField
