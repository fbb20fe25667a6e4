// Buffered streams over the backend's raw handles, in the platform's text mode.
#include "platform/common/format.h"
#include "platform/common/raw.h"

namespace sys {

enum class Dir : uint8_t { none, read, write };

struct File {
    int handle;
    Dir dir;
    bool text;         // CR LF on write and Ctrl-Z as the end, where the platform has a text mode
    bool at_end;
    bool failed;
    const char* why;   // the system's text for the first failure
    bool per_line;     // flush at every line end
    int pushed;        // ungetc's character, or eof
    int pos, len;      // read position and fill of buf
    int cap;           // buffer size; 0 writes straight through
    char* buf;
    File* next;        // the chain of open streams, for flush_all
};

namespace {

// The 16-bit program (4-byte pointers under -m16) keeps its one data segment
// small: a file written there has a small buffer unless it asks for a wide
// one (fwidebuf). A file read takes a large
// one where the heap has room for it, as on the hosts: each read is a system
// call, which costs more on DOS than scanning the bytes it brings.
constexpr int file_buffer = sizeof(void*) > 4 ? 32768 : 1024;
constexpr int read_buffer = 32768;
constexpr char ctrl_z = 0x1A;

alignas(4) char out_buf[sizeof(void*) > 4 ? 4096 : 128];
char in_buf[1];   // one byte at a time, so that key reads and line reads interleave

File std_in{0, Dir::read, true, false, false, nullptr, false, eof, 0, 0, 1, in_buf, nullptr};
File std_out{1, Dir::write, true, false, false, nullptr, true, eof, 0, 0, sizeof out_buf, out_buf, nullptr};
File std_err{2, Dir::write, true, false, false, nullptr, false, eof, 0, 0, 0, nullptr, nullptr};

File* opened = nullptr;

// Whether the standard output goes out a line at a time when not held.
bool out_lines = true;

void fail(File* f)
{
    if (!f->failed)
        f->why = raw::last_error_text();
    f->failed = true;
}

bool drain(File* f)
{
    int done = 0;
    while (done < f->len) {
        int n = raw::write(f->handle, f->buf + done, f->len - done);
        if (n <= 0) {
            fail(f);
            f->len = 0;
            return false;
        }
        done += n;
    }
    f->len = 0;
    return true;
}

bool put_raw(File* f, const char* s, int n)
{
    if (f->cap == 0) {
        int n0 = raw::write(f->handle, s, n);
        if (n0 != n)
            fail(f);
        return n0 == n;
    }
    while (n > 0) {
        if (f->len == f->cap && !drain(f))
            return false;
        int k = f->cap - f->len;
        if (k > n)
            k = n;
        memcpy(f->buf + f->len, s, static_cast<size_t>(k));
        f->len += k;
        s += k;
        n -= k;
    }
    return true;
}

// Copies `n` bytes to `to`; the end of the copy. On DOS four bytes a string
// step and the last few one at a time: a step costs about the same whatever
// its width, and a line is copied for every directory a scan lists.
char* copy_out(char* to, const char* s, int n)
{
#ifdef SYS_DOS
    int words = n >> 2;
    __asm__ volatile("rep movsl\n\tmov %[rest], %%cx\n\trep movsb"
                     : "+D"(to), "+S"(s), "+c"(words)
                     : [rest] "rm"(static_cast<uint16_t>(n & 3))
                     : "memory");
    return to;
#else
    memcpy(to, s, static_cast<size_t>(n));
    return to + n;
#endif
}

// Writes `n` bytes that hold no "\n", then the platform's line end: in one
// copy where the buffer has room for both.
bool put_line(File* f, const char* s, int n)
{
    bool crlf = f->text && raw::crlf;
    if (f->cap - f->len < n + 2)
        return put_raw(f, s, n) && put_raw(f, "\r\n" + !crlf, 2 - !crlf);
    char* to = copy_out(f->buf + f->len, s, n);
    if (crlf)
        *to++ = '\r';
    *to++ = '\n';
    f->len = static_cast<int>(to - f->buf);
    return true;
}

// Writes `n` bytes, turning each "\n" into the platform's line end.
bool put(File* f, const char* s, int n)
{
    if (f->dir != Dir::write)
        return false;
    bool line = false;
    while (n > 0) {
        const char* nl = static_cast<const char*>(memchr(s, '\n', static_cast<size_t>(n)));
        int run = nl ? static_cast<int>(nl - s) : n;
        if (!(nl ? put_line(f, s, run) : put_raw(f, s, run)))
            return false;
        if (!nl)
            break;
        line = true;
        s = nl + 1;
        n -= run + 1;
    }
    return !line || !f->per_line || drain(f);
}

// The buffer that fopen allocates with a file, right after its record.
char* own_buffer(File* f)
{
    return reinterpret_cast<char*>(f + 1);
}

bool refill(File* f)
{
    if (f == &std_in)
        fflush(&std_out);
    if (f->at_end || f->failed)
        return false;
    int n = raw::read(f->handle, f->buf, f->cap);
    if (n <= 0) {
        f->at_end = true;
        if (n < 0)
            fail(f);
        return false;
    }
    f->pos = 0;
    f->len = n;
    // A text file ends at its Ctrl-Z: the buffer ends there, and nothing
    // after it is read.
    if (f->text && raw::crlf) {
        if (const void* z = memchr(f->buf, ctrl_z, static_cast<size_t>(n))) {
            f->len = static_cast<int>(static_cast<const char*>(z) - f->buf);
            f->at_end = true;
        }
    }
    return f->len > 0;
}

void sink_to_file(const char* s, int n, void* ctx)
{
    put(static_cast<File*>(ctx), s, n);
}

}  // namespace

File* const in = &std_in;
File* const out = &std_out;
File* const err = &std_err;

File* fopen(const char* name, const char* mode)
{
    raw::Open how;
    switch (mode[0]) {
    case 'r':
        how = raw::Open::read;
        break;
    case 'w':
        how = strchr(mode, 'x') ? raw::Open::create_new : raw::Open::write;
        break;
    case 'a':
        how = raw::Open::append;
        break;
    default:
        return nullptr;
    }
    int cap = how == raw::Open::read ? read_buffer : file_buffer;
    File* f = static_cast<File*>(malloc(sizeof(File) + size_t(cap)));
    if (!f && cap > file_buffer) {
        cap = file_buffer;
        f = static_cast<File*>(malloc(sizeof(File) + size_t(cap)));
    }
    if (!f)
        return nullptr;
    int h = raw::open(name, how);
    if (h < 0) {
        free(f);
        return nullptr;
    }
    *f = File{h, how == raw::Open::read ? Dir::read : Dir::write, strchr(mode, 'b') == nullptr,
              false, false, nullptr, false, eof, 0, 0, cap, own_buffer(f),
              opened};
    opened = f;
    return f;
}

const char* raw::work_target;

File* fopen_work(const char* work, const char* target)
{
    raw::work_target = target;
    File* f = fopen(work, "wx");
    raw::work_target = nullptr;
    return f;
}

void fwidebuf(File* f, int size)
{
    if (size <= f->cap || (f->buf != own_buffer(f) && f->buf != out_buf))
        return;
    if (char* wide = static_cast<char*>(malloc(size_t(size)))) {
        memcpy(wide, f->buf, static_cast<size_t>(f->len));
        f->buf = wide;
        f->cap = size;
    }
}

int fflush(File* f)
{
    if (!f || f->dir != Dir::write || f->cap == 0)
        return 0;
    return drain(f) ? 0 : eof;
}

int fclose(File* f)
{
    const char* why;
    return fclose(f, &why);
}

int fclose(File* f, const char** why)
{
    *why = nullptr;
    if (!f)
        return eof;
    int r = fflush(f);
    if (f->failed)
        r = eof;
    *why = f->why;
    if (raw::close(f->handle) != 0) {
        r = eof;
        if (!*why)
            *why = raw::last_error_text();
    }
    for (File** p = &opened; *p; p = &(*p)->next) {
        if (*p == f) {
            *p = f->next;
            break;
        }
    }
    if (f != &std_in && f != &std_out && f != &std_err) {
        if (f->buf != own_buffer(f))
            free(f->buf);
        free(f);
    }
    return r;
}

void hold_output(int size)
{
    fwidebuf(&std_out, size);
    std_out.per_line = !size && out_lines;
    if (!size)
        drain(&std_out);
}

void output_by_lines(bool lines)
{
    out_lines = std_out.per_line = lines;
}

void flush_all()
{
    fflush(&std_out);
    for (File* f = opened; f; f = f->next)
        fflush(f);
}

void reset_std_streams()
{
    File* std[] = {&std_in, &std_out, &std_err};
    for (File* f : std) {
        f->at_end = f->failed = false;
        f->why = nullptr;
        f->pushed = eof;
        f->pos = f->len = 0;
    }
}

int fgetc(File* f)
{
    if (!f || f->dir != Dir::read)
        return eof;
    if (f->pushed != eof) {
        int c = f->pushed;
        f->pushed = eof;
        return c;
    }
    if (f->pos >= f->len && !refill(f))
        return eof;
    return static_cast<unsigned char>(f->buf[f->pos++]);
}

int ungetc(int c, File* f)
{
    if (!f || c == eof || f->pushed != eof)
        return eof;
    // The end stays seen: feof looks at the pushed character as well, and a
    // text file's Ctrl-Z may already be behind the buffer's last byte.
    f->pushed = static_cast<unsigned char>(c);
    return f->pushed;
}

char* fgets(char* s, int size, File* f)
{
    int i = 0;
    while (i < size - 1) {
        int c = fgetc(f);
        if (c == eof)
            break;
        s[i++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    if (size > 0)
        s[i] = 0;
    return i ? s : nullptr;
}

int fgetrun(char* s, int n, int stop, File* f)
{
    if (!f || f->dir != Dir::read || n <= 0)
        return 0;
    int k = 0;
    if (f->pushed != eof) {
        s[k++] = static_cast<char>(f->pushed);
        f->pushed = eof;
        if (static_cast<unsigned char>(s[0]) == stop)
            return k;
    }
    while (k < n) {
        if (f->pos >= f->len && !refill(f))
            break;
        const unsigned char* from = reinterpret_cast<const unsigned char*>(f->buf + f->pos);
        int run = f->len - f->pos;
        if (run > n - k)
            run = n - k;
        const void* at = memchr(from, stop, static_cast<size_t>(run));
        if (at)
            run = static_cast<int>(static_cast<const unsigned char*>(at) - from) + 1;
        memcpy(s + k, from, static_cast<size_t>(run));
        k += run;
        f->pos += run;
        if (at)
            break;
    }
    return k;
}

int fpeek(File* f, char** p)
{
    if (!f || f->dir != Dir::read || f->pushed != eof || (f->pos >= f->len && !refill(f)))
        return 0;
    *p = f->buf + f->pos;
    return f->len - f->pos;
}

void fskip(File* f, int n)
{
    f->pos += n;
}

int fputc(int c, File* f)
{
    char ch = static_cast<char>(c);
    return f && put(f, &ch, 1) ? static_cast<unsigned char>(ch) : eof;
}

int fputs(const char* s, File* f)
{
    return f && put(f, s, static_cast<int>(strlen(s))) ? 0 : eof;
}

int fwrite(const void* p, int n, File* f)
{
    return f && put(f, static_cast<const char*>(p), n) ? n : 0;
}

int fputline(const char* s, int n, File* f)
{
    return put_line(f, s, n) && (!f->per_line || drain(f)) ? 0 : eof;
}

int fcopy(File* from, File* to)
{
    if (!from || !to || from->dir != Dir::read || to->dir != Dir::write)
        return eof;
    int last = eof;
    if (from->pushed != eof) {
        char c = static_cast<char>(from->pushed);
        from->pushed = eof;
        put_raw(to, &c, 1);
        last = static_cast<unsigned char>(c);
    }
    while (from->pos < from->len || refill(from)) {
        int n = from->len - from->pos;
        if (!put_raw(to, from->buf + from->pos, n))
            break;
        from->pos = from->len;
        last = static_cast<unsigned char>(from->buf[from->len - 1]);
    }
    return last;
}

int vfprintf(File* f, const char* fmt, va_list ap)
{
    if (!f)
        return -1;
    return format(sink_to_file, f, fmt, ap);
}

int fprintf(File* f, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = vfprintf(f, fmt, ap);
    va_end(ap);
    return n;
}

int printf(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = vfprintf(out, fmt, ap);
    va_end(ap);
    return n;
}

int feof(File* f)
{
    return f && f->at_end && f->pushed == eof && f->pos >= f->len;
}

int ferror(File* f)
{
    return f && f->failed;
}

void fpurge(File* f)
{
    if (!f || f->dir != Dir::read)
        return;
    f->pushed = eof;
    f->pos = f->len = 0;
}

void perror(const char* word)
{
    fprintf(err, "%s: %s\n", word, raw::last_error_text());
}

const char* syserror()
{
    return raw::last_error_text();
}

}  // namespace sys
