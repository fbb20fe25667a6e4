// The walk of a tree whose directories other threads list ahead of it: the
// directory calls of a walk (findfirst with find_names_only, findnext,
// enterable) served from listings that threads made while the walk wrote
// what it had, in the walk's own order. Only a machine with more than one
// core has the threads; ZUX_THREADS=1 asks for none.
#pragma once

#include "platform/sys.h"

namespace sys::posix {

// findfirst of a walk's directory `dir`: -1 where no threads list ahead
// (then the directory calls do it themselves); else what findfirst returns.
int ahead_first(const char* dir, FindRecord* rec, int attrib);
int ahead_next(FindRecord* rec);
bool ahead_enterable(const FindRecord* rec, const char* path, int len);

}  // namespace sys::posix
