// The sector image gorvex carries: the 512-byte boot sector built from
// gorvex/boot/, linked in as data, and the offsets gorvex patches.
#pragma once

#include <stdint.h>

namespace image {

constexpr int size = 512;
constexpr int params_start = 0x0B;          // disk-parameter block
constexpr int params_short_end = 0x1E;      // up to the low half of the hidden sectors
constexpr int params_long_end = 0x3E;       // with the extended fields
constexpr int bytes_per_sector = 0x0B;
constexpr int total_sectors16 = 0x13;
constexpr int total_sectors32 = 0x20;
constexpr int ext_signature = 0x26;
constexpr uint8_t ext_signature_value = 0x29;
constexpr int fs_type_digit = 0x3A;         // the '2' of "FAT12   "
constexpr int loader_slot = 0x1E8;          // "XBOOT   SYS"
constexpr int kernel_slot = 0x1F3;
constexpr int name_size = 11;

}  // namespace image

// Writable: gorvex patches it in place before writing it out.
extern "C" uint8_t gorvex_sector[image::size];
