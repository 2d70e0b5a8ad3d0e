#include "registers/Visas.h"

#include "core/FieldReader.h"

namespace Registers {

namespace {

constexpr FieldAt VisaKey = fieldAt<TVizaRec>("Klu4");

// The number of the first record of the key, or -1: the scan looks at the key of each record
// and decodes none.
qint64 firstOf(RecordFile &visaFile, qint32 key)
{
    qint64 found = -1;
    visaFile.scan([&](qint64 i, const char *rec) {
        if (FieldReader::int32(rec, VisaKey) != key)
            return true;
        found = i;
        return false;
    });
    return found;
}

} // namespace

std::optional<TVizaRec> VisaOf(RecordFile &visaFile, qint32 key)
{
    const qint64 n = firstOf(visaFile, key);
    if (n < 0)
        return std::nullopt;
    return RecordCodec::decoded<TVizaRec>(visaFile.read(n).constData());
}

bool HasVisa(RecordFile &visaFile, qint32 key)
{
    return firstOf(visaFile, key) >= 0;
}

} // namespace Registers
