// The owned string type `text` and the string functions of the support library.
#pragma once

#include <stdint.h>
#include "platform/sys.h"

typedef char* text;

// The Deep and FreeAtPos flags of the collections: whether the strings of
// the slots are copied or released with them.
constexpr int16_t withTexts = 1;
constexpr int16_t slotsOnly = 0;

// Null, without a report, when size < 1.
text textNewSize(int size);
text textNew(const char* string);
int16_t eqText(const char* a, const char* b);
// As eqText, with A-Z and a-z taken as the same letters.
int16_t eqTextIgnoreCase(const char* a, const char* b);
// A byte as every compare that ignores case sees it: A-Z as a-z, the rest,
// bytes above 127 too, as they are.
inline int foldCase(char c)
{
    return sys::tolower(static_cast<unsigned char>(c));
}
// Whether two paths name the same directory: by eqTextIgnoreCase where the
// platform's names ignore case, else by eqText.
inline int16_t eqPath(const char* a, const char* b)
{
    return sys::names_ignore_case() ? eqTextIgnoreCase(a, b) : eqText(a, b);
}
// Whether the first `n` bytes of `a` and `b`, both at least that long, name
// the same directories: as eqPath compares.
bool samePathPrefix(const char* a, const char* b, size_t n);

// The character that begins at `s` (not at its NUL), its length in bytes in
// *len. Where text is UTF-8 (sys::utf8()) a character is a whole sequence of
// the shortest form for a code point of Unicode; a byte that begins none
// stands alone, as a code point of its own above Unicode's, 0x110000 plus
// the byte. Elsewhere each byte is a character, its code point the byte.
uint32_t nextChar(const char* s, int* len);
constexpr uint32_t lone_byte = 0x110000;

text concat(const char* a, const char* b);
text concat3(const char* a, const char* b, const char* c);
text concat4(const char* a, const char* b, const char* c, const char* d);

text intToString(int16_t i);
text doubleToString(double d);
