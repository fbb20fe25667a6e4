// The chooser: shows a match list or the directory stack, full screen or on
// standard output, and returns what the user picked.
#pragma once

#include <stdint.h>
#include "zux/zorq/nameset.h"
#include "zux/zorq/zuxstack.h"

// Whether the list shown holds perfect or wild matches, which its closing
// line names. A stack's display names neither (wildMatches).
enum MatchKind { wildMatches, perfectMatches };

// The 1-based position of the pick in the sorted list; any value below 1 or
// above the list's size means nothing was chosen.
int display_list(nameset list, MatchKind perfect, int use_numbers, int use_stdout);
// Exactly one of `list` and `ws` is given. For a stack the result is the
// slot picked, which becomes `current`, or -1 for no pick.
int display_list_conio(nameset list, ZuxStack ws, MatchKind perfect, int use_numbers);
int display_list_stdout(nameset list, ZuxStack ws, MatchKind perfect);

void print_list(nameset list, ZuxStack ws, int16_t start, sys::slot_t top, sys::slot_t bottom, int use_numbers);
void print_list_normal(nameset list, sys::slot_t top, sys::slot_t bottom, int use_numbers);
// `top` and `bottom` are display positions: position k shows slot start + k.
void print_list_stack(ZuxStack ws, int16_t start, int16_t top, int16_t bottom, int use_numbers);

// A number typed on one line of standard input; 0 for an empty line, text
// that is not a number, or the end of the input.
sys::slot_t zux_get_int();
