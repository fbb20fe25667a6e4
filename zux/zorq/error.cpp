// The memory-failure report.
#include "zux/zorq/error.h"

#include "platform/sys.h"

void zorq_beep(int16_t number_times)
{
    for (int16_t i = 0; i < number_times; ++i)
        sys::fputc(7, sys::err);
}

void malloc_error(const char* function_name)
{
    zorq_beep(1);
    sys::fprintf(sys::err, "Zux: error in '%s', no space left for allocation\n", function_name);
    sys::fprintf(sys::err, "Zux: Insufficient memory\n");
    sys::exit(1);
}
