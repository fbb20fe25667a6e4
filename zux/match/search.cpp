// The tree-file search and the alias search.
#include "zux/match/search.h"

#include "platform/sys.h"
#include "zux/database/datafile.h"
#include "zux/database/lines.h"
#include "zux/database/pathnorm.h"
#include "zux/database/treefile.h"
#include "zux/match/wildmatch.h"
#include "zux/zorq/error.h"

namespace {

inline int folded(char c, int ignore_case)
{
    return ignore_case ? foldCase(c) : static_cast<unsigned char>(c);
}

// `src` into `dst` of `size` bytes, cut to fit.
void copy_cut(char* dst, const char* src, size_t size)
{
    sys::strncpy(dst, src, size - 1);
    dst[size - 1] = 0;
}

// The patterns a tree line is tested with, derived once per search.
struct Patterns {
    char dir_str[DD_MAXDIR];          // the argument's last component
    char dirwild_str[DD_MAXDIR + 1];  // ... with a star after a plain name
    char path_str[DD_MAXDIR + 2];     // what the whole line must match
    bool wild;                        // no perfect hit possible
    int first;                        // the folded literal every name that
                                      // can match begins with, or -1
    char tail[DD_MAXDIR + 1];         // the literals every such name ends
    int tail_len;                     // with, A-Z folded when ignoring case
    // Literals every such name holds somewhere, folded as the tail; looked
    // for only where tree files are large (the 16-bit program keeps none).
    char inner[sys::large_data ? DD_MAXDIR + 1 : 1];
    int inner_len;
    int name_len;                     // the length of a name without
                                      // wildcards or escapes, or -1
    bool whole_line;                  // the line's test can fail where the
                                      // last component's passed
};

// In static storage, where code reaches it in fewer bytes than in the
// search's stack frame; a search never runs while another is under way.
Patterns patterns;
// A copy of the argument while the patterns are derived from it; then,
// for a relative file, each line joined to the file's directory.
char work_path[DD_MAXDIR];

// Both name patterns begin as dir_str does, so a last component that does
// not begin with its literal first character matches neither.
int first_literal(const char* pattern, int ignore_case)
{
    int c = static_cast<unsigned char>(pattern[0]);
    if (c == 0 || c == '*' || c == '?' || c == '[' || c == '\\')
        return -1;
    return folded(char(c), ignore_case);
}

// A name that matches `pattern` ends with the literal characters after its
// last wildcard, set or escape; nothing is known of its end when the pattern
// ends in a '.', which a DOS ending "*." reads in its own way.
void literal_tail(const char* pattern, int ignore_case, Patterns* pt)
{
    size_t n = sys::strlen(pattern);
    size_t from = n;
    if (n && pattern[n - 1] != '.') {
        while (from > 0 && !sys::strchr("*?[]\\", pattern[from - 1]))
            --from;
    }
    pt->tail_len = int(n - from);
    for (size_t i = from; i < n; ++i)
        pt->tail[i - from] = char(folded(pattern[i], ignore_case));
}

// A pattern that begins with a star and then a run of literal characters
// up to another star: every name that matches holds that run.
void literal_inner(const char* pattern, int ignore_case, Patterns* pt)
{
    pt->inner_len = 0;
    if (pattern[0] != '*')
        return;
    int n = 0;
    while (pattern[1 + n] && !sys::strchr("*?[]\\", pattern[1 + n]))
        ++n;
    if (n == 0 || pattern[1 + n] != '*')
        return;
    for (int i = 0; i < n; ++i)
        pt->inner[i] = char(folded(pattern[1 + i], ignore_case));
    pt->inner_len = n;
}

// The places where the run's first character stands are found first.
// `wide`: case folds beyond ASCII, and a name that holds a character
// beyond it may fold to the run (the matcher decides).
__attribute__((always_inline)) inline bool holds_inner(const char* name, int n, int ignore_case, const Patterns& pt, bool wide)
{
    int k = pt.inner_len;
    unsigned char first = static_cast<unsigned char>(pt.inner[0]);
    unsigned char other = static_cast<unsigned char>(ignore_case ? sys::toupper(first) : first);
    if (wide) {
        // Four bytes a step: a name's last component is short.
        int at = 0;
        for (uint32_t w; at + 4 <= n; at += 4) {
            __builtin_memcpy(&w, name + at, sizeof w);
            if (w & 0x80808080u)
                return true;
        }
        for (; at < n; ++at) {
            if (name[at] & 0x80)
                return true;
        }
    }
    for (int at = 0, last = n - k; at <= last; ++at) {
        unsigned char c = static_cast<unsigned char>(name[at]);
        if (c != first && c != other)
            continue;
        int i = 1;
        while (i < k && folded(name[at + i], ignore_case) == static_cast<unsigned char>(pt.inner[i]))
            ++i;
        if (i == k)
            return true;
    }
    return false;
}

// The first `n` bytes of `s` and of the name `name` agree, folded as the
// search folds them.
bool same_text(const char* s, const char* name, int n, int ignore_case)
{
    for (int i = 0; i < n; ++i) {
        if (folded(s[i], ignore_case) != folded(name[i], ignore_case))
            return false;
    }
    return true;
}

bool beyond_ascii(const char* s, int n)
{
    for (int i = 0; i < n; ++i) {
        if (s[i] & 0x80)
            return true;
    }
    return false;
}

template <bool B>
struct Folds {
    static constexpr bool wide = B;   // case folds beyond ASCII
};

// Whether the name may end with the tail. Compared from the end, the bytes
// that agree are the tail's, so the first that differs stands where the
// name's character before them ends: it rules the tail out, unless case
// folds beyond ASCII (`wide`) and it is a byte beyond ASCII, which may fold
// to the literal (the matcher decides), or the name is `loose` and it is a
// CR, which settle_line drops.
bool ends_with_tail(const char* name, int n, int ignore_case, const Patterns& pt, bool wide, bool loose)
{
    if (n < pt.tail_len)
        return false;
    for (int i = pt.tail_len - 1, at = n - 1; i >= 0; --i, --at) {
        char c = name[at];
        if (folded(c, ignore_case) != static_cast<unsigned char>(pt.tail[i]))
            return (wide && (c & 0x80)) || (loose && c == '\r');
    }
    return true;
}

// The byte of a tree line that the quick tests look for first, in the
// blocks the host search takes 64 bytes at a time.
enum class Sought { none, first, inner };

// Whether the last component at `comp` (its bytes up to `end` in the
// buffer) may begin with the plain name: it does, or a byte beyond ASCII
// comes before the first that differs.
template <bool wide>
inline bool begins_name(const char* comp, const char* end, int ignore_case, const Patterns& pt)
{
    if (pt.name_len < 0 || end - comp < pt.name_len)
        return true;
    for (int i = 0; i < pt.name_len; ++i) {
        if (wide && (comp[i] & 0x80))
            return true;
        if (folded(comp[i], ignore_case) != folded(pt.dir_str[i], ignore_case))
            return false;
    }
    return true;
}

// What the search's pass_lines looks for, while it runs.
Sought sought = Sought::none;

// What pass_lines looks for, of the patterns `pt`.
Sought sought_byte(const Patterns& pt)
{
    if (!sys::quick_marks())
        return Sought::none;
    if (pt.first >= 0)
        return Sought::first;
    // A literal tail is quicker to compare at each line feed.
    return pt.inner_len ? Sought::inner : Sought::none;
}

// Moves the reader, in a block of no CR and no NUL, over lines that cannot
// be hits, up to the first line the search must look at or the last 64
// bytes of the block. Every line feed, '/' and byte sought is marked 64
// bytes at once; a line is looked at where a byte sought stands in its last
// component: the first byte of it (Sought::first: for a plain name, the
// name's bytes, up to one beyond ASCII, which may fold to them), or any
// (inner). A line that ends in '/', whose last component the search finds
// before it, is looked at, and so is a long line, which is the reader's to
// take.
template <bool wide>
void pass_lines(LineReader* r, Sought sought, int ignore_case, const Patterns& pt)
{
    char a = sought == Sought::inner ? pt.inner[0] : char(pt.first);
    char b = char(ignore_case ? sys::toupper(static_cast<unsigned char>(a)) : a);
    char* p = r->at;                 // the line under way
    uint64_t starts = 1;             // the bit after a line feed or '/' at the end of the bytes before
    const uint64_t all = ~uint64_t(0);
    for (char* w = p; r->end - w >= 64; w += 64) {
        sys::ByteMarks m = sys::mark_bytes(w, a, b, wide);
        uint64_t seen = m.hint;
        if (sought == Sought::first)
            seen &= ((m.slash | m.lf) << 1) | starts;
        // A line that ends in '/', or one that may.
        uint64_t ending = m.slash & ((m.lf >> 1) | uint64_t(1) << 63);
        for (seen |= ending; seen; seen &= seen - 1) {
            int at = __builtin_ctzll(seen);
            if (!(ending >> at & 1)) {
                uint64_t ends = m.lf & (all << at);
                // Not in the last component: a '/' before the line's end.
                if (ends && (m.slash & (all << at) & ~(all << __builtin_ctzll(ends))))
                    continue;
                if (sought == Sought::first && !begins_name<wide>(w + at, r->end, ignore_case, pt))
                    continue;
            }
            uint64_t before = m.lf & ~(all << at);
            r->at = before ? w + 64 - __builtin_clzll(before) : p;
            return;
        }
        if (m.lf)
            p = w + 64 - __builtin_clzll(m.lf);
        if (w + 64 - p >= DD_MAXDIR - 128)
            break;
        starts = (m.slash | m.lf) >> 63;
    }
    r->at = p;
}

void derive(const char* org_dir, int ignore_case, int wildOnly, bool wide, Patterns* pt)
{
    char* arg = work_path;
    copy_cut(arg, org_dir, sizeof work_path);
    const char* slash = sys::strrchr(arg, '/');
    sys::strcpy(pt->dir_str, slash ? slash + 1 : arg);
    bool plain = !dd_iswild(pt->dir_str);
    sys::strcpy(pt->dirwild_str, pt->dir_str);
    if (plain)
        sys::strcat(pt->dirwild_str, "*");
    if (has_drive(arg)) {
        // The drive and colon, then a star in place of the '/' after them.
        pt->path_str[0] = arg[0];
        pt->path_str[1] = arg[1];
        pt->path_str[2] = '*';
        sys::strcpy(pt->path_str + 3, arg + (arg[2] == '/' ? 3 : 2));
    } else {
        pt->path_str[0] = '*';
        sys::strcpy(pt->path_str + 1, arg);
    }
    if (plain)
        sys::strcat(pt->path_str, "*");
    pt->wild = !plain || wildOnly;
    // Without a '/' in the argument the line's pattern is a star and the
    // name's: a line whose last component matches the name matches it, if
    // that component is not empty (a star before more pattern takes no
    // empty tail), unless it ends in '.', which looks for a dot in the
    // whole line.
    size_t n = sys::strlen(pt->path_str);
    pt->whole_line = slash || pt->path_str[n - 1] == '.';
    pt->first = first_literal(pt->dir_str, ignore_case);
    // A plain name is compared without the matcher; where case folds
    // beyond ASCII, only an ASCII one, with names of ASCII.
    int name_len = int(sys::strlen(pt->dir_str));
    bool ascii = !beyond_ascii(pt->dir_str, name_len);
    pt->name_len = plain && !sys::strchr(pt->dir_str, '\\') && (ascii || !wide) ? name_len : -1;
    // Only dirwild_str is tried on every line.
    literal_tail(pt->dirwild_str, ignore_case, pt);
    if (sys::large_data)
        literal_inner(pt->dirwild_str, ignore_case, pt);
    // Literals beyond ASCII are left to the matcher, which folds them.
    if (wide) {
        if (pt->first >= 0x80)
            pt->first = -1;
        if (beyond_ascii(pt->tail, pt->tail_len))
            pt->tail_len = 0;
        if (beyond_ascii(pt->inner, pt->inner_len))
            pt->inner_len = 0;
    }
}

}  // namespace

int checkban(const char* dir, nameset bd)
{
    sys::slot_t n = getSizeOfNamesetArray(bd);
    if (!dir || n == 0)
        return 0;
    size_t len = sys::strlen(dir);
    for (sys::slot_t i = 0; i < n; ++i) {
        const char* entry = elementAtNamesetArray(i, bd);
        if (!entry)
            continue;
        size_t k = sys::strlen(entry);
        if (k <= len && samePathPrefix(dir, entry, k))
            return 1;
    }
    return 0;
}

int check_double_match(const char* dir, int perfect, nameset pm, nameset wm)
{
    return inNamesetPath(dir, perfect ? pm : wm);
}

void scanfile(const char* org_dir, const char* filename, int ignore_case, nameset pm,
              nameset wm, nameset bd, TreeLines relative, int quiet, int wildOnly)
{
    sys::File* f = data_open(filename);
    if (!f) {
        zux_warn("error opening treedata-file %s\n", filename);
        return;
    }
    // Case folds beyond ASCII where text is UTF-8.
    bool wide = ignore_case && sys::utf8();
    Patterns& pt = patterns;
    derive(org_dir, ignore_case, wildOnly, wide, &pt);
    // A relative file's lines are joined to its directory in `joined`.
    char* joined = work_path;
    size_t prefix_len = 0;
    if (relative == relativePaths) {
        const char* slash = sys::strrchr(filename, '/');
        prefix_len = slash ? size_t(slash + 1 - filename) : 0;
        if (prefix_len < sizeof work_path)
            sys::memcpy(joined, filename, prefix_len);
    }

    LineReader reader{f};
    char spare[DD_MAXDIR];
    // Most lines fail a quick test, where there is one.
    if (sys::large_data)
        sought = sought_byte(pt);
    // The loop is made twice, so that the quick tests of bytes know at
    // compile time whether case folds beyond ASCII.
    auto lines = [&](auto fold) __attribute__((always_inline)) {
    constexpr bool wide = decltype(fold)::wide;
    while (!reader_at_end(&reader)) {
        if constexpr (sys::large_data) {
            if (reader.plain && sought != Sought::none)
                pass_lines<wide>(&reader, sought, ignore_case, pt);
        }
        int len, text_len;
        char* line = readline_loose(&reader, spare, DD_MAXDIR, &len, &text_len);
        // The tests up to settle_line hold for a line that may still hold CRs
        // where they rule it out: by a byte that is not a CR, in its last
        // component, which its CRs do not change, nor its trailing '/' unless
        // a CR stands before it.
        constexpr bool loose = !sys::large_data;
    settled:
        // Only a line that ends in '/' can lose it.
        if (len > 1 && line[len - 1] == '/') {
            if (loose && line[len - 2] == '\r')
                settle_line(line, &len, &text_len);
            cleanPath(line, len, 1);
            if (text_len == len && line[len - 1] == 0)
                --text_len;
        }
        // The tail holds no '/': it lies in the last component, which is
        // found from the end of the line.
        if (pt.tail_len && !ends_with_tail(line, text_len, ignore_case, pt, wide, loose))
            continue;
        const char* slash = static_cast<const char*>(sys::memrchr(line, '/', size_t(text_len)));
        const char* line_end = slash ? slash + 1 : line;
        if (pt.first >= 0 && folded(*line_end, ignore_case) != pt.first && !(wide && (*line_end & 0x80)) &&
            !(loose && *line_end == '\r'))
            continue;
        // The line passed: without its CRs, if it held any, the tests again.
        if (loose && settle_line(line, &len, &text_len))
            goto settled;
        int n = text_len - int(line_end - line);
        if (sys::large_data && pt.inner_len && !holds_inner(line_end, n, ignore_case, pt, wide))
            continue;
        int perfect;
        // A name beyond ASCII may fold to the plain name: the matcher
        // decides.
        if (pt.name_len >= 0 && (!wide || !beyond_ascii(line_end, n))) {
            // A plain name: the last component is it, or begins with it.
            if (n < pt.name_len || !same_text(line_end, pt.dir_str, pt.name_len, ignore_case))
                continue;
            perfect = !pt.wild && n == pt.name_len;
            if (!perfect && !isEmptyNamesetArray(pm))
                continue;
        } else if (!pt.wild && dd_match(line_end, pt.dir_str, ignore_case)) {
            perfect = 1;
        } else if (isEmptyNamesetArray(pm) && dd_match(line_end, pt.dirwild_str, ignore_case)) {
            perfect = 0;
        } else {
            continue;
        }
        // Both kinds of hit take the same test of the whole line.
        if ((pt.whole_line || !*line_end) && !dd_match(line, pt.path_str, ignore_case))
            continue;

        const char* candidate = line;
        size_t length = size_t(text_len);
        if (relative == relativePaths) {
            // A joined path that does not fit names no directory zux can reach.
            if (prefix_len + length > DD_MAXDIR - 1) {
                zux_warn("error: path too long ( > %d), skipped: %.*s%s\n", DD_MAXDIR - 1,
                         int(prefix_len), filename, line);
                continue;
            }
            sys::memcpy(joined + prefix_len, line, length + 1);
            candidate = joined;
            length += prefix_len;
        }
        if (!quiet)
            sys::fputline(candidate, int(length), sys::out);
        // A path already in its list is not added again.
        if (!checkban(candidate, bd))
            addUniqueToNamesetArray(candidate, length, perfect ? pm : wm);
    }
    };
    if (wide)
        lines(Folds<true>{});
    else
        lines(Folds<false>{});
    sys::fclose(f);
}

void completeNames(const char* word, const char* filename, nameset bd, nameset names)
{
    const char* slash = sys::strrchr(word, '/');
    size_t dir_len = slash ? size_t(slash + 1 - word) : 0;
    size_t word_len = sys::strlen(word);
    if (word_len > DD_MAXDIR - 1)
        return;
    char name_pattern[DD_MAXDIR + 1];
    char path_pattern[DD_MAXDIR + 2];
    sys::strcpy(name_pattern, word + dir_len);
    sys::strcat(name_pattern, "*");
    path_pattern[0] = '*';
    sys::strcpy(path_pattern + 1, word);
    sys::strcat(path_pattern, "*");
    // Most lines fail on the first character of their name.
    int first = first_literal(name_pattern, ignoreCase);
    if (first >= 0x80 && sys::utf8())
        first = -1;
    sys::File* f = data_open(filename);
    if (!f)
        return;
    LineReader reader{f};
    char spare[DD_MAXDIR];
    char name[DD_MAXDIR];
    while (getSizeOfNamesetArray(names) < complete_max && !reader_at_end(&reader)) {
        int len, text_len;
        char* line = readline(&reader, spare, DD_MAXDIR, &len, &text_len);
        cleanPath(line, len, 1);
        if (text_len != len)
            continue;
        const char* last = static_cast<const char*>(sys::memrchr(line, '/', size_t(len)));
        last = last ? last + 1 : line;
        if (first >= 0 && foldCase(*last) != first && !(sys::utf8() && (*last & 0x80)))
            continue;
        size_t last_len = sys::strlen(last);
        if (!last_len || dir_len + last_len > DD_MAXDIR - 1 || !dd_match(last, name_pattern, ignoreCase) ||
            (dir_len && !dd_match(line, path_pattern, ignoreCase)) || checkban(line, bd))
            continue;
        sys::memcpy(name, word, dir_len);
        sys::memcpy(name + dir_len, last, last_len + 1);
        if (!inNamesetPath(name, names))
            addToNamesetArray(textNew(name), names);
    }
    sys::fclose(f);
}

namespace {

constexpr int alias_max = 255;

// Consumes the rest of the current line.
void skip_line(sys::File* f)
{
    for (int c = sys::fgetc(f); c != '\n' && c != sys::eof; c = sys::fgetc(f)) {
    }
}

}  // namespace

void scanaliasfile(const char* org_dir, const char* filename, nameset pm, nameset wm,
                   int quiet, int wildOnly)
{
    const char* dir = org_dir[0] == '/' ? org_dir + 1 : org_dir;
    sys::File* f = data_open(filename);
    if (!f)
        return;
    char alias[alias_max + 1];
    char line[DD_MAXDIR + 1];
    while (!sys::feof(f)) {
        int c = sys::fgetc(f);
        while (c != sys::eof && sys::isspace(c))
            c = sys::fgetc(f);
        if (c == sys::eof)
            continue;
        int k = 0;
        bool overlong = false;
        for (; c != sys::eof && !sys::isspace(c); c = sys::fgetc(f)) {
            if (k < alias_max)
                alias[k++] = char(c);
            else
                overlong = true;
        }
        alias[k] = 0;
        while (c == ' ')
            c = sys::fgetc(f);
        // An alias with no directory after it on its line names nothing.
        if (c == '\n' || c == '\r' || c == sys::eof)
            continue;
        line[0] = char(c);
        // The directory must fit a path buffer; a longer one was cut.
        if (getline(line + 1, DD_MAXDIR, f) == DD_MAXDIR - 1) {
            skip_line(f);
            continue;
        }
        if (overlong || sys::strcmp(alias, dir) != 0)
            continue;
        if (check_double_match(line, !wildOnly, pm, wm))
            continue;
        if (!quiet)
            sys::printf("%s\n", line);
        addCopyToNamesetArray(line, wildOnly ? wm : pm);
    }
    sys::fclose(f);
}
