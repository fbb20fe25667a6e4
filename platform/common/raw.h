// What each backend provides below the shared stdio: unbuffered handles.
#pragma once

#include "platform/sys.h"

namespace sys::raw {

// create_new makes a new file and fails when the name exists (whatever it
// names), so that nothing already there is ever emptied.
enum class Open { read, write, append, create_new };

// Handles 0, 1 and 2 are the standard input, output and error streams.
int open(const char* name, Open how);        // handle, or -1
// While fopen_work opens its work file (create_new), the file the work file
// takes the place of, for what it takes over from it; else null.
extern const char* work_target;
int read(int h, void* buf, int n);           // bytes read, 0 at the end, -1 on error
// Bytes written, fewer when the disk is full (the text for the last failed
// call then says so), -1 on error.
int write(int h, const void* buf, int n);
int close(int h);                            // 0 or -1

// Whether text files end their lines with CR LF on this platform.
extern const bool crlf;

// The text for the last failed call, for perror.
const char* last_error_text();

}  // namespace sys::raw

namespace sys {

// Whether the standard output goes out at every line end (as it does at
// first), or when its buffer is full, for a backend whose output is no
// terminal's.
void output_by_lines(bool lines);
// Flushes every open output stream (the backends call it before exiting).
void flush_all();
// Forgets what the standard streams have buffered or seen (for the fake backend).
void reset_std_streams();

}  // namespace sys
