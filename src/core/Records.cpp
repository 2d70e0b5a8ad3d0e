#include "core/Records.h"

QString TNomerRec::roomKey() const
{
    return Korp.trimmed() + QChar(0x043A) + Nom.trimmed();
}

void TFirmaRec::encodeExtra(const TFirmaRec &, unsigned char *data)
{
    // The trailing date is not read by anyone; the files of the original hold 01.01.1901.
    qToLittleEndian<double>(DayCount::UnknownDate, data + 512);
}


