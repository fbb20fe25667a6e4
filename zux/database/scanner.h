// The disk scanner: walks a directory tree and writes one line per directory
// into a tree file; also the drive change of a path, and the name queue and
// "." / ".." test shared with the recursive removal.
#pragma once

#include "platform/sys.h"
#include "zux/database/treefile.h"

// One block of the queue, in far memory: this header, then the names back to
// back, each a length byte and its characters; a length of 0 ends a block.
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

// `path` and `treefile` are path buffers, normalised in place; `treefile`
// names the fallback file instead when that is what was written. Refuses,
// doing nothing, when it could not come back to the current directory.
// `scanreldir` is fullPaths or relativePaths (treefile.h), `append`
// writeTree or appendTree.
void scanDisk(char* path, char* treefile, int scanreldir, int append, int* use_HOME);
constexpr int writeTree = 0;    // the file written anew
constexpr int appendTree = 1;   // the lines added to what it holds
// Writes `dir` and every directory below it, each line cut by `*offset`
// characters; the current directory is where `dir` is to be found. Each
// directory it cannot list is named in a message, and left out with its
// subtree.
void finddirs(const char* dir, int* offset, sys::File* outfile, int* use_HOME);
// The current directory into `saved` (a path buffer), checked by entering it
// again, for a command that changes directory to come back to. False, with
// the refusal said, when it cannot: the command then touches nothing.
bool save_start(char* saved);
// Makes the drive of a "d:" prefix current and, unless use_HOME is on,
// drops the prefix.
void changeDisk(char* path, int* use_HOME);

// A copy of `s` goes to the back: 1. An empty name, one that would not fit a
// path buffer, or one that finds no memory is not queued: 0.
int q_insert(TDirList* list, const char* s);
// 1 when the front name was taken out into `s` (at least DD_MAXDIR bytes).
int q_remove(TDirList* list, char* s);
// 1 for "." and "..", alone or followed by '/'.
int SpecialDir(const char* path);
