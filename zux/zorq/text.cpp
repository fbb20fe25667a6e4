// The owned string type and the string functions.
#include "zux/zorq/text.h"

#include "platform/sys.h"
#include "zux/zorq/error.h"

// Builds heap strings that the caller owns and compares strings, treating null as equal to
// nothing. The copying and number-formatting functions take their memory from textNewSize, while
// the concat family shares one helper that measures its parts before allocating. A failed
// allocation is reported through malloc_error.
text textNewSize(int size)
{
    if (size < 1)
        return nullptr;
    text t = static_cast<text>(sys::malloc(size_t(size)));
    if (!t)
        malloc_error("textNewSize(size)");
    return t;
}

text textNew(const char* string)
{
    if (!string)
        return nullptr;
    text t = textNewSize(int(sys::strlen(string)) + 1);
    sys::strcpy(t, string);
    return t;
}

int16_t eqText(const char* a, const char* b)
{
    return a && b && sys::strcmp(a, b) == 0;
}

// Whether the first `n` characters of `a` and `b`, or all of both where
// they end before, are the same with A-Z folded: the one loop of both
// compares that ignore case.
static bool same_folded(const char* a, const char* b, size_t n)
{
    for (; n; --n, ++a, ++b) {
        int c = foldCase(*a);
        if (c != foldCase(*b))
            return false;
        if (c == '\0')
            break;
    }
    return true;
}

int16_t eqTextIgnoreCase(const char* a, const char* b)
{
    return a && b && same_folded(a, b, SIZE_MAX);
}

bool samePathPrefix(const char* a, const char* b, size_t n)
{
    if (!sys::names_ignore_case())
        return sys::memcmp(a, b, n) == 0;
    return same_folded(a, b, n);
}

uint32_t nextChar(const char* s, int* len)
{
    auto b = static_cast<unsigned char>(s[0]);
    *len = 1;
    if (b < 0x80 || !sys::utf8())
        return b;
    // The lead byte gives the length and the bits of the code point; the
    // first continuation byte's range rules out longer forms than needed,
    // surrogates and code points past U+10FFFF.
    int n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    unsigned lo = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
    unsigned hi = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
    uint32_t c = b & (0x7F >> n);
    for (int k = 1; k < n; ++k) {
        auto t = static_cast<unsigned char>(s[k]);
        if (t < (k == 1 ? lo : 0x80) || t > (k == 1 ? hi : 0xBF))
            return lone_byte + b;
        c = c << 6 | (t & 0x3F);
    }
    if (n == 0)
        return lone_byte + b;
    *len = n;
    return c;
}

static text joined(const char* const* parts, int count, const char* name)
{
    // Starts at 1 for the terminator: "ab" and "cde" need 1 + 2 + 3 = 6 bytes.
    size_t length = 1;
    for (int i = 0; i < count; ++i)
        length += sys::strlen(parts[i]);
    text t = static_cast<text>(sys::malloc(length));
    if (!t)
        malloc_error(name);
    // strcat searches for a terminator, so the fresh block must first become an empty string.
    t[0] = '\0';
    for (int i = 0; i < count; ++i)
        sys::strcat(t, parts[i]);
    return t;
}

text concat(const char* a, const char* b)
{
    const char* parts[] = {a, b};
    return joined(parts, 2, "concat()");
}

text concat3(const char* a, const char* b, const char* c)
{
    const char* parts[] = {a, b, c};
    return joined(parts, 3, "concat3()");
}

text concat4(const char* a, const char* b, const char* c, const char* d)
{
    const char* parts[] = {a, b, c, d};
    return joined(parts, 4, "concat4()");
}

text intToString(int16_t i)
{
    char scratch[100];
    sys::snprintf(scratch, sizeof scratch, "%d", int(i));
    return textNew(scratch);
}

text doubleToString(double d)
{
    char scratch[100];
    sys::format_double(scratch, sizeof scratch, d);
    return textNew(scratch);
}
