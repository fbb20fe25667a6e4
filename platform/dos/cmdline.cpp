// The command line's default FCBs, in the PSP, the DOS version and print
// string.
#include "platform/dos/dos.h"

namespace sys {

namespace {

constexpr uint16_t psp_fcb1 = 0x5C;
constexpr uint16_t psp_fcb2 = 0x6C;

CommandFcb fcbs[2];

const CommandFcb* copy_fcb(CommandFcb& fcb, uint16_t at)
{
    auto* bytes = reinterpret_cast<uint8_t*>(&fcb);
    for (uint16_t i = 0; i < sizeof fcb; ++i)
        bytes[i] = dos::peek(dos::psp, static_cast<uint16_t>(at + i));
    return &fcb;
}

}  // namespace

uint16_t dos::version()
{
    uint16_t ax = static_cast<uint16_t>(dos::int21(0x3000));
    return static_cast<uint16_t>(ax << 8 | ax >> 8);
}

void print_dollar(const char* s)
{
    dos::int21(0x0900, dos::offset(s));
}

int dos_major_version()
{
    return dos::version() >> 8;
}

const CommandFcb* fcb1()
{
    return copy_fcb(fcbs[0], psp_fcb1);
}

const CommandFcb* fcb2()
{
    return copy_fcb(fcbs[1], psp_fcb2);
}

uint8_t drive_invalid()
{
    return static_cast<uint8_t>(dos::entry_ax & 0xFF);
}

}  // namespace sys
