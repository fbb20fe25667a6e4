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

bool call(Regs& r)
{
    if (int21(r))
        return true;
    last_error = r.ax;
    // The critical-error handler answered "fail": the error that DOS met.
    if (last_error == failed_on_critical_error) {
        uint8_t code = static_cast<uint8_t>(critical_error);
        last_error = static_cast<uint16_t>(first_critical_code + (code <= last_critical ? code : last_critical));
    }
    return false;
}

}  // namespace dos

namespace raw {

const bool crlf = true;

namespace {

constexpr uint16_t file_not_found = 2;
constexpr uint16_t disk_full = 39;
constexpr int max_transfer = 0xFFF0;

int open_existing(const char* name, uint16_t access)
{
    dos::DosPath path(name);
    dos::Regs r{static_cast<uint16_t>(0x3D00 | access), 0, 0, path.offset(), 0, 0};
    return dos::call(r) ? r.ax : -1;
}

// 3Ch truncates a file that exists; 5Bh fails instead.
int create(const char* name, bool only_new)
{
    dos::DosPath path(name);
    dos::Regs r{static_cast<uint16_t>(only_new ? 0x5B00 : 0x3C00), 0, 0, path.offset(), 0, 0};
    return dos::call(r) ? r.ax : -1;
}

}  // namespace

int open(const char* name, Open how)
{
    if (how == Open::read)
        return open_existing(name, 0);
    if (how == Open::write || how == Open::create_new)
        return create(name, how == Open::create_new);
    int h = open_existing(name, 1);
    if (h < 0 && dos::last_error == file_not_found)
        h = create(name, false);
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
    if (!dos::call(r))
        return -1;
    // A full disk takes what fits and reports no error.
    if (r.ax < n)
        dos::last_error = disk_full;
    return r.ax;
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
    case 20: return "Unknown unit";
    case 21: return "Drive not ready";
    case 22: return "Unknown command";
    case 23: return "Data error (CRC)";
    case 24: return "Bad request structure length";
    case 25: return "Seek error";
    case 26: return "Unknown media type";
    case 27: return "Sector not found";
    case 28: return "Printer out of paper";
    case 29: return "Write fault";
    case 30: return "Read fault";
    case 31: return "General failure";
    case 32: return "Sharing violation";
    case 39: return "Disk full";
    case 80: return "File exists";
    case 82: return "Cannot make directory entry";
    default: return "Unknown error";
    }
}

}  // namespace raw

}  // namespace sys
