// The tree data files: the line reader shared by every data file of zux,
// reading a tree-format file into a list, the stored path form of the
// current directory, appending it to a file, and removing a directory with
// its subtree from a list or a file.
#pragma once

#include "platform/sys.h"
#include "zux/zorq/nameset.h"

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
// Every non-empty line of `filename`, normalised, appended to `bd`; nothing
// when the file does not open.
void read_treefile(const char* filename, nameset bd);
// Drops one trailing '/' of a line of `len` characters longer than
// `minlength`, unless it follows a ':'.
void cleanPath(char* path, int len, int minlength);
// Cuts the drive prefix off a full path unless `use_HOME` is on.
void rmDriveLetter(char* path, int* use_HOME);
// The current directory in stored form; empty when the platform cannot
// report it.
void getCurPath(char* buffer, int size, int* use_HOME);
// Appends the current directory (and, with `parents`, its ancestors below
// the root, nearest first) to `filename`.
void addCurPathToFile(const char* filename, int* use_HOME, int parents);
// Overwrites `filename` with the elements of `n`, one a line.
void writeList(const char* filename, nameset n);
// Removes from `n` the directory `string` and every path below it, case
// ignored.
void rmDirFromList(const char* string, nameset n);
// Rewrites the tree file `filename` without `dir` and its subtree.
void cleanTreeFile(const char* filename, const char* dir);

// How the lines of a tree file name directories: as full paths, or relative
// to the directory the file lists (the flag of the scan and the search).
constexpr int fullPaths = 0;
constexpr int relativePaths = 1;
