// The absolute disk services on the host: each transfer opens the drive's
// image (images.h) afresh and reads or writes whole sectors of it.
#include "platform/disk.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/images.h"
#include "platform/sys.h"

namespace sys {

namespace {

constexpr int sector_size = 512;

// Result words: BIOS status in the high byte, DOS error code in the low one.
constexpr uint16_t status_write_protected = 0x0300;
constexpr uint16_t status_not_found = 0x0408;        // no such sector
constexpr uint16_t status_not_ready = 0x8002;        // no image to open
constexpr uint16_t status_general = 0x200C;

uint16_t status_of_errno(bool writing)
{
    if (writing && (errno == EACCES || errno == EROFS || errno == EPERM))
        return status_write_protected;
    return errno == ENOENT ? status_not_ready : status_general;
}

bool transfer(uint8_t drive, const DiskPacket& packet, bool writing, uint16_t& status)
{
    const char* path = images::drive_path(drive);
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

const char* images::drive_path(int drive)
{
    if (drive < 0 || drive >= 26)
        return nullptr;
    char name[] = "GORVEX_?";
    name[7] = static_cast<char>('A' + drive);
    const char* path = ::getenv(name);
    return path && *path ? path : nullptr;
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
