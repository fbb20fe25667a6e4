// Raw handles of the host programs: POSIX file descriptors.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "platform/common/raw.h"
#include "platform/posix/datadir.h"
#include "platform/posix/walk.h"
#include "platform/posix/work.h"

namespace sys::raw {

// Each function passes straight to a system call with no buffer; a failure returns a negative
// value and leaves its reason in errno, so last_error_text must be asked before another call
// overwrites it.
const bool crlf = false;

namespace {

// As the C library's standard output: a line at a time to a terminal, in
// blocks to a file or a pipe, and what is left written when main returns.
__attribute__((constructor)) void output_mode()
{
    output_by_lines(isatty(1));
    atexit(flush_all);
}

int open_as(const char* name, Open how)
{
    if (how == Open::create_new && work_target)
        return open_work(name, work_target);
    int flags = how == Open::read ? O_RDONLY
              : how == Open::write ? O_WRONLY | O_CREAT | O_TRUNC
              : how == Open::create_new ? O_WRONLY | O_CREAT | O_EXCL
                                   : O_WRONLY | O_CREAT | O_APPEND;
    return ::open(name, flags | O_CLOEXEC, 0666);
}

}  // namespace

// A file written into the data directory makes it, the first time.
int open(const char* name, Open how)
{
    int h = open_as(name, how);
    if (h < 0 && errno == ENOENT && how != Open::read && datadir::make_for(name))
        h = open_as(name, how);
    return h;
}

int read(int h, void* buf, int n)
{
    ssize_t r;
    do
        r = ::read(h, buf, static_cast<size_t>(n));
    while (r < 0 && errno == EINTR);
    return static_cast<int>(r);
}

int write(int h, const void* buf, int n)
{
    if (h == 2)
        walk::wipe();
    ssize_t r;
    do
        r = ::write(h, buf, static_cast<size_t>(n));
    while (r < 0 && errno == EINTR);
    return static_cast<int>(r);
}

int close(int h)
{
    return ::close(h) == 0 ? 0 : -1;
}

const char* last_error_text()
{
    return ::strerror(errno);
}

}  // namespace sys::raw
