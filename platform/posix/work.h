// Internal to the posix backend: the work file of a rewrite.
#pragma once

namespace sys {

// Makes the work file `work` for the new content of `target`, with the mode,
// owner and group of `target` where it exists, locked until release_work
// before any other run can see its name: its handle, or -1 (errno set;
// EEXIST when the name is taken).
int open_work(const char* work, const char* target);

}  // namespace sys
