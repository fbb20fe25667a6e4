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

text concat(const char* a, const char* b);
text concat3(const char* a, const char* b, const char* c);
text concat4(const char* a, const char* b, const char* c, const char* d);

text intToString(int16_t i);
text doubleToString(double d);
