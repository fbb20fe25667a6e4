// Number parsing: the ends of the long range, whatever its width, and beyond.
#include <gtest/gtest.h>

#include "platform/sys.h"

namespace {

// The compiler's own limits: <limits.h> is no header of the DOS build.
constexpr long long_max = __LONG_MAX__;
constexpr long long_min = -__LONG_MAX__ - 1;
constexpr int int_max = __INT_MAX__;
constexpr int int_min = -__INT_MAX__ - 1;

// The decimal form of long_max with its last digit raised by `up`, negated
// when `neg`: the long range's ends and the numbers just past them.
void edge(char* b, bool neg, int up)
{
    sys::snprintf(b, 32, "%s%ld", neg ? "-" : "", long_max);
    b[sys::strlen(b) - 1] = char(b[sys::strlen(b) - 1] + up);
}

TEST(Strtol, ClampsToTheLongRange)
{
    struct Case {
        bool neg;
        int up;
        long want;
    } const cases[] = {
        {false, 0, long_max},
        {false, 1, long_max},        // one past: clamped
        {true, 0, -long_max},
        {true, 1, long_min},         // the most negative value itself
        {true, 2, long_min},         // one past it: clamped
    };
    for (const Case& c : cases) {
        char b[32];
        edge(b, c.neg, c.up);
        char* end = nullptr;
        EXPECT_EQ(sys::strtol(b, &end, 10), c.want) << b;
        EXPECT_EQ(end, b + sys::strlen(b)) << b;   // every digit is taken
    }
    const char* huge = " -123456789012345678901234567890123x";
    char* end = nullptr;
    EXPECT_EQ(sys::strtol(huge, &end, 10), long_min);
    EXPECT_STREQ(end, "x");
    EXPECT_EQ(sys::strtol("99999999999999999999999999", nullptr, 10), long_max);
}

TEST(Strtol, SignsBasesAndEnds)
{
    struct Case {
        const char* in;
        int base;
        long want;
        const char* rest;
    } const cases[] = {
        {"  -12abc", 10, -12, "abc"},
        {"+7", 10, 7, ""},
        {"-0", 10, 0, ""},
        {"0x1f", 0, 31, ""},
        {"0X1F", 16, 31, ""},
        {"017", 0, 15, ""},
        {"z", 36, 35, ""},
        {"abc", 10, 0, "abc"},       // no digits: the end is the start
        {"-", 10, 0, "-"},
        {"", 10, 0, ""},
    };
    for (const Case& c : cases) {
        char* end = nullptr;
        EXPECT_EQ(sys::strtol(c.in, &end, c.base), c.want) << c.in;
        EXPECT_STREQ(end, c.rest) << c.in;
    }
}

TEST(Atoi, ClampsToTheIntRange)
{
    EXPECT_EQ(sys::atoi("-42"), -42);
    EXPECT_EQ(sys::atoi("99999999999999999999"), int_max);
    EXPECT_EQ(sys::atoi("-99999999999999999999"), int_min);
}

}  // namespace
