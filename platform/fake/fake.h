// Test control of the in-memory platform: drives with directory trees and
// files, the environment, the standard streams, allocation failures, the
// console's keys and screen. Host only.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace fake {

// Back to one empty drive C:, current, at its root; no environment, empty
// streams, no keys, a blank screen, no failures armed.
void reset();

// ---------------------------------------------------------- file system
// Paths are DOS paths: an optional drive prefix, '\' or '/' as separator,
// relative to the drive's current directory unless rooted. Names are stored
// in upper case, as DOS stores them, and compared without regard to case.
// Directories list their entries in the order they were made.

void add_drive(char letter);                 // an empty drive
// From now on sys::names_ignore_case() answers as on Unix: names that differ
// in case are two names (the drives themselves still fold).
void unix_names(bool on);
void readonly_drive(char letter);            // nothing on it can be written
bool make_dirs(const char* path);            // with every missing parent
bool put_file(const char* path, const std::string& content);
bool exists(const char* path);
bool is_dir(const char* path);
// The content of a file; `found` tells whether it exists.
std::string file(const char* path, bool* found = nullptr);
void set_attrib(const char* path, uint8_t attrib);
void set_mtime(const char* path, int32_t mtime);
// The status query of this entry fails from now on.
void fail_stat(const char* path);
// Changing into this directory fails from now on, for want of permission:
// it is there all the same.
void fail_chdir(const char* path);
// Another file system is mounted on this directory from now on.
void mount(const char* path);
// Another run holds this file from now on: a work file it is writing.
void hold(const char* path);
// The current directory of the current drive, as DOS reports it: "C:\A\B".
std::string cwd();
int disk();                                  // 0 for A:
// Every path below `root` ("C:\"), one a line, depth first, in listing order,
// directories with a trailing '\'.
std::string tree(const char* root);

// ---------------------------------------------------------- file faults
// Armed until the next reset.
enum class Fault {
    read,             // a read of a file fails (a read fault)
    write,            // a write to a file fails outright (a write fault)
    close,            // the close of a file written fails (its bytes are stored)
    replace_delete,   // sys::replace cannot delete the old file: nothing changes
    replace_rename,   // sys::replace deletes the old file, then cannot rename
};
// The call of that kind after `n` more successful ones fails; -1 disarms.
void fail_after(Fault what, long n);
// Writes to files may store `bytes` more bytes in all; past that a write
// stores what fits and returns that short count, as DOS does on a full
// disk. -1: no limit.
void disk_room(long bytes);

// -------------------------------------------------------------- process
// From now on the program's end (sys::exit) flushes the streams and calls
// `fn` with the status instead of ending the process: a fuzz target jumps
// out of the run that way. `fn` must not return. Null: the process ends
// again. Kept by reset().
void set_exit(void (*fn)(int status));

// ------------------------------------------- the command line's FCBs
// Back to DOS 5 and two blank FCBs with no drive (not done by reset()).
void reset_command_line();
// What sys::dos_major_version reports.
void set_version(int major);
// FCB `n` (0 or 1): drive 0 for none, 1 for A:; a name of up to 11 characters
// in directory form, blank padded here.
void set_fcb(int n, uint8_t drive, const char* name);

// ---------------------------------------------------------- environment
void set_env(const char* name, const char* value);   // null value unsets
// What sys::home_dir gives from now on: null, as on DOS, until this is set.
void set_home_dir(const char* dir);

// The directory that a run handed over to its caller (the file of
// ZUX_CDFILE on the host) since the last clear_output; empty when none.
std::string handed_over();

// ------------------------------------------------------ standard streams
void set_stdin(const std::string& text);
std::string out();                           // what was written to stdout
std::string err();                           // ... and to stderr
void clear_output();                         // ... and the handed-over directory

// ------------------------------------------------------ heap, far memory
// The allocation after `n` more successful ones fails, of the heap or of
// far memory (which is the heap here); -1 disarms.
void fail_alloc_after(long n);

// -------------------------------------------------------------- console
// The console behaves as DOS's: window() puts the cursor at the window's top
// left, cprintf wraps at its right edge and scrolls it at its bottom.
// Keys that getch returns in turn; when they run out getch returns -1.
void set_keys(const std::vector<int>& keys);
// From now on the console is a terminal (sys::terminal_console()) of `w`
// columns and `h` rows, blank, up to 255 by 255; 0 by 0 is no terminal.
void set_terminal(int w, int h);
// A key for set_keys: the terminal takes the new size when getch comes to
// it, which then gives 0 and sys::scan_resized.
int resize_to(int w, int h);
// Names and the console's text are UTF-8 from now on (sys::utf8()).
void set_utf8(bool on);
int screen_width();
int screen_height();
// The screen, 80x25 unless set_terminal made it another size, 1-based
// absolute coordinates.
char screen_char(int x, int y);
uint8_t screen_attr(int x, int y);
std::string screen_row(int y);               // the row's characters
void fill_screen(char c, uint8_t attr);
void set_cursor(int x, int y);               // absolute, whatever the window
int cursor_x();
int cursor_y();
// How many times getch has been called since the reset.
int keys_read();
// Row y of the screen, and the cursor, as they stood when getch was called
// for the n-th time (from 0): what the user saw before pressing that key.
// Empty, or 0, when getch was not called that often.
std::string seen_row(int n, int y);
int seen_cursor_x(int n);
int seen_cursor_y(int n);

}  // namespace fake
