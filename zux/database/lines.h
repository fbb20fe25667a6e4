// The line reader that every data file of zux shares, and the size of the
// path buffers its lines are read into.
#pragma once

#include "platform/sys.h"

constexpr int DD_MAXDIR = sys::path_size;   // size of every path buffer, NUL included
// The longest line that getline gives back whole, with DD_MAXDIR as its limit:
// one of DD_MAXDIR - 1 characters or more is reported and split.
constexpr int line_max = DD_MAXDIR - 2;

// Whether the `n` bytes at `s` read back as the one line they are: at most
// line_max of them, none that ends or cuts a line (LF, CR, and Ctrl-Z, which
// ends a DOS text file), and no backslash, which every reader takes for a
// separator (a stored path has none; a host's name may). Every writer of a
// data file asks this.
bool storable_line(const char* s, int n);
// Whether `path` can be stored as a line of the data file `file`; false,
// said, when it cannot, and nothing is to be written then.
bool storable_path(const char* path, const char* file);

// One line of at most lim - 1 characters into `s`, its line feed consumed and
// every carriage return dropped; a longer line is reported and the rest is
// left for the next call. The number of characters stored.
int getline(char* s, int lim, sys::File* infile);
// The same, with the length of `s` as a string in `text_len`: shorter than
// the count when the line holds a NUL byte.
int getline(char* s, int lim, sys::File* infile, int* text_len);
// Reads a stream's lines as getline does, in place in the stream's buffer
// where a line lies there whole with no carriage return but one right
// before its line feed. It takes what the buffer holds as one block, and
// knows where in it the next CR and the next NUL are, so that most lines
// are looked at once, for their line feed. Starts as {f}.
struct LineReader {
    sys::File* f;
    char* start = nullptr;     // the block, of which [start, at) is read
    char* at = nullptr;
    char* end = nullptr;
    char* next_cr = nullptr;   // in [at, end], or end
    char* next_nul = nullptr;
};
// The next line, its length in `len` and that of its text in `text_len`:
// in the buffer, ended there by a NUL, or copied into `s` by getline.
char* readline(LineReader* r, char* s, int lim, int* len, int* text_len);
// feof of the stream once the lines read are taken from it.
bool reader_at_end(LineReader* r);
