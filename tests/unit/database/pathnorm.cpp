// The path normaliser: the stored form, its fixed points, the limit.
#include <gtest/gtest.h>

#include "platform/sys.h"
#include "zux/database/lines.h"
#include "zux/database/pathnorm.h"

namespace {

struct Case {
    const char* in;
    const char* out;
};

const Case cases[] = {
    {"C:\\DOS\\", "c:/DOS"},
    {"c:\\", "c:/"},
    {"C:", "c:/"},
    {"c:DOS", "c:/DOS"},
    {"x:..", "x:/.."},
    {"", "/"},
    {".", "."},
    {"C:.", "C:."},
    {"./", "./"},
    {".\\", "./"},
    {"./a", "./a"},
    {".//a", "./a"},
    {"./.", "./"},
    {"a/./b", "a/b"},
    {"a/../b", "a/../b"},
    {"..\\a", "../a"},
    {"..", ".."},
    {"...", "..."},
    {".a", ".a"},
    {"//a//b//", "/a/b"},
    {"\\\\srv\\share", "/srv/share"},
    {"a/.", "a"},
    {"/.", "/"},
    {"/./", "/"},
    {"x:/.", "x:/"},
    {"x:./a", "x:./a"},
    {"x:.\\", "x:./"},
    {"a/.b", "a/.b"},
    {"1:foo", "1:foo"},
    {"c:/Dos", "c:/Dos"},
    {"C:\\UTIL\\BIN", "c:/UTIL/BIN"},
    {"Z:\\a\\\\.\\b\\.", "z:/a/b"},
};

TEST(Pathnorm, EdgeCases)
{
    for (const Case& c : cases) {
        char buf[DD_MAXDIR];
        sys::strcpy(buf, c.in);
        zux_fixpath(buf, DD_MAXDIR);
        EXPECT_STREQ(buf, c.out) << "input \"" << c.in << "\"";
    }
}

// Without a buffer, or without room for a path, there is nothing to write.
TEST(Pathnorm, NoBufferOrNoRoomChangesNothing)
{
    zux_fixpath(nullptr, DD_MAXDIR);
    const int no_room[] = {0, -1};
    for (int lim : no_room) {
        char buf[] = "C:\\DOS\\";
        zux_fixpath(buf, lim);
        EXPECT_STREQ(buf, "C:\\DOS\\") << "lim " << lim;
    }
}

// `path` normalised into `once`, and `once` normalised again into `twice`.
void normalise_twice(const char* path, char* once, char* twice)
{
    sys::strcpy(once, path);
    zux_fixpath(once, DD_MAXDIR);
    sys::strcpy(twice, once);
    zux_fixpath(twice, DD_MAXDIR);
}

// Every path of up to four pieces from an alphabet that reaches each rule.
TEST(Pathnorm, NormalFormIsAFixedPoint)
{
    const char* pieces[] = {"C:", "1:", "/", "\\", ".", "..", "a", ".b", "Dos", "..."};
    const int n = sizeof pieces / sizeof pieces[0];
    int failures = 0;
    for (int a = 0; a < n; ++a)
        for (int b = -1; b < n; ++b)
            for (int c = -1; c < n; ++c)
                for (int d = -1; d < n; ++d) {
                    char path[DD_MAXDIR] = "";
                    sys::strcat(path, pieces[a]);
                    if (b >= 0) sys::strcat(path, pieces[b]);
                    if (c >= 0) sys::strcat(path, pieces[c]);
                    if (d >= 0) sys::strcat(path, pieces[d]);
                    char once[DD_MAXDIR];
                    char twice[DD_MAXDIR];
                    normalise_twice(path, once, twice);
                    if (sys::strcmp(once, twice) != 0 && ++failures <= 5) {
                        EXPECT_STREQ(twice, once) << "from \"" << path << "\"";
                    }
                    EXPECT_EQ(sys::strchr(once, '\\'), nullptr) << "from \"" << path << "\"";
                }
    EXPECT_EQ(failures, 0);
}

struct LimitCase {
    const char* in;
    int lim;
    const char* out;
};

const LimitCase limit_cases[] = {
    {"abcdefghijklmnop", 8, "abcdefg"},       // one element cut at the limit
    {"/aaa/bbbbbbbb", 8, "/aaa/bb"},          // the crossing element is cut
    {"aaaaaa/b", 8, "aaaaaa"},                // no room for "/b": no trailing '/'
    {"aaaaa/b/c", 8, "aaaaa/b"},              // the rest is dropped
    {"C:\\DOS\\BIN", 6, "c:/DO"},
    {"abc", 4, "abc"},                        // exactly lim - 1 fits
    // The '/' after a drive prefix lengthens a drive-relative path that fits:
    // an element cut down to "." or ".." would name another directory.
    {"c:.a", 5, "c:/"},
    {"c:a/.a", 7, "c:/a"},
    {"c:a/...", 7, "c:/a"},
    {"c:a/..b", 8, "c:/a"},
    {"c:a/..", 8, "c:/a/.."},                 // ".." whole is no cut element
    {"c:a/.bc", 8, "c:/a/.b"},
};

TEST(Pathnorm, NothingIsWrittenPastTheLimit)
{
    for (const LimitCase& c : limit_cases) {
        char buf[40];
        sys::memset(buf, '#', sizeof buf);
        sys::strcpy(buf, c.in);
        // Only the first lim bytes belong to the path; the rest must survive.
        char after[40];
        sys::memcpy(after, buf, sizeof buf);
        zux_fixpath(buf, c.lim);
        EXPECT_STREQ(buf, c.out) << "input \"" << c.in << "\" lim " << c.lim;
        EXPECT_LT(int(sys::strlen(buf)), c.lim);
        for (int k = c.lim; k < int(sizeof buf); ++k)
            EXPECT_EQ(buf[k], after[k]) << "byte " << k << " of \"" << c.in << "\"";
    }
}

// A drive-relative path that fills its buffer grows by the '/' after the
// prefix and is cut: the result must be a fixed point within the limit.
TEST(Pathnorm, ADriveRelativePathCutAtTheLimitIsAFixedPoint)
{
    const char* tails[] = {"/.b", "/...", "/..", "/.", "/b", "\\.x", "/x/.y"};
    for (const char* tail : tails) {
        for (int name = 118; name <= 125; ++name) {
            char path[DD_MAXDIR] = "c:";
            int room = DD_MAXDIR - 1 - 2 - int(sys::strlen(tail));
            int n = name < room ? name : room;
            for (int k = 0; k < n; ++k)
                path[2 + k] = 'a';
            path[2 + n] = 0;
            sys::strcat(path, tail);
            char once[DD_MAXDIR];
            char twice[DD_MAXDIR];
            normalise_twice(path, once, twice);
            EXPECT_STREQ(twice, once) << "from \"" << path << "\"";
            EXPECT_LT(int(sys::strlen(once)), DD_MAXDIR);
        }
    }
}

TEST(Pathnorm, AFullBufferStaysWhole)
{
    char buf[DD_MAXDIR];
    for (int k = 0; k < DD_MAXDIR - 1; ++k)
        buf[k] = k % 8 == 0 ? '\\' : 'd';
    buf[DD_MAXDIR - 1] = '\0';
    zux_fixpath(buf, DD_MAXDIR);
    EXPECT_EQ(int(sys::strlen(buf)), DD_MAXDIR - 1);
    EXPECT_EQ(buf[0], '/');
    EXPECT_EQ(sys::strchr(buf, '\\'), nullptr);
}

}  // namespace
