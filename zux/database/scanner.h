// The disk scanner: walks a directory tree and writes one line per directory
// into a tree file.
#pragma once

#include "platform/sys.h"
#include "zux/database/treefile.h"

// `path` and `treefile` are path buffers, normalised in place; `treefile`
// names the fallback file instead when that is what was written. Refuses,
// doing nothing, when it could not come back to the current directory. A
// scan that writes not even the line of `path` changes no file, and says so.
// `scanreldir` is fullPaths or relativePaths (treefile.h), `append`
// writeTree or appendTree.
enum TreeWrite {
    writeTree,    // the file written anew
    appendTree,   // the lines added to what it holds
};
void scanDisk(char* path, char* treefile, TreeLines scanreldir, TreeWrite append, int* use_HOME);
// Writes `dir` and every directory below it, each line cut by `*offset`
// characters; the current directory is where `dir` is to be found. Each
// directory it cannot list is named in a message, and left out with its
// subtree. False when that is `dir` itself: nothing was written.
bool finddirs(const char* dir, int* offset, sys::File* outfile, int* use_HOME);
