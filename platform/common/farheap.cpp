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
    __builtin_memcpy(d, reinterpret_cast<const void*>(s), n);
}

void far_write(FarAddr d, const void* s, size_t n)
{
    __builtin_memcpy(reinterpret_cast<void*>(d), s, n);
}

size_t far_read_string(char* d, FarAddr s)
{
    strcpy(d, reinterpret_cast<const char*>(s));
    return strlen(d);
}

uint32_t far_get32(FarAddr s)
{
    uint32_t v;
    __builtin_memcpy(&v, reinterpret_cast<const void*>(s), sizeof v);
    return v;
}

void far_put32(FarAddr d, uint32_t v)
{
    __builtin_memcpy(reinterpret_cast<void*>(d), &v, sizeof v);
}

void far_move(FarAddr d, FarAddr s, size_t n)
{
    if (n)
        __builtin_memcpy(reinterpret_cast<void*>(d), reinterpret_cast<const void*>(s), n);
}

size_t far_same(FarAddr a, FarAddr b, size_t n)
{
    size_t i = 0;
    while (i < n && __builtin_memcmp(reinterpret_cast<const char*>(a) + 4 * i, reinterpret_cast<const char*>(b) + 4 * i, 4) == 0)
        ++i;
    return i;
}

}  // namespace sys

#endif
