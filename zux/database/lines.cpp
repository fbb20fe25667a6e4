// The line reader of the data files, and what its writers may write.
#include "zux/database/lines.h"

#include "zux/zorq/error.h"

bool storable_line(const char* s, int n)
{
    for (const char* end = s + n; s < end; ++s) {
        char c = *s;
        if (c == '\n' || c == '\r' || c == 0x1A || c == '\\')
            return false;
    }
    return n <= line_max;
}

bool storable_path(const char* path, const char* file)
{
    if (storable_line(path, int(sys::strlen(path))))
        return true;
    zux_warn("cannot store %s in %s: nothing written.\n", path, file);
    return false;
}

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
        zux_warn("error: line too long ( > %d). Fix: increase DD_MAXDIR.\n", lim - 1);
    if (text_len)
        *text_len = first_nul < 0 ? i : first_nul;
    return i;
}

int getline(char* s, int lim, sys::File* infile)
{
    return getline(s, lim, infile, nullptr);
}

namespace {

// The first `c` from `from` on, or `end`.
char* find(char* from, int c, char* end)
{
    void* at = sys::memchr(from, c, size_t(end - from));
    return at ? static_cast<char*>(at) : end;
}

// The stream is told what was read of the block, which is then empty.
void give_back(LineReader* r)
{
    sys::fskip(r->f, int(r->at - r->start));
    r->start = r->at = r->end = nullptr;
    r->plain = false;
}

}  // namespace

char* readline_rest(LineReader* r, char* s, int lim, int* len, int* text_len)
{
    if (r->at == r->end) {
        give_back(r);
        int n = sys::fpeek(r->f, &r->start);
        if (n > 0) {
            r->at = r->start;
            r->end = r->start + n;
            if (sys::large_data)
                r->next_cr = find(r->at, '\r', r->end);
            r->next_nul = find(r->at, 0, r->end);
            r->plain = sys::large_data && r->next_cr == r->end && r->next_nul == r->end;
            if (sys::large_data && r->next_nul == r->end)
                return readline(r, s, lim, len, text_len);
        }
    }
    char* p = r->at;
    int n = int(r->end - p);
    char* lf = n > 0 ? static_cast<char*>(sys::memchr(p, '\n', size_t(n < lim ? n : lim))) : nullptr;
    if (lf) {
        char* stop = lf > p && lf[-1] == '\r' ? lf - 1 : lf;
        // A CR before `stop` is the loose line's to keep, or getline's to drop.
        if ((!sys::large_data || r->next_cr >= stop) && stop - p < lim - 1) {
            *len = int(stop - p);
            *text_len = r->next_nul < stop ? int(r->next_nul - p) : *len;
            *stop = 0;
            if (sys::large_data && r->next_cr <= lf)
                r->next_cr = find(lf + 1, '\r', r->end);
            if (r->next_nul <= lf)
                r->next_nul = find(lf + 1, 0, r->end);
            r->at = lf + 1;
            return p;
        }
    }
    give_back(r);
    *len = getline(s, lim, r->f, text_len);
    return s;
}

bool settle_line(char* line, int* len, int* text_len)
{
    char* end = line + *len;
    char* to = static_cast<char*>(sys::memchr(line, '\r', size_t(*len)));
    if (!to)
        return false;
    for (const char* p = to; p < end; ++p) {
        if (*p != '\r')
            *to++ = *p;
    }
    *to = 0;
    *len = int(to - line);
    *text_len = int(sys::strlen(line));
    return true;
}

bool reader_at_end_rest(LineReader* r)
{
    give_back(r);
    return sys::feof(r->f);
}
