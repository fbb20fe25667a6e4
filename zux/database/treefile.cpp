// The tree data files: line reader, list reading and rewriting, the current
// directory in stored form.
#include "zux/database/treefile.h"

#include "zux/database/pathnorm.h"
#include "zux/match/wildmatch.h"

namespace {

using Word = size_t;
constexpr Word byte_ones = ~Word(0) / 255;

}  // namespace

// Reads runs straight from the stream's buffer: the same characters are
// consumed as by a loop that takes one character at a time, stores it, and
// lets a carriage return be overwritten by the next one.
int getline(char* s, int lim, sys::File* infile, int* text_len)
{
    int i = 0;
    int first_nul = -1;
    while (i < lim - 1) {
        int n = sys::fgetrun(s + i, lim - 1 - i, '\n', infile);
        if (n == 0)
            break;
        char* p = s + i;
        char* end = p + n;
        bool line_end = end[-1] == '\n';
        if (line_end)
            --end;
        // Most lines hold no control character at all: skip a machine word
        // at a time while no byte of it is '\r' or below.
        while (end - p >= int(sizeof(Word))) {
            Word w;
            __builtin_memcpy(&w, p, sizeof w);
            if ((w - byte_ones * ('\r' + 1)) & ~w & (byte_ones * 0x80))
                break;
            p += sizeof w;
        }
        while (p < end && static_cast<unsigned char>(*p) > '\r')
            ++p;
        char* to = p;
        for (; p < end; ++p) {
            if (*p == '\r')
                continue;
            if (*p == 0 && first_nul < 0)
                first_nul = int(to - s);
            *to++ = *p;
        }
        i = int(to - s);
        if (line_end)
            break;
    }
    s[i] = 0;
    if (i == lim - 1)
        sys::fprintf(sys::err, "Zux: error: line too long ( > %d). Fix: increase DD_MAXDIR.\n", lim - 1);
    if (text_len)
        *text_len = first_nul < 0 ? i : first_nul;
    return i;
}

int getline(char* s, int lim, sys::File* infile)
{
    return getline(s, lim, infile, nullptr);
}

namespace {

// The next non-empty line of a tree-format file, normalised; false at the
// end. Also a line with nothing before a NUL byte is empty: normalised, it
// would become the root.
bool next_tree_line(sys::File* f, char* line)
{
    while (!sys::feof(f)) {
        getline(line, DD_MAXDIR, f);
        if (!line[0])
            continue;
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
    sys::File* f = sys::fopen(filename, "r");
    if (!f)
        return;
    char line[DD_MAXDIR];
    while (next_tree_line(f, line))
        addToNamesetArray(textNew(line), bd);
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

void add_line(sys::File* f, const char* dir, const char* filename)
{
    sys::fprintf(f, "%s\n", dir);
    sys::printf("Zux: %s added to file %s\n", dir, filename);
}

}  // namespace

void addCurPathToFile(const char* filename, int* use_HOME, int parents)
{
    char dir[DD_MAXDIR];
    getCurPath(dir, DD_MAXDIR, use_HOME);
    // Without a current directory there is nothing true to add.
    if (dir[0] == 0) {
        sys::fputs("Zux: error: cannot read the current directory.\n", sys::err);
        return;
    }
    sys::File* f = sys::fopen(filename, "a");
    if (!f) {
        sys::fprintf(sys::err, "Zux: error opening file %s for write.\n", filename);
        return;
    }
    add_line(f, dir, filename);
    if (parents) {
        for (char* cut = sys::strrchr(dir, '/'); cut; cut = sys::strrchr(dir, '/')) {
            *cut = 0;
            if (!sys::strchr(dir, '/'))
                break;
            add_line(f, dir, filename);
        }
    }
    sys::fclose(f);
}

void writeList(const char* filename, nameset n)
{
    sys::File* f = sys::fopen(filename, "w");
    if (!f) {
        sys::fprintf(sys::err, "Zux: error opening tree-file %s for write.\n", filename);
        return;
    }
    int16_t size = getSizeOfNamesetArray(n);
    for (int16_t i = 0; i < size; ++i) {
        if (const char* line = elementAtNamesetArray(i, n))
            sys::fprintf(f, "%s\n", line);
    }
    sys::fclose(f);
}

namespace {

// A directory in stored form and the pattern of every path below it. A star
// crosses separators, so "/UTIL/*" takes /UTIL/BIN/X but /UTILS is not taken.
struct Subtree {
    char dir[DD_MAXDIR];
    char below[DD_MAXDIR + 2];
};

void subtree_of(const char* string, Subtree* t)
{
    sys::strncpy(t->dir, string, DD_MAXDIR - 1);
    t->dir[DD_MAXDIR - 1] = 0;
    zux_fixpath(t->dir, DD_MAXDIR);
    sys::strcpy(t->below, t->dir);
    sys::strcat(t->below, "/*");
}

bool in_subtree(const char* line, const Subtree& t)
{
    return dd_match(line, t.dir, 1) || dd_match(line, t.below, 1);
}

// Rewrites `filename` without `t` through the file `work`, so that a tree
// file of any size is cleaned in the room of one line: the surviving lines,
// normalised, go to `work`, then back over `filename`. The result is the one
// of reading the file into a list, removing the subtree and writing the list.
// False, with nothing changed, when `filename` or `work` does not open or
// `work` cannot take every line.
bool clean_through(const char* filename, const char* work, const Subtree& t)
{
    sys::File* from = sys::fopen(filename, "r");
    if (!from)
        return false;
    sys::File* to = sys::fopen(work, "w");
    if (!to) {
        sys::fclose(from);
        return false;
    }
    char line[DD_MAXDIR + 1];
    while (next_tree_line(from, line)) {
        if (!in_subtree(line, t))
            sys::fprintf(to, "%s\n", line);
    }
    sys::fclose(from);
    bool written = sys::fclose(to) == 0;
    from = written ? sys::fopen(work, "r") : nullptr;
    if (!from) {
        sys::unlink(work);
        return false;
    }
    to = sys::fopen(filename, "w");
    if (!to) {
        sys::fprintf(sys::err, "Zux: error opening tree-file %s for write.\n", filename);
    } else {
        // Lines of `work` have at most DD_MAXDIR - 1 characters: the wider
        // limit reads a full one without calling it too long.
        while (!sys::feof(from)) {
            int n = getline(line, DD_MAXDIR + 1, from);
            if (n > 0 || !sys::feof(from))
                sys::fprintf(to, "%s\n", line);
        }
        sys::fclose(to);
    }
    sys::fclose(from);
    sys::unlink(work);
    return true;
}

}  // namespace

void rmDirFromList(const char* string, nameset n)
{
    Subtree t;
    subtree_of(string, &t);
    for (int16_t i = 0; i < getSizeOfNamesetArray(n);) {
        const char* line = elementAtNamesetArray(i, n);
        if (line && in_subtree(line, t))
            removeElementAtNamesetArray(i, n, 1);
        else
            ++i;
    }
}


void cleanTreeFile(const char* filename, const char* dir)
{
    Subtree t;
    subtree_of(dir, &t);
    // The work file lies beside the tree file: its name with the last
    // character turned into '$'.
    char work[2 * DD_MAXDIR];
    size_t len = sys::strlen(filename);
    if (len > 0 && len < sizeof work) {
        sys::memcpy(work, filename, len + 1);
        work[len - 1] = filename[len - 1] == '$' ? '~' : '$';
        if (clean_through(filename, work, t))
            return;
    }
    // Without a work file the list holds the whole file.
    nameset list = namesetNew();
    read_treefile(filename, list);
    rmDirFromList(dir, list);
    writeList(filename, list);
    freeNameset(list, 1);
}
