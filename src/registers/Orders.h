#pragma once

#include "core/Money.h"
#include "core/RecordFile.h"

#include <QStringList>

// The order register (Zakaz.dat): orders belong to the card whose Klu4 they carry and are
// never deleted.
namespace Registers {

// ZakazowSp and SumZak of the check-in form: "number. content" a line (the record number),
// and the sum of the orders' prices.
struct Orders
{
    QStringList lines;
    Money sum;
};
Orders OrdersOf(RecordFile &orderFile, qint32 key);

} // namespace Registers
