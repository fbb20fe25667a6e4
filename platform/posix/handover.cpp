// The final directory of a run, handed over to the shell function that
// started the host zux: the file that ZUX_CDFILE names receives the path
// alone, with no line end, so that every name reads back as it is. Run on
// a terminal without the function, the program says how to load it.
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

// The shell function's file for the user's shell, in the share directory
// beside the program's bin directory, and the start-up file that loads it.
bool function_file(char* file, size_t size, const char** rc, const char** load)
{
    const char* shell = ::getenv("SHELL");
    const char* base = shell ? strrchr(shell, '/') : nullptr;
    base = base ? base + 1 : shell ? shell : "";
    bool fish = strcmp(base, "fish") == 0;
    *rc = fish ? "~/.config/fish/config.fish" : strcmp(base, "zsh") == 0 ? "~/.zshrc" : "~/.bashrc";
    *load = fish ? "source" : ".";
    char exe[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return false;
    exe[n] = 0;
    char* slash = strrchr(exe, '/');
    if (!slash)
        return false;
    *slash = 0;   // the bin directory
    slash = strrchr(exe, '/');
    if (!slash)
        return false;
    *slash = 0;   // its prefix
    int len = ::snprintf(file, size, "%s/share/zux/zux.%s", exe, fish ? "fish" : "bash");
    return len > 0 && size_t(len) < size && ::access(file, R_OK) == 0;
}

// The program alone cannot move its shell: said once a run, on a terminal.
void tell_of_function()
{
    if (!::isatty(2))
        return;
    char file[PATH_MAX + 32];
    const char* rc;
    const char* load;
    fputs("Zux: the shell did not move: zux changes its directory through a shell function;\n", err);
    if (function_file(file, sizeof file, &rc, &load))
        fprintf(err, "Zux: load it with this line in %s:  %s %s\n", rc, load, file);
    else
        fputs("Zux: see THE SHELL FUNCTION in zux(1).\n", err);
}

}  // namespace

void hand_over_dir(const char* dir)
{
    const char* name = ::getenv("ZUX_CDFILE");
    if (!name || !*name) {
        tell_of_function();
        return;
    }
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
