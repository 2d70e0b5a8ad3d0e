// A report data file and an RTF template from any bytes, merged by the document filler.
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzTargets::reportFromBytes(data, size);
    return 0;
}
