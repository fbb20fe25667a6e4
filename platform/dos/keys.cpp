// Keys through DOS, so that redirected input drives the program: INT 21h 07h
// at the console (no echo, no Ctrl-C check, so that the program sees code 3),
// and a plain read of handle 0 otherwise, whose end is the end of the input.
#include "platform/dos/dos.h"

namespace sys {

namespace {

constexpr uint16_t device = 0x80;
constexpr uint16_t console_input = 0x01;

bool stdin_is_console()
{
    dos::Regs r{0x4400, 0, 0, 0, 0, 0};
    if (!dos::int21(r))
        return true;
    return (r.dx & (device | console_input)) == (device | console_input);
}

}  // namespace

int getch()
{
    fflush(out);
    if (stdin_is_console()) {
        dos::Regs r{0x0700, 0, 0, 0, 0, 0};
        dos::int21(r);
        return r.ax & 0xFF;
    }
    unsigned char c;
    dos::Regs r{0x3F00, 0, 1, dos::offset(&c), 0, 0};
    if (!dos::int21(r) || r.ax == 0)
        return -1;
    return c;
}

}  // namespace sys
