/* The floor of the disk scan on the host, for the benchmark: the lines that
 * zux -S DIR writes, DIR first, then every directory below it, each before
 * its subdirectories, siblings in the order the file system lists them.
 *
 *     scan_floor DIR OUTFILE
 *
 * A walk over the raw getdents64 system call: each directory is opened with
 * openat relative to its parent and listed into a buffer of its level; the
 * entry's type tells a directory (a status query only where the file system
 * does not report the type), so there is no status query per entry and no
 * change of directory. Symbolic links are not followed, as zux does not.
 * The lines go out through one buffer. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

/* The longest path zux stores; deeper directories get no line, nor do the
 * ones below them. */
enum { path_max = 127, list_size = 32768 };

struct linux_dirent64 {
    uint64_t d_ino;
    int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

static char out[1 << 16];
static size_t out_len;
static int out_fd;
static char path[path_max + 256];

static int flush(void)
{
    for (size_t done = 0; done < out_len;) {
        ssize_t n = write(out_fd, out + done, out_len - done);
        if (n <= 0)
            return -1;
        done += (size_t)n;
    }
    out_len = 0;
    return 0;
}

static int put_line(size_t len)
{
    if (out_len + len + 1 > sizeof out && flush() != 0)
        return -1;
    memcpy(out + out_len, path, len);
    out[out_len + len] = '\n';
    out_len += len + 1;
    return 0;
}

static int is_dir(int dir, const struct linux_dirent64* d)
{
    if (d->d_type != DT_UNKNOWN)
        return d->d_type == DT_DIR;
    struct stat st;
    return fstatat(dir, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

/* Walks the directory `dir`, whose path is path[0, len). */
static int walk(int dir, size_t len)
{
    char list[list_size];
    for (;;) {
        long n = syscall(SYS_getdents64, dir, list, sizeof list);
        if (n < 0)
            return -1;
        if (n == 0)
            return 0;
        for (long at = 0; at < n;) {
            const struct linux_dirent64* d = (const struct linux_dirent64*)(list + at);
            at += d->d_reclen;
            const char* name = d->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            if (!is_dir(dir, d))
                continue;
            size_t k = strlen(name);
            if (len + 1 + k > path_max)
                continue;
            path[len] = '/';
            memcpy(path + len + 1, name, k);
            int sub = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0)
                continue;
            int r = put_line(len + 1 + k);
            if (r == 0)
                r = walk(sub, len + 1 + k);
            close(sub);
            if (r != 0)
                return r;
        }
    }
}

int main(int argc, char** argv)
{
    if (argc != 3 || strlen(argv[1]) > path_max) {
        fprintf(stderr, "usage: scan_floor DIR OUTFILE\n");
        return 2;
    }
    int top = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    out_fd = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (top < 0 || out_fd < 0) {
        perror("scan_floor");
        return 1;
    }
    size_t len = strlen(argv[1]);
    memcpy(path, argv[1], len);
    if (put_line(len) != 0 || walk(top, len) != 0 || flush() != 0 || close(out_fd) != 0) {
        perror("scan_floor");
        return 1;
    }
    return 0;
}
