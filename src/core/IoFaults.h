#pragma once

// A switch for the tests: the Nth write from now fails half-way, as a full disk would make
// it. Checked by every write of the file layer; off unless a test turns it on.
namespace IoFaults {

// After `writes` successful writes, the next one writes part of its bytes and fails.
void failAfter(int writes);
// The same count, but the step that would fail stops the whole operation as a kill of the
// process would: it throws Killed, which no code of the program catches, so nothing is
// cleaned up or rolled back after it.
void killAfter(int writes);
void clear();
// True from a simulated kill until clear(): nothing may be cleaned up or rolled back after it.
bool killed();
// Called by the file layer before each write; true when this write must fail.
bool writeShouldFail();

struct Killed
{
};

} // namespace IoFaults
