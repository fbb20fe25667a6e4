// Process, heap and environment of the host programs: the C library's own.
#include <stdlib.h>

#include "platform/common/raw.h"

namespace sys {

void exit(int status)
{
    flush_all();
    ::exit(status);
}

const char* getenv(const char* name)
{
    return ::getenv(name);
}

void* malloc(size_t n)
{
    return ::malloc(n ? n : 1);
}

void* realloc(void* p, size_t n)
{
    return ::realloc(p, n ? n : 1);
}

void free(void* p)
{
    ::free(p);
}

}  // namespace sys
