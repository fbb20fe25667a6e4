// Internal to the DOS backend: the calls into DOS and what the startup records.
#pragma once

#include "platform/sys.h"

namespace sys::dos {

// INT 21h with the registers that the service reads: AX, DX, BX, CX, and
// `si_di` in both SI and DI (no service reads both). Pointers go in as
// offsets into DS, which always holds the data segment (DS = ES = SS). The
// carry is cleared first, so that a service that never fails leaves it clear.
// Returns AX; when the carry came back set, ~AX (negative: -1 - the code).
int32_t int21(uint16_t ax, uint16_t dx = 0, uint16_t bx = 0, uint16_t cx = 0, uint16_t si_di = 0);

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

// A word at seg:off, `off` below FFFFh (a word there would cross the end of
// the segment).
inline uint16_t peek_word(uint16_t seg, uint16_t off)
{
    uint16_t v;
    __asm__ volatile("mov %w1, %%fs\n\tmovw %%fs:(%w2), %w0" : "=r"(v) : "r"(seg), "b"(off));
    return v;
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
// int21 for a service that reports failure: AX, or -1 with the error code
// recorded.
int32_t call(uint16_t ax, uint16_t dx = 0, uint16_t bx = 0, uint16_t cx = 0, uint16_t si_di = 0);
// call with DS:DX the path (as a DosPath hands it over) and CX.
int32_t path_call(uint16_t ax, const char* path, uint16_t cx = 0);

}  // namespace sys::dos
