// The path normaliser: rewrites a path in place into the stored form
// (forward slashes, lower-case drive letter, no doubled separators, no "."
// elements, no trailing separator except for a root). Purely textual.
#pragma once

// `lim` is the size of the buffer holding `in`; the result never exceeds
// lim - 1 characters.
void zux_fixpath(char* in, int lim);

// Whether `p` begins with a drive prefix: a letter and a colon.
bool has_drive(const char* p);
