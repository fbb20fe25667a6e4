// The queue of subdirectory names that the recursive removal fills from one
// listing and then descends into, and the "." / ".." test of every walk.
#pragma once

#include <stdint.h>
#include "platform/sys.h"

// One block of the queue, in far memory: this header, then the names back to
// back, each with its NUL; an empty name ends a block that has a next one.
struct TDirEntry {
    sys::FarAddr next;      // the block after it, or 0
};

// First in, first out. The names lie in blocks of far memory, so that the
// few thousand subdirectories of one directory take no room in the data
// segment. Empty when head is 0 (the other fields then mean nothing).
struct TDirList {
    sys::FarAddr head;      // the block names are taken from
    uint16_t taken;         // where its next name begins
    sys::FarAddr tail;      // the block names are added to
    uint16_t added;         // where the next name goes
};

// A copy of `s` goes to the back: 1. An empty name, one that would not fit a
// path buffer, or one that finds no memory is not queued: 0.
int q_insert(TDirList* list, const char* s);
// The length of the front name, taken out into `s` (at least DD_MAXDIR
// bytes); 0 when the queue is empty.
int q_remove(TDirList* list, char* s);
// 1 for "." and "..", alone or followed by '/'.
int SpecialDir(const char* path);
