// The directory stack: a ring of the last directories changed to, kept
// between runs in the stack file, with moves back (push) and forward (pop)
// and a pick in the chooser.
#pragma once

#include <stdint.h>
#include "zux/zorq/zuxstack.h"

// Stores a copy of `dir` as the newest entry and makes it current. 0.
int stack_add(ZuxStack ws, const char* dir);
// Fills an empty stack from the stack file; a missing file, or maxsize 0 or
// less, leaves it empty. 0.
int stack_read(ZuxStack ws, const char* stackfilename);
// Rewrites the stack file; nothing with maxsize 0 or less. 0.
int stack_write(ZuxStack ws, const char* stackfilename);
// Moves `push_ntimes` entries back (towards older ones) or `pop_ntimes`
// forward, around the ring; the entry now current (still the stack's), or
// null when the stack cannot move.
text stack_push(ZuxStack ws, int16_t push_ntimes);
text stack_pop(ZuxStack ws, int16_t pop_ntimes);
// Shows the stack in the chooser; the slot picked, now current, or -1.
int stack_print(ZuxStack ws, int use_numbers, int use_stdout);
