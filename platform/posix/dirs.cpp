// Drives and directories of the host programs: one drive, C:, holding the
// Unix file system. Symbolic links are reported as what they are, never as
// the directories they point to, so that a walk of the tree cannot loop.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <limits.h>
#include <linux/openat2.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include "platform/posix/ahead.h"
#include "platform/posix/listing.h"
#include "platform/posix/walk.h"
#include "platform/sys.h"

namespace sys {

static_assert(path_size == PATH_MAX, "a path buffer holds any path Linux takes");

namespace posix {

namespace {

// Buffers of listings that ended, for the next ones: a walk lists a
// directory after another and needs as many at once as it is deep.
thread_local Listing* pool = nullptr;

}  // namespace

Listing* list_open(int fd)
{
    if (fd < 0)
        return nullptr;
    Listing* l = pool;
    if (l)
        pool = l->next;
    else if (!(l = static_cast<Listing*>(malloc(sizeof(Listing))))) {
        close(fd);
        return nullptr;
    }
    l->fd = fd;
    l->at = l->len = 0;
    return l;
}

dirent64* list_next(Listing* l)
{
    if (l->at >= l->len) {
        ssize_t n = getdents64(l->fd, l->buf, sizeof l->buf);
        if (n <= 0)
            return nullptr;
        l->len = int(n);
        l->at = 0;
    }
    auto* e = reinterpret_cast<dirent64*>(l->buf + l->at);
    l->at += e->d_reclen;
    return e;
}

void list_close(Listing* l)
{
    close(l->fd);
    l->next = pool;
    pool = l;
}

int open_below(int dir, const char* path)
{
    // "path/." passes through the directory, as entering it would: the
    // open needs its search permission as well as its read permission.
    char sub[PATH_MAX];
    size_t n = ::strlen(path);
    if (n + 3 > sizeof sub) {
        errno = ENAMETOOLONG;
        return -1;
    }
    ::memcpy(sub, path, n);
    ::memcpy(sub + n, "/.", 3);
    open_how how{};
    how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    long fd = syscall(SYS_openat2, dir, sub, &how, sizeof how);
    if (fd < 0 && errno == ENOSYS)
        fd = openat(dir, sub, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return int(fd);
}

bool enters_unread(int dir, const char* name)
{
    return faccessat(dir, name, X_OK, AT_EACCESS) == 0;
}

int is_directory(int dir, const dirent64* e)
{
    if (e->d_type != DT_UNKNOWN)
        return e->d_type == DT_DIR;
    struct stat st;
    if (fstatat(dir, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return -1;
    return S_ISDIR(st.st_mode);
}

}  // namespace posix

using posix::Listing;
using posix::list_close;
using posix::list_next;
using posix::list_open;

namespace {

constexpr int drive_c = 2;
constexpr int path_not_found = 3;

using posix::Search;
static_assert(sizeof(Search) <= sizeof(FindRecord::reserved), "search state fits the find record");

// DOS date and time words of a Unix time, in local time.
void dos_stamp(time_t t, uint16_t* time, uint16_t* date)
{
    struct tm tm;
    localtime_r(&t, &tm);
    *time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    int year = tm.tm_year + 1900 - 1980;
    if (year < 0)
        year = 0;
    *date = static_cast<uint16_t>((year << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

int next_entry(FindRecord* rec)
{
    Search s;
    ::memcpy(&s, rec->reserved, sizeof s);
    auto* dir = static_cast<Listing*>(s.state);
    if (!dir)
        return no_more_files;
    while (dirent64* e = list_next(dir)) {
        // ".." stands for the directory listed, as on a FAT disk, where it
        // is made with it.
        const char* name = ::strcmp(e->d_name, "..") == 0 ? "." : e->d_name;
        bool typed = (s.attrib & find_names_only) && e->d_type != DT_UNKNOWN;
        struct stat st;
        if (typed)
            st.st_mode = e->d_type == DT_DIR ? S_IFDIR | S_IWUSR : S_IWUSR;
        else if (fstatat(dir->fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        uint8_t attr = 0;
        if (S_ISDIR(st.st_mode))
            attr |= attr_directory;
        if (e->d_name[0] == '.' && ::strcmp(e->d_name, ".") != 0 && ::strcmp(e->d_name, "..") != 0)
            attr |= attr_hidden;
        if (!(st.st_mode & S_IWUSR))
            attr |= attr_readonly;
        // As DOS does: hidden, system and directory entries only when asked for.
        if (attr & ~s.attrib & (attr_hidden | attr_system | attr_directory))
            continue;
        if (s.pruned >= 0 && (attr & attr_directory) && walk::pruned(s.pruned, e->d_name))
            continue;
        if (::strlen(e->d_name) >= sizeof rec->name)
            continue;
        rec->attrib = attr;
        if (!(s.attrib & find_names_only)) {
            uint16_t time, date;
            dos_stamp(st.st_mtime, &time, &date);
            rec->time = time;
            rec->date = date;
            rec->size = static_cast<uint32_t>(st.st_size);
        }
        ::strcpy(rec->name, e->d_name);
        return 0;
    }
    list_close(dir);
    s.state = nullptr;
    ::memcpy(rec->reserved, &s, sizeof s);
    return no_more_files;
}

}  // namespace

int getdisk()
{
    return drive_c;
}

void setdisk(int)
{
}

int chdir(const char* path)
{
    return ::chdir(path) == 0 ? 0 : -1;
}

bool getcwd(char* buf, int size)
{
    if (size > 0 && ::getcwd(buf, static_cast<size_t>(size))) {
        if (!::strchr(buf, '\\'))
            return true;
        errno = EILSEQ;
    }
    if (size > 0)
        buf[0] = 0;
    return false;
}

bool getdcwd(int drive, char* buf, int size)
{
    if (drive == drive_c)
        return getcwd(buf, size);
    errno = ENODEV;
    if (size > 0)
        buf[0] = 0;
    return false;
}

int mkdir(const char* path)
{
    return ::mkdir(path, 0777) == 0 ? 0 : -1;
}

int rmdir(const char* path)
{
    return ::rmdir(path) == 0 ? 0 : -1;
}

int unlink(const char* path)
{
    struct stat st;
    if (lstat(path, &st) == 0 && !(st.st_mode & S_IWUSR)) {
        errno = EACCES;   // a read-only file cannot be deleted, as on DOS
        return -1;
    }
    return ::unlink(path) == 0 ? 0 : -1;
}

// One rename, which replaces `to` at once; refused where DOS would refuse.
int replace(const char* from, const char* to)
{
    struct stat st;
    if (lstat(to, &st) == 0 && (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR))) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
        return -1;
    }
    return ::rename(from, to) == 0 ? 0 : -1;
}

bool not_found()
{
    return errno == ENOENT || errno == ENOTDIR;
}

// Another file system's root has another device number; a bind mount of a
// part of the same one is told by the kernel's mark of a mount's root.
bool mount_point(const char* name)
{
    struct statx sub, here;
    if (statx(AT_FDCWD, name, AT_SYMLINK_NOFOLLOW, STATX_INO, &sub) != 0 ||
        statx(AT_FDCWD, ".", 0, STATX_INO, &here) != 0)
        return false;
    if (sub.stx_attributes_mask & sub.stx_attributes & STATX_ATTR_MOUNT_ROOT)
        return true;
    return sub.stx_dev_major != here.stx_dev_major || sub.stx_dev_minor != here.stx_dev_minor;
}

bool diropens(const char* path)
{
    DIR* d = opendir(path);
    if (!d)
        return false;
    closedir(d);
    return true;
}

// The directory that enterable opened last, relative to the listing that
// found it, for a findfirst that lists it next by the same path: a walk then
// looks up no full path. Any findfirst takes it or lets it go.
int kept_fd = -1;
char kept_path[4096];

void let_go()
{
    if (kept_fd >= 0)
        close(kept_fd);
    kept_fd = -1;
}

// Permissions decide: a directory may be listed and not entered, or entered
// and not listed. Opened next to its listing, as it would be entered.
bool enterable(const FindRecord* rec, const char* path, int len)
{
    Search s;
    ::memcpy(&s, rec->reserved, sizeof s);
    if (s.tree)
        return posix::ahead_enterable(rec, path, len);
    let_go();
    auto* dir = static_cast<Listing*>(s.state);
    if (!dir)
        return ::access(path, X_OK) == 0;
    int fd = posix::open_below(dir->fd, rec->name);
    if (fd < 0)
        return posix::enters_unread(dir->fd, rec->name);
    if (size_t(len) < sizeof kept_path) {
        ::memcpy(kept_path, path, size_t(len) + 1);
        kept_fd = fd;
    } else {
        close(fd);
    }
    return true;
}

// The patterns "*.*" and "*" list a directory; any other pattern finds its
// first matching entry only.
int findfirst(const char* pattern, FindRecord* rec, int attrib)
{
    char dir[4096];
    const char* slash = ::strrchr(pattern, '/');
    const char* name = slash ? slash + 1 : pattern;
    size_t dlen = slash ? static_cast<size_t>(slash - pattern) : 0;
    if (dlen >= sizeof dir)
        return path_not_found;
    if (!slash) {
        ::strcpy(dir, ".");
    } else if (dlen == 0) {
        ::strcpy(dir, "/");
    } else {
        ::memcpy(dir, pattern, dlen);
        dir[dlen] = 0;
    }
    ::memset(rec, 0, sizeof *rec);
    bool listing = ::strcmp(name, "*.*") == 0 || ::strcmp(name, "*") == 0;
    if (listing && (attrib & find_names_only)) {
        int r = posix::ahead_first(dir, rec, attrib);
        if (r >= 0)
            return r;
    }
    int fd = kept_fd >= 0 && ::strcmp(dir, kept_path) == 0 ? kept_fd : open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd == kept_fd)
        kept_fd = -1;
    let_go();
    Search s{list_open(fd), 0, static_cast<uint8_t>(attrib), !listing, false, -1};
    if (!s.state)
        return path_not_found;
    if (attrib & find_names_only) {
        walk::listed();
        s.pruned = static_cast<int16_t>(walk::pruned_in(dir, dlen ? dlen : 1));
    }
    ::memcpy(rec->reserved, &s, sizeof s);
    for (;;) {
        int r = next_entry(rec);
        if (r != 0 || !s.one || fnmatch(name, rec->name, 0) == 0)
            return r;
    }
}

int findnext(FindRecord* rec)
{
    Search s;
    ::memcpy(&s, rec->reserved, sizeof s);
    if (s.tree)
        return posix::ahead_next(rec);
    if (s.one && s.state) {
        list_close(static_cast<Listing*>(s.state));
        s.state = nullptr;
        ::memcpy(rec->reserved, &s, sizeof s);
    }
    return next_entry(rec);
}

int stat(const char* path, Stat* st)
{
    struct stat s;
    if (lstat(path, &s) != 0)
        return -1;
    uint16_t mode = S_ISDIR(s.st_mode) ? mode_dir : S_ISREG(s.st_mode) ? mode_file : 0;
    if (s.st_mode & S_IRUSR)
        mode |= mode_read;
    if (s.st_mode & S_IWUSR)
        mode |= mode_write;
    if (s.st_mode & S_IXUSR)
        mode |= mode_exec;
    st->mode = mode;
    st->attrib = 0;
    st->mtime = static_cast<int32_t>(s.st_mtime);
    st->size = static_cast<int32_t>(s.st_size);
    return 0;
}

}  // namespace sys
