// Rewriting a file whole on the hosts, where runs overlap. A run holds its
// work file with an advisory lock (flock) from the moment the file has a
// name until it has taken the old file's place: the lock goes with the file
// through its renames, and the system lets go of it when the run ends,
// however it ends. A file that is there and not locked was left by a run
// that is gone.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/common/raw.h"
#include "platform/posix/work.h"

namespace sys {

namespace {

constexpr int max_links = 40;   // as the system follows them

// A handle on the work file that this run made, which keeps it locked after
// its stream has closed its own.
int held_fd = -1;

// The folder of `path`, with its separator, as a prefix: its length.
size_t folder_len(const char* path)
{
    const char* slash = strrchr(path, '/');
    return slash ? size_t(slash + 1 - path) : 0;
}

// Gives a new file the mode, owner and group of the file it replaces; the
// owner first, since a change of owner clears the set-id bits.
void take_status(int fd, const struct stat& old)
{
    if (fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, uid_t(-1), old.st_gid) != 0) {
        // Not the run's to give away: the file stays the run's own.
    }
    fchmod(fd, old.st_mode & 07777);
}

// A new file `work`, locked before any other run can see its name: made
// without a name (O_TMPFILE) and given one only when it is locked, where
// the file system can; else made by its name and locked at once.
int make_locked(const char* work, const struct stat* old)
{
    char folder[4096];
    size_t n = folder_len(work);
    if (n >= sizeof folder)
        return -1;
    if (n == 0) {
        strcpy(folder, ".");
    } else {
        memcpy(folder, work, n);
        folder[n] = 0;
    }
    int fd = open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
        flock(fd, LOCK_EX);
        if (old)
            take_status(fd, *old);
        char self[32];
        snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
        if (linkat(AT_FDCWD, self, AT_FDCWD, work, AT_SYMLINK_FOLLOW) == 0)
            return fd;
        int why = errno;
        close(fd);
        errno = why;
        if (why == EEXIST)
            return -1;
    }
    fd = open(work, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    flock(fd, LOCK_EX);
    if (old)
        take_status(fd, *old);
    return fd;
}

// A handle on `path` with its lock, when no other run holds it: the handle,
// -1 when there is no such file, -2 when another run holds it.
int take_unheld(const char* path)
{
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat a, b;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -2;
    }
    // Another run may have settled it and made a new one since it was opened.
    if (fstat(fd, &a) != 0 || lstat(path, &b) != 0 || a.st_ino != b.st_ino || a.st_dev != b.st_dev) {
        close(fd);
        return -2;
    }
    return fd;
}

}  // namespace

int open_work(const char* work, const char* target)
{
    release_work();
    struct stat old;
    bool there = lstat(target, &old) == 0 && S_ISREG(old.st_mode);
    int fd = make_locked(work, there ? &old : nullptr);
    if (fd < 0)
        return -1;
    held_fd = dup(fd);
    return fd;
}

void release_work()
{
    if (held_fd >= 0)
        close(held_fd);
    held_fd = -1;
}

// Follows the links one by one, a relative one from the folder of the link.
const char* rewrite_target(const char* name, char* buf, int size)
{
    char link[4096];
    ssize_t n = readlink(name, link, sizeof link - 1);
    if (n < 0)
        return name;
    if (int(strlen(name)) >= size)
        return nullptr;
    strcpy(buf, name);
    for (int hops = 0; n >= 0; ++hops) {
        if (hops == max_links)
            return nullptr;
        link[n] = 0;
        size_t at = link[0] == '/' ? 0 : folder_len(buf);
        if (at + size_t(n) >= size_t(size))
            return nullptr;
        memcpy(buf + at, link, size_t(n) + 1);
        n = readlink(buf, link, sizeof link - 1);
    }
    return buf;
}

int settle_rewrite(const char* work, const char* complete, const char* to)
{
    int left = 0;
    int fd = take_unheld(complete);
    if (fd == -2)
        left |= complete_left | rewrite_held;
    if (fd >= 0) {
        if (replace(complete, to) != 0)
            left |= complete_left;
        close(fd);
    }
    fd = take_unheld(work);
    if (fd == -2)
        left |= rewrite_held;
    if (fd >= 0) {
        ::unlink(work);
        close(fd);
    }
    return left;
}

}  // namespace sys
