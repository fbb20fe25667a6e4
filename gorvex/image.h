// The sector image gorvex carries: the 512-byte boot sector built from
// gorvex/boot/, linked in as data, and the offsets gorvex patches. Each
// offset names the equ of gorvex/boot/sector.asm it copies; the boot tests
// check that they agree.
#pragma once

#include <stdint.h>

namespace image {

constexpr int size = 512;                       // SECTOR_SIZE
constexpr int oem_name = 0x03;                  // AT_OEM: the drive's OEM name, then its parameters
constexpr int params_short_end = 0x1E;          // AT_PARAMS_SHORT: up to the low half of the hidden sectors
constexpr int params_long_end = 0x3E;           // AT_PROGRAM: with the extended fields
constexpr int bytes_per_sector = 0x0B;          // BPS
constexpr int sectors_per_cluster = 0x0D;       // SPC
constexpr int reserved_sectors = 0x0E;          // RESERVED
constexpr int fat_count = 0x10;                 // NFATS
constexpr int root_entries = 0x11;              // ROOT_ENTRIES
constexpr int media = 0x15;                     // MEDIA
constexpr int sectors_per_fat = 0x16;           // SPF
constexpr int total_sectors16 = 0x13;           // AT_TOTAL16
constexpr int total_sectors32 = 0x20;           // AT_TOTAL32
constexpr int ext_signature = 0x26;             // AT_EXT_SIG
constexpr uint8_t ext_signature_value = 0x29;   // EXT_SIG_MARK
constexpr int fs_type_digit = 0x3A;             // AT_FS_DIGIT: the '2' of "FAT12   "
constexpr int loader_slot = 0x1E8;              // AT_SLOT_LOADER: "XBOOT   SYS"
constexpr int kernel_slot = 0x1F3;              // AT_SLOT_KERNEL
constexpr int name_size = 11;                   // DIR_NAME_LEN

}  // namespace image

// Writable: gorvex patches it in place before writing it out.
extern "C" uint8_t gorvex_sector[image::size];
