// The final directory of a run, handed over to the shell function that
// started the host zux: the file that ZUX_CDFILE names receives the path
// alone, with no line end, so that every name reads back as it is.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sys.h"

namespace sys {

namespace {

bool write_all(int fd, const char* s, size_t n)
{
    while (n > 0) {
        ssize_t k = ::write(fd, s, n);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return false;
        s += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

}  // namespace

void hand_over_dir(const char* dir)
{
    const char* name = ::getenv("ZUX_CDFILE");
    if (!name || !*name)
        return;
    // Only a file is replaced: never a device, a directory or a link.
    struct stat st;
    if (::lstat(name, &st) == 0 && !S_ISREG(st.st_mode)) {
        fprintf(err, "Zux: error writing file %s: not a plain file\n", name);
        return;
    }
    // Written beside the file and renamed over it, so that the shell reads
    // either no path or the whole one, never a part.
    char work[PATH_MAX];
    bool ok = ::snprintf(work, sizeof work, "%s.XXXXXX", name) < static_cast<int>(sizeof work);
    if (!ok)
        errno = ENAMETOOLONG;
    int fd = ok ? ::mkostemp(work, O_CLOEXEC) : -1;
    if (fd >= 0) {
        ok = write_all(fd, dir, strlen(dir));
        ok = ::close(fd) == 0 && ok;
        ok = ok && ::rename(work, name) == 0;
        int error = errno;
        if (!ok)
            ::unlink(work);
        errno = error;
    }
    if (fd < 0 || !ok)
        fprintf(err, "Zux: error writing file %s: %s\n", name, ::strerror(errno));
}

}  // namespace sys
