// What compiled C++ calls without naming it: memory block moves for structure
// copies, the heap behind new and delete, and the pure-virtual trap.
#include "platform/dos/dos.h"

extern "C" {

void* memcpy(void* d, const void* s, size_t n)
{
    void* r = d;
    __asm__ volatile("rep movsb" : "+D"(d), "+S"(s), "+c"(n) : : "memory");
    return r;
}

void* memmove(void* d, const void* s, size_t n)
{
    if (reinterpret_cast<uintptr_t>(d) <= reinterpret_cast<uintptr_t>(s))
        return memcpy(d, s, n);
    void* r = d;
    char* dl = static_cast<char*>(d) + n - 1;
    const char* sl = static_cast<const char*>(s) + n - 1;
    __asm__ volatile("std\n\trep movsb\n\tcld" : "+D"(dl), "+S"(sl), "+c"(n) : : "memory");
    return r;
}

void* memset(void* d, int c, size_t n)
{
    void* r = d;
    __asm__ volatile("rep stosb" : "+D"(d), "+c"(n) : "a"(c) : "memory");
    return r;
}

int memcmp(const void* a, const void* b, size_t n)
{
    return sys::memcmp(a, b, n);
}

void* __dso_handle;

void __cxa_pure_virtual()
{
    sys::fputs("pure virtual call\n", sys::err);
    sys::exit(255);
}

}  // extern "C"

void* operator new(size_t n)
{
    return sys::malloc(n);
}

void* operator new[](size_t n)
{
    return sys::malloc(n);
}

void operator delete(void* p) noexcept
{
    sys::free(p);
}

void operator delete[](void* p) noexcept
{
    sys::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    sys::free(p);
}

void operator delete[](void* p, size_t) noexcept
{
    sys::free(p);
}
