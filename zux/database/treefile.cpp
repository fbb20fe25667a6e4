// The tree data files: list reading and rewriting, the current directory in
// stored form.
#include "zux/database/treefile.h"

#include "zux/database/datafile.h"
#include "zux/database/lines.h"
#include "zux/database/pathnorm.h"
#include "zux/zorq/error.h"
#include "zux/zorq/text.h"

namespace {

// The line, the directory and the work file of these routines live in
// static storage, which code reaches in fewer bytes than the stack; none of
// the routines runs while another is under way.
char tree_line[DD_MAXDIR];
char tree_dir[DD_MAXDIR];
DataFile data;

// One line of the tree file that `data` writes; out of line, for its
// three callers.
__attribute__((noinline)) void put_tree_line(const char* line)
{
    sys::fprintf(data.f, "%s\n", line);
}

// The next non-empty line of a tree-format file, normalised; false at the
// end. Also a line with nothing before a NUL byte is empty: normalised, it
// would become the root.
bool next_tree_line(LineReader* r, char* line)
{
    while (!reader_at_end(r)) {
        int len, text_len;
        const char* got = readline(r, line, DD_MAXDIR, &len, &text_len);
        if (!got[0])
            continue;
        if (got != line)
            sys::memcpy(line, got, size_t(len) + 1);
        zux_fixpath(line, DD_MAXDIR);
        return true;
    }
    return false;
}

}  // namespace

void read_treefile(const char* filename, nameset bd)
{
    if (!bd)
        return;
    sys::File* f = data_open(filename);
    if (!f)
        return;
    LineReader reader{f};
    while (next_tree_line(&reader, tree_line))
        addToNamesetArray(textNew(tree_line), bd);
    sys::fclose(f);
}

void cleanPath(char* path, int len, int minlength)
{
    if (len > minlength && path[len - 1] == '/' && (len < 2 || path[len - 2] != ':'))
        path[len - 1] = 0;
}

void rmDriveLetter(char* path, int* use_HOME)
{
    if (!path || (use_HOME && *use_HOME))
        return;
    char* slash = sys::strchr(path, '/');
    if (slash)
        sys::memmove(path, slash, sys::strlen(slash) + 1);
}

void getCurPath(char* buffer, int size, int* use_HOME)
{
    if (!sys::getcwd(buffer, size))
        return;
    zux_fixpath(buffer, size);
    rmDriveLetter(buffer, use_HOME);
}

namespace {

// Cuts the last element off a stored path; false when what is left holds no
// '/', so that a walk up never reaches the root.
bool up(char* path)
{
    char* cut = sys::strrchr(path, '/');
    if (!cut)
        return false;
    *cut = 0;
    return sys::strchr(path, '/') != nullptr;
}

}  // namespace

void addCurPathToFile(const char* filename, int* use_HOME, Parents parents)
{
    getCurPath(tree_dir, DD_MAXDIR, use_HOME);
    // Without a current directory there is nothing true to add.
    if (tree_dir[0] == 0) {
        zux_warn("error: cannot read the current directory.\n");
        return;
    }
    // Its ancestors are shorter, and hold no other bytes.
    if (!storable_path(tree_dir, filename))
        return;
    if (!data_append(&data, filename)) {
        data_refused(&data, "error opening file %s for write.\n");
        return;
    }
    sys::strcpy(tree_line, tree_dir);
    do
        put_tree_line(tree_line);
    while (parents && up(tree_line));
    if (!data_commit(&data))
        return;
    sys::strcpy(tree_line, tree_dir);
    do
        sys::printf("Zux: %s added to file %s\n", tree_line, filename);
    while (parents && up(tree_line));
}

namespace {

bool rewrite_tree(DataFile* d, const char* filename)
{
    if (data_rewrite(d, filename))
        return true;
    data_refused(d, "error opening tree-file %s for write.\n");
    return false;
}

}  // namespace

void writeList(const char* filename, nameset n)
{
    if (!rewrite_tree(&data, filename))
        return;
    sys::slot_t size = getSizeOfNamesetArray(n);
    for (sys::slot_t i = 0; i < size; ++i) {
        if (const char* line = elementAtNamesetArray(i, n))
            put_tree_line(line);
    }
    data_commit(&data);
}

namespace {

// A directory in stored form, and its length: a subtree's top.
struct Subtree {
    const char* dir;
    size_t len;
};

Subtree subtree_of(const char* string)
{
    sys::strncpy(tree_dir, string, DD_MAXDIR - 1);
    tree_dir[DD_MAXDIR - 1] = 0;
    zux_fixpath(tree_dir, DD_MAXDIR);
    return Subtree{tree_dir, sys::strlen(tree_dir)};
}

// `path` is the directory or lies below it, its characters taken as they
// are: /UTIL takes /UTIL/BIN/X but not /UTILS. A root ends in its separator
// and takes itself alone.
bool in_subtree(const char* path, const Subtree& t)
{
    if (sys::strlen(path) < t.len || !samePathPrefix(path, t.dir, t.len))
        return false;
    char next = path[t.len];
    return next == 0 || (next == '/' && t.dir[t.len - 1] != '/');
}

}  // namespace

void rmDirFromList(const char* string, nameset n)
{
    Subtree t = subtree_of(string);
    for (sys::slot_t i = 0; i < getSizeOfNamesetArray(n);) {
        const char* path = elementAtNamesetArray(i, n);
        if (path && in_subtree(path, t))
            removeElementAtNamesetArray(i, n, withTexts);
        else
            ++i;
    }
}

bool path_gone(const char* path)
{
    sys::Stat st;
    return sys::stat(path, &st) != 0 ? sys::not_found() : (st.mode & sys::mode_type) != sys::mode_dir;
}

// The surviving lines stream from the old file into the new one, so that a
// tree file of any size is cleaned in the room of one line. A tree file
// that is not there holds nothing to remove and is not made.
void cleanTreeFile(const char* filename, const char* dir)
{
    sys::File* from = data_open(filename);
    if (!from)
        return;
    if (!rewrite_tree(&data, filename)) {
        sys::fclose(from);
        return;
    }
    Subtree t = subtree_of(dir);
    LineReader reader{from};
    while (next_tree_line(&reader, tree_line)) {
        if (!in_subtree(tree_line, t) || !path_gone(tree_line))
            put_tree_line(tree_line);
    }
    if (data_close_read(from, filename))
        data_commit(&data);
    else
        data_abandon(&data);
}
