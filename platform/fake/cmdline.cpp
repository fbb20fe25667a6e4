// The command line's FCBs, the DOS version and print string in the fake
// platform.
#include <string.h>

#include "platform/fake/fake.h"
#include "platform/sys.h"

namespace fake {

namespace {

int version = 5;
sys::CommandFcb fcbs[2];

}  // namespace

void reset_command_line()
{
    version = 5;
    set_fcb(0, 0, "");
    set_fcb(1, 0, "");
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

}  // namespace fake

namespace sys {

using fake::fcbs;
using fake::version;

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
