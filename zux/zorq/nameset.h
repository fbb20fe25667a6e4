// nameset: a growable, exactly-sized array of `text` slots (null slots
// allowed, at most 16383 of them), and the searches over it.
#pragma once

#include <stdint.h>
#include "platform/sys.h"
#include "zux/zorq/intset.h"
#include "zux/zorq/text.h"

struct nameset_struct {
    text* array;      // null exactly when size is 0
    int16_t size;
};
typedef nameset_struct* nameset;

// Deep and FreeAtPos count as set only when equal to 1.
nameset namesetNew();
nameset copyNameset(nameset src, int16_t Deep);
text* namesetGetArray(nameset n);
int16_t namesetHasArray(nameset n);
int16_t getSizeOfNamesetArray(nameset n);
void setSizeOfNamesetArray(nameset n, int16_t size);
int16_t isEmptyNamesetArray(nameset n);
void addToNamesetArray(text t, nameset set);
void putElementAtNamesetArray(text t, int16_t position, nameset set);
void insertElementAtNamesetArray(text t, int16_t position, nameset set);
void removeElementAtNamesetArray(int16_t position, nameset set, int16_t FreeAtPos);
text elementAtNamesetArray(int16_t position, nameset set);
void extendNamesetArray(nameset src, nameset dest);
void deepExtendNamesetArray(nameset src, nameset dest);
void printNameset(const char* Offset, nameset n, sys::File* fp, int16_t showEmpty);
void freeNameset(nameset n, int16_t Deep);

int16_t inNameset(const char* name, nameset set);
// The result is one intset kept by the library, overwritten by every call;
// the caller must not release it.
intset matchNameset(const char* name, nameset set);
int16_t matchCountNameset(const char* name, nameset set);
