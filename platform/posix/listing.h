// The host's directory listings, shared by the directory calls (dirs.cpp)
// and the walk that lists directories ahead on other threads (ahead.cpp).
#pragma once

#include <dirent.h>

#include <stdint.h>

namespace sys::posix {

// A directory read in blocks of entries straight from the system: opendir
// would also ask for the directory's status, a call per directory of a walk.
struct Listing {
    int fd;
    int at, len;
    Listing* next;            // in the pool of buffers not in use
    alignas(dirent64) char buf[32768];
};

// What the reserved bytes of a find record hold on the hosts.
struct Search {
    void* state;      // the search's Listing, or the walk's directory (ahead.cpp)
    int32_t at;       // the entry of a walk's directory last returned
    uint8_t attrib;
    bool one;         // a plain name: stop after its entry
    bool tree;        // a walk's whose directories threads list ahead
    int16_t pruned;   // a walk's: the pseudo file systems mounted here, or -1
} __attribute__((packed));

// The listing of an open directory, which it then owns; null (the
// directory closed) without memory. Buffers come back to a pool.
Listing* list_open(int fd);
// The next entry; null at the end, or where the system cannot read on, as
// readdir would.
dirent64* list_next(Listing* l);
void list_close(Listing* l);

// The directory at `path` below the open directory `dir` (a name, or names
// joined by '/'), opened to be listed and only where it can be entered (its
// search permission, as a change of directory would need); -1 otherwise,
// with errno set. No symbolic link is followed.
int open_below(int dir, const char* path);
// Whether a directory that open_below could not open can be entered all
// the same (it cannot be read).
bool enters_unread(int dir, const char* name);

// Whether an entry found by a listing is a directory: its type from the
// listing, or from a status query where the file system does not tell it.
// -1 when the status query failed.
int is_directory(int dir, const dirent64* e);

}  // namespace sys::posix
