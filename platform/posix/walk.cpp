// The host's walks of the disk: the mount points of pseudo file systems
// that they pass over, and the progress they show on a terminal.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "platform/posix/walk.h"
#include "platform/sys.h"

namespace sys {

namespace {

// The kernel's pseudo file systems, as updatedb leaves them out: their
// directories stand for processes, devices and the kernel's own state, not
// for anything a user keeps. A file system mounted below one of them is
// left out with it.
const char* const pseudo_types[] = {
    "autofs", "binfmt_misc", "bpf",   "cgroup",     "cgroup2",    "configfs",  "debugfs",   "devfs",
    "devpts", "devtmpfs",    "efivarfs", "fusectl", "hugetlbfs",  "mqueue",    "nsfs",      "proc",
    "pstore", "rpc_pipefs",  "securityfs", "selinuxfs", "sysfs",  "tracefs",   "usbfs",
};

struct Mount {
    char* parent;          // the directory it is mounted in
    size_t parent_len;
    const char* name;      // its name there
};

Mount* mounts;
int mount_count = -1;      // -1 until the mount table is read
uint64_t parent_lengths;   // bit n: some parent is n characters long (n < 64)
size_t longest_parent;

bool pseudo(const char* type)
{
    for (const char* t : pseudo_types) {
        if (strcmp(t, type) == 0)
            return true;
    }
    return false;
}

// The mount table escapes a blank, a tab, a line end and a backslash in a
// path as \ooo.
void unescape(char* s)
{
    char* to = s;
    for (; *s; ++s) {
        if (s[0] == '\\' && s[1] >= '0' && s[1] <= '3' && s[2] >= '0' && s[2] <= '7' && s[3] >= '0' &&
            s[3] <= '7') {
            *to++ = static_cast<char>((s[1] - '0') << 6 | (s[2] - '0') << 3 | (s[3] - '0'));
            s += 3;
        } else {
            *to++ = *s;
        }
    }
    *to = 0;
}

void add_mount(const char* point)
{
    const char* slash = strrchr(point, '/');
    if (!slash || slash[1] == 0)
        return;
    // The root keeps its slash.
    size_t len = slash == point ? 1 : static_cast<size_t>(slash - point);
    auto* grown = static_cast<Mount*>(realloc(mounts, (size_t(mount_count) + 1) * sizeof(Mount)));
    if (!grown)
        return;
    mounts = grown;
    char* parent = strndup(point, len);
    char* name = strdup(slash + 1);
    if (!parent || !name) {
        free(parent);
        free(name);
        return;
    }
    mounts[mount_count++] = Mount{parent, len, name};
    if (len < 64)
        parent_lengths |= uint64_t(1) << len;
    if (len > longest_parent)
        longest_parent = len;
}

// Each line: id, parent id, device, root, mount point, options, optional
// fields, "-", the file system's type, its source and its options.
void read_mounts()
{
    mount_count = 0;
    FILE* f = ::fopen("/proc/self/mountinfo", "re");
    if (!f)
        return;
    char* line = nullptr;
    size_t room = 0;
    while (::getline(&line, &room, f) > 0) {
        char* dash = strstr(line, " - ");
        char type[64];
        if (!dash || ::sscanf(dash + 3, "%63s", type) != 1 || !pseudo(type))
            continue;
        char* point = line;
        for (int k = 0; k < 4 && point; ++k) {
            point = strchr(point, ' ');
            point = point ? point + 1 : nullptr;
        }
        char* end = point ? strchr(point, ' ') : nullptr;
        if (!end)
            continue;
        *end = 0;
        unescape(point);
        add_mount(point);
    }
    free(line);
    ::fclose(f);
}

// ---------------------------------------------------------------- progress

constexpr long shown_every = 64;   // directories between looks at the clock

bool walking;
bool on_terminal;
bool shown;
long directories;
timespec started, last_shown;

double since(const timespec& t)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec - t.tv_sec) + double(now.tv_nsec - t.tv_nsec) / 1e9;
}

void show_progress()
{
    char text[64];
    int n = ::snprintf(text, sizeof text, "\rZux: %ld directories so far", directories);
    if (n > 0 && ::write(2, text, size_t(n)) == n)
        shown = true;
    clock_gettime(CLOCK_MONOTONIC, &last_shown);
}

}  // namespace

namespace walk {

int pruned_in(const char* dir, size_t len)
{
    if (mount_count < 0)
        read_mounts();
    if (len > longest_parent || (len < 64 && !(parent_lengths >> len & 1)))
        return -1;
    for (int k = 0; k < mount_count; ++k) {
        if (mounts[k].parent_len == len && memcmp(mounts[k].parent, dir, len) == 0)
            return k;
    }
    return -1;
}

bool pruned(int in, const char* name)
{
    for (int k = in; k < mount_count; ++k) {
        if (mounts[k].parent_len == mounts[in].parent_len &&
            strcmp(mounts[k].parent, mounts[in].parent) == 0 && strcmp(mounts[k].name, name) == 0)
            return true;
    }
    return false;
}

void listed()
{
    if (!walking || !on_terminal || ++directories % shown_every != 0)
        return;
    if (since(started) >= 1.0 && (!shown || since(last_shown) >= 0.1))
        show_progress();
}

void wipe()
{
    if (shown) {
        ssize_t ignored = ::write(2, "\r\033[K", 4);
        (void)ignored;
        shown = false;
    }
}

}  // namespace walk

void walk_begin()
{
    walking = true;
    on_terminal = ::isatty(2);
    directories = 0;
    clock_gettime(CLOCK_MONOTONIC, &started);
}

void walk_end()
{
    walk::wipe();
    walking = false;
}

}  // namespace sys
