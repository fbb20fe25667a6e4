// The current drive and directory that the commands work in: the drive
// that a path names made current, and the start directory that a command
// which changes directory comes back to.
#pragma once

#include "platform/sys.h"
#include "zux/database/lines.h"

// The current directory into `saved` (a path buffer), checked by entering it
// again, for a command that changes directory to come back to. False, with
// the refusal said, when it cannot: the command then touches nothing.
bool save_start(char* saved);
// Makes the drive of a "d:" prefix current and, unless use_HOME is on,
// drops the prefix.
void changeDisk(char* path, int* use_HOME);
