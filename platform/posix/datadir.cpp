// The data directory of the host programs, as the XDG base directories
// have it, made when a file is first written into it.
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "platform/posix/datadir.h"
#include "platform/sys.h"

namespace sys {

namespace {

char data[PATH_MAX];
bool unmade;   // data names a directory not made yet

bool exists(const char* dir, const char* name)
{
    char path[PATH_MAX];
    struct stat st;
    return ::snprintf(path, sizeof path, "%s%s", dir, name) < int(sizeof path) && ::lstat(path, &st) == 0;
}

}  // namespace

const char* data_dir(const char* home, const char* const* names, int count)
{
    // A relative XDG_DATA_HOME is not one.
    const char* xdg = ::getenv("XDG_DATA_HOME");
    int n = xdg && xdg[0] == '/' ? ::snprintf(data, sizeof data, "%s/zux", xdg)
                                 : ::snprintf(data, sizeof data, "%s/.local/share/zux", home);
    if (n <= 0 || n >= int(sizeof data))
        return home;
    struct stat st;
    if (::stat(data, &st) == 0)
        return S_ISDIR(st.st_mode) ? data : home;
    for (int k = 0; k < count; ++k) {
        if (exists(home, names[k]))
            return home;
    }
    unmade = true;
    return data;
}

namespace datadir {

bool make_for(const char* file)
{
    size_t n = strlen(data);
    if (!unmade || strncmp(file, data, n) != 0 || file[n] != '/' || strchr(file + n + 1, '/'))
        return false;
    // Each missing directory of the path, from the top: the data directory
    // the user's alone, those above it as the user's mask has them.
    char dir[PATH_MAX];
    memcpy(dir, data, n + 1);
    for (char* p = dir + 1;; ++p) {
        if (*p != '/' && *p != 0)
            continue;
        char c = *p;
        *p = 0;
        if (::mkdir(dir, c ? 0777 : 0700) != 0 && errno != EEXIST)
            return false;
        *p = c;
        if (c == 0)
            break;
    }
    unmade = false;
    return true;
}

}  // namespace datadir

}  // namespace sys
