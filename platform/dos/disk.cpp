// The absolute disk services on DOS: the log-in of a drive and the absolute
// disk read and write (INT 25h/26h) in both forms.
#include "platform/disk.h"

#include "platform/dos/dos.h"

namespace sys {

namespace {

constexpr uint16_t first_version_with_fail = 0x030A;   // 3.10, major in the high byte

uint16_t data_segment()
{
    uint16_t ds;
    __asm__("mov %%ds, %0" : "=r"(ds));
    return ds;
}

// The packet as DOS reads it: the buffer as offset, then segment.
struct WirePacket {
    uint32_t sector;
    uint16_t count;
    uint16_t offset;
    uint16_t segment;
} __attribute__((packed));

// INT 25h and 26h keep only the segment registers, and return with the
// caller's flags word still on the stack.
template <uint8_t Vector>
bool absolute(uint8_t drive, const DiskPacket& packet, bool old_form, uint16_t& status)
{
    WirePacket wire{packet.sector, packet.count, dos::offset(packet.buffer), data_segment()};
    uint32_t ax = drive;
    uint32_t bx = old_form ? dos::offset(packet.buffer) : dos::offset(&wire);
    uint32_t cx = old_form ? packet.count : 0xFFFF;
    uint32_t dx = old_form ? (packet.sector & 0xFFFF) : 0;
    bool failed;
    __asm__ volatile(
        "push %%ebp\n\t"
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "int %[vector]\n\t"
        "popw %%si\n\t"      // the flags word DOS left
        "popw %%es\n\t"
        "popw %%ds\n\t"
        "pop %%ebp"
        : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "=@ccc"(failed)
        : [vector] "i"(Vector), "m"(wire)
        : "esi", "edi", "memory");
    status = static_cast<uint16_t>(ax);
    return !failed;
}

}  // namespace

// The free-space query is in every DOS from 2.0 on, takes the drive alone
// and answers in registers only, and DOS must read the drive's boot sector
// and set up its parameter block to give it. A drive that is not ready meets
// the startup's critical-error handler, whose "fail" DOS understands from
// 3.10 on; an older DOS is not asked, so that it cannot meet the error here.
void log_in_drive(uint8_t drive)
{
    if (dos::version() < first_version_with_fail)
        return;
    dos::int21(0x3600, static_cast<uint16_t>(drive + 1));
}

bool absread(uint8_t drive, const DiskPacket& packet, bool old_form, uint16_t& status)
{
    return absolute<0x25>(drive, packet, old_form, status);
}

bool abswrite(uint8_t drive, const DiskPacket& packet, bool old_form, uint16_t& status)
{
    return absolute<0x26>(drive, packet, old_form, status);
}

}  // namespace sys
