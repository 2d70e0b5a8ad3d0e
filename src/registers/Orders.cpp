/*
 * Collects one card's orders from the order file in a single pass, as display lines and a total.
 */
#include "registers/Orders.h"

#include "core/FieldReader.h"
#include "core/Records.h"

namespace Registers {

namespace {

constexpr FieldAt OrderKey = fieldAt<TZakazRec>("Klu4");

} // namespace

Orders OrdersOf(RecordFile &orderFile, qint32 key)
{
    Orders o;
    orderFile.scan([&](qint64 i, const char *rec) {
        if (FieldReader::int32(rec, OrderKey) == key) {
            const TZakazRec order = RecordCodec::decoded<TZakazRec>(rec);
            o.lines << QString::number(i) + QStringLiteral(". ") + order.SodZak.trimmed();
            o.sum += order.StoimZak;
        }
        // Keeps the scan going after a match, since a card may have several orders; with none, the
        // list stays empty.
        return true;
    });
    return o;
}

} // namespace Registers
