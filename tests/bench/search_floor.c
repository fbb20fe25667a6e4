/* The floor of the tree-file search on the host, for the benchmark: the
 * work that the search of one tree file cannot do without, and the same
 * hits as zux -q (every hit line, in the order found).
 *
 *     search_floor TREEFILE NAME       a perfect hit is a line whose last
 *                                      component equals NAME, a wild hit one
 *                                      whose last component begins with it,
 *                                      taken only while no perfect hit was found
 *     search_floor TREEFILE '*LITERAL' a wild hit is a line whose last
 *                                      component ends with LITERAL
 *     search_floor TREEFILE '*LITERAL*' a wild hit is a line whose last
 *                                      component holds LITERAL
 *
 * Case is folded for A-Z only. The pattern *LITERAL asks the matcher for the
 * last component against *LITERAL and the whole line against **LITERAL;
 * both hold exactly when the last component ends with LITERAL, so the
 * matcher's work is one compare at the end of the last component. For
 * *LITERAL*, the same holds of the last component holding LITERAL.
 *
 * 32 KB reads; per line memchr for the line feed, the CR before it dropped,
 * one trailing '/' dropped as the search's clean-up does, memrchr for the
 * last '/' and a folded compare. A line longer than carry_max that crosses
 * a block is cut: the benchmark's file has none. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum { block = 32768, carry_max = 4096, name_max = 256 };

static char buf[carry_max + block];
static unsigned char fold[256];
static unsigned char name[name_max];
static size_t name_len;
static int suffix;
static int inner;
static int perfect;

static int same(const char* p)
{
    for (size_t i = 0; i < name_len; ++i) {
        if (fold[(unsigned char)p[i]] != name[i])
            return 0;
    }
    return 1;
}

static void hit(const char* s, const char* e)
{
    fwrite(s, 1, (size_t)(e - s), stdout);
    putchar('\n');
}

/* One line [s, e). */
static void line(const char* s, const char* e)
{
    if (e > s && e[-1] == '\r')
        --e;
    if (e - s > 1 && e[-1] == '/' && e[-2] != ':')
        --e;
    const char* slash = memrchr(s, '/', (size_t)(e - s));
    const char* comp = slash ? slash + 1 : s;
    size_t len = (size_t)(e - comp);
    if (len < name_len)
        return;
    if (inner) {
        for (const char* p = comp; p + name_len <= e; ++p) {
            if (same(p)) {
                hit(s, e);
                break;
            }
        }
    } else if (suffix) {
        if (same(e - name_len) && !perfect)
            hit(s, e);
    } else if (same(comp)) {
        if (len == name_len) {
            perfect = 1;
            hit(s, e);
        } else if (!perfect) {
            hit(s, e);
        }
    }
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: search_floor TREEFILE NAME|*LITERAL|*LITERAL*\n");
        return 2;
    }
    for (int c = 0; c < 256; ++c)
        fold[c] = (unsigned char)(c >= 'A' && c <= 'Z' ? c + 32 : c);
    suffix = argv[2][0] == '*';
    name_len = strlen(argv[2] + suffix);
    inner = suffix && name_len > 1 && argv[2][name_len] == '*';
    name_len -= inner;
    if (name_len == 0 || name_len > name_max)
        return 2;
    for (size_t i = 0; i < name_len; ++i)
        name[i] = fold[(unsigned char)argv[2][suffix + i]];
    int fd = open(argv[1], O_RDONLY);
    if (fd < 0) {
        perror(argv[1]);
        return 1;
    }
    char* data = buf + carry_max;
    size_t carry = 0;
    for (;;) {
        ssize_t got = read(fd, data, block);
        const char* s = data - carry;
        if (got <= 0) {
            if (carry)
                line(s, data);
            break;
        }
        const char* end = data + got;
        for (const char* nl; (nl = memchr(s, '\n', (size_t)(end - s))); s = nl + 1)
            line(s, nl);
        carry = (size_t)(end - s);
        if (carry > carry_max) {
            s = end - carry_max;
            carry = carry_max;
        }
        memmove(data - carry, s, carry);
    }
    close(fd);
    return 0;
}
