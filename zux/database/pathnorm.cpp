// The path normaliser.
#include "zux/database/pathnorm.h"

#include "platform/sys.h"
#include "zux/zorq/error.h"

static constexpr int is_slash(char c)
{
    return c == '/' || c == '\\';
}

static constexpr int is_term(char c)
{
    return c == '\0' || is_slash(c);
}

bool has_drive(const char* p)
{
    return sys::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':';
}

namespace {

// The output of the normalisation under way: never more than lim - 1
// characters. In static storage, which code reaches in fewer bytes than a
// record on the stack; the normaliser never runs twice at once.
char* work;
int room;   // lim - 1
int at;

bool full()
{
    return at >= room;
}

void put(char c)
{
    if (!full())
        work[at++] = c;
}

}  // namespace

void zux_fixpath(char* in, int lim)
{
    if (!in || lim < 1)
        return;
    work = static_cast<char*>(sys::malloc(size_t(lim)));
    if (!work) {
        zux_warn("malloc error in zux_fixpath()\n");
        return;
    }
    room = lim - 1;
    at = 0;
    const char* p = in;

    bool drive = false;
    if (has_drive(p)) {
        put(char(sys::tolower(p[0])));
        put(':');
        drive = at == 2;
        p += 2;
    }

    if (is_slash(*p)) {
        put('/');
        ++p;
    } else if (p[0] == '.' && p[1] == '\0') {
        // "." and "C:." name the current directory as they stand.
        sys::free(work);
        return;
    } else if (p[0] == '.' && is_slash(p[1])) {
        put('.');
        put('/');
        p += 2;
    }

    while (*p && !full()) {
        if (is_slash(*p)) {
            ++p;
            continue;
        }
        if (p[0] == '.' && is_term(p[1])) {
            ++p;
            continue;
        }
        int before = at;
        if (at > 0 && work[at - 1] != '/') {
            // No room for the separator and a character: the element is dropped
            // rather than leaving a trailing separator.
            if (at + 1 >= room)
                break;
            put('/');
        }
        // An element that crosses the limit is cut there; the rest is dropped.
        int start = at;
        while (!is_term(*p) && !full())
            put(*p++);
        // Cut down to "." or "..", it would name another directory (and "."
        // would vanish when the result is normalised again): it goes whole.
        int len = at - start;
        if (!is_term(*p) && work[start] == '.' && (len == 1 || (len == 2 && work[start + 1] == '.'))) {
            at = before;
            break;
        }
    }

    if (drive && at == 2)
        put('/');
    else if (at == 0)
        put('/');
    work[at] = '\0';
    sys::strcpy(in, work);
    sys::free(work);
}
