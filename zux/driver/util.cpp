// Bounded path-buffer helpers.
#include "zux/driver/util.h"

#include "platform/sys.h"
#include "zux/database/pathnorm.h"

// Both helpers measure before they write, keeping one byte of the buffer for the terminator.
int copyPath(char* dest, const char* src)
{
    if (sys::strlen(src) > size_t(DD_MAXDIR - 1))
        return 0;
    sys::strcpy(dest, src);
    return 1;
}

int resolvePath(char* dest, const char* src)
{
    dest[0] = 0;
    if (has_drive(src) && src[2] != '/' && src[2] != '\\' &&
        sys::getdcwd((src[0] | 0x20) - 'a', dest, DD_MAXDIR)) {
        src += 2;
        // Only a root ends in a separator.
        char last = dest[sys::strlen(dest) - 1];
        if (last != '/' && last != '\\')
            sys::strcat(dest, "/");
    }
    if (sys::strlen(dest) + sys::strlen(src) >= size_t(DD_MAXDIR))
        return 0;
    sys::strcat(dest, src);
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
