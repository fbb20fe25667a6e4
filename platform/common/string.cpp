// String and memory functions shared by every backend.
#include "platform/sys.h"

#ifdef SYS_DOS
// The compiler's own, in platform/dos/crt.cpp: named here, so that the
// link-time optimiser keeps it.
extern "C" void* memmove(void* d, const void* s, size_t n);
#else
#include <string.h>
#endif

namespace sys {

__attribute__((noinline)) size_t strlen(const char* s)
{
#ifdef SYS_DOS
    size_t n = ~size_t(0);
    __asm__("repne scasb" : "+D"(s), "+c"(n) : "a"(0), "m"(*(const char(*)[0x10000])s));
    return ~n - 1;
#else
    return __builtin_strlen(s);
#endif
}

char* strcpy(char* d, const char* s)
{
    char* r = d;
    while ((*d++ = *s++) != 0) {
    }
    return r;
}

char* strncpy(char* d, const char* s, size_t n)
{
    size_t i = 0;
    for (; i < n && s[i]; ++i)
        d[i] = s[i];
    for (; i < n; ++i)
        d[i] = 0;
    return d;
}

char* strcat(char* d, const char* s)
{
    strcpy(d + strlen(d), s);
    return d;
}

int strcmp(const char* a, const char* b)
{
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    while (*x && *x == *y) {
        ++x;
        ++y;
    }
    return *x - *y;
}

int strncmp(const char* a, const char* b, size_t n)
{
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    for (; n; --n, ++x, ++y) {
        if (*x != *y || !*x)
            return *x - *y;
    }
    return 0;
}

char* strchr(const char* s, int c)
{
    for (;; ++s) {
        if (*s == static_cast<char>(c))
            return const_cast<char*>(s);
        if (!*s)
            return nullptr;
    }
}

char* strrchr(const char* s, int c)
{
    const char* hit = nullptr;
    for (;; ++s) {
        if (*s == static_cast<char>(c))
            hit = s;
        if (!*s)
            return const_cast<char*>(hit);
    }
}

char* strstr(const char* hay, const char* needle)
{
    size_t n = strlen(needle);
    for (; *hay; ++hay) {
        if (strncmp(hay, needle, n) == 0)
            return const_cast<char*>(hay);
    }
    return n ? nullptr : const_cast<char*>(hay);
}

// The compiler's own: on DOS one string instruction each (platform/dos/crt.cpp),
// on the hosts the C library's.
void* memcpy(void* d, const void* s, size_t n)
{
    return __builtin_memcpy(d, s, n);
}

void* memmove(void* d, const void* s, size_t n)
{
    return ::memmove(d, s, n);
}

void* memset(void* d, int c, size_t n)
{
    return __builtin_memset(d, c, n);
}

// The line readers look for line ends and separators with these: on DOS one
// string instruction, on the hosts the C library's, which reads a word at a
// time.
void* memchr(const void* s, int c, size_t n)
{
#ifdef SYS_DOS
    if (n == 0)
        return nullptr;
    const char* p = static_cast<const char*>(s);
    bool found;
    __asm__("repne scasb" : "+D"(p), "+c"(n), "=@ccz"(found) : "a"(c) : "memory");
    return found ? const_cast<char*>(p - 1) : nullptr;
#else
    return const_cast<void*>(__builtin_memchr(s, c, n));
#endif
}

void* memrchr(const void* s, int c, size_t n)
{
#ifdef SYS_DOS
    if (n == 0)
        return nullptr;
    const char* p = static_cast<const char*>(s) + n - 1;
    bool found;
    __asm__("std\n\trepne scasb\n\tcld" : "+D"(p), "+c"(n), "=@ccz"(found) : "a"(c) : "memory");
    return found ? const_cast<char*>(p + 1) : nullptr;
#else
    return const_cast<void*>(::memrchr(s, c, n));
#endif
}

#ifndef SYS_DOS
#ifdef __x86_64__
// Thirty-two bytes a compare, with no header: the compiler's vectors.
__attribute__((target("avx2"))) ByteMarks mark_bytes(const char* p, char a, char b, bool high)
{
    typedef char bytes32 __attribute__((vector_size(32)));
    bytes32 v[2];
    __builtin_memcpy(v, p, sizeof v);
    uint32_t lf[2], slash[2], hint[2];
    for (int i = 0; i < 2; ++i) {
        lf[i] = uint32_t(__builtin_ia32_pmovmskb256(bytes32(v[i] == '\n')));
        slash[i] = uint32_t(__builtin_ia32_pmovmskb256(bytes32(v[i] == '/')));
        bytes32 h = bytes32((v[i] == a) | (v[i] == b));
        hint[i] = uint32_t(__builtin_ia32_pmovmskb256(high ? h | v[i] : h));
    }
    return ByteMarks{lf[0] | uint64_t(lf[1]) << 32, slash[0] | uint64_t(slash[1]) << 32,
                     hint[0] | uint64_t(hint[1]) << 32};
}

bool quick_marks()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#else
ByteMarks mark_bytes(const char*, char, char, bool)
{
    return ByteMarks{0, 0, 0};
}

bool quick_marks()
{
    return false;
}
#endif
#endif

int memcmp(const void* a, const void* b, size_t n)
{
    const unsigned char* x = static_cast<const unsigned char*>(a);
    const unsigned char* y = static_cast<const unsigned char*>(b);
    for (; n; --n, ++x, ++y) {
        if (*x != *y)
            return *x - *y;
    }
    return 0;
}

// The value is gathered as its magnitude, unsigned, and clamped to the long
// range: no signed arithmetic can overflow, not even for the most negative
// value.
long strtol(const char* s, char** end, int base)
{
    const char* p = s;
    while (isspace(*p))
        ++p;
    bool neg = false;
    if (*p == '+' || *p == '-')
        neg = *p++ == '-';
    if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        base = *p == '0' ? 8 : 10;
    }
    constexpr unsigned long long_max = __LONG_MAX__;
    const unsigned long limit = neg ? long_max + 1 : long_max;
    const unsigned long b = static_cast<unsigned long>(base);
    unsigned long v = 0;
    bool over = false;
    const char* digits = p;
    for (;; ++p) {
        int d;
        if (isdigit(*p))
            d = *p - '0';
        else if (isalpha(*p))
            d = tolower(*p) - 'a' + 10;
        else
            break;
        if (d >= base)
            break;
        unsigned long ud = static_cast<unsigned long>(d);
        if (over || v > (limit - ud) / b)
            over = true;
        else
            v = v * b + ud;
    }
    if (end)
        *end = const_cast<char*>(p == digits ? s : p);
    if (over)
        v = limit;
    if (!neg)
        return static_cast<long>(v);
    // -(v - 1) - 1 stays inside the range where -v itself would not.
    return v == 0 ? 0 : -static_cast<long>(v - 1) - 1;
}

// Clamped to the int range, so that an int narrower than long gets the
// nearest value rather than the low bits.
int atoi(const char* s)
{
    constexpr long int_max = __INT_MAX__;
    long v = strtol(s, nullptr, 10);
    return static_cast<int>(v > int_max ? int_max : v < -int_max - 1 ? -int_max - 1 : v);
}

}  // namespace sys
