// Directory creation, plain and recursive removal, with tree-file upkeep.
#include "zux/database/mkrmdir.h"

#include "platform/sys.h"
#include "zux/database/direnum.h"
#include "zux/database/dirqueue.h"
#include "zux/database/lines.h"
#include "zux/database/pathnorm.h"
#include "zux/database/curdir.h"
#include "zux/database/treefile.h"
#include "zux/zorq/error.h"
#include "zux/zorq/text.h"

namespace {

// The buffers live in static storage, where code reaches them in fewer
// bytes than on the stack; only remove_contents recurses, and it keeps none.
sys::Stat dir_stat;
char start_dir[DD_MAXDIR];   // where makeDir and deleteDir come back to
char given[DD_MAXDIR];
char rm_base[DD_MAXDIR];

// State of one recursive removal, shared by its levels. rm_where is the
// normalised full path of the directory the walk must be in; once the walk
// cannot confirm that it is there, rm_lost stops every further removal.
// rm_name is the subdirectory being dealt with: a level that descends gets
// it back from rm_where on the way up, so no level keeps a name buffer of
// its own on the stack.
dd_ffblk rm_fb;
char rm_where[DD_MAXDIR];
char rm_name[DD_MAXDIR];
bool rm_lost;

void cannot_remove(const char* path)
{
    zux_warn("Cannot remove directory: %s\n", path);
}

// Removes the empty directory `path`, or says that it cannot.
bool remove_dir(const char* path)
{
    if (sys::rmdir(path) == 0)
        return true;
    cannot_remove(path);
    return false;
}

// Appends one element to a normalised path; false when it would not fit.
bool append_name(char* p, const char* name)
{
    size_t n = sys::strlen(p);
    size_t m = sys::strlen(name);
    size_t sep = n > 0 && p[n - 1] != '/' ? 1 : 0;
    if (n + sep + m >= DD_MAXDIR)
        return false;
    if (sep)
        p[n++] = '/';
    sys::memcpy(p + n, name, m + 1);
    return true;
}

// Cuts the last element off a normalised path, keeping a root.
void cut_name(char* p)
{
    char* s = sys::strrchr(p, '/');
    if (!s)
        return;
    if (s == p || s[-1] == ':')
        s[1] = 0;
    else
        *s = 0;
}

bool read_cwd(char* buf)
{
    if (!sys::getcwd(buf, DD_MAXDIR))
        return false;
    zux_fixpath(buf, DD_MAXDIR);
    return true;
}

bool at_where()
{
    char seen[DD_MAXDIR];
    return read_cwd(seen) && eqPath(seen, rm_where);
}

// After a change of directory that should have led to rm_where: if it did
// not, go there by its full path; lost when even that fails.
void confirm_where()
{
    if (!at_where() && (sys::chdir(rm_where) != 0 || !at_where()))
        rm_lost = true;
}

// Into subdirectory `name` of rm_where, with rm_where following. False, the
// walk still in the parent (or lost), when it cannot be entered as itself.
bool enter(const char* name)
{
    size_t parent_len = sys::strlen(rm_where);
    if (!append_name(rm_where, name))
        return false;
    if (sys::chdir(name) == 0 && at_where())
        return true;
    rm_where[parent_len] = 0;
    confirm_where();
    return false;
}

// Back up into the parent, with the name of the directory left in rm_name.
void leave()
{
    const char* last = sys::strrchr(rm_where, '/');
    sys::strcpy(rm_name, last ? last + 1 : rm_where);
    cut_name(rm_where);
    sys::chdir("..");
    confirm_where();
}

// Sets rm_where to the full path `dir` names, seen from rm_base.
bool expect_where(const char* dir)
{
    if (sys::strlen(dir) >= DD_MAXDIR)
        return false;
    sys::strcpy(given, dir);
    zux_fixpath(given, DD_MAXDIR);
    if (has_drive(given)) {
        sys::strcpy(rm_where, given);
        return true;
    }
    sys::strcpy(rm_where, rm_base);
    if (given[0] != '/')
        return append_name(rm_where, given);
    // From the root of rm_base's drive.
    rm_where[has_drive(rm_base) ? 2 : 0] = 0;
    if (sys::strlen(rm_where) + sys::strlen(given) >= DD_MAXDIR)
        return false;
    sys::strcat(rm_where, given);
    return true;
}

// Empties rm_where, where the walk stands: files while the directory is
// listed, then each subdirectory, emptied before it is removed.
void remove_contents()
{
    TDirList queue{};
    for (int r = dd_findfirst(default_mask, &rm_fb, dd_all_entries); r == 0; r = dd_findnext(&rm_fb)) {
        if (dd_isdir(rm_fb)) {
            if (!SpecialDir(rm_fb.dd_name) && !q_insert(&queue, rm_fb.dd_name))
                cannot_remove(rm_fb.dd_name);
        } else if (sys::unlink(rm_fb.dd_name) != 0) {
            zux_warn("Cannot remove file: %s\n", rm_fb.dd_name);
        }
    }
    while (q_remove(&queue, rm_name)) {
        if (rm_lost)
            continue;
        // The walk stays on the file system of the directory named.
        if (sys::mount_point(rm_name)) {
            zux_warn("%s is a mount point: left alone.\n", rm_name);
            continue;
        }
        if (enter(rm_name)) {
            remove_contents();
            leave();
        }
        if (!rm_lost)
            remove_dir(rm_name);
    }
}

bool come_back(const char* saved)
{
    if (sys::chdir(saved) == 0)
        return true;
    zux_warn("cannot change back to %s\n", saved);
    return false;
}

// y or Y: 1. n, N, or the input ending before a whole answer line: 0.
int confirmed(const char* path)
{
    for (;;) {
        sys::printf("Zux: Recursively remove %s  Are you sure? y/n :", path);
        sys::fflush(sys::out);
        int answer = sys::fgetc(sys::in);
        int c = answer;
        while (c != '\n' && c != sys::eof)
            c = sys::fgetc(sys::in);
        if (c == sys::eof || answer == 'n' || answer == 'N')
            return 0;
        if (answer == 'y' || answer == 'Y')
            return 1;
    }
}

}  // namespace

void rmTree(const char* dir)
{
    if (!dir || !read_cwd(rm_base) || !expect_where(dir) || sys::chdir(dir) != 0)
        return;
    rm_lost = false;
    if (!at_where()) {
        sys::chdir(rm_base);
        return;
    }
    remove_contents();
    if (!rm_lost)
        leave();
}

void makeDir(char* path, const char* treefile, int* use_HOME)
{
    zux_fixpath(path, DD_MAXDIR);
    changeDisk(path, use_HOME);
    if (!save_start(start_dir))
        return;
    if (sys::mkdir(path) != 0) {
        zux_warn("Cannot create directory %s\n", path);
        return;
    }
    if (sys::chdir(path) == 0) {
        addCurPathToFile(treefile, use_HOME, pathOnly);
        come_back(start_dir);
    }
}

void deleteDir(char* path, const char* treefile, Removal recursive, int* use_HOME)
{
    zux_fixpath(path, DD_MAXDIR);
    changeDisk(path, use_HOME);
    if (sys::stat(path, &dir_stat) != 0 || (dir_stat.mode & sys::mode_type) != sys::mode_dir) {
        zux_warn("%s is not a directory.\n", path);
        return;
    }
    if (!save_start(start_dir))
        return;
    if (sys::chdir(path) == 0) {
        // Only a path that the platform can report replaces the one given.
        char here[DD_MAXDIR];
        getCurPath(here, DD_MAXDIR, use_HOME);
        if (!come_back(start_dir))
            return;
        if (here[0])
            sys::strcpy(path, here);
    }
    // However it was named ("", "/", "C:", "/..", or a drive-relative name
    // in a drive's root), a root is never removed, nor anything in it. Only
    // a root's stored form ends in a separator.
    if (path[sys::strlen(path) - 1] == '/') {
        cannot_remove(path);
        return;
    }
    if (recursive == removeOne) {
        if (!remove_dir(path))
            return;
        sys::printf("Zux: Removed directory: %s\n", path);
        cleanTreeFile(treefile, path);
        return;
    }
    if (!confirmed(path))
        return;
    sys::chdir(start_dir);
    rmTree(path);
    sys::chdir(start_dir);
    remove_dir(path);
    cleanTreeFile(treefile, path);
}
