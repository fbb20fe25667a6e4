// Raw handles over the DOS handle services, and the text of DOS error codes.
#include "platform/common/raw.h"
#include "platform/dos/dos.h"

namespace sys {

namespace dos {

uint16_t last_error;
uint16_t critical_error;

namespace {

constexpr uint16_t failed_on_critical_error = 83;
constexpr uint16_t first_critical_code = 19;   // write-protected; 31: general failure
constexpr uint8_t last_critical = 12;

}  // namespace

void record_error(uint16_t code)
{
    last_error = code;
    if (code == failed_on_critical_error) {
        uint8_t kind = static_cast<uint8_t>(critical_error);
        last_error = static_cast<uint16_t>(first_critical_code + (kind <= last_critical ? kind : last_critical));
    }
}

// Out of line: each copy inlined costs more than a call.
__attribute__((noinline)) int32_t int21(uint16_t ax, uint16_t dx, uint16_t bx, uint16_t cx, uint16_t si_di)
{
    uint16_t si = si_di, di = si_di;
    bool carry;
    __asm__ volatile("clc\n\tint $0x21"
                     : "+a"(ax), "+d"(dx), "+b"(bx), "+c"(cx), "+S"(si), "+D"(di), "=@ccc"(carry)
                     :
                     : "memory");
    return carry ? ~int32_t(ax) : ax;
}

int32_t call(uint16_t ax, uint16_t dx, uint16_t bx, uint16_t cx, uint16_t si_di)
{
    int32_t r = int21(ax, dx, bx, cx, si_di);
    if (r >= 0)
        return r;
    record_error(static_cast<uint16_t>(~r));
    return -1;
}

int32_t path_call(uint16_t ax, const char* path, uint16_t cx)
{
    DosPath dos_path(path);
    return call(ax, dos_path.offset(), 0, cx);
}

}  // namespace dos

namespace raw {

const bool crlf = true;

namespace {

constexpr uint16_t file_not_found = 2;
constexpr uint16_t disk_full = 39;
constexpr int max_transfer = 0xFFF0;

// The texts of the DOS error codes, each entry the code as a byte, the text
// and a NUL; the last, code FFh, serves every code not listed.
constexpr char error_texts[] =
    "\x00" "No error\0"
    "\x01" "Invalid function\0"
    "\x02" "No such file or directory\0"
    "\x03" "Path not found\0"
    "\x04" "Too many open files\0"
    "\x05" "Permission denied\0"
    "\x06" "Bad file handle\0"
    "\x08" "Not enough memory\0"
    "\x0F" "Invalid drive\0"
    "\x10" "Attempt to remove the current directory\0"
    "\x11" "Not same device\0"
    "\x12" "No more files\0"
    "\x13" "Disk is write-protected\0"
    "\x14" "Unknown unit\0"
    "\x15" "Drive not ready\0"
    "\x16" "Unknown command\0"
    "\x17" "Data error (CRC)\0"
    "\x18" "Bad request structure length\0"
    "\x19" "Seek error\0"
    "\x1A" "Unknown media type\0"
    "\x1B" "Sector not found\0"
    "\x1C" "Printer out of paper\0"
    "\x1D" "Write fault\0"
    "\x1E" "Read fault\0"
    "\x1F" "General failure\0"
    "\x20" "Sharing violation\0"
    "\x27" "Disk full\0"
    "\x50" "File exists\0"
    "\x52" "Cannot make directory entry\0"
    "\xFF" "Unknown error";

Stat target_stat;

// 3Ch truncates a file that exists; 5Bh fails instead. A work file gets the
// hidden and system attributes of the file it takes the place of, and is
// marked as changed, as DOS marks every file it writes.
int create(const char* name, bool only_new)
{
    uint16_t attrib = 0;
    if (work_target) {
        attrib = attr_archive;
        if (stat(work_target, &target_stat) == 0)
            attrib |= target_stat.attrib & (attr_hidden | attr_system);
    }
    return dos::path_call(only_new ? 0x5B00 : 0x3C00, name, attrib);
}

}  // namespace

int open(const char* name, Open how)
{
    if (how == Open::write || how == Open::create_new)
        return create(name, how == Open::create_new);
    // 3Dh: read access, or write access for an append.
    int h = dos::path_call(how == Open::read ? 0x3D00 : 0x3D01, name);
    if (how == Open::read)
        return h;
    if (h < 0 && dos::last_error == file_not_found)
        h = create(name, false);
    if (h < 0)
        return -1;
    if (dos::call(0x4202, 0, static_cast<uint16_t>(h)) < 0) {
        close(h);
        return -1;
    }
    return h;
}

int read(int h, void* buf, int n)
{
    if (n > max_transfer)
        n = max_transfer;
    return dos::call(0x3F00, dos::offset(buf), static_cast<uint16_t>(h), static_cast<uint16_t>(n));
}

int write(int h, const void* buf, int n)
{
    // A write of no bytes would truncate the file at the current position.
    if (n <= 0)
        return 0;
    if (n > max_transfer)
        n = max_transfer;
    int written = dos::call(0x4000, dos::offset(buf), static_cast<uint16_t>(h), static_cast<uint16_t>(n));
    // A full disk takes what fits and reports no error.
    if (written >= 0 && written < n)
        dos::last_error = disk_full;
    return written;
}

int close(int h)
{
    return dos::call(0x3E00, 0, static_cast<uint16_t>(h)) < 0 ? -1 : 0;
}

const char* last_error_text()
{
    const char* p = error_texts;
    while (static_cast<uint8_t>(*p) != 0xFF && static_cast<uint8_t>(*p) != dos::last_error)
        p += strlen(p + 1) + 2;
    return p + 1;
}

}  // namespace raw

}  // namespace sys
