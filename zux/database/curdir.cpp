// The current drive and directory that commands work in.
#include "zux/database/curdir.h"

#include "zux/database/pathnorm.h"
#include "zux/zorq/error.h"

bool save_start(char* saved)
{
    if (sys::getcwd(saved, DD_MAXDIR) && sys::chdir(saved) == 0)
        return true;
    zux_warn("error: cannot come back to the current directory; nothing done.\n");
    return false;
}

void changeDisk(char* path, int* use_HOME)
{
    if (!path || !has_drive(path))
        return;
    int drive = sys::tolower(static_cast<unsigned char>(path[0])) - 'a';
    sys::setdisk(drive);
    if (sys::getdisk() != drive)
        return;
    if (use_HOME && *use_HOME)
        return;
    sys::memmove(path, path + 2, sys::strlen(path + 2) + 1);
    if (!path[0])
        sys::strcpy(path, "/");
}
