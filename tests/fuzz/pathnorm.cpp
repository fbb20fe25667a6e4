// The normaliser on any path in a buffer of any size up to a path buffer's:
// no fault, nothing written past the buffer, a result within the limit that
// normalising again leaves as it is, no backslash left. Input: a byte for the
// buffer's size, the path (cut to fit the buffer).
#include <stdlib.h>
#include <string.h>

#include "fuzz.h"
#include "zux/database/lines.h"
#include "zux/database/pathnorm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    int lim = 1 + in.byte() % DD_MAXDIR;
    std::string path = in.part(0).substr(0, size_t(lim - 1));
    // Exactly `lim` bytes, so that the sanitizer sees any byte beyond.
    char* buf = static_cast<char*>(malloc(size_t(lim)));
    memcpy(buf, path.c_str(), path.size() + 1);
    zux_fixpath(buf, lim);
    size_t len = strlen(buf);
    FUZZ_CHECK(int(len) <= lim - 1);
    // "." and "d:." are left as they stand, backslash-free already.
    FUZZ_CHECK(!strchr(buf, '\\'));
    std::string once = buf;
    zux_fixpath(buf, lim);
    FUZZ_CHECK(once == buf);
    free(buf);
    return 0;
}
