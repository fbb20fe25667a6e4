// The printf engine against the formats the programs use.
#include <gtest/gtest.h>

#include "platform/sys.h"

namespace {

// Each test formats into a local buffer and compares the whole text, bars included, so a wrong
// pad, sign or digit count shows. Integer and string conversions go through snprintf, doubles
// through format_double.
TEST(Format, Conversions)
{
    char b[64];
    sys::snprintf(b, sizeof b, "%d|%d|%d", 0, -7, 32767);
    EXPECT_STREQ(b, "0|-7|32767");
    sys::snprintf(b, sizeof b, "%2d|%2d|%-3d|%03d", 5, 123, 4, 7);
    EXPECT_STREQ(b, " 5|123|4  |007");
    sys::snprintf(b, sizeof b, "%s|%5s|%-5s|%.2s", "ab", "ab", "ab", "abc");
    EXPECT_STREQ(b, "ab|   ab|ab   |ab");
    sys::snprintf(b, sizeof b, "%c%c|%%|%u|%x|%04x|%3c|%-2c|", 'o', 'k', 40000u, 255u, 255u, 'a', 'b');
    EXPECT_STREQ(b, "ok|%|40000|ff|00ff|  a|b |");
    // The lowest 32-bit long is written as a subtraction because 2147483648 does not fit that
    // type. A zero with precision 0 prints nothing.
    sys::snprintf(b, sizeof b, "%ld|%lu|%.0d|%.3d|%5.*s|", -2147483647L - 1, 4294967295UL, 0, 7, 1, "xy");
    EXPECT_STREQ(b, "-2147483648|4294967295||007|    x|");
}

TEST(Format, General)
{
    char b[64];
    // Six significant digits: 999999.5 rounds up to 1e+06, and 0.00001 falls below the smallest
    // fixed form.
    const struct {
        double v;
        const char* want;
    } table[] = {
        {0.0, "0"},       {1.0, "1"},           {-2.5, "-2.5"},        {100000.0, "100000"},
        {1e6, "1e+06"},   {0.0001, "0.0001"},   {0.00001, "1e-05"},    {3.14159265, "3.14159"},
        {123456789.0, "1.23457e+08"},           {0.5, "0.5"},          {999999.5, "1e+06"},
        {-1e-7, "-1e-07"}, {1e300, "1e+300"},   {-1e308 * 10, "-inf"}, {0.000123456, "0.000123456"},
    };
    for (const auto& c : table) {
        sys::format_double(b, sizeof b, c.v);
        EXPECT_STREQ(b, c.want) << c.v;
    }
}

TEST(Format, TruncatesToBuffer)
{
    char b[5];
    // The result is the untruncated length, 8, though only four characters and the NUL fit.
    int n = sys::snprintf(b, sizeof b, "%s", "abcdefgh");
    EXPECT_EQ(n, 8);
    EXPECT_STREQ(b, "abcd");
}

}  // namespace
