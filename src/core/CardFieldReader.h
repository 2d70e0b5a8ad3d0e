#pragma once

#include "core/FieldReader.h"
#include "core/Records.h"

// The card fields that the grid, the start-up summary and the card searches read straight
// from the bytes (see FieldReader), their places taken from the card's field table.
namespace CardField {
inline constexpr FieldAt Kart = fieldAt<TAnketa>("Kart");
inline constexpr FieldAt Klu4 = fieldAt<TAnketa>("Klu4");
inline constexpr FieldAt Fam = fieldAt<TAnketa>("Fam");
inline constexpr FieldAt Nam = fieldAt<TAnketa>("Nam");
inline constexpr FieldAt Otec = fieldAt<TAnketa>("Otec");
inline constexpr FieldAt D1 = fieldAt<TAnketa>("D1");
inline constexpr FieldAt D2 = fieldAt<TAnketa>("D2");
inline constexpr FieldAt T1 = fieldAt<TAnketa>("T1");
inline constexpr FieldAt T2 = fieldAt<TAnketa>("T2");
inline constexpr FieldAt Pol = fieldAt<TAnketa>("Pol");
inline constexpr FieldAt Kv = fieldAt<TAnketa>("Kv");
inline constexpr FieldAt Mesto = fieldAt<TAnketa>("Mesto");
inline constexpr FieldAt Firma = fieldAt<TAnketa>("Firma");
inline constexpr FieldAt NomPut = fieldAt<TAnketa>("NomPut");
inline constexpr FieldAt OplatOtm = fieldAt<TAnketa>("OplatOtm");
inline constexpr FieldAt Otmetka = fieldAt<TAnketa>("Otmetka");
} // namespace CardField
