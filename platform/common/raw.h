// What each backend provides below the shared stdio: unbuffered handles.
#pragma once

#include "platform/sys.h"

namespace sys::raw {

enum class Open { read, write, append };

// Handles 0, 1 and 2 are the standard input, output and error streams.
int open(const char* name, Open how);        // handle, or -1
int read(int h, void* buf, int n);           // bytes read, 0 at the end, -1 on error
int write(int h, const void* buf, int n);    // bytes written, -1 on error
int close(int h);                            // 0 or -1

// Whether text files end their lines with CR LF on this platform.
extern const bool crlf;

// The text for the last failed call, for perror.
const char* last_error_text();

}  // namespace sys::raw

namespace sys {

// Flushes every open output stream (the backends call it before exiting).
void flush_all();
// Forgets what the standard streams have buffered or seen (for the fake backend).
void reset_std_streams();

}  // namespace sys
