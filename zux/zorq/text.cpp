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

int16_t eqTextIgnoreCase(const char* a, const char* b)
{
    if (!a || !b)
        return 0;
    // Both strings are walked in step, so the shorter one mismatches at its terminator and neither
    // is read past its end: "ab" against "ABC" stops at index 2.
    for (;; ++a, ++b) {
        int c = foldCase(*a);
        if (c != foldCase(*b))
            return 0;
        if (c == '\0')
            return 1;
    }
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
