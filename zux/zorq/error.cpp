// The messages on the standard error stream and the memory-failure report.
#include "zux/zorq/error.h"

#include "platform/sys.h"

void zux_warn(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    sys::fputs("Zux: ", sys::err);
    sys::vfprintf(sys::err, fmt, ap);
    va_end(ap);
}

void zorq_beep(int16_t number_times)
{
    for (int16_t i = 0; i < number_times; ++i)
        sys::fputc(7, sys::err);
}

void malloc_error(const char* function_name)
{
    zorq_beep(1);
    zux_warn("error in '%s', no space left for allocation\n", function_name);
    zux_warn("Insufficient memory\n");
    sys::exit(1);
}
