// Far memory on the hosts: the heap itself, through sys::malloc, so that the
// fake backend's failures on demand reach it too. The DOS backend has its
// own (platform/dos/far.cpp).
#ifndef SYS_DOS

#include "platform/sys.h"

namespace sys {

FarAddr far_alloc(uint32_t n)
{
    return n ? reinterpret_cast<FarAddr>(malloc(n)) : 0;
}

void far_free(FarAddr block)
{
    free(reinterpret_cast<void*>(block));
}

void far_read(void* d, FarAddr s, size_t n)
{
    memcpy(d, reinterpret_cast<const void*>(s), n);
}

void far_write(FarAddr d, const void* s, size_t n)
{
    memcpy(reinterpret_cast<void*>(d), s, n);
}

size_t far_read_string(char* d, FarAddr s)
{
    strcpy(d, reinterpret_cast<const char*>(s));
    return strlen(d);
}

}  // namespace sys

#endif
