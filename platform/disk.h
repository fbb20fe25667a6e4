// The absolute disk services: gorvex's alone, so that zux cannot reach them.
// Backends: */disk.cpp.
#pragma once

#include <stdint.h>

namespace sys {

// Makes DOS set up what it knows of `drive` (0 for A:), as a file access
// would: some kernels refuse the absolute disk services on a drive they
// have not used since boot. A drive that is not ready is not put to the
// user as a question; the absolute read after this call reports it.
void log_in_drive(uint8_t drive);

// What an absolute disk read or write transfers.
struct DiskPacket {
    uint32_t sector;                // first logical sector
    uint16_t count;                 // number of sectors
    void* buffer;
};

// Absolute disk read and write (INT 25h/26h) on `drive` (0 for A:). The old
// register form, for DOS before 4, takes the low 16 bits of the sector number;
// otherwise DOS gets the packet. True on success; on failure `status` is the
// result word: the DOS error code in its low byte (0: write-protected), and
// the BIOS status in the high byte (3: write-protected) from MS-DOS, or the
// rest of the driver's status word from FreeDOS.
bool absread(uint8_t drive, const DiskPacket& packet, bool old_form, uint16_t& status);
bool abswrite(uint8_t drive, const DiskPacket& packet, bool old_form, uint16_t& status);

}  // namespace sys
