// nameset: a growable, exactly-sized array of `text` slots (null slots
// allowed; at most 16383 of them in the 16-bit program, as many as memory
// holds on the hosts), and the searches over it. Positions and counts are
// sys::slot_t.
#pragma once

#include <stdint.h>
#include "platform/sys.h"
#include "zux/zorq/intset.h"
#include "zux/zorq/text.h"

namespace zorq {
struct FarNames;
}

// A set lives in the heap of the data segment, or, made by namesetNewFar,
// in far memory (for lists that may outgrow the data segment). A far set
// has no `array`: its slots are read and changed through the operations
// below. It owns copies: it stores a copy of every text given to it and
// releases the text given; it releases a string whose slot is dropped or
// overwritten, whatever the flags say; an element read from it is a copy
// in the set's own buffers, valid until the second read of the set after it.
struct nameset_struct {
    text* array;      // null exactly when size is 0; always null in a far set
    sys::slot_t size;
    zorq::FarNames* far;   // null for a set in the heap
};
typedef nameset_struct* nameset;

// Deep and FreeAtPos count as set only when equal to 1.
nameset namesetNew();
nameset namesetNewFar();
nameset copyNameset(nameset src, int16_t Deep);
text* namesetGetArray(nameset n);
int16_t namesetHasArray(nameset n);
sys::slot_t getSizeOfNamesetArray(nameset n);
void setSizeOfNamesetArray(nameset n, sys::slot_t size);
int16_t isEmptyNamesetArray(nameset n);
void addToNamesetArray(text t, nameset set);
// Adds a copy of `s`, which stays the caller's.
void addCopyToNamesetArray(const char* s, nameset set);
// Adds a copy of `s`, of `n` characters, unless a slot names the same
// directory (eqPath): 1 when it added.
int16_t addUniqueToNamesetArray(const char* s, size_t n, nameset set);
void putElementAtNamesetArray(text t, sys::slot_t position, nameset set);
void insertElementAtNamesetArray(text t, sys::slot_t position, nameset set);
void removeElementAtNamesetArray(sys::slot_t position, nameset set, int16_t FreeAtPos);
text elementAtNamesetArray(sys::slot_t position, nameset set);
// The length of the string of a slot (0 for a null slot or a position
// outside the set), known without reading a far set's string.
int elementLengthAtNamesetArray(sys::slot_t position, nameset set);
// Exchanges two slots; positions outside the set change nothing.
void exchangeNamesetElements(sys::slot_t i, sys::slot_t j, nameset set);
// Sorts the slots left to right by their strings, as unsigned bytes, a null
// slot as an empty string.
void sortNamesetArray(sys::slot_t left, sys::slot_t right, nameset set);
void extendNamesetArray(nameset src, nameset dest);
void deepExtendNamesetArray(nameset src, nameset dest);
void printNameset(const char* Offset, nameset n, sys::File* fp, int16_t showEmpty);
void freeNameset(nameset n, int16_t Deep);

sys::slot_t inNameset(const char* name, nameset set);
// 1 when a slot names the same directory as `name` (eqPath); a far set
// answers from its index, without going through its slots.
int16_t inNamesetPath(const char* name, nameset set);
// The result is one intset kept by the library, overwritten by every call;
// the caller must not release it.
intset matchNameset(const char* name, nameset set);
sys::slot_t matchCountNameset(const char* name, nameset set);
