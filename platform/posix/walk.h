// What the host backend adds to a walk of the disk (the listings of
// find_names_only): the mount points of the kernel's pseudo file systems,
// which it passes over, and its progress on a terminal.
#pragma once

#include <stddef.h>

namespace sys::walk {

// The pseudo file systems mounted in the directory `dir` (a full path of
// `len` characters): a number for pruned, or -1 when there are none.
int pruned_in(const char* dir, size_t len);
// Whether `name` in a directory of that number is such a mount point.
bool pruned(int in, const char* name);

// One more directory listed by a walk.
void listed();
// Before other text goes to standard error: the progress line is wiped.
void wipe();

}  // namespace sys::walk
