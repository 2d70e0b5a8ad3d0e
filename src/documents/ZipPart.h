#pragma once

#include <cstddef>

struct zip;

// Replaces the content of one named entry of an archive opened for writing with these bytes
// (copied; the archive owns the copy). False when the entry is missing or the archive refuses:
// the caller discards the archive and says which part was not written.
bool ReplaceZipPart(zip *archive, const char *name, const char *bytes, std::size_t size);
