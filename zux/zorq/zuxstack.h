// ZuxStack: the directory-stack record, a ring of visited directories held
// as an exactly-sized array `dir` of `text` slots (at most 16383).
#pragma once

#include <stdint.h>
#include "platform/sys.h"
#include "zux/zorq/text.h"

struct ZuxStack_struct {
    int16_t maxsize;
    int16_t lastadded;
    int16_t current;
    text* dir;        // null exactly when size is 0
    int16_t size;
};
typedef ZuxStack_struct* ZuxStack;

ZuxStack ZuxStackNew(int16_t maxsize);
ZuxStack copyZuxStack(ZuxStack src, int16_t Deep);
text* ZuxStackGetDir(ZuxStack w);
int16_t ZuxStackHasDir(ZuxStack w);
int16_t getSizeOfZuxStackDir(ZuxStack w);
void setSizeOfZuxStackDir(ZuxStack w, int16_t size);
int16_t isEmptyZuxStackDir(ZuxStack w);
void addToZuxStackDir(text t, ZuxStack w);
void putElementAtZuxStackDir(text t, int16_t position, ZuxStack w);
void insertElementAtZuxStackDir(text t, int16_t position, ZuxStack w);
void removeElementAtZuxStackDir(int16_t position, ZuxStack w, int16_t FreeAtPos);
text elementAtZuxStackDir(int16_t position, ZuxStack w);
void extendZuxStackDir(ZuxStack src, ZuxStack dest);
void deepExtendZuxStackDir(ZuxStack src, ZuxStack dest);
void printZuxStack(const char* Offset, ZuxStack w, sys::File* fp, int16_t showEmpty);
void freeZuxStack(ZuxStack w, int16_t Deep);

int16_t ZuxStackGetMaxsize(ZuxStack w);
int16_t ZuxStackGetLastadded(ZuxStack w);
int16_t ZuxStackGetCurrent(ZuxStack w);
ZuxStack ZuxStackSetMaxsize(int16_t maxsize, ZuxStack w);
ZuxStack ZuxStackSetLastadded(int16_t lastadded, ZuxStack w);
ZuxStack ZuxStackSetCurrent(int16_t current, ZuxStack w);

// The ring over the slots in use: a stack can be walked and shown only when
// it has entries and no more than maxsize of them; a step from any slot
// lands on ZuxStackRingSlot(slot + step, size), in 0 .. size - 1 (size > 0).
int16_t ZuxStackUsable(ZuxStack w);
int16_t ZuxStackRingSlot(int32_t x, int16_t size);
