// A room fund and a card file from any bytes, built into the occupancy grid and its views:
// nothing may crash, and a damaged room may not size the grid (places beyond a card's nine).
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        FuzzTargets::gridFromBytes(data, size);
    } catch (const KvError &) {
    }
    return 0;
}
