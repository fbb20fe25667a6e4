// Test control of the absolute disk services in the fake platform: one
// sector 0 per drive, failing writes, and logs of the disk calls and the
// log-ins. Host only.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "platform/sys.h"

namespace fake::absdisk {

struct DiskCall {
    bool write;
    uint8_t drive;
    bool old_form;
    uint32_t sector;
    uint16_t count;
    const void* buffer;
};

// A log-in of a drive, and how many transfers the log held at that moment.
struct LogIn {
    uint8_t drive;
    size_t transfers_before;
};

// No drives, empty logs, writes that work (not done by fake::reset()).
void reset_disks();
// The 512-byte sector 0 of a drive (0 for A:); other sectors do not exist.
void set_sector0(uint8_t drive, const std::vector<uint8_t>& sector);
const std::vector<DiskCall>& disk_calls();
const std::vector<LogIn>& log_ins();
// Every write fails from now on with this result word.
void fail_writes(uint16_t status);

}  // namespace fake::absdisk
