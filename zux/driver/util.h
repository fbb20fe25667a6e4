// Bounded path-buffer helpers of the driver: every copy into a DD_MAXDIR
// buffer goes through them, so a value that does not fit is refused whole.
#pragma once

#include "zux/database/lines.h"

// 1 when `src` fits (at most DD_MAXDIR - 1 characters) and was copied; else
// `dest` is left as it was.
int copyPath(char* dest, const char* src);
// A copy of `src`, a name given to zux, in which a drive-relative name
// ("d:name", or "d:" alone) names what it names to DOS: the current
// directory of drive d: followed by the rest; the hosts' one drive is C:.
// Any other name, or one on a drive that is not there, is copied as it is.
// 1 when the result fits; else `dest` holds nothing of use.
int resolvePath(char* dest, const char* src);
// `dir` followed by `suffix` (which begins with '/'); a `dir` that already
// ends in '/' (a root) does not double it. 1 when the result fits, else
// `dest` is left as it was.
int joinPath(char* dest, const char* dir, const char* suffix);
