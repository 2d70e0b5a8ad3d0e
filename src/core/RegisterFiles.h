#pragma once

#include "core/Records.h"

#include <QString>

// A data file of the side registers with the type of its records.
template <class R>
struct RegisterFile
{
    using Record = R;
    static constexpr int recordSize = R::Size;
    const char *name; // as the hotel's staff know it: "Baza\Viza.dat"

    QString path() const { return QString::fromLatin1(name); }
};

// The side registers' files: the one place that names them, for the start-up, the file check
// and the registers' rules.
namespace RegisterFiles {
inline constexpr RegisterFile<TVizaRec> Visas{"Baza\\Viza.dat"};
// Created empty at start-up and not otherwise used.
inline constexpr RegisterFile<TVizaRec> VisaWork{"Temp\\RabViza.dat"};
inline constexpr RegisterFile<TAvtoRec> Cars{"Baza\\Avto.dat"};
// The selection of the parking list and the copy through which the car file is rebuilt.
inline constexpr RegisterFile<TAvtoRec> CarWork{"Temp\\Avto.dat"};
inline constexpr RegisterFile<TZakazRec> Orders{"Baza\\Zakaz.dat"};
} // namespace RegisterFiles
