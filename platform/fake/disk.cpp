// The absolute disk services in the fake platform: drives with one sector 0
// each, and logs of the transfers and the log-ins.
#include "platform/disk.h"

#include <string.h>

#include <map>

#include "platform/fake/disk.h"

namespace fake::absdisk {

namespace {

std::map<uint8_t, std::vector<uint8_t>> drives;
std::vector<DiskCall> calls;
std::vector<LogIn> logins;
uint16_t write_failure;

}  // namespace

void reset_disks()
{
    drives.clear();
    calls.clear();
    logins.clear();
    write_failure = 0;
}

void set_sector0(uint8_t drive, const std::vector<uint8_t>& sector)
{
    drives[drive] = sector;
}

const std::vector<DiskCall>& disk_calls()
{
    return calls;
}

const std::vector<LogIn>& log_ins()
{
    return logins;
}

void fail_writes(uint16_t status)
{
    write_failure = status;
}

}  // namespace fake::absdisk

namespace sys {

using namespace fake::absdisk;

namespace {
// Only sector 0 exists; anything else fails as a sector not found.
bool transfer(bool write, uint8_t drive, const DiskPacket& p, bool old_form, uint16_t& status)
{
    calls.push_back(DiskCall{write, drive, old_form, p.sector, p.count, p.buffer});
    auto it = drives.find(drive);
    if (it == drives.end() || p.sector != 0 || p.count != 1) {
        status = 0x0408;
        return false;
    }
    if (write && write_failure) {
        status = write_failure;
        return false;
    }
    auto* bytes = static_cast<uint8_t*>(p.buffer);
    if (write)
        it->second.assign(bytes, bytes + 512);
    else
        ::memcpy(bytes, it->second.data(), 512);
    return true;
}

}  // namespace

void log_in_drive(uint8_t drive)
{
    logins.push_back(LogIn{drive, calls.size()});
}

bool absread(uint8_t drive, const DiskPacket& packet, bool old_form, uint16_t& status)
{
    return transfer(false, drive, packet, old_form, status);
}

bool abswrite(uint8_t drive, const DiskPacket& packet, bool old_form, uint16_t& status)
{
    return transfer(true, drive, packet, old_form, status);
}

}  // namespace sys
