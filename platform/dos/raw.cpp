// Raw handles over the DOS handle services, and the text of DOS error codes.
#include "platform/common/raw.h"
#include "platform/dos/dos.h"

namespace sys {

namespace dos {

uint16_t last_error;

bool call(Regs& r)
{
    if (int21(r))
        return true;
    last_error = r.ax;
    return false;
}

}  // namespace dos

namespace raw {

const bool crlf = true;

namespace {

constexpr uint16_t file_not_found = 2;
constexpr int max_transfer = 0xFFF0;

int open_existing(const char* name, uint16_t access)
{
    dos::Regs r{static_cast<uint16_t>(0x3D00 | access), 0, 0, dos::offset(name), 0, 0};
    return dos::call(r) ? r.ax : -1;
}

int create(const char* name)
{
    dos::Regs r{0x3C00, 0, 0, dos::offset(name), 0, 0};
    return dos::call(r) ? r.ax : -1;
}

}  // namespace

int open(const char* name, Open how)
{
    if (how == Open::read)
        return open_existing(name, 0);
    if (how == Open::write)
        return create(name);
    int h = open_existing(name, 1);
    if (h < 0 && dos::last_error == file_not_found)
        h = create(name);
    if (h < 0)
        return -1;
    dos::Regs r{0x4202, static_cast<uint16_t>(h), 0, 0, 0, 0};
    if (!dos::call(r)) {
        close(h);
        return -1;
    }
    return h;
}

int read(int h, void* buf, int n)
{
    if (n > max_transfer)
        n = max_transfer;
    dos::Regs r{0x3F00, static_cast<uint16_t>(h), static_cast<uint16_t>(n), dos::offset(buf), 0, 0};
    return dos::call(r) ? r.ax : -1;
}

int write(int h, const void* buf, int n)
{
    // A write of no bytes would truncate the file at the current position.
    if (n <= 0)
        return 0;
    if (n > max_transfer)
        n = max_transfer;
    dos::Regs r{0x4000, static_cast<uint16_t>(h), static_cast<uint16_t>(n), dos::offset(buf), 0, 0};
    return dos::call(r) ? r.ax : -1;
}

int close(int h)
{
    dos::Regs r{0x3E00, static_cast<uint16_t>(h), 0, 0, 0, 0};
    return dos::call(r) ? 0 : -1;
}

const char* last_error_text()
{
    switch (dos::last_error) {
    case 0: return "No error";
    case 1: return "Invalid function";
    case 2: return "No such file or directory";
    case 3: return "Path not found";
    case 4: return "Too many open files";
    case 5: return "Permission denied";
    case 6: return "Bad file handle";
    case 8: return "Not enough memory";
    case 15: return "Invalid drive";
    case 16: return "Attempt to remove the current directory";
    case 17: return "Not same device";
    case 18: return "No more files";
    case 19: return "Disk is write-protected";
    case 21: return "Drive not ready";
    case 29: return "Write fault";
    case 30: return "Read fault";
    case 32: return "Sharing violation";
    case 80: return "File exists";
    case 82: return "Cannot make directory entry";
    default: return "Unknown error";
    }
}

}  // namespace raw

}  // namespace sys
