// The system interface of zux and gorvex: the small C library and console
// library that the programs reach DOS through. One interface, three backends
// chosen at link time: platform/dos (the real target), platform/posix (the
// host programs) and platform/fake (in memory, for unit tests). Code outside
// platform/ includes this header and no system header.
#pragma once

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

namespace sys {

// ---------------------------------------------------------------- process

[[noreturn]] void exit(int status);      // flushes the standard streams first
const char* getenv(const char* name);    // null when not set
// The user's home directory as the system records it, for a run whose
// environment names none. DOS records no users: null, and a run keeps its
// data files in the root of each drive. On the hosts the password
// database's entry, or "" when it has none: no directory to use.
#ifdef SYS_DOS   // defined by the DOS build
constexpr const char* home_dir() { return nullptr; }
#else
const char* home_dir();
#endif
// Where a program keeps the data files that belong in the user's home
// directory `home` (the files named by the `count` suffixes of `names`,
// each "/name"). On DOS in the home directory itself. On the hosts in the
// data directory of the XDG base directories, $XDG_DATA_HOME/zux, or
// ~/.local/share/zux; it is made (mode 0700) when a file is first written
// there. Files that an earlier version kept in `home` stay in use there
// while that directory is not made: then `home` itself.
#ifdef SYS_DOS
constexpr bool own_data_dir = false;
inline const char* data_dir(const char* home, const char* const*, int) { return home; }
#else
constexpr bool own_data_dir = true;
const char* data_dir(const char* home, const char* const* names, int count);
#endif
// The run has changed to `dir`, its final directory. Under DOS that change
// is the command interpreter's as well, so there is nothing to do. A Unix
// process cannot change the directory of the shell that started it: there
// the directory is written to the file that the variable ZUX_CDFILE names,
// for a shell function to change to; a failure is reported on err.
void hand_over_dir(const char* dir);

// ------------------------------------------------------------ conventions

// The ways of the system's own programs that the programs follow. The DOS
// programs keep DOS's; on the hosts they are Linux programs.
//
// long_options: "--help" and "--version" as GNU programs take them.
//
// terminal_console(): the console is a terminal that the programs share with
// the shell: of any size, resized at any time, or missing. A full-screen
// dialogue then takes the size that gettextinfo reports (0 by 0 with no
// terminal), fits each line of it into one row, and writes all of itself to
// the console, so that standard output carries results only. On DOS the
// console is the screen: a dialogue keeps its layout of 25 rows whatever
// the video mode, and its plain lines go to standard output.
//
// utf8(): names, arguments and the console's text are UTF-8 (on the hosts,
// in a UTF-8 locale: LC_CTYPE from the environment). Otherwise a byte is a
// character, as on DOS.
//
// names_ignore_case(): two names that differ only in the case of A-Z name
// the same file, as on DOS's file systems; on the Unix ones they name two.
#ifdef SYS_DOS
constexpr bool long_options = false;
constexpr bool terminal_console() { return false; }
constexpr bool utf8() { return false; }
constexpr bool names_ignore_case() { return true; }
#else
constexpr bool long_options = true;
bool terminal_console();
bool utf8();
bool names_ignore_case();
#endif

// The size of a path buffer, its NUL included: DOS's 128 (a full path of at
// most 127 characters), on the hosts Linux's PATH_MAX. The fake platform
// (SYS_FAKE) models DOS, and its drives take DOS's paths.
#if defined(SYS_DOS) || defined(SYS_FAKE)
constexpr int path_size = 128;
#else
constexpr int path_size = 4096;
#endif

// Whether tree files of millions of lines are common, as on the hosts:
// there the search takes quick tests that pay only at that scale, which the
// 16-bit program leaves out for its size.
#ifdef SYS_DOS
constexpr bool large_data = false;
#else
constexpr bool large_data = true;
#endif

// ------------------------------------------------------------------- heap

// A failed allocation returns null and leaves the heap intact.
void* malloc(size_t n);
void* realloc(void* p, size_t n);        // realloc(null, n) allocates
void free(void* p);                      // free(null) does nothing

// Positions and counts of the slots of a list: 16 bits in the 16-bit
// program, whose lists hold at most 16,383 slots; on the hosts memory alone
// limits them.
#ifdef SYS_DOS
using slot_t = int16_t;
#else
using slot_t = int32_t;
#endif

// ------------------------------------------------------------- far memory

// Memory beyond the data segment, for collections too large for it: on DOS
// the conventional memory that the program leaves free (DOS memory blocks,
// reached through FS), on the hosts the ordinary heap. No pointer of the
// program reaches it: bytes are copied in and out. An address is a linear
// address on DOS and a pointer value on the hosts; 0 is no address.
using FarAddr = uintptr_t;
FarAddr far_alloc(uint32_t n);                  // 0 when there is not that much
void far_free(FarAddr block);                   // a block of far_alloc; 0 does nothing
void far_read(void* d, FarAddr s, size_t n);
void far_write(FarAddr d, const void* s, size_t n);
// Copies the string at `s` with its NUL to `d`; its length. A far string
// never crosses the end of its block.
size_t far_read_string(char* d, FarAddr s);
// The 4 bytes at `s` as one number, the byte at `s` its lowest, and the
// other way round.
uint32_t far_get32(FarAddr s);
void far_put32(FarAddr d, uint32_t v);
// Copies `n` bytes from `s` to `d`, blocks that do not overlap.
void far_move(FarAddr d, FarAddr s, size_t n);
// How many of the first `n` groups of four bytes at `a` and at `b` are the
// same: a compare four bytes a step.
size_t far_same(FarAddr a, FarAddr b, size_t n);

// ---------------------------------------------------------------- strings

size_t strlen(const char* s);
char* strcpy(char* d, const char* s);
char* strncpy(char* d, const char* s, size_t n);
char* strcat(char* d, const char* s);
int strcmp(const char* a, const char* b);
int strncmp(const char* a, const char* b, size_t n);
char* strchr(const char* s, int c);
char* strrchr(const char* s, int c);
char* strstr(const char* hay, const char* needle);
void* memcpy(void* d, const void* s, size_t n);
void* memmove(void* d, const void* s, size_t n);
void* memset(void* d, int c, size_t n);
int memcmp(const void* a, const void* b, size_t n);
void* memchr(const void* s, int c, size_t n);
void* memrchr(const void* s, int c, size_t n);   // the last `c` of the n bytes
// Where the 64 bytes at `p` hold a line feed, a '/', and `a` or `b` (or,
// when `high`, a byte above 127): bit i of each is byte p[i]. For the hosts' search, which takes a
// block's lines 64 bytes at a time where the processor makes that quick
// (quick_marks()); mark_bytes is not to be called elsewhere.
struct ByteMarks {
    uint64_t lf, slash, hint;
};
ByteMarks mark_bytes(const char* p, char a, char b, bool high);
bool quick_marks();
long strtol(const char* s, char** end, int base);
int atoi(const char* s);

// ASCII only, whatever the byte value: bytes above 127 are never letters.
constexpr bool isdigit(int c) { return c >= '0' && c <= '9'; }
constexpr bool isupper(int c) { return c >= 'A' && c <= 'Z'; }
constexpr bool islower(int c) { return c >= 'a' && c <= 'z'; }
constexpr bool isalpha(int c) { return isupper(c) || islower(c); }
constexpr bool isspace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr int tolower(int c) { return isupper(c) ? c + ('a' - 'A') : c; }
constexpr int toupper(int c) { return islower(c) ? c - ('a' - 'A') : c; }
// The case of a Unicode code point beyond ASCII, as the locale maps it,
// where text is UTF-8 (utf8()); elsewhere, and on DOS, the code point
// itself.
#ifdef SYS_DOS
constexpr uint32_t towlower(uint32_t c) { return c; }
constexpr uint32_t towupper(uint32_t c) { return c; }
#else
uint32_t towlower(uint32_t c);
uint32_t towupper(uint32_t c);
#endif

// ------------------------------------------------------------ formatting

// The printf family understands the flags "-0", a width, a precision (digits
// or *), the length modifier l, and the conversions d u x c s p %.
int vsnprintf(char* buf, size_t size, const char* fmt, va_list ap);
int snprintf(char* buf, size_t size, const char* fmt, ...);
int sprintf(char* buf, const char* fmt, ...);
// `v` as "%g" writes it: six significant digits without trailing zeros, an
// exponent below 1e-4 and from 1e6 on. Returns the length, as snprintf does.
int format_double(char* buf, size_t size, double v);

// ------------------------------------------------------------------ stdio

// Buffered streams in the platform's text mode: on DOS a "\n" written is
// "\r\n" on disk. Reading returns the bytes as they are (carriage returns
// included); a read error counts as the end of the file.
struct File;
constexpr int eof = -1;

extern File* const in;
extern File* const out;
extern File* const err;

// Modes "r", "w", "a", and "wx": a new file only, failing when `name` exists.
File* fopen(const char* name, const char* mode);
int fclose(File* f);
// As fclose; when a write or the close failed, `why` is the system's text
// for the first failure.
int fclose(File* f, const char** why);
int fgetc(File* f);
inline int getc(File* f) { return fgetc(f); }
int ungetc(int c, File* f);                        // one character of push-back
char* fgets(char* s, int size, File* f);
// Copies up to `n` bytes into `s`, through the first `stop` byte if one comes
// first, straight from the buffer: the run-copy form of a fgetc loop (no NUL
// is added). The number of bytes copied; 0 at the end.
int fgetrun(char* s, int n, int stop, File* f);
// The bytes buffered for reading, in place: `*p` points at them, and the
// caller may change them and takes what it has read with fskip. An empty
// buffer is filled first. 0 at the end, and while an ungetc character
// comes first.
int fpeek(File* f, char** p);
void fskip(File* f, int n);
int fputc(int c, File* f);
int fputs(const char* s, File* f);
int fwrite(const void* p, int n, File* f);         // returns bytes written
// Writes the `n` bytes of `s`, which hold no "\n", and the platform's line end
// after them to `f`, a stream open for writing: the one copy of a line known
// whole. 0, or eof on failure.
int fputline(const char* s, int n, File* f);
// Copies the rest of `from` as a reader sees it (up to the Ctrl-Z that ends
// a text file on DOS) to `to`, byte for byte, without turning line ends. The
// last byte copied; eof when there was none.
int fcopy(File* from, File* to);
int vfprintf(File* f, const char* fmt, va_list ap);
int fprintf(File* f, const char* fmt, ...);
int printf(const char* fmt, ...);
int fflush(File* f);
// Gives `f`, a file that fopen opened for writing or the standard output, a
// buffer of `size` bytes in place of its own, with what that holds, where
// the heap has room for it: fewer system calls for a file that takes many
// writes.
void fwidebuf(File* f, int size);
// Keeps what is written to the standard output until its buffer is full,
// which takes `size` bytes where the heap has room (fwidebuf, for the rest
// of the run): for many lines at once. 0 ends that, writing what it kept.
void hold_output(int size);
int feof(File* f);
int ferror(File* f);
// Discards what is buffered for reading, so that the next read asks the
// system for new input.
void fpurge(File* f);

// Writes "word: system error text\n" to err for the last failed call.
void perror(const char* word);
// The system error text of the last failed call.
const char* syserror();

// --------------------------------------------------- drives and directories

int getdisk();                    // current drive, 0 for A:
void setdisk(int drive);          // no result: read getdisk() to see if it took
int chdir(const char* path);      // 0 on success, -1 on failure
// The current directory of the current drive as a full path with its drive,
// as DOS reports it ("C:\UTIL"). False, with buf emptied, when it does not fit.
// The hosts report no path holding a backslash, which a DOS name never
// holds and every path of zux takes for a separator.
bool getcwd(char* buf, int size);
// The same for `drive` (0 for A:), current or not; false, with buf emptied,
// also when there is no such drive. The hosts have one drive, C:.
bool getdcwd(int drive, char* buf, int size);
int mkdir(const char* path);      // one level; 0 on success, -1 on failure
int rmdir(const char* path);      // an empty directory; 0 or -1
int unlink(const char* path);     // a file; 0 or -1
// Puts the file `from` in the place of the file `to`, in the same directory;
// `to` need not exist, and is never replaced when it is read-only or a
// directory. 0 on success; -1 when nothing changed; 1 when `to` is gone but
// `from` kept its own name, so that `from` alone holds the content (DOS
// renames only to a free name, so it deletes `to` first; the host renames
// in one step and never leaves that state).
int replace(const char* from, const char* to);
// Whether `path` can be opened as a directory (opened and closed at once).
bool diropens(const char* path);
// Whether the last failed call failed because its path is not there (no
// such file or directory, or a part of the path that is none): false for
// any other failure, such as no permission, a drive not ready or a network
// gone, after which the path may well be there still. (DOS answers a change
// of directory on a drive that is not there with "path not found" too: the
// status query tells the two apart.)
bool not_found();
// Whether the directory `name`, in the current directory, is where another
// file system is mounted, so that a walk that must stay on one file system
// leaves it alone. DOS has none to find: a drive that JOIN puts in a
// directory is not told apart.
#ifdef SYS_DOS
constexpr bool mount_point(const char*) { return false; }
#else
bool mount_point(const char* name);
#endif
// Whether the directory that `rec` holds, found by a listing that is still
// open, could be made current; `path` is its full path of `len` characters
// as getcwd would give it. The answer may come from making it current, or
// from what the platform knows without a call.
struct FindRecord;
bool enterable(const FindRecord* rec, const char* path, int len);

// DOS attribute bits.
constexpr uint8_t attr_readonly = 0x01;
constexpr uint8_t attr_hidden = 0x02;
constexpr uint8_t attr_system = 0x04;
constexpr uint8_t attr_volume = 0x08;
constexpr uint8_t attr_directory = 0x10;
constexpr uint8_t attr_archive = 0x20;

// The DOS find record (the disk transfer area of function 4Eh/4Fh), 43 bytes
// on DOS. `reserved` carries the search state between calls. The host
// backends widen `name` for the longer names of their file systems.
#ifdef SYS_DOS
constexpr int find_name_size = 13;
#else
constexpr int find_name_size = 256;
#endif
struct FindRecord {
    uint8_t reserved[21];
    uint8_t attrib;
    uint16_t time;
    uint16_t date;
    uint32_t size;
    char name[find_name_size];
} __attribute__((packed));

// 0 when `rec` describes an entry, the system's non-zero error code otherwise
// (no_more_files at the end of the entries). `attrib` selects, as DOS does, which
// hidden, system, volume and directory entries are returned besides plain ones.
// A search holds something of the system's until findnext reports its end:
// run every search to its end.
constexpr int no_more_files = 18;
// Not a DOS attribute but a search flag, for walks that read only the name
// and the directory bit of each record: the host backends then leave the
// rest of the record unset, and need no status query for an entry whose
// directory entry tells its type. The Linux backend also passes over the
// mount points of the kernel's pseudo file systems (proc, sysfs, devtmpfs,
// devpts, cgroup and the like), as updatedb does.
constexpr int find_names_only = 0x80;
// Around a walk of the disk: on the hosts a walk that takes more than a
// second shows on standard error, when that is a terminal, how many
// directories it has listed so far, and walk_end wipes that line. Nothing
// on DOS.
#ifdef SYS_DOS
inline void walk_begin() {}
inline void walk_end() {}
#else
void walk_begin();
void walk_end();
#endif
int findfirst(const char* pattern, FindRecord* rec, int attrib);
int findnext(FindRecord* rec);
// "." or "..", which a listing holds besides the subdirectories.
inline bool dot_entry(const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}
// The next subdirectory of a listing, passing over every other entry: with
// a pattern the listing begins, as findfirst with `attrib` begins it; with
// none it goes on in `rec`, as findnext does. What a walk of the tree asks
// for, in a call per subdirectory rather than per entry. On DOS the pattern
// begins with a drive.
#ifdef SYS_DOS
int find_subdir(const char* pattern, FindRecord* rec, int attrib);
#else
inline int find_subdir(const char* pattern, FindRecord* rec, int attrib)
{
    int r = pattern ? findfirst(pattern, rec, attrib) : findnext(rec);
    while (r == 0 && (!(rec->attrib & attr_directory) || dot_entry(rec->name)))
        r = findnext(rec);
    return r;
}
#endif

// File-type bits of the status mode word, and its permission bits.
constexpr uint16_t mode_type = 0xF000;
constexpr uint16_t mode_dir = 0x4000;
constexpr uint16_t mode_file = 0x8000;
constexpr uint16_t mode_read = 0x0100;
constexpr uint16_t mode_write = 0x0080;
constexpr uint16_t mode_exec = 0x0040;

// The status of an entry as its DOS attributes and find record tell it,
// without another call: the mode word the attributes stand for, and the
// modification time of the record's date and time words in seconds since
// 1970 (DOS keeps local time; it is counted as if it were UTC).
constexpr uint16_t attrib_mode(uint8_t attrib)
{
    return attrib & attr_directory
               ? mode_dir | mode_read | mode_write | mode_exec
               : mode_file | mode_read | mode_exec | (attrib & attr_readonly ? 0 : mode_write);
}
int32_t find_mtime(const FindRecord* rec);

struct Stat {
    uint16_t mode;
    int32_t mtime;                // seconds since 1 January 1970
    int32_t size;
    uint8_t attrib;               // the DOS attributes; on the hosts 0
};
int stat(const char* path, Stat* st);   // 0 on success, -1 on failure

// ------------------------------------------------- rewriting a file whole

// A rewrite puts a new file in the place of an old one through two names
// beside the old one: a work file, made new, written and closed, then renamed
// to a complete name, which takes the old file's place (replace). What a run
// that stopped half way left is settled by the next (settle_rewrite). DOS
// runs one program at a time; on the hosts runs overlap, so a run holds its
// work file from making it until it has taken its place, and no run takes
// or removes a file that another holds.
#ifdef SYS_DOS
constexpr bool runs_overlap = false;
#else
constexpr bool runs_overlap = true;
#endif
// The file whose place a rewrite of `name` takes: `name` itself or, on the
// hosts, the file that the symbolic link `name` leads to (so that the link
// stays), in `buf` of `size` bytes; null when that does not fit.
const char* rewrite_target(const char* name, char* buf, int size);
// Makes `work`, a new file (failing when the name is taken), for the new
// content of `target`, open for writing in text mode: with what `target` has
// where it exists (DOS: the hidden and system attributes; the hosts: its
// mode, and its owner and group where the run may set them), and held by
// this run until release_work.
File* fopen_work(const char* work, const char* target);
// Lets go of what fopen_work holds, once the work file has taken its place
// or is gone.
void release_work();
// Settles what a rewrite of `to` that stopped half way left: the complete
// file `complete` takes the place of `to`, as replace does, and the work file
// `work` is removed, each unless another run holds it. What is left, in bits:
constexpr int complete_left = 1;    // `complete`: it could not take the place, or is held
constexpr int rewrite_held = 2;     // a file that another run holds
int settle_rewrite(const char* work, const char* complete, const char* to);

// ---------------------------------------------------------------- console

// Text-mode console with 1-based coordinates relative to the active window.
struct text_info {
    uint8_t winleft, wintop, winright, winbottom;
    uint8_t attribute, normattr, currmode;
    uint8_t screenheight, screenwidth;
    uint8_t curx, cury;
};
void gettextinfo(text_info* ti);
int gettext(int left, int top, int right, int bottom, void* buf);  // 1 on success
int puttext(int left, int top, int right, int bottom, const void* buf);
void window(int left, int top, int right, int bottom);
void clrscr();
void gotoxy(int x, int y);
int cprintf(const char* fmt, ...);
// One key without echo; an extended key gives 0, then its scan code.
// -1 when the input has ended (a redirected key file ran out). A terminal
// that changed its size gives 0, then scan_resized.
int getch();
constexpr int scan_resized = 0x100;

// ------------------------------- the command line's FCBs, version, print

// What a DOS program of gorvex's kind reads and writes through DOS itself:
// DOS's print-string service, its version, and the command line as DOS
// parses it into the two default file control blocks.
void print_dollar(const char* s);   // DOS print string: text up to '$', bytes as they are
int dos_major_version();            // 0 for DOS 1

// The two default file control blocks that DOS fills from the first two
// command-line arguments.
struct CommandFcb {
    uint8_t drive;                  // 0 no drive, 1 A:, 2 B:, ...
    char name[11];                  // 8.3 directory form, upper case, blank padded
};
const CommandFcb* fcb1();
const CommandFcb* fcb2();
// no_such_drive when argument 1 names a drive that does not exist, else 0.
uint8_t drive_invalid();
constexpr uint8_t no_such_drive = 0xFF;

}  // namespace sys
