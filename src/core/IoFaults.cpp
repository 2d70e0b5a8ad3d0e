/*
 * Keeps one process-wide countdown that each write check steps down; the check that finds it at
 * zero either reports a failure or throws Killed, depending on which function armed it.
 */
#include "core/IoFaults.h"

#include <atomic>

namespace {
std::atomic<int> g_countdown{-1};
std::atomic<bool> g_kill{false};
std::atomic<bool> g_killed{false};
}

namespace IoFaults {

void failAfter(int writes)
{
    g_kill = false;
    g_countdown = writes;
}

void killAfter(int writes)
{
    g_kill = true;
    g_countdown = writes;
}

void clear()
{
    g_countdown = -1;
    g_kill = false;
    g_killed = false;
}

bool killed() { return g_killed; }

bool writeShouldFail()
{
    int c = g_countdown.load();
    if (c < 0)
        return false;
    if (c == 0) {
        // Disarmed first, so one arming gives one fault: after failAfter(2) two checks pass, the
        // third fails and later ones pass again.
        g_countdown = -1;
        if (g_kill.exchange(false)) {
            g_killed = true;
            throw Killed{};
        }
        return true;
    }
    g_countdown = c - 1;
    return false;
}

} // namespace IoFaults
