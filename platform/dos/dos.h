// Internal to the DOS backend: the calls into DOS and what the startup records.
#pragma once

#include "platform/sys.h"

namespace sys::dos {

// Registers in and out of a DOS call. Pointers go in as offsets into DS,
// which always holds the data segment (DS = ES = SS).
struct Regs {
    uint16_t ax, bx, cx, dx, si, di;
};

// INT 21h; true when the carry flag came back clear.
inline bool int21(Regs& r)
{
    uint8_t carry;
    __asm__ volatile("int $0x21\n\tsetc %[carry]"
                     : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di),
                       [carry] "=m"(carry)
                     :
                     : "memory", "cc");
    return !carry;
}

inline uint16_t offset(const void* p)
{
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

// A byte at seg:off, read through FS so that DS and ES stay put.
inline uint8_t peek(uint16_t seg, uint16_t off)
{
    uint8_t v;
    __asm__ volatile("mov %w1, %%fs\n\tmovb %%fs:(%w2), %0" : "=q"(v) : "r"(seg), "b"(off));
    return v;
}

inline uint16_t peek_word(uint16_t seg, uint16_t off)
{
    return static_cast<uint16_t>(peek(seg, off) | peek(seg, static_cast<uint16_t>(off + 1)) << 8);
}

// A path as DOS gets it. FreeDOS (kernels 2040 and 2042) reads the byte before
// a path that begins with a "." component and takes that "." for ".." when
// the byte is a dot as well: "./X" after a dot in memory makes X in the parent.
// Such a path is handed over from a copy with a NUL before it.
struct DosPath {
    char copy[1 + 128];
    const char* at;

    explicit DosPath(const char* path) : at(path)
    {
        if (path[0] == '.' && strlen(path) < sizeof copy - 1) {
            copy[0] = 0;
            strcpy(copy + 1, path);
            at = copy + 1;
        }
    }
    uint16_t offset() const { return dos::offset(at); }
};

// The DOS version: major number in the high byte, minor in the low one.
uint16_t version();

// Set by the startup.
extern uint16_t psp;         // segment of the program segment prefix
extern uint16_t entry_ax;    // AX at entry: AL and AH tell whether the first two
                             // command-line arguments named a valid drive
extern uintptr_t heap_end;   // the heap may grow up to here (the stack lies above)

// The DOS error code of the last failed call, for raw::last_error_text.
extern uint16_t last_error;
// DI of the last call of the critical-error handler: its low byte is the
// kind of error (0 write-protected, 2 drive not ready, ...).
extern uint16_t critical_error;

// Records the code of a failed call as the last error; a "fail" answered by
// the critical-error handler is recorded as the error that DOS met.
void record_error(uint16_t code);
// Calls int21 and records the error code when it fails.
bool call(Regs& r);

}  // namespace sys::dos
