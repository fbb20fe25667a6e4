// The disk scanner: walks a directory tree and writes one line per directory
// into a tree file; also the drive change of a path, and the check of the
// start directory shared with make and remove.
#pragma once

#include "platform/sys.h"
#include "zux/database/treefile.h"

// `path` and `treefile` are path buffers, normalised in place; `treefile`
// names the fallback file instead when that is what was written. Refuses,
// doing nothing, when it could not come back to the current directory. A
// scan that writes not even the line of `path` changes no file, and says so.
// `scanreldir` is fullPaths or relativePaths (treefile.h), `append`
// writeTree or appendTree.
void scanDisk(char* path, char* treefile, int scanreldir, int append, int* use_HOME);
constexpr int writeTree = 0;    // the file written anew
constexpr int appendTree = 1;   // the lines added to what it holds
// Writes `dir` and every directory below it, each line cut by `*offset`
// characters; the current directory is where `dir` is to be found. Each
// directory it cannot list is named in a message, and left out with its
// subtree. False when that is `dir` itself: nothing was written.
bool finddirs(const char* dir, int* offset, sys::File* outfile, int* use_HOME);
// The current directory into `saved` (a path buffer), checked by entering it
// again, for a command that changes directory to come back to. False, with
// the refusal said, when it cannot: the command then touches nothing.
bool save_start(char* saved);
// Makes the drive of a "d:" prefix current and, unless use_HOME is on,
// drops the prefix.
void changeDisk(char* path, int* use_HOME);
