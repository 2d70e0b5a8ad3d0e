#pragma once

// A switch for the tests: the Nth write from now fails half-way, as a full disk would make
// it. Checked by every write of the file layer; off unless a test turns it on.
namespace IoFaults {

// After `writes` successful writes, the next one writes part of its bytes and fails.
void failAfter(int writes);
void clear();
// Called by the file layer before each write; true when this write must fail.
bool writeShouldFail();

} // namespace IoFaults
