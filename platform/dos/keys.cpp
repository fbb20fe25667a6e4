// Keys through DOS, so that redirected input drives the program: INT 21h 07h
// at the console (no echo, no Ctrl-C check, so that the program sees code 3),
// and a plain read of handle 0 otherwise, whose end is the end of the input.
#include "platform/dos/dos.h"

namespace sys {

namespace {

constexpr uint16_t device = 0x80;
constexpr uint16_t console_input = 0x01;

// The device word of handle 0 (IOCTL 4400h) comes back in DX.
bool stdin_is_console()
{
    uint16_t ax = 0x4400, dx;
    bool carry;
    __asm__ volatile("int $0x21" : "+a"(ax), "=d"(dx), "=@ccc"(carry) : "b"(0) : "memory");
    return carry || (dx & (device | console_input)) == (device | console_input);
}

}  // namespace

int getch()
{
    fflush(out);
    if (stdin_is_console()) {
        return dos::int21(0x0700) & 0xFF;
    }
    unsigned char c;
    return dos::int21(0x3F00, dos::offset(&c), 0, 1) > 0 ? c : -1;
}

}  // namespace sys
