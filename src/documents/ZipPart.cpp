/*
 * Queues a private copy of the bytes as an existing entry's new content, which libzip reads at
 * zip_close.
 */
#include "documents/ZipPart.h"

#include <cstdlib>
#include <cstring>
#include <zip.h>

bool ReplaceZipPart(zip *archive, const char *name, const char *bytes, std::size_t size)
{
    // malloc(0) may return null, which would pass for a failure.
    void *copy = std::malloc(size ? size : 1);
    if (!copy)
        return false;
    std::memcpy(copy, bytes, size);
    zip_source_t *src = zip_source_buffer(archive, copy, size, 1);
    const zip_int64_t index = src ? zip_name_locate(archive, name, 0) : -1;
    if (!src || index < 0 || zip_file_replace(archive, zip_uint64_t(index), src, 0) != 0) {
        // Once made, the source owns the copy and frees it.
        if (src)
            zip_source_free(src);
        else
            std::free(copy);
        return false;
    }
    return true;
}
