// gorvex's services in the fake platform: the command line's FCBs and the
// DOS version.
#include "platform/fake/gorvex.h"

#include <string.h>

namespace fake::gorvex {

namespace {

int version = 5;
sys::CommandFcb fcbs[2];

}  // namespace

void reset()
{
    version = 5;
    set_fcb(0, 0, "");
    set_fcb(1, 0, "");
    reset_disks();
}

void set_version(int major)
{
    version = major;
}

void set_fcb(int n, uint8_t drive, const char* name)
{
    fcbs[n].drive = drive;
    memset(fcbs[n].name, ' ', sizeof fcbs[n].name);
    memcpy(fcbs[n].name, name, strnlen(name, sizeof fcbs[n].name));
}

}  // namespace fake::gorvex

namespace sys {

using namespace fake::gorvex;

void print_dollar(const char* s)
{
    fwrite(s, static_cast<int>(::strcspn(s, "$")), out);
}

int dos_major_version()
{
    return version;
}

const CommandFcb* fcb1()
{
    return &fcbs[0];
}

const CommandFcb* fcb2()
{
    return &fcbs[1];
}

// The drives the tests name exist.
uint8_t drive_invalid()
{
    return 0;
}

}  // namespace sys
