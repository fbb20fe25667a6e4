// Drives and directories over the DOS services: current drive and directory,
// make, remove, delete, find first/next, and the status of a name.
#include "platform/dos/dos.h"

namespace sys {

namespace {

constexpr uint16_t file_not_found = 2;
constexpr uint16_t path_not_found = 3;
// DOS reports at most 64 bytes for function 47h; DOSBox lets directories
// grow to 80 characters and reports them whole.
constexpr int dos_cwd_size = 128;

bool path_call(uint16_t ax, const char* path)
{
    return dos::path_call(ax, path) >= 0;
}

// The current directory of `drive` (1 for A:, 0 for the current one) without
// its drive and leading backslash.
bool cwd_of(int drive, char* buf)
{
    return dos::call(0x4700, static_cast<uint16_t>(drive), 0, 0, dos::offset(buf)) >= 0;
}

// INT 21h for the calls a directory walk makes for every directory and
// entry (and the setting of the DTA between them), which pass AX, CX and DX
// and get AX back: inline, without the call of dos::call. A failure's code
// is recorded as dos::call records it, but for the end of a listing's
// entries: every listing meets it, and it is no error of the system's.
__attribute__((always_inline)) inline bool walk_call(uint16_t& ax, uint16_t cx, uint16_t dx)
{
    bool carry;
    __asm__ volatile("int $0x21" : "+a"(ax), "+c"(cx), "+d"(dx), "=@ccc"(carry) : : "memory");
    if (carry && ax != no_more_files)
        dos::record_error(ax);
    return !carry;
}

static_assert(sizeof(FindRecord) == 43, "the find record is the DTA of function 4Eh");

// Nothing else sets the DTA, so a search that goes on in the record last set
// needs no call.
FindRecord* dta;

// Function 1Ah reports no failure: a bare INT 21h, inline where a search
// goes on.
__attribute__((always_inline)) inline void set_dta(FindRecord* rec)
{
    if (rec == dta)
        return;
    uint16_t ax = 0x1A00;
    __asm__ volatile("int $0x21" : "+a"(ax) : "d"(dos::offset(rec)) : "memory");
    dta = rec;
}

// Whether `path` names a directory, found by changing into it and back.
// Roots and "." / ".." have no entry of their own that find first could return.
bool enters(const char* path)
{
    int drive = 0;
    if (path[0] && path[1] == ':')
        drive = toupper(path[0]) - 'A' + 1;
    char back[3 + dos_cwd_size];
    back[0] = static_cast<char>('A' + (drive ? drive - 1 : getdisk()));
    back[1] = ':';
    back[2] = '\\';
    if (!cwd_of(drive, back + 3))
        return false;
    if (!path_call(0x3B00, path))
        return false;
    path_call(0x3B00, back);
    return true;
}

// DOS refuses to make a directory current by the length of its path alone,
// the same for every drive: every DOS takes "C:\" and 63 characters, FreeDOS
// no more, DOSBox about 80. DOSBox also refuses a hidden or system directory
// of a disk image. Any other directory that a listing found can be entered,
// so only a path longer than any entered before, or a directory of those
// attributes, is tried. A refused path's subtree is never listed: a walk
// asks of no longer path below it.
int entered_len = 3 + 63;

// The record of the status query's own search: static, so that the DTA
// never points into a stack frame that is gone.
FindRecord stat_rec;

}  // namespace

int getdisk()
{
    return dos::int21(0x1900) & 0xFF;
}

void setdisk(int drive)
{
    dos::int21(0x0E00, static_cast<uint16_t>(drive & 0xFF));
}

int chdir(const char* path)
{
    dos::DosPath dos_path(path);
    uint16_t ax = 0x3B00;
    return walk_call(ax, 0, dos_path.offset()) ? 0 : -1;
}

bool getcwd(char* buf, int size)
{
    return getdcwd(getdisk(), buf, size);
}

bool getdcwd(int drive, char* buf, int size)
{
    char dir[dos_cwd_size];
    if (!cwd_of(drive + 1, dir) || static_cast<int>(strlen(dir)) + 4 > size) {
        if (size > 0)
            buf[0] = 0;
        return false;
    }
    buf[0] = static_cast<char>('A' + drive);
    buf[1] = ':';
    buf[2] = '\\';
    strcpy(buf + 3, dir);
    return true;
}

int mkdir(const char* path)
{
    return path_call(0x3900, path) ? 0 : -1;
}

int rmdir(const char* path)
{
    return path_call(0x3A00, path) ? 0 : -1;
}

int unlink(const char* path)
{
    return path_call(0x4100, path) ? 0 : -1;
}

// Function 56h fails when the new name exists: delete first. 41h refuses a
// read-only file, and finds no directory to delete.
int replace(const char* from, const char* to)
{
    bool deleted = path_call(0x4100, to);
    if (!deleted && dos::last_error != file_not_found)
        return -1;
    dos::DosPath dos_from(from), dos_to(to);
    if (dos::call(0x5600, dos_from.offset(), 0, 0, dos_to.offset()) >= 0)
        return 0;
    return deleted ? 1 : -1;
}

// No links; one program at a time, so nothing is held by another run.
const char* rewrite_target(const char* name, char*, int)
{
    return name;
}

void release_work()
{
}

// The complete file is looked for first: replace deletes `to` before it
// renames.
int settle_rewrite(const char* work, const char* complete, const char* to)
{
    path_call(0x4100, work);
    Stat complete_stat;
    if (stat(complete, &complete_stat) != 0)
        return 0;
    return replace(complete, to) == 0 ? 0 : complete_left;
}

int findfirst(const char* pattern, FindRecord* rec, int attrib)
{
    set_dta(rec);
    dos::DosPath dos_pattern(pattern);
    uint16_t ax = 0x4E00;
    return walk_call(ax, static_cast<uint16_t>(attrib & ~find_names_only), dos_pattern.offset()) ? 0 : ax;
}

int findnext(FindRecord* rec)
{
    set_dta(rec);
    uint16_t ax = 0x4F00;
    return walk_call(ax, 0, 0) ? 0 : ax;
}

// Function 4Eh or 4Fh, then 4Fh until a subdirectory is found (4Fh reads
// AX alone).
int find_subdir(const char* pattern, FindRecord* rec, int attrib)
{
    set_dta(rec);
    uint16_t ax = pattern ? 0x4E00 : 0x4F00;
    auto cx = static_cast<uint16_t>(attrib & ~find_names_only);
    uint16_t dx = dos::offset(pattern);
    for (;; ax = 0x4F00) {
        if (!walk_call(ax, cx, dx))
            return ax;
        if ((rec->attrib & attr_directory) && !dot_entry(rec->name))
            return 0;
    }
}

int stat(const char* path, Stat* st)
{
    if (!path[0] || strchr(path, '*') || strchr(path, '?')) {
        dos::last_error = file_not_found;
        return -1;
    }
    if (findfirst(path, &stat_rec, attr_hidden | attr_system | attr_directory) == 0) {
        st->mode = attrib_mode(stat_rec.attrib);
        st->attrib = stat_rec.attrib;
        st->mtime = find_mtime(&stat_rec);
        st->size = static_cast<int32_t>(stat_rec.size);
        // To its end, so that the search holds nothing of DOS's afterwards
        // (DOSBox keeps a table of open searches that overflows).
        while (findnext(&stat_rec) == 0) {
        }
        return 0;
    }
    if (enters(path)) {
        st->mode = attrib_mode(attr_directory);
        st->attrib = attr_directory;
        st->mtime = 0;
        st->size = 0;
        return 0;
    }
    // The error of the change of directory: "path not found" when nothing
    // is there, another when the drive failed.
    return -1;
}

// "File not found" or "path not found".
bool not_found()
{
    return (dos::last_error | 1) == path_not_found;
}

bool enterable(const FindRecord* rec, const char* path, int len)
{
    if (len <= entered_len && !(rec->attrib & (attr_hidden | attr_system)))
        return true;
    if (chdir(path) != 0)
        return false;
    if (len > entered_len)
        entered_len = len;
    return true;
}

bool diropens(const char* path)
{
    Stat st;
    return stat(path, &st) == 0 && (st.mode & mode_type) == mode_dir;
}

}  // namespace sys
