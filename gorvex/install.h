// The installer: puts the sector image on the drive that the command line names.
#pragma once

// Returns 0 after the image is written; every failure ends the program with
// its message and exit code (1 to 7) instead.
int gorvex_install();
