// The messages of zux on the standard error stream, and the memory-failure
// report of the support library: the one way an allocation failure inside the
// library ends the program.
#pragma once

#include <stdint.h>

// One BEL, the failing operation's name, "Insufficient memory", exit status 1.
[[noreturn]] void malloc_error(const char* function_name);
// BEL (code 7) `number_times` times on the standard error stream.
void zorq_beep(int16_t number_times);
// "Zux: " and then `fmt`, formatted as printf does, on the standard error stream.
void zux_warn(const char* fmt, ...);
