// The printf engine shared by the string, stream and console writers.
#pragma once

#include "platform/sys.h"

namespace sys {

// Receives the formatted text a run at a time.
using Sink = void (*)(const char* s, int n, void* ctx);

// Formats into `sink`; returns the number of characters produced.
int format(Sink sink, void* ctx, const char* fmt, va_list ap);

}  // namespace sys
