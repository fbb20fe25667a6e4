// Bounded path-buffer helpers.
#include "zux/driver/util.h"

#include "platform/sys.h"

// Both helpers measure before they write, keeping one byte of the buffer for the terminator.
int copyPath(char* dest, const char* src)
{
    if (sys::strlen(src) > size_t(DD_MAXDIR - 1))
        return 0;
    sys::strcpy(dest, src);
    return 1;
}

int joinPath(char* dest, const char* dir, const char* suffix)
{
    size_t n = sys::strlen(dir);
    if (n > 0 && dir[n - 1] == '/' && suffix[0] == '/')
        ++suffix;
    // Dir "/" with suffix "/ban.zux" counts 1 + 7 here, giving "/ban.zux".
    if (n + sys::strlen(suffix) > size_t(DD_MAXDIR - 1))
        return 0;
    // `dest` may be `dir` itself.
    sys::memmove(dest, dir, n);
    sys::strcpy(dest + n, suffix);
    return 1;
}
