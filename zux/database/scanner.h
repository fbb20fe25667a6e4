// The disk scanner: walks a directory tree and writes one line per directory
// into a tree file; also the drive change of a path, and the name queue and
// "." / ".." test shared with the recursive removal.
#pragma once

#include "platform/sys.h"

struct TDirEntry {
    char* dirname;          // owned copy
    TDirEntry* next;
};

// First in, first out; empty when head is null (tail then means nothing).
struct TDirList {
    TDirEntry* head;
    TDirEntry* tail;
};

// `path` and `treefile` are path buffers, normalised in place; `treefile`
// names the fallback file instead when that is what was written.
void scanDisk(char* path, char* treefile, int scanreldir, int append, int* use_HOME);
// Writes `dir` and every directory below it, each line cut by `*offset`
// characters; the current directory is where `dir` is to be found.
void finddirs(const char* dir, int* offset, sys::File* outfile, int* use_HOME);
// Makes the drive of a "d:" prefix current and, unless use_HOME is on,
// drops the prefix.
void changeDisk(char* path, int* use_HOME);

// A copy of `s` goes to the back; an empty name, or one that would not fit
// a path buffer, is not queued.
void q_insert(TDirList* list, const char* s);
// 1 when the front name was taken out into `s` (at least DD_MAXDIR bytes).
int q_remove(TDirList* list, char* s);
// 1 for "." and "..", alone or followed by '/'.
int SpecialDir(const char* path);
