// gorvex's DOS services on the host. A drive letter names a disk-image file or
// a block device through the environment variable GORVEX_<letter>
// (GORVEX_A=floppy.img); a letter without one is a drive that does not exist.
// The default FCBs come from the first two arguments, parsed as DOS parses
// file names into an FCB.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sys.h"

namespace sys {

namespace {

constexpr int sector_size = 512;

// Result words: BIOS status in the high byte, DOS error code in the low one.
constexpr uint16_t status_write_protected = 0x0300;
constexpr uint16_t status_not_found = 0x0408;        // no such sector
constexpr uint16_t status_not_ready = 0x8002;        // no image to open
constexpr uint16_t status_general = 0x200C;

int saved_argc;
char** saved_argv;

// glibc calls the functions of .init_array with main's arguments.
void keep_arguments(int argc, char** argv, char**)
{
    saved_argc = argc;
    saved_argv = argv;
}
__attribute__((section(".init_array"), used)) void (*const keep_arguments_entry)(int, char**, char**) =
    keep_arguments;

const char* argument(int n)
{
    return n < saved_argc && saved_argv ? saved_argv[n] : "";
}

// The image or device of a drive (0 for A:), null when it has none.
const char* drive_path(int drive)
{
    if (drive < 0 || drive >= 26)
        return nullptr;
    char name[] = "GORVEX_?";
    name[7] = static_cast<char>('A' + drive);
    const char* path = ::getenv(name);
    return path && *path ? path : nullptr;
}

bool ends_name(char c)
{
    return static_cast<unsigned char>(c) <= ' ' || strchr(".\"/\\[]:|<>+=;,", c) != nullptr;
}

// Fills `count` bytes of `field` from `s` up to a character that ends a name;
// '*' fills the rest with '?', characters beyond the field are skipped.
const char* take_name(const char* s, char* field, int count)
{
    int n = 0;
    for (; *s && !ends_name(*s); ++s) {
        if (*s == '*') {
            while (n < count)
                field[n++] = '?';
        } else if (n < count) {
            field[n++] = static_cast<char>(toupper(static_cast<unsigned char>(*s)));
        }
    }
    return s;
}

struct Parsed {
    CommandFcb fcb;
    bool drive_missing;
};

Parsed parse(const char* s)
{
    Parsed p{{0, {}}, false};
    memset(p.fcb.name, ' ', sizeof p.fcb.name);
    while (*s == ' ' || *s == '\t')
        ++s;
    if (isalpha(s[0]) && s[1] == ':') {
        p.fcb.drive = static_cast<uint8_t>(toupper(s[0]) - 'A' + 1);
        p.drive_missing = drive_path(p.fcb.drive - 1) == nullptr;
        s += 2;
    }
    s = take_name(s, p.fcb.name, 8);
    if (*s == '.')
        take_name(s + 1, p.fcb.name + 8, 3);
    return p;
}

CommandFcb fcbs[2];

uint16_t status_of_errno(bool writing)
{
    if (writing && (errno == EACCES || errno == EROFS || errno == EPERM))
        return status_write_protected;
    return errno == ENOENT ? status_not_ready : status_general;
}

bool transfer(uint8_t drive, const DiskPacket& packet, bool writing, uint16_t& status)
{
    const char* path = drive_path(drive);
    if (!path) {
        status = status_not_ready;
        return false;
    }
    int fd = ::open(path, (writing ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) {
        status = status_of_errno(writing);
        return false;
    }
    // A file without write permission is a write-protected disk, for root too.
    struct ::stat st;
    if (writing && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & 0222)) {
        ::close(fd);
        status = status_write_protected;
        return false;
    }
    size_t bytes = static_cast<size_t>(packet.count) * sector_size;
    off_t at = static_cast<off_t>(packet.sector) * sector_size;
    ssize_t done = writing ? ::pwrite(fd, packet.buffer, bytes, at) : ::pread(fd, packet.buffer, bytes, at);
    bool ok = done == static_cast<ssize_t>(bytes);
    if (!ok)
        status = done < 0 ? status_of_errno(writing) : status_not_found;
    if (ok && writing && ::fsync(fd) != 0) {
        ok = false;
        status = status_of_errno(writing);
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        status = status_of_errno(writing);
    }
    return ok;
}

}  // namespace

void print_dollar(const char* s)
{
    const char* end = strchr(s, '$');
    fwrite(s, static_cast<int>(end ? end - s : static_cast<long>(strlen(s))), out);
}

// The host is no DOS; it offers what DOS 4 and later do.
int dos_major_version()
{
    return 5;
}

const CommandFcb* fcb1()
{
    fcbs[0] = parse(argument(1)).fcb;
    return &fcbs[0];
}

const CommandFcb* fcb2()
{
    fcbs[1] = parse(argument(2)).fcb;
    return &fcbs[1];
}

uint8_t drive_invalid()
{
    return parse(argument(1)).drive_missing ? 0xFF : 0;
}

// An image file needs no log-in: every transfer opens it afresh.
void log_in_drive(uint8_t) {}

bool absread(uint8_t drive, const DiskPacket& packet, bool, uint16_t& status)
{
    return transfer(drive, packet, false, status);
}

bool abswrite(uint8_t drive, const DiskPacket& packet, bool, uint16_t& status)
{
    return transfer(drive, packet, true, status);
}

}  // namespace sys
