// intset: a growable, exactly-sized array of signed 16-bit integers.
#pragma once

#include <stdint.h>
#include "platform/sys.h"

struct intset_struct {
    int16_t* array;   // null exactly when size is 0
    int16_t size;
};
typedef intset_struct* intset;

intset intsetNew();
intset copyIntset(intset src);
int16_t* intsetGetArray(intset i);
int16_t intsetHasArray(intset i);
int16_t getSizeOfIntset(intset i);
void setSizeOfIntset(intset i, int16_t size);
int16_t isEmptyIntset(intset i);
void addToIntset(int16_t value, intset set);
void putElementAtIntset(int16_t value, int16_t position, intset set);
void insertElementAtIntset(int16_t value, int16_t position, intset set);
void removeElementAtIntset(int16_t position, intset set);
int16_t elementAtIntset(int16_t position, intset set);
void extendIntset(intset src, intset dest);
void printIntset(const char* Offset, intset i, sys::File* fp, int16_t showEmpty);
void freeIntset(intset i);
