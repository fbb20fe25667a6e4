// The help, version and licence texts.
#include "platform/sys.h"
#include "zux/driver/run.h"

// The help as it is shown; the program keeps it packed (below).
constexpr char help_source[] =
    "Usage: zux [drive:][dir] [-h] [-q] [-Q] [-b] [-l] [-c] [-e[e]] [-E <path>]\n"
    "       [-s] [-S <path>] [-a[a]] [-A <path>] [-u <username>] [-f <treefile>]\n"
    "       [-n <path>] [-i] [-d <drive>] [-[m|M|r|rmtree] <dir>] [-t]\n"
    "       [-v] [-g[d]] [-N] [-o] [-j] [-G <path>] [-z #] [-[#]] [+[#]] [=] [-w]\n"
    "  dir (partial) name of directory to change to.\n"
    "      Wildcards *, ? and [SET] are supported!\n"
    "  -h  show this Help                 -m  Make <dir>, add to treefile\n"
    "  -q  unQuiet operation              -M  Make <dir>, add to extra treefile\n"
    "  -Q  Quieter operation              -r  Remove <dir>, (-rmtree recursive)\n"
    "  -u  use User's treefile (+u add)   -c  direct CD mode\n"
    "  -f  use extra treeFile (+f add)    -l  aLias current dir\n"
    "  -n  use relative treefile (+n add) -b  Ban current path\n"
    "  -s  (re)Scan disk from $HOME       -v  print Version info\n"
    "  -S  Scan disk from <path> (+S rel) -L  print software License\n"
    "  -a  Add current path to treedata   -e  add current path to Extra treedata\n"
    "  -A  Add tree from <path>           -E  add tree from <path> to Extra treedata\n"
    "  -   Push dir (# times)             -i  Ignore case (+i regard case)\n"
    "  +   Pop dir (# times)              -d  set <Drive> for stack & go files (DOS)\n"
    "  =   Show stack                     -z  set max stack siZe\n"
    "  -w  Wild matching only             -N  use Numbers\n"
    "  -o  use stdOut                     -g  Graphics   -gd  dump tree\n"
    "  -j  Just go mode                   -G  set path Go-script  -GN  No Go-script\n";

// The help's many runs of blanks, which line up its columns, are kept as
// one byte each: 0x80 plus the run's length.
constexpr char max_run = 0x7F;

constexpr size_t blank_run(const char* s)
{
    size_t run = 0;
    while (s[run] == ' ' && run < size_t(max_run))
        ++run;
    return run;
}

constexpr size_t packed_size(const char* s)
{
    size_t n = 1;
    for (; *s; ++n) {
        size_t run = blank_run(s);
        s += run > 1 ? run : 1;
    }
    return n;
}

template <size_t N>
struct Packed {
    char text[N];
};

template <size_t N>
constexpr Packed<N> pack(const char* s)
{
    Packed<N> p{};
    for (size_t k = 0; *s; ++k) {
        size_t run = blank_run(s);
        if (run > 1) {
            p.text[k] = char(0x80 | run);
            s += run;
        } else {
            p.text[k] = *s++;
        }
    }
    return p;
}

static constexpr auto help_text = pack<packed_size(help_source)>(help_source);

// The first line of the help, version and licence texts.
static void printtitle(const char* date)
{
    sys::printf("zux  %s  (%s) - Quillentor\n", zux_version, date);
}

// The first lines of the version and licence texts.
static void printabout()
{
    printtitle(zux_release_date);
    sys::fputs("Chdir for Dos and Unix.\n\n", sys::out);
}

void printhelp()
{
    printtitle(zux_date);
    for (const char* s = help_text.text; *s; ++s) {
        char c = *s;
        int n = 1;
        if (c & 0x80) {
            n = c & max_run;
            c = ' ';
        }
        while (n-- > 0)
            sys::fputc(c, sys::out);
    }
}

void printversion()
{
    printabout();
    sys::fputs("Interface: conio\n"
               "See also file zux.txt\n\n"
               "Download the latest executables and sources from:\n"
               "the zux project's own distribution, where this copy came from.\n",
               sys::out);
}

void printlicense()
{
    printabout();
    sys::fputs("Copyright (c) 2026 the zux project team.\n"
               "MIT License: see file license.txt.\n",
               sys::out);
}
