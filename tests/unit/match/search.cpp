// The tree-file search and the alias search on real files: perfect and wild
// hits, the order that decides which wild hits count, patterns, bans,
// duplicates, relative files and aliases.
#include <gtest/gtest.h>

#include "platform/sys.h"
#include "zux/database/treefile.h"
#include "zux/match/search.h"

namespace {

const char tree_name[] = "SRCHTEST.ZUX";
const char tree2_name[] = "SRCHTST2.ZUX";

void put(const char* name, const char* content)
{
    sys::File* f = sys::fopen(name, "w");
    ASSERT_NE(f, nullptr);
    sys::fputs(content, f);
    sys::fclose(f);
}

// The list's entries, each followed by "|".
const char* joined(nameset n)
{
    static char buf[600];
    buf[0] = 0;
    for (int16_t i = 0; i < getSizeOfNamesetArray(n); ++i) {
        sys::strcat(buf, elementAtNamesetArray(i, n));
        sys::strcat(buf, "|");
    }
    return buf;
}

struct SearchCase {
    const char* lines;
    const char* arg;
    int ignore_case;
    int wildOnly;
    const char* ban;   // ban entries, "\n" after each
    const char* perfect;
    const char* wild;
};

const SearchCase search_cases[] = {
    // A wild hit counts only while no perfect hit has been found.
    {"/src/foobar\n/src/foo\n/lib/foo/\n", "foo", 0, 0, "", "/src/foo|/lib/foo|", "/src/foobar|"},
    {"/src/foo\n/src/foobar\n", "foo", 0, 0, "", "/src/foo|", ""},
    {"/src/foo\n/src/foobar\n/a/fob\n/a/xfoo\n", "fo*", 0, 0, "", "", "/src/foo|/src/foobar|/a/fob|"},
    {"/src/foo\n/src/foobar\n", "foo", 0, 1, "", "", "/src/foo|/src/foobar|"},
    {"/src/foo\n", "FOO", 1, 0, "", "/src/foo|", ""},
    {"/src/foo\n", "FOO", 0, 0, "", "", ""},
    {"/SRC/FOO\n", "foo", 1, 0, "", "/SRC/FOO|", ""},
    // A separator in the argument: the path must contain it.
    {"/a/src/foo/b/foo\n/b/foo\n/src/foox/foo\n", "src/foo", 0, 0, "", "/a/src/foo/b/foo|/src/foox/foo|", ""},
    {"/a/src/foo/b/foo\n", "/src/foo", 0, 0, "", "/a/src/foo/b/foo|", ""},
    // Ban entries are plain prefixes.
    {"/src/foo\n/srcold/foo\n/lib/src/foo\n", "foo", 0, 0, "/src\n", "/lib/src/foo|", ""},
    {"/SRC/foo\n/lib/foo\n", "foo", 0, 0, "/src\n/x\n", "/lib/foo|", ""},
    // A banned perfect hit does not stop the wild hits.
    {"/src/foo\n/lib/foobar\n", "foo", 0, 0, "/src\n", "", "/lib/foobar|"},
    // Duplicates, case ignored, in the form found first.
    {"/SRC/FOO\n/src/foo\n/Src/Foo\n", "foo", 1, 0, "", "/SRC/FOO|", ""},
    {"/src/foo\n/src/foo\n/SRC/FOO\n", "foo", 0, 0, "", "/src/foo|", ""},
    // A star and a dot at the end: no dot anywhere in the path.
    {"/a.b/foo\n/a/foo\n/a/foo.x\n/a/fooz\n", "foo*.", 0, 0, "", "", "/a/foo|/a/fooz|"},
    {"/a.b/foo\n/a/foo.x\n/a/foo\n", "foo*.*", 0, 0, "", "", "/a.b/foo|/a/foo.x|/a/foo|"},
    // Empty lines and roots.
    {"\n/\n/foo\n", "foo", 0, 0, "", "/foo|", ""},
    {"\n/\n", "fo*", 0, 0, "", "", ""},
    {"\n", "*", 0, 0, "", "", ""},
    // Drive prefixes in the lines and the argument.
    {"c:/x/foo\nd:/x/foo\nc:/\n", "c:/foo", 0, 0, "", "c:/x/foo|", ""},
    {"c:/x/foo\nd:/x/foo\n", "foo", 0, 0, "", "c:/x/foo|d:/x/foo|", ""},
    {"c:/\nc:/x\n", "c:/", 0, 0, "", "c:/|", ""},   // the empty last component
    // Escaped wildcard characters are plain.
    {"/a/f*o\n/a/fxo\n", "f\\*o", 0, 0, "", "/a/f*o|", ""},
    {"/a/f[o]\n/a/fo\n", "f[o]", 0, 0, "", "", "/a/fo|"},
    {"/a/foo\n/a/\\foo\n", "\\foo", 0, 0, "", "/a/foo|", ""},
    {"/a/xfoo\n/a/foo\n", "?foo", 0, 0, "", "", "/a/xfoo|"},
    // A pattern's literal ending is compared first: folded, and none where
    // the pattern ends in a set, an escape or a '.'.
    {"/a/XKK\n/a/kk\n/a/kkx\n/k/k\n/a/k\n", "*kk", 1, 0, "", "", "/a/XKK|/a/kk|"},
    {"/a/XKK\n/a/xkk\n", "*kk", 0, 0, "", "", "/a/xkk|"},
    {"/a/fo*\n/a/fo\n/a/fob\n", "fo\\*", 0, 0, "", "/a/fo*|", ""},
    {"/a/ab\n/a/ax\n/a/a]\n", "*[b]", 0, 0, "", "", "/a/ab|"},
    {"/a/bar\n/a/b.x\n/a/bx.\n", "b*.", 0, 0, "", "", "/a/bar|"},
    {"/a/b.c\n/a/xb.c\n/a/bxc\n", "*b.c", 0, 0, "", "", "/a/b.c|/a/xb.c|"},
    // A CR inside a line is dropped before any test: where it stands first or
    // last in the name, inside the name or the tail, or before a trailing '/'.
    {"/a/\rkk\n/b/k\rk\r\n/c/kk\r\r\n/d\r/kk/\n/e/kk\r/\n/f/k\rx\n/g:\r/\n", "kk", 1, 0, "", "/a/kk|/b/kk|/c/kk|/d/kk|/e/kk|",
     ""},
    {"/a/xk\rk\n/b/xkk\r\r\n/c/k\rkx\n/d/xkk\r/\n/e/k\r\n", "*kk", 0, 0, "", "", "/a/xkk|/b/xkk|/d/xkk|"},
    {"/a/k\rkx\n/b/kk\r\n/c/\rk\rk\ry\n", "kk?*", 0, 0, "", "", "/a/kkx|/c/kky|"},
    {"/a/k\rk\n/b/kkx\n", "kk", 0, 0, "", "/a/kk|", ""},
};

// The match lists as zux has them, far, and as sets in the heap: the same
// hits in the same order.
nameset newList(bool far)
{
    return far ? namesetNewFar() : namesetNew();
}

const bool list_kinds[] = {false, true};

TEST(Search, Cases)
{
    for (bool far : list_kinds) {
        for (const SearchCase& c : search_cases) {
            put(tree_name, c.lines);
            put(tree2_name, c.ban);
            nameset pm = newList(far), wm = newList(far), bd = namesetNew();
            read_treefile(tree2_name, bd);
            scanfile(c.arg, tree_name, c.ignore_case, pm, wm, bd, fullPaths, quietHits, c.wildOnly);
            EXPECT_STREQ(joined(pm), c.perfect) << "argument " << c.arg << " in " << c.lines << " far " << far;
            EXPECT_STREQ(joined(wm), c.wild) << "argument " << c.arg << " in " << c.lines << " far " << far;
            freeNameset(pm, withTexts);
            freeNameset(wm, withTexts);
            freeNameset(bd, withTexts);
        }
    }
    sys::unlink(tree_name);
    sys::unlink(tree2_name);
}

TEST(Search, TwoFilesShareTheLists)
{
    put(tree_name, "/a/foox\n/src/foo\n");
    put(tree2_name, "/SRC/FOO\n/b/foo\n/b/fooy\n");
    nameset pm = namesetNew(), wm = namesetNew();
    scanfile("foo", tree_name, ignoreCase, pm, wm, nullptr, fullPaths, quietHits, perfectHits);
    scanfile("foo", tree2_name, ignoreCase, pm, wm, nullptr, fullPaths, quietHits, perfectHits);
    EXPECT_STREQ(joined(pm), "/src/foo|/b/foo|");
    EXPECT_STREQ(joined(wm), "/a/foox|");
    freeNameset(pm, withTexts);
    freeNameset(wm, withTexts);
    sys::unlink(tree_name);
    sys::unlink(tree2_name);
}

// A line holding a NUL byte is searched as the text before it.
TEST(Search, LineWithANulByte)
{
    sys::File* f = sys::fopen(tree_name, "w");
    ASSERT_NE(f, nullptr);
    sys::fwrite("/x/foo\0/bar\n/y/bar/\0\n", 21, f);
    sys::fclose(f);
    nameset pm = namesetNew(), wm = namesetNew();
    scanfile("foo", tree_name, exactCase, pm, wm, nullptr, fullPaths, quietHits, perfectHits);
    scanfile("bar", tree_name, exactCase, pm, wm, nullptr, fullPaths, quietHits, perfectHits);
    EXPECT_STREQ(joined(pm), "/x/foo|");
    EXPECT_STREQ(joined(wm), "");
    freeNameset(pm, withTexts);
    freeNameset(wm, withTexts);
    sys::unlink(tree_name);
}

TEST(Search, RelativeFilesJoinTheirDirectory)
{
    ASSERT_EQ(sys::mkdir("SRCHPROJ"), 0);
    const char name[] = "SRCHPROJ/RTDATA.ZUX";
    put(name, "\nsub/foo\nsub/foo/\nother\n");
    nameset pm = namesetNew(), wm = namesetNew(), bd = namesetNew();
    scanfile("foo", name, exactCase, pm, wm, bd, relativePaths, quietHits, perfectHits);
    EXPECT_STREQ(joined(pm), "SRCHPROJ/sub/foo|");
    freeNameset(pm, withTexts);
    // The ban test sees the joined path.
    pm = namesetNew();
    addToNamesetArray(textNew("srchproj/s"), bd);
    scanfile("foo", name, exactCase, pm, wm, bd, relativePaths, quietHits, perfectHits);
    EXPECT_STREQ(joined(pm), "");
    freeNameset(pm, withTexts);
    freeNameset(wm, withTexts);
    freeNameset(bd, withTexts);
    // Without a directory in the name there is nothing to join.
    put(tree_name, "sub/foo\n");
    pm = namesetNew();
    wm = namesetNew();
    scanfile("foo", tree_name, exactCase, pm, wm, nullptr, relativePaths, quietHits, perfectHits);
    EXPECT_STREQ(joined(pm), "sub/foo|");
    freeNameset(pm, withTexts);
    freeNameset(wm, withTexts);
    sys::unlink(name);
    sys::unlink(tree_name);
    sys::rmdir("SRCHPROJ");
}

TEST(Search, BanAndDuplicateTests)
{
    nameset bd = namesetNew();
    EXPECT_EQ(checkban("/src", nullptr), 0);
    EXPECT_EQ(checkban("/src", bd), 0);
    addToNamesetArray(textNew("/src"), bd);
    addToNamesetArray(textNew("/LIB/X"), bd);
    struct {
        const char* dir;
        int banned;
    } const bans[] = {{"/src", 1}, {"/SRC/foo", 1}, {"/srcold/foo", 1}, {"/sr", 0},
                      {"/lib/src", 0}, {"/lib/x/y", 1}, {"/lib", 0}};
    for (const auto& b : bans)
        EXPECT_EQ(checkban(b.dir, bd), b.banned) << b.dir;
    freeNameset(bd, withTexts);

    for (bool far : list_kinds) {
        nameset pm = newList(far), wm = newList(far);
        addToNamesetArray(textNew("/Src/Foo"), pm);
        addToNamesetArray(textNew("/a/b"), wm);
        EXPECT_EQ(check_double_match("/src/FOO", 1, pm, wm), 1);
        EXPECT_EQ(check_double_match("/src/FOO", 0, pm, wm), 0);
        EXPECT_EQ(check_double_match("/src/FO", 1, pm, wm), 0);
        EXPECT_EQ(check_double_match("/A/B", 0, pm, wm), 1);
        EXPECT_EQ(check_double_match(nullptr, 1, pm, wm), 0);
        freeNameset(pm, withTexts);
        freeNameset(wm, withTexts);
    }
}

struct AliasCase {
    const char* lines;
    const char* arg;
    int wildOnly;
    const char* perfect;
    const char* wild;
};

const AliasCase alias_cases[] = {
    {"w /work/dir\n", "w", 0, "/work/dir|", ""},
    {"w /work/dir\n", "/w", 0, "/work/dir|", ""},
    {"w /work/dir\n", "W", 0, "", ""},
    {"w /work/dir\n", "w", 1, "", "/work/dir|"},
    {"w /work/dir\nw /WORK/DIR\nw /other\n", "w", 0, "/work/dir|/other|", ""},
    {"proj   /work/proj\n\n  x /x\nproj /p2", "proj", 0, "/work/proj|/p2|", ""},
    // The alias is the first word; the rest of the line is the directory.
    {"my dir /a b\n", "my", 0, "dir /a b|", ""},
    // An alias with no directory after it names nothing.
    {"w\nw \n/w2 /x\nw", "w", 0, "", ""},
    {"w\nx /y\n", "x", 0, "/y|", ""},
};

TEST(Search, Aliases)
{
    for (const AliasCase& c : alias_cases) {
        put(tree_name, c.lines);
        nameset pm = namesetNew(), wm = namesetNew();
        scanaliasfile(c.arg, tree_name, pm, wm, quietHits, c.wildOnly);
        EXPECT_STREQ(joined(pm), c.perfect) << "argument " << c.arg << " in " << c.lines;
        EXPECT_STREQ(joined(wm), c.wild) << "argument " << c.arg << " in " << c.lines;
        freeNameset(pm, withTexts);
        freeNameset(wm, withTexts);
    }
    sys::unlink(tree_name);
}

TEST(Search, AliasAlreadyFoundIsNotAddedTwice)
{
    put(tree_name, "w /work/dir\n");
    nameset pm = namesetNew(), wm = namesetNew();
    addToNamesetArray(textNew("/WORK/DIR"), pm);
    scanaliasfile("w", tree_name, pm, wm, quietHits, perfectHits);
    EXPECT_STREQ(joined(pm), "/WORK/DIR|");
    freeNameset(pm, withTexts);
    freeNameset(wm, withTexts);
    sys::unlink(tree_name);
}

TEST(Search, MissingAliasFileAddsNothing)
{
    nameset pm = namesetNew(), wm = namesetNew();
    scanaliasfile("w", "NOALIAS.ZUX", pm, wm, quietHits, perfectHits);
    EXPECT_EQ(getSizeOfNamesetArray(pm) + getSizeOfNamesetArray(wm), 0);
    freeNameset(pm, withTexts);
    freeNameset(wm, withTexts);
}

}  // namespace
