// The printf engine: flags "-0 +", width, precision, h/l, d i u x X o c s p %.
#include "platform/common/format.h"

namespace sys {

namespace {

struct Spec {
    bool left = false, zero = false, plus = false, space = false;
    int width = 0;
    int precision = -1;
};

struct Out {
    Sink sink;
    void* ctx;
    int count = 0;
    void put(const char* s, int n)
    {
        if (n > 0) {
            sink(s, n, ctx);
            count += n;
        }
    }
    void pad(char c, int n)
    {
        char run[16];
        memset(run, c, sizeof run);
        while (n > 0) {
            int k = n < 16 ? n : 16;
            put(run, k);
            n -= k;
        }
    }
};

// Writes `body` (with an optional sign or prefix) padded to the conversion's width.
void emit(Out& o, const Spec& sp, const char* prefix, const char* body, int len, int zeros = 0)
{
    int plen = static_cast<int>(strlen(prefix));
    int total = plen + zeros + len;
    int fill = sp.width > total ? sp.width - total : 0;
    if (!sp.left && !sp.zero)
        o.pad(' ', fill);
    o.put(prefix, plen);
    if (!sp.left && sp.zero)
        o.pad('0', fill);
    o.pad('0', zeros);
    o.put(body, len);
    if (sp.left)
        o.pad(' ', fill);
}

// Digits of `v` in `base`, written backwards into the end of `buf`.
char* digits(char* end, unsigned long v, unsigned base, bool upper)
{
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char* p = end;
    do {
        *--p = set[v % base];
        v /= base;
    } while (v);
    return p;
}

void integer(Out& o, Spec sp, unsigned long mag, bool neg, unsigned base, bool upper, const char* prefix0)
{
    char buf[24];
    char* end = buf + sizeof buf;
    char* p = digits(end, mag, base, upper);
    int len = static_cast<int>(end - p);
    if (sp.precision == 0 && mag == 0)
        len = 0;
    int zeros = sp.precision > len ? sp.precision - len : 0;
    if (sp.precision >= 0)
        sp.zero = false;
    const char* prefix = neg ? "-" : sp.plus ? "+" : sp.space ? " " : prefix0;
    emit(o, sp, prefix, p, len, zeros);
}

}  // namespace

int format(Sink sink, void* ctx, const char* fmt, va_list ap)
{
    Out o{sink, ctx};
    while (*fmt) {
        const char* run = fmt;
        while (*fmt && *fmt != '%')
            ++fmt;
        o.put(run, static_cast<int>(fmt - run));
        if (!*fmt)
            break;
        ++fmt;
        Spec sp;
        for (;; ++fmt) {
            if (*fmt == '-')
                sp.left = true;
            else if (*fmt == '0')
                sp.zero = true;
            else if (*fmt == '+')
                sp.plus = true;
            else if (*fmt == ' ')
                sp.space = true;
            else
                break;
        }
        if (*fmt == '*') {
            sp.width = va_arg(ap, int);
            if (sp.width < 0) {
                sp.left = true;
                sp.width = -sp.width;
            }
            ++fmt;
        } else {
            while (isdigit(*fmt))
                sp.width = sp.width * 10 + (*fmt++ - '0');
        }
        if (*fmt == '.') {
            ++fmt;
            sp.precision = 0;
            if (*fmt == '*') {
                sp.precision = va_arg(ap, int);
                ++fmt;
            } else {
                while (isdigit(*fmt))
                    sp.precision = sp.precision * 10 + (*fmt++ - '0');
            }
        }
        if (sp.left)
            sp.zero = false;
        bool is_long = false, is_short = false;
        while (*fmt == 'l' || *fmt == 'h') {
            (*fmt == 'l' ? is_long : is_short) = true;
            ++fmt;
        }
        char conv = *fmt;
        if (!conv)
            break;
        ++fmt;
        switch (conv) {
        case 'd':
        case 'i': {
            long v = is_long ? va_arg(ap, long) : va_arg(ap, int);
            if (is_short)
                v = static_cast<short>(v);
            unsigned long mag = v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
            integer(o, sp, mag, v < 0, 10, false, "");
            break;
        }
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            unsigned long v = is_long ? va_arg(ap, unsigned long) : va_arg(ap, unsigned);
            if (is_short)
                v = static_cast<unsigned short>(v);
            sp.plus = sp.space = false;
            unsigned base = conv == 'u' ? 10 : conv == 'o' ? 8 : 16;
            integer(o, sp, v, false, base, conv == 'X', "");
            break;
        }
        case 'p': {
            sp.plus = sp.space = false;
            integer(o, sp, reinterpret_cast<uintptr_t>(va_arg(ap, void*)), false, 16, false, "0x");
            break;
        }
        case 'c': {
            char c = static_cast<char>(va_arg(ap, int));
            sp.zero = false;
            emit(o, sp, "", &c, 1);
            break;
        }
        case 's': {
            const char* s = va_arg(ap, const char*);
            if (!s)
                s = "(null)";
            int len = 0;
            while (s[len] && (sp.precision < 0 || len < sp.precision))
                ++len;
            sp.zero = false;
            emit(o, sp, "", s, len);
            break;
        }
        case '%':
            o.put("%", 1);
            break;
        default:
            o.put(fmt - 2, 2);
            break;
        }
    }
    return o.count;
}

namespace {

struct Bounded {
    char* buf;
    size_t size;
    size_t used;
};

void to_buffer(const char* s, int n, void* ctx)
{
    Bounded* b = static_cast<Bounded*>(ctx);
    for (int i = 0; i < n; ++i) {
        if (b->used + 1 < b->size)
            b->buf[b->used] = s[i];
        ++b->used;
    }
}

}  // namespace

int vsnprintf(char* buf, size_t size, const char* fmt, va_list ap)
{
    Bounded b{buf, size, 0};
    int n = format(to_buffer, &b, fmt, ap);
    if (size)
        buf[b.used < size ? b.used : size - 1] = 0;
    return n;
}

int snprintf(char* buf, size_t size, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(buf, size, fmt, ap);
    va_end(ap);
    return n;
}

int sprintf(char* buf, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(buf, static_cast<size_t>(-1) / 2, fmt, ap);
    va_end(ap);
    return n;
}

}  // namespace sys
