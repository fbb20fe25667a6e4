// The disk scanner and the drive change of a path.
#include "zux/database/scanner.h"

#include "zux/database/curdir.h"
#include "zux/database/datafile.h"
#include "zux/database/direnum.h"
#include "zux/database/lines.h"
#include "zux/database/pathnorm.h"
#include "zux/database/treefile.h"
#include "zux/zorq/error.h"

namespace {

constexpr char fallback_name[] = "/treedata.zux";
// A tree file's buffer: each write is a system call, and a scan writes a
// line per directory.
constexpr int tree_buffer = 16384;
const char* const fallback_vars[] = {"TEMP", "TMP", "TMPDIR"};

// Shared by every level of a walk. scan_path holds the system path of the
// directory being listed, built name by name as the walk goes down: its
// first scan_extra characters are the drive, which the stored form drops,
// and the rest is the directory's stored path. Each line is written from
// scan_line on (a relative tree file cuts its root's path off) to
// scan_file. The walk changes into no directory, and asks the platform
// instead whether each could be entered. Each level lists its directory to
// the end in a find record of its own, going down into each subdirectory as
// the listing meets it. There is room for a name after the longest path, as
// each name is copied before its length is looked at, and for "/*.*".
alignas(4) char scan_path[DD_MAXDIR + sys::find_name_size];
int scan_extra;
int scan_line;
sys::File* scan_file;
DataFile scan_out;   // the tree file being written
// The name of a fallback tree file, which names it while it is written.
char fallback[DD_MAXDIR];


bool open_output(DataFile* out, const char* name, TreeWrite append)
{
    return append == appendTree ? data_append(out, name) : data_rewrite(out, name);
}

// The first fallback tree file that opens, in the scan's own mode: an append
// adds to what the fallback holds (it may be the home directory's tree data
// file) and never replaces it. Its name goes into `treefile` only then, so
// that a failed attempt leaves the caller's name.
bool open_fallback(DataFile* out, char* treefile, TreeWrite append)
{
    char* name = fallback;
    for (const char* var : fallback_vars) {
        const char* dir = sys::getenv(var);
        if (!dir || sys::strlen(dir) + sizeof fallback_name > sizeof fallback)
            continue;
        sys::strcpy(name, dir);
        sys::strcat(name, fallback_name);
        if (open_output(out, name, append)) {
            sys::strcpy(treefile, name);
            out->name = treefile;
            return true;
        }
    }
    return false;
}

// The current directory in stored form; false when the platform cannot
// report it or the normaliser could not work on it.
bool stored_cwd(char* buf, int* use_HOME)
{
    getCurPath(buf, DD_MAXDIR, use_HOME);
    // A backslash left means the normaliser had no memory to work in.
    return buf[0] && !sys::strchr(buf, '\\');
}

// Copies a name with its NUL to scan_path at `at`; its length. `*plain` tells whether it
// holds none of the bytes that the line reader or the normaliser would
// change: then it needs no other look. Four bytes at a time while none is
// a NUL, a byte up to Ctrl-Z or a backslash, then byte by byte.
int copy_name(int at, const char* name, bool* plain)
{
    constexpr uint32_t ones = 0x01010101u, highs = 0x80808080u;
    int n = 0;
    for (; n < sys::find_name_size - 4; n += 4) {
        uint32_t x;
        __builtin_memcpy(&x, name + n, 4);
        // A byte below 80h is at most 1Ah, or a backslash, exactly when its
        // high bit comes up in the one difference or the other (a borrow
        // reaches a byte only from one below it that came up).
        if (((x - 0x1B * ones) | ((x ^ ('\\' * ones)) - ones)) & ~x & highs)
            break;
        __builtin_memcpy(scan_path + at + n, &x, 4);
    }
    bool odd = false;
    for (;; ++n) {
        unsigned char c = static_cast<unsigned char>(name[n]);
        scan_path[at + n] = static_cast<char>(c);
        if (c <= 0x1A || c == '\\') {
            if (c == 0)
                break;
            odd |= c == '\\' || c == '\n' || c == '\r' || c == 0x1A;
        }
    }
    *plain = !odd;
    return n;
}

// Says why directory `dir` of the directory of stored path `parent` (its
// first `parent_len` characters) is left out of the tree file with its
// subtree.
__attribute__((noinline)) void left_out(const char* why, const char* parent, int parent_len, const char* dir)
{
    if (sys::strchr(dir, '/') || sys::strchr(dir, ':'))
        parent_len = 0;
    const char* sep = parent_len && parent[parent_len - 1] != '/' ? "/" : "";
    zux_warn("%s %.*s%s%s: left out with its subdirectories.\n", why, parent_len, parent, sep, dir);
}

bool walk(int end);

// Walks the subdirectory that `rec` found in the directory of system path
// scan_path[0..end), whose subdirectories' names go to scan_path at `at`.
// A name that the line reader would not give back makes a line that would
// not read back: its subtree is left out unlisted.
void descend(const sys::FindRecord& rec, int end, int at)
{
    const char* name = rec.name;
    bool plain;
    int sub = at + copy_name(at, name, &plain);
    const char* why = "Cannot read the path of";
    if (sub < DD_MAXDIR) {
        why = "Cannot enter";
        if (sys::enterable(&rec, scan_path, sub))
            why = plain && walk(sub) ? nullptr : "Cannot store the path of";
    }
    if (why)
        left_out(why, scan_path + scan_extra, end - scan_extra, name);
}

// Writes the line of the directory whose system path is scan_path[0..end),
// which holds nothing that the line reader would change, and walks the
// directories below it. False when the line would be too long to read back,
// and nothing was written.
bool walk(int end)
{
    int from = scan_line < end ? scan_line : end;
    if (end - from > line_max)
        return false;
    sys::fputline(scan_path + from, end - from, scan_file);
    // A root's path ends in its separator.
    int at = end;
    if (scan_path[end - 1] != '/')
        scan_path[at++] = '/';
    // The mask of every entry, with its NUL, in one store.
    constexpr uint32_t every_entry = '*' | '.' << 8 | '*' << 16;
    __builtin_memcpy(scan_path + at, &every_entry, 4);
    sys::FindRecord rec;
    const char* pattern = scan_path;
    int r;
    while ((r = sys::find_subdir(pattern, &rec, dd_all_entries | sys::find_names_only)) == 0) {
        pattern = nullptr;
        descend(rec, end, at);
    }
    // DOSBox, for one, finds a directory whose listing its path limit forbids.
    if (r != sys::no_more_files)
        zux_warn("Cannot list %.*s to the end: subdirectories may be left out.\n", end - scan_extra,
                 scan_path + scan_extra);
    return true;
}

}  // namespace

bool finddirs(const char* dir, int* offset, sys::File* outfile, int* use_HOME)
{
    if (!dir)
        return false;
    const char* why = "Cannot enter";
    // The stored path of `dir`, and then of its parent.
    char stored[DD_MAXDIR];
    if (sys::chdir(dir) == 0) {
        // Without its full path a directory gets no line, and neither do the
        // ones below it, whose paths are longer still. The stored form is
        // never the longer: it drops the drive or keeps it.
        int len = 0, end = -1;
        if (sys::getcwd(scan_path, DD_MAXDIR) && stored_cwd(stored, use_HOME)) {
            len = int(sys::strlen(stored));
            end = int(sys::strlen(scan_path));
        }
        if (end >= len) {
            scan_extra = end - len;
            scan_line = scan_extra + *offset;
            scan_file = outfile;
            sys::memcpy(scan_path + scan_extra, stored, size_t(len) + 1);
            int from = *offset < len ? *offset : len;
            bool written = storable_line(stored + from, len - from) && walk(end);
            // The platform may have entered directories to see that it could:
            // the drive is left in the parent of `dir`, as a walk that came
            // back up would leave it.
            scan_path[end] = 0;
            sys::chdir(scan_path);
            sys::chdir("..");
            if (written)
                return true;
            why = "Cannot store the path of";
        } else {
            sys::chdir("..");
            why = "Cannot read the path of";
        }
    }
    left_out(why, stored, stored_cwd(stored, use_HOME) ? int(sys::strlen(stored)) : 0, dir);
    return false;
}

void scanDisk(char* path, char* treefile, TreeLines scanreldir, TreeWrite append, int* use_HOME)
{
    int offset = 0;
    zux_fixpath(path, DD_MAXDIR);
    zux_fixpath(treefile, DD_MAXDIR);
    char saved[DD_MAXDIR];
    if (!save_start(saved))
        return;
    if (!sys::diropens(path)) {
        zux_warn("error: cannot open directory %s\n", path);
        return;
    }
    sys::printf("Zux: Please wait. (re)Scanning disk. Building treedata-file from %s\n", path);
    // Said before the wait, also where the standard output goes out in blocks.
    sys::fflush(sys::out);
    changeDisk(path, use_HOME);
    if (scanreldir == relativePaths) {
        char root[DD_MAXDIR];
        bool entered = sys::chdir(path) == 0;
        bool known = entered && stored_cwd(root, use_HOME);
        sys::chdir(saved);
        // Without the root's own path no line could be cut right.
        if (entered && !known) {
            zux_warn("error: cannot open directory %s\n", path);
            return;
        }
        if (known) {
            int len = static_cast<int>(sys::strlen(root));
            if (len > 0 && root[len - 1] == '/')
                --len;
            offset = len + 1;
        }
    }
    // A relative tree file means something only in the directory it lists:
    // it has no fallback. A tree file that another run is writing is left
    // to it.
    DataFile& out = scan_out;
    if (!open_output(&out, treefile, append)) {
        if (sys::runs_overlap && out.busy)
            return;
        if (scanreldir == relativePaths || !open_fallback(&out, treefile, append)) {
            zux_warn("error opening treefile for write.\n");
            if (scanreldir == fullPaths)
                zux_warn("Set TEMP environment variable if this is a read-only disk.\n");
            return;
        }
    }
    sys::fwidebuf(out.f, tree_buffer);
    sys::walk_begin();
    bool scanned = finddirs(path, &offset, out.f, use_HOME);
    sys::walk_end();
    // Back in the directory where the file was opened, so that a relative
    // file name names the same file.
    sys::chdir(saved);
    // Without even the root's line the scan found nothing: what the file
    // held stays.
    if (scanned) {
        data_commit(&out);
    } else {
        data_abandon(&out);
        zux_warn("error: cannot open directory %s\n", path);
    }
}
