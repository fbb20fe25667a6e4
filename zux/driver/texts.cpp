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

// The help is kept packed, a byte for each piece that recurs: a word of
// help_words (each ended by a NUL, the list by an empty word), or a run of
// blanks (which line up its columns).
constexpr char help_words[] = "] [-\0 <path>\0 tree\0\n  -\0 current path\0dir\0  use \0file\0 stack\0 to\0add\0";
constexpr uint8_t first_run = 0x80;     // first_run + n: a run of n blanks
constexpr uint8_t first_word = 0xE0;    // first_word + k: word k of help_words
constexpr size_t max_run = first_word - first_run - 1;

// Word k of help_words.
constexpr const char* help_word(size_t k)
{
    const char* w = help_words;
    for (; k > 0; --k) {
        while (*w)
            ++w;
        ++w;
    }
    return w;
}

constexpr size_t word_count()
{
    size_t k = 0;
    while (*help_word(k))
        ++k;
    return k;
}

// The pieces' bytes are never the text's own.
constexpr bool plain_text(const char* s)
{
    for (; *s; ++s) {
        if (uint8_t(*s) >= first_run)
            return false;
    }
    return true;
}
static_assert(word_count() <= 0x100 - first_word && plain_text(help_source) && plain_text(help_words),
              "the help's pieces need bytes of their own");

struct Piece {
    size_t length;    // of the text that the byte stands for
    char code;
};

// The length of `word` when `s` begins with it, else 0.
constexpr size_t starts_with(const char* s, const char* word)
{
    size_t n = 0;
    while (word[n] && s[n] == word[n])
        ++n;
    return word[n] ? 0 : n;
}

constexpr Piece next_piece(const char* s)
{
    for (size_t k = 0; *help_word(k); ++k) {
        if (size_t n = starts_with(s, help_word(k)))
            return {n, char(first_word + k)};
    }
    size_t run = 0;
    while (s[run] == ' ' && run < max_run)
        ++run;
    if (run > 1)
        return {run, char(first_run + run)};
    return {1, *s};
}

constexpr size_t packed_size(const char* s)
{
    size_t n = 1;
    for (; *s; ++n)
        s += next_piece(s).length;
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
        Piece piece = next_piece(s);
        p.text[k] = piece.code;
        s += piece.length;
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
        uint8_t c = uint8_t(*s);
        if (c >= first_word) {
            sys::fputs(help_word(c - first_word), sys::out);
        } else if (c >= first_run) {
            for (int n = c - first_run; n > 0; --n)
                sys::fputc(' ', sys::out);
        } else {
            sys::fputc(c, sys::out);
        }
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
