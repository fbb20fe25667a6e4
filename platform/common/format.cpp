// The printf engine: flags "-0", width, precision (digits or *), l, and the
// conversions d u x c s p %.
#include "platform/common/format.h"

namespace sys {

namespace {

struct Out {
    Sink sink;
    void* ctx;
    int count;
    void put(const char* s, int n)
    {
        if (n > 0) {
            sink(s, n, ctx);
            count += n;
        }
    }
    void pad(char c, int n)
    {
        // Most conversions have no padding: no run to fill for them.
        if (n <= 0)
            return;
        char run[16];
        memset(run, c, sizeof run);
        while (n > 0) {
            int k = n < 16 ? n : 16;
            put(run, k);
            n -= k;
        }
    }
};

int number(const char*& fmt)
{
    int n = 0;
    while (isdigit(*fmt))
        n = n * 10 + (*fmt++ - '0');
    return n;
}

}  // namespace

int format(Sink sink, void* ctx, const char* fmt, va_list ap)
{
    Out o{sink, ctx, 0};
    while (*fmt) {
        const char* run = fmt;
        while (*fmt && *fmt != '%')
            ++fmt;
        o.put(run, static_cast<int>(fmt - run));
        if (!*fmt)
            break;
        ++fmt;
        bool left = false;
        char fill = ' ';
        for (;; ++fmt) {
            if (*fmt == '-')
                left = true;
            else if (*fmt == '0')
                fill = '0';
            else
                break;
        }
        int width = number(fmt);
        int precision = -1;
        if (*fmt == '.') {
            ++fmt;
            if (*fmt == '*') {
                precision = va_arg(ap, int);
                ++fmt;
            } else {
                precision = number(fmt);
            }
        }
        bool is_long = *fmt == 'l';
        if (is_long)
            ++fmt;
        char conv = *fmt;
        if (!conv)
            break;
        ++fmt;
        char buf[24];
        char* end = buf + sizeof buf;
        const char* body = end;
        char prefix[2];
        int plen = 0;
        int zeros = 0;
        if (conv == 'c') {
            buf[0] = static_cast<char>(va_arg(ap, int));
            body = buf;
            end = buf + 1;
            fill = ' ';
        } else if (conv == 's') {
            body = va_arg(ap, const char*);
            if (!body)
                body = "(null)";
            end = const_cast<char*>(body);
            while (*end && (precision < 0 || end - body < precision))
                ++end;
            fill = ' ';
        } else if (conv == 'd' || conv == 'u' || conv == 'x' || conv == 'p') {
            unsigned long v;
            if (conv == 'p') {
                v = reinterpret_cast<uintptr_t>(va_arg(ap, void*));
                prefix[0] = '0';
                prefix[1] = 'x';
                plen = 2;
            } else if (conv == 'd') {
                long d = is_long ? va_arg(ap, long) : va_arg(ap, int);
                v = static_cast<unsigned long>(d);
                if (d < 0) {
                    v = 0UL - v;
                    prefix[0] = '-';
                    plen = 1;
                }
            } else {
                v = is_long ? va_arg(ap, unsigned long) : va_arg(ap, unsigned);
            }
            unsigned base = conv == 'd' || conv == 'u' ? 10 : 16;
            char* p = end;
            do {
                *--p = "0123456789abcdef"[v % base];
                v /= base;
            } while (v);
            // A precision of 0 shows the number 0 as nothing.
            body = precision == 0 && p[0] == '0' ? end : p;
            if (precision >= 0)
                fill = ' ';
            zeros = precision > end - body ? precision - static_cast<int>(end - body) : 0;
        } else {
            o.put(conv == '%' ? fmt - 1 : fmt - 2, conv == '%' ? 1 : 2);
            continue;
        }
        int len = static_cast<int>(end - body);
        int pad = width - plen - zeros - len;
        int lead = 0, trail = 0;
        if (left)
            trail = pad;
        else if (fill == ' ')
            lead = pad;
        else if (pad > 0)
            zeros += pad;
        o.pad(' ', lead);
        o.put(prefix, plen);
        o.pad('0', zeros);
        o.put(body, len);
        o.pad(' ', trail);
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
