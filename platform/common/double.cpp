// The "%g" form of a double, apart from the printf engine so that only a
// program that formats a double carries it.
#include "platform/sys.h"

namespace sys {

namespace {

constexpr int significant = 6;

// The decimal digits of `v`, written backwards from `end`.
char* decimal(char* end, unsigned long v)
{
    char* p = end;
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    return p;
}

// The digits of `v` > 0 rounded to `significant` places into `dig`, and its
// decimal exponent.
int round_digits(double v, char* dig)
{
    // One multiplication or division by an exact power of ten, so that the
    // rounding sees the value as closely as a double holds it.
    int exp10 = 0;
    double p = 1;
    while (v >= p * 10 && exp10 < 308) {
        p *= 10;
        ++exp10;
    }
    while (v < p && exp10 > -308) {
        p /= 10;
        --exp10;
    }
    int shift = significant - 1 - exp10;
    double scale = 1;
    for (int i = shift < 0 ? -shift : shift; i > 0; --i)
        scale *= 10;
    long mant = static_cast<long>((shift < 0 ? v / scale : v * scale) + 0.5);
    long limit = 1;
    for (int i = 0; i < significant; ++i)
        limit *= 10;
    if (mant >= limit) {
        mant /= 10;
        ++exp10;
    }
    for (char* d = decimal(dig + significant, static_cast<unsigned long>(mant)); d > dig;)
        *--d = '0';
    return exp10;
}

}  // namespace

int format_double(char* buf, size_t size, double v)
{
    char out[24];
    int n = 0;
    if (v != v)
        return snprintf(buf, size, "nan");
    if (v < 0) {
        out[n++] = '-';
        v = -v;
    }
    if (v > 1e308) {
        memcpy(out + n, "inf", 3);
        return snprintf(buf, size, "%.*s", n + 3, out);
    }
    char dig[significant] = {'0', '0', '0', '0', '0', '0'};
    int exp10 = v == 0 ? 0 : round_digits(v, dig);
    int keep = significant;
    while (keep > 1 && dig[keep - 1] == '0')
        --keep;
    if (exp10 < -4 || exp10 >= significant) {
        out[n++] = dig[0];
        if (keep > 1)
            out[n++] = '.';
        for (int i = 1; i < keep; ++i)
            out[n++] = dig[i];
        n += snprintf(out + n, sizeof out - static_cast<size_t>(n), "e%c%02d", exp10 < 0 ? '-' : '+',
                      exp10 < 0 ? -exp10 : exp10);
    } else if (exp10 < 0) {
        out[n++] = '0';
        out[n++] = '.';
        for (int i = -1; i > exp10; --i)
            out[n++] = '0';
        for (int i = 0; i < keep; ++i)
            out[n++] = dig[i];
    } else {
        for (int i = 0; i <= exp10; ++i)
            out[n++] = dig[i];
        if (keep > exp10 + 1)
            out[n++] = '.';
        for (int i = exp10 + 1; i < keep; ++i)
            out[n++] = dig[i];
    }
    return snprintf(buf, size, "%.*s", n, out);
}

}  // namespace sys
