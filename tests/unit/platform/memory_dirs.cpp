// Far memory and the directory searches of the platform, on whichever
// backend the test program is built with (the DOS one when it runs in
// DOSBox).
#include <gtest/gtest.h>

#include "platform/sys.h"

namespace {

uint8_t pattern(uint32_t i)
{
    return static_cast<uint8_t>(i * 7 + (i >> 8));
}

// A block larger than one segment reaches, filled and read back in pieces
// of odd sizes at odd places, across the 64 KB marks.
TEST(FarMemory, BytesComeBackAsWritten)
{
    constexpr uint32_t size = 150000;
    sys::FarAddr block = sys::far_alloc(size);
    ASSERT_NE(0u, block);
    uint8_t buf[1000];
    for (uint32_t at = 0; at < size; at += sizeof buf) {
        uint32_t n = size - at < sizeof buf ? size - at : sizeof buf;
        for (uint32_t i = 0; i < n; ++i)
            buf[i] = pattern(at + i);
        sys::far_write(block + at, buf, n);
    }
    const uint32_t places[] = {0, 1, 65535, 65530, 131069, size - 3};
    for (uint32_t at : places) {
        uint32_t n = size - at < 97 ? size - at : 97;
        sys::memset(buf, 0, sizeof buf);
        sys::far_read(buf, block + at, n);
        for (uint32_t i = 0; i < n; ++i)
            ASSERT_EQ(pattern(at + i), buf[i]) << at + i;
    }
    sys::far_free(block);
    sys::far_free(0);
}

// A string comes back with its NUL and its length, wherever it lies in a
// block (across a 64 KB mark too), and nothing after its NUL is copied.
TEST(FarMemory, StringsComeBackWithTheirLength)
{
    constexpr uint32_t size = 70000;
    sys::FarAddr block = sys::far_alloc(size);
    ASSERT_NE(0u, block);
    struct Case {
        uint32_t at;
        const char* s;
    } cases[] = {{0, ""}, {1, "A"}, {17, "D0000123.456"}, {65530, "ACROSS.64K"}, {size - 4, "END"}};
    for (const Case& c : cases) {
        size_t n = sys::strlen(c.s);
        sys::far_write(block + c.at, c.s, n + 1);
        char got[16];
        sys::memset(got, 'x', sizeof got);
        ASSERT_EQ(n, sys::far_read_string(got, block + c.at)) << c.at;
        EXPECT_STREQ(c.s, got) << c.at;
        EXPECT_EQ('x', got[n + 1]) << c.at;
    }
    sys::far_free(block);
}

TEST(FarMemory, BlocksAreApart)
{
    sys::FarAddr a = sys::far_alloc(100);
    sys::FarAddr b = sys::far_alloc(100);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a + 100 <= b || b + 100 <= a);
    sys::far_write(a, "first", 6);
    sys::far_write(b, "second", 7);
    char got[8];
    sys::far_read(got, a, 6);
    EXPECT_STREQ("first", got);
    sys::far_free(a);
    sys::far_free(b);
}

// The status query searches for the name it is given; DOSBox keeps a table
// of the searches a program leaves open and clears the whole table when it
// is full, searches in progress included. Thousands of queries in the middle
// of a listing must leave the listing whole.
TEST(Dirs, StatusQueriesLeaveNoSearchOpen)
{
    const char* const dirs[] = {"STATT", "STATT\\A", "STATT\\B", "STATT\\C"};
    for (const char* d : dirs)
        ASSERT_EQ(0, sys::mkdir(d));
    sys::FindRecord rec;
    ASSERT_EQ(0, sys::findfirst("STATT\\*.*", &rec, sys::attr_directory));
    sys::Stat st;
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(0, sys::stat("STATT\\A", &st)) << i;
    char seen[16] = "";
    int r;
    while ((r = sys::findnext(&rec)) == 0) {
        if (rec.name[0] != '.')
            sys::strcat(seen, rec.name);
    }
    EXPECT_EQ(sys::no_more_files, r);
    EXPECT_STREQ("ABC", seen);
    for (int i = 3; i >= 0; --i)
        sys::rmdir(dirs[i]);
}

}  // namespace
