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

// The output of one normalisation: never more than lim - 1 characters.
struct Output {
    char* buf;
    int room;   // lim - 1
    int i;

    bool full() const { return i >= room; }
    void put(char c)
    {
        if (!full())
            buf[i++] = c;
    }
};

}  // namespace

void zux_fixpath(char* in, int lim)
{
    if (!in || lim < 1)
        return;
    char* work = static_cast<char*>(sys::malloc(size_t(lim)));
    if (!work) {
        zux_warn("malloc error in zux_fixpath()\n");
        return;
    }
    Output out{work, lim - 1, 0};
    const char* p = in;

    bool drive = false;
    if (has_drive(p)) {
        out.put(char(sys::tolower(p[0])));
        out.put(':');
        drive = out.i == 2;
        p += 2;
    }

    if (is_slash(*p)) {
        out.put('/');
        ++p;
    } else if (p[0] == '.' && p[1] == '\0') {
        // "." and "C:." name the current directory as they stand.
        sys::free(work);
        return;
    } else if (p[0] == '.' && is_slash(p[1])) {
        out.put('.');
        out.put('/');
        p += 2;
    }

    while (*p && !out.full()) {
        if (is_slash(*p)) {
            ++p;
            continue;
        }
        if (p[0] == '.' && is_term(p[1])) {
            ++p;
            continue;
        }
        int before = out.i;
        if (out.i > 0 && work[out.i - 1] != '/') {
            // No room for the separator and a character: the element is dropped
            // rather than leaving a trailing separator.
            if (out.i + 1 >= out.room)
                break;
            out.put('/');
        }
        // An element that crosses the limit is cut there; the rest is dropped.
        int start = out.i;
        while (!is_term(*p) && !out.full())
            out.put(*p++);
        // Cut down to "." or "..", it would name another directory (and "."
        // would vanish when the result is normalised again): it goes whole.
        int len = out.i - start;
        if (!is_term(*p) && work[start] == '.' && (len == 1 || (len == 2 && work[start + 1] == '.'))) {
            out.i = before;
            break;
        }
    }

    if (drive && out.i == 2)
        out.put('/');
    else if (out.i == 0)
        out.put('/');
    work[out.i] = '\0';
    sys::strcpy(in, work);
    sys::free(work);
}
