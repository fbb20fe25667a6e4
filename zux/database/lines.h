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
// before its line feed, and no NUL. It takes what the buffer holds as one
// block, and knows where in it the next CR and the next NUL are, so that
// most lines are looked at once, for their line feed. Starts as {f}.
struct LineReader {
    sys::File* f;
    char* start = nullptr;     // the block, of which [start, at) is read
    char* at = nullptr;
    char* end = nullptr;
    char* next_cr = nullptr;   // in [at, end], or end (on the hosts)
    char* next_nul = nullptr;
    bool plain = false;        // the block holds no CR and no NUL
};
// Every line that readline does not take in place; in the 16-bit program
// every line, as readline_loose gives it.
char* readline_rest(LineReader* r, char* s, int lim, int* len, int* text_len);
bool reader_at_end_rest(LineReader* r);
// Drops the CRs that a line of readline_loose still holds: whether it held
// any. `len` and `text_len` as readline gives them.
bool settle_line(char* line, int* len, int* text_len);

// The next line, its length in `len` and that of its text in `text_len`:
// in the buffer, ended there by a NUL, or copied into `s` by getline.
inline char* readline(LineReader* r, char* s, int lim, int* len, int* text_len)
{
    // The lines taken in line pay on the hosts' files of millions of lines;
    // the 16-bit program keeps its size.
    if (!sys::large_data) {
        char* line = readline_rest(r, s, lim, len, text_len);
        settle_line(line, len, text_len);
        return line;
    }
    char* p = r->at;
    size_t n = size_t(r->end - p);
    // A line of lim - 1 characters or more is getline's to report.
    if (n > size_t(lim))
        n = size_t(lim);
    char* lf = n ? static_cast<char*>(sys::memchr(p, '\n', n)) : nullptr;
    if (lf && r->plain && lf - p < lim - 1) {
        *len = *text_len = int(lf - p);
        *lf = 0;
        r->at = lf + 1;
        return p;
    }
    if (lf && r->next_nul > lf && r->next_cr >= lf - 1 && lf - p < lim) {
        char* stop = lf;
        if (r->next_cr < lf)
            --stop;
        if (stop - p < lim - 1) {
            *len = *text_len = int(stop - p);
            *stop = 0;
            r->at = lf + 1;
            if (r->next_cr < r->at)
                r->next_cr = static_cast<char*>(sys::memchr(r->at, '\r', size_t(r->end - r->at)) ?: r->end);
            return p;
        }
    }
    return readline_rest(r, s, lim, len, text_len);
}

// As readline, but where the 16-bit program takes a line in place it leaves
// the CRs inside it (never the one right before its line feed) where they
// stand, so that its bytes are looked at once, for the line feed: a reader
// that rules most lines out on a few of their bytes, none of them a CR, calls
// settle_line for the others. On the hosts, readline.
inline char* readline_loose(LineReader* r, char* s, int lim, int* len, int* text_len)
{
    if (sys::large_data)
        return readline(r, s, lim, len, text_len);
    // A line that ends in CR LF and holds no NUL, taken here. readline_rest
    // takes the block's first line, so that the byte before any other is the
    // line feed before it or the NUL put over that one, never a CR.
    char* p = r->at;
    char* lf = p != r->end ? static_cast<char*>(sys::memchr(p, '\n', size_t(r->end - p))) : nullptr;
    if (lf && lf[-1] == '\r' && lf < r->next_nul && lf - p < lim) {
        lf[-1] = 0;
        *len = *text_len = int(lf - 1 - p);
        r->at = lf + 1;
        return p;
    }
    return readline_rest(r, s, lim, len, text_len);
}

// feof of the stream once the lines read are taken from it.
inline bool reader_at_end(LineReader* r)
{
    return r->at == r->end && reader_at_end_rest(r);
}
