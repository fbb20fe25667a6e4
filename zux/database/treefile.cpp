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

void read_treefile(const char* filename, nameset bd)
{
    if (!bd)
        return;
    sys::File* f = sys::fopen(filename, "r");
    if (!f)
        return;
    char line[DD_MAXDIR];
    while (!sys::feof(f)) {
        // Also a line with nothing before a NUL byte is empty: normalised,
        // it would become the root.
        getline(line, DD_MAXDIR, f);
        if (!line[0])
            continue;
        zux_fixpath(line, DD_MAXDIR);
        addToNamesetArray(textNew(line), bd);
    }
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

void rmDirFromList(const char* string, nameset n)
{
    char pattern[DD_MAXDIR];
    sys::strncpy(pattern, string, DD_MAXDIR - 1);
    pattern[DD_MAXDIR - 1] = 0;
    zux_fixpath(pattern, DD_MAXDIR);
    char below[DD_MAXDIR + 2];
    sys::strcpy(below, pattern);
    sys::strcat(below, "/*");
    for (int16_t i = 0; i < getSizeOfNamesetArray(n);) {
        const char* line = elementAtNamesetArray(i, n);
        if (line && (dd_match(line, pattern, 1) || dd_match(line, below, 1)))
            removeElementAtNamesetArray(i, n, 1);
        else
            ++i;
    }
}

void cleanTreeFile(const char* filename, const char* dir)
{
    nameset list = namesetNew();
    read_treefile(filename, list);
    rmDirFromList(dir, list);
    writeList(filename, list);
    freeNameset(list, 1);
}
