#include "core/IoFaults.h"

#include <atomic>

namespace {
std::atomic<int> g_countdown{-1};
}

namespace IoFaults {

void failAfter(int writes) { g_countdown = writes; }
void clear() { g_countdown = -1; }

bool writeShouldFail()
{
    int c = g_countdown.load();
    if (c < 0)
        return false;
    if (c == 0) {
        g_countdown = -1;
        return true;
    }
    g_countdown = c - 1;
    return false;
}

} // namespace IoFaults
