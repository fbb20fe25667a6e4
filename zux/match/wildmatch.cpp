// The wildcard matcher. Characters are unsigned bytes; only A-Z fold. Where
// text is UTF-8 a pattern or a string with a byte beyond ASCII is matched
// character by character instead, and case folds beyond ASCII too.
#include "zux/match/wildmatch.h"

#include "platform/sys.h"
#include "zux/zorq/text.h"

uint32_t dd_match_steps = 0;

namespace {

using byte = unsigned char;

// recmatch results: the rest of the pattern fails here, matches, or cannot
// match this string nor any shorter tail of it (an enclosing star stops).
constexpr int no_match = 0;
constexpr int match = 1;
constexpr int give_up = 2;

// Room for the prepared copy of every pattern the search builds from a path
// buffer; longer patterns take the heap.
constexpr size_t local_pattern = 160;

inline int fold(int c, int ic)
{
    return ic ? sys::tolower(c) : c;
}

// Whether some byte of lo..hi equals `c` once both are folded. Out of
// line: a set is rarer than the matcher's other steps.
__attribute__((noinline)) bool in_range(int lo, int hi, int c, int ic)
{
    if (!ic)
        return lo <= c && c <= hi;
    int t = sys::tolower(c);
    if (lo <= t && t <= hi)
        return true;
    return sys::islower(t) && lo <= t - ('a' - 'A') && t - ('a' - 'A') <= hi;
}

// One step per pattern character taken; the single-successor steps (a
// literal, `?`, a set) loop instead of recursing, the star recurses.
int recmatch(const byte* p, const byte* s, int ic)
{
    for (;;) {
        ++dd_match_steps;
        int c = *p++;
        switch (c) {
        case 0:
            return *s == 0 ? match : no_match;
        case '?':
            if (*s == 0)
                return no_match;
            ++s;
            continue;
        case '*':
            if (*p == 0)
                return match;
            for (; *s; ++s) {
                int r = recmatch(p, s, ic);
                if (r != no_match)
                    return r;
            }
            return give_up;
        case '[': {
            if (*s == 0)
                return no_match;
            bool negated = false;
            if (*p == '!' || *p == '^') {
                negated = true;
                ++p;
            }
            const byte* q = p;
            for (;;) {
                if (*q == 0)
                    return no_match;
                if (*q == ']')
                    break;
                if (*q == '\\' && *++q == 0)
                    return no_match;
                ++q;
            }
            bool member = false;
            int range_start = 0;
            bool escaped = *p == '-';
            for (const byte* x = p; x < q && !member; ++x) {
                if (!escaped && *x == '\\') {
                    escaped = true;
                    continue;
                }
                if (!escaped && *x == '-') {
                    range_start = x[-1];
                    continue;
                }
                // A member right before `-` only opens a range.
                if (x[1] != '-')
                    member = in_range(range_start ? range_start : *x, *x, *s, ic);
                range_start = 0;
                escaped = false;
            }
            if (member == negated)
                return no_match;
            p = q + 1;
            ++s;
            continue;
        }
        case '\\':
            c = *p++;
            if (c == 0)
                return no_match;
            break;
        default:
            break;
        }
        if (fold(c, ic) != fold(*s, ic))
            return no_match;
        ++s;
    }
}

// ------------------------------------------------------ UTF-8 characters

// A character as a compare that ignores case sees it: A-Z folded as
// always, the letters beyond ASCII as the locale folds them.
uint32_t fold_char(uint32_t c, int ic)
{
    if (!ic || c >= lone_byte)
        return c;
    return c < 0x80 ? uint32_t(sys::tolower(int(c))) : sys::towlower(c);
}

bool in_char_range(uint32_t lo, uint32_t hi, uint32_t c, int ic)
{
    if (lo <= c && c <= hi)
        return true;
    if (!ic || c >= lone_byte)
        return false;
    uint32_t lower = fold_char(c, ic);
    uint32_t upper = c < 0x80 ? uint32_t(sys::toupper(int(c))) : sys::towupper(c);
    return (lo <= lower && lower <= hi) || (lo <= upper && upper <= hi);
}

const char* after_char(const char* s)
{
    int n;
    nextChar(s, &n);
    return s + n;
}

// recmatch over characters: `?` takes one, a set's members and ranges are
// characters.
int recmatch_chars(const char* p, const char* s, int ic)
{
    for (;;) {
        ++dd_match_steps;
        if (*p == 0)
            return *s == 0 ? match : no_match;
        int n;
        uint32_t c = nextChar(p, &n);
        p += n;
        switch (c) {
        case '?':
            if (*s == 0)
                return no_match;
            s = after_char(s);
            continue;
        case '*':
            if (*p == 0)
                return match;
            for (; *s; s = after_char(s)) {
                int r = recmatch_chars(p, s, ic);
                if (r != no_match)
                    return r;
            }
            return give_up;
        case '[': {
            if (*s == 0)
                return no_match;
            bool negated = false;
            if (*p == '!' || *p == '^') {
                negated = true;
                ++p;
            }
            // The brackets and the escape are ASCII: no byte of another
            // character is taken for one.
            const char* q = p;
            for (;;) {
                if (*q == 0)
                    return no_match;
                if (*q == ']')
                    break;
                if (*q == '\\' && *++q == 0)
                    return no_match;
                q = after_char(q);
            }
            uint32_t d = nextChar(s, &n);
            bool member = false;
            bool range = false;
            uint32_t before = 0;
            bool escaped = *p == '-';
            for (const char* x = p; x < q && !member;) {
                int k;
                uint32_t m = nextChar(x, &k);
                x += k;
                if (!escaped && m == '\\') {
                    escaped = true;
                    continue;
                }
                if (!escaped && m == '-') {
                    range = true;
                    continue;
                }
                // A member right before `-` only opens a range.
                if (*x != '-')
                    member = in_char_range(range ? before : m, m, d, ic);
                before = m;
                range = false;
                escaped = false;
            }
            if (member == negated)
                return no_match;
            p = q + 1;
            s += n;
            continue;
        }
        case '\\':
            if (*p == 0)
                return no_match;
            c = nextChar(p, &n);
            p += n;
            break;
        default:
            break;
        }
        if (*s == 0)
            return no_match;
        uint32_t d = nextChar(s, &n);
        if (fold_char(c, ic) != fold_char(d, ic))
            return no_match;
        s += n;
    }
}

bool beyond_ascii(const char* s)
{
    for (; *s; ++s) {
        if (*s & 0x80)
            return true;
    }
    return false;
}

// The matcher for a pattern ready to match: characters where text is UTF-8
// and the pattern or the string holds more than ASCII, else bytes.
int run_match(const char* pattern, const char* string, int ic)
{
    if (sys::utf8() && (beyond_ascii(pattern) || beyond_ascii(string)))
        return recmatch_chars(pattern, string, ic);
    return recmatch(reinterpret_cast<const byte*>(pattern), reinterpret_cast<const byte*>(string), ic);
}

}  // namespace

int dd_match(const char* string, const char* pattern, int ignore_case)
{
    size_t j = sys::strlen(pattern);
    const char* end = pattern + j;
    bool star_dot_star = j >= 3 && end[-3] == '*' && end[-2] == '.' && end[-1] == '*';
    bool star_dot = !star_dot_star && j >= 2 && end[-2] == '*' && end[-1] == '.';
    // Only the two endings change the pattern: every other one is matched
    // as it is, without a copy.
    if (!star_dot_star && !star_dot)
        return run_match(pattern, string, ignore_case) == match;

    // "*." takes a name without a dot alone.
    if (star_dot && sys::strchr(string, '.'))
        return 0;
    char local[local_pattern];
    char* dospattern = j < sizeof local ? local : static_cast<char*>(sys::malloc(j + 1));
    if (!dospattern)
        return run_match(pattern, string, ignore_case) == match;
    size_t keep = star_dot_star ? j - 2 : j - 1;
    sys::memcpy(dospattern, pattern, keep);
    dospattern[keep] = 0;
    int result = run_match(dospattern, string, ignore_case) == match;
    if (dospattern != local)
        sys::free(dospattern);
    return result;
}

int dd_iswild(const char* p)
{
    for (; *p; ++p) {
        if (*p == '\\') {
            if (p[1] == 0)
                return 0;
            ++p;
        } else if (*p == '?' || *p == '*' || *p == '[') {
            return 1;
        }
    }
    return 0;
}
