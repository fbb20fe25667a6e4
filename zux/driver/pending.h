// The callees of the driver whose modules have not landed in the tree yet:
// their headers when present, else the declarations the driver calls them
// by. Each fallback goes when its header lands.
#pragma once

#include <stdint.h>

#include "zux/zorq/zuxstack.h"

#if __has_include("zux/stack/stack.h")
#include "zux/stack/stack.h"
#else
int stack_add(ZuxStack ws, const char* dir);
int stack_read(ZuxStack ws, const char* stackfilename);
int stack_write(ZuxStack ws, const char* stackfilename);
text stack_push(ZuxStack ws, int16_t push_ntimes);
text stack_pop(ZuxStack ws, int16_t pop_ntimes);
int stack_print(ZuxStack ws, int use_numbers, int use_stdout);
#endif
