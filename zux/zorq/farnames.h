// Private to the support library: the storage of a far nameset. Its slots,
// its strings and an index of the strings by their case-folded hash lie in
// far memory; in the heap there is only this record and two views, the near
// copies through which strings are read.
//
// Invariants: a slot holds the far address of a string of the set, or 0
// for a null slot; every string is in exactly one slot and in the index; a
// string whose slot is dropped or overwritten is released (taken out of the
// index). String bytes are not reused: they go with the set.
#pragma once

#include <stdint.h>
#include "platform/sys.h"
#include "zux/zorq/text.h"

namespace zorq {

struct FarNames;

// Every allocation failure ends the program through malloc_error with `name`.
FarNames* far_names(const char* name);
void release_far_names(FarNames* f);

// Exactly `want` slots; new ones are null, the strings of dropped ones are
// released.
void far_resize(FarNames* f, sys::slot_t& size, int32_t want, const char* name);
sys::FarAddr far_slot(const FarNames* f, int32_t k);
void set_far_slot(FarNames* f, int32_t k, sys::FarAddr s);

// A far copy of `t`, in the index. 0 for a null `t`.
sys::FarAddr far_string(FarNames* f, const char* t, const char* name);
// Adds a slot with a far copy of `t`, of `length` characters, unless the
// set holds a string that names the same directory (eqPath); whether it
// added it.
bool far_add_unique(FarNames* f, sys::slot_t& size, const char* t, size_t length, const char* name);
// Out of the index; 0 does nothing.
void release_far_string(FarNames* f, sys::FarAddr s);

// The length of the string at `s`; 0 for 0.
int far_length(sys::FarAddr s);

// A near copy of the string at `s`, in one of two views, so that the last
// two strings read stay valid together; null for 0.
text far_view(FarNames* f, sys::FarAddr s);

// Sorts the slots [lo, hi) by their strings, as unsigned bytes; a null
// slot is taken as an empty string.
void far_sort(FarNames* f, int32_t lo, int32_t hi);

// Whether a string of the set names the same directory as `name` (eqPath),
// found through the index.
bool far_holds_path(FarNames* f, const char* name);

}  // namespace zorq
