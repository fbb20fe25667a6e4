// What the searches print: every hit (also one dropped as banned or already
// collected), the missing tree file, joined paths too long to use, and the
// alias lines that name no usable directory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists_fake.h"
#include "platform/fake/fake.h"
#include "zux/database/treefile.h"
#include "zux/match/search.h"

namespace {

class SearchFake : public ::testing::Test {
protected:
    nameset pm = nullptr, wm = nullptr, bd = nullptr;
    void SetUp() override
    {
        fake::reset();
        pm = namesetNew();
        wm = namesetNew();
        bd = namesetNew();
    }
    void TearDown() override
    {
        freeNameset(pm, withTexts);
        freeNameset(wm, withTexts);
        freeNameset(bd, withTexts);
        fake::reset();
    }
};

TEST_F(SearchFake, EveryHitIsPrinted)
{
    ASSERT_TRUE(fake::put_file("C:\\T.ZUX", "/x/foob\r\n/ban/foo\r\n/a/foo\r\n/A/FOO\r\n/b\r\n"));
    addToNamesetArray(textNew("/ban"), bd);
    scanfile("foo", "C:\\T.ZUX", ignoreCase, pm, wm, bd, fullPaths, printHits, perfectHits);
    EXPECT_EQ(fake::out(), "/x/foob\r\n/ban/foo\r\n/a/foo\r\n/A/FOO\r\n");
    EXPECT_EQ(getSizeOfNamesetArray(pm), 1);
    EXPECT_EQ(getSizeOfNamesetArray(wm), 1);
    EXPECT_EQ(fake::err(), "");
}

// Which paths name one directory follows the file system: on DOS two that
// differ only in case are one, on Unix two (sibling directories config and
// Config), for the duplicate test of the search (in a far list too), the
// ban test, and the removal of a directory from a list; what matches the
// name typed ignores case either way.
TEST_F(SearchFake, PathsThatDifferInCaseAreTwoWhereNamesRegardCase)
{
    const struct Case {
        bool unix_names;
        std::vector<std::string> hits;
        int banned;
        std::vector<std::string> left;
    } cases[] = {
        {false, {"/x/config"}, 1, {}},
        {true, {"/x/config", "/x/Config", "/x/CONFIG"}, 0, {"/x/config", "/x/config/b", "/x/CONFIG"}},
    };
    for (const Case& c : cases) {
        fake::reset();
        fake::unix_names(c.unix_names);
        freeNameset(pm, withTexts);
        pm = namesetNewFar();
        ASSERT_TRUE(fake::put_file("C:\\T.ZUX", "/x/config\r\n/x/Config\r\n/x/CONFIG\r\n/x/config\r\n"));
        scanfile("config", "C:\\T.ZUX", ignoreCase, pm, wm, bd, fullPaths, quietHits, perfectHits);
        EXPECT_EQ(strings_of(pm), c.hits) << c.unix_names;

        addToNamesetArray(textNew("/x/Config"), bd);
        EXPECT_EQ(checkban("/x/config", bd), c.banned) << c.unix_names;
        EXPECT_EQ(checkban("/x/Config/a", bd), 1) << c.unix_names;

        nameset list = namesetNew();
        for (const char* p : {"/x/config", "/x/config/b", "/x/Config", "/x/Config/a", "/x/CONFIG"})
            addToNamesetArray(textNew(p), list);
        rmDirFromList("/x/Config", list);
        EXPECT_EQ(strings_of(list), c.left) << c.unix_names;
        freeNameset(list, withTexts);
        freeNameset(bd, withTexts);
        bd = namesetNew();
    }
}

TEST_F(SearchFake, MissingTreeFile)
{
    scanfile("foo", "C:\\NONE.ZUX", exactCase, pm, wm, bd, fullPaths, printHits, perfectHits);
    EXPECT_EQ(fake::err(), "Zux: error opening treedata-file C:\\NONE.ZUX\r\n");
    EXPECT_EQ(fake::out(), "");
}

// The pieces of an over-long line are lines of their own.
TEST_F(SearchFake, OverlongLinesSplit)
{
    std::string head = "/" + std::string(126, 'a');
    ASSERT_TRUE(fake::put_file("C:\\T.ZUX", head + "/foo\r\n"));
    scanfile("foo", "C:\\T.ZUX", exactCase, pm, wm, bd, fullPaths, quietHits, perfectHits);
    EXPECT_EQ(getSizeOfNamesetArray(pm), 1);
    EXPECT_STREQ(elementAtNamesetArray(0, pm), "/foo");
    EXPECT_EQ(fake::err(), "Zux: error: line too long ( > 127). Fix: increase DD_MAXDIR.\r\n");
}

TEST_F(SearchFake, JoinedPathTooLongIsSkipped)
{
    std::string dir = "C:\\" + std::string(8, 'D');
    for (int i = 0; i < 12; ++i)
        dir += "\\" + std::string(8, 'D');
    ASSERT_TRUE(fake::make_dirs(dir.c_str()));
    std::string name = dir + "\\RTDATA.ZUX";
    for (char& c : name)
        if (c == '\\')
            c = '/';
    // 120 characters of prefix: "sub/foo" fits exactly, "subdir/foo" does not.
    ASSERT_EQ(name.size() - 10, 120u);
    ASSERT_TRUE(fake::put_file(name.c_str(), "\r\nsubdir/foo\r\nsub/foo\r\n"));
    scanfile("foo", name.c_str(), exactCase, pm, wm, bd, relativePaths, quietHits, perfectHits);
    std::string prefix = name.substr(0, name.size() - 10);
    EXPECT_EQ(fake::err(), "Zux: error: path too long ( > 127), skipped: " + prefix + "subdir/foo\r\n");
    ASSERT_EQ(getSizeOfNamesetArray(pm), 1);
    EXPECT_EQ(std::string(elementAtNamesetArray(0, pm)), prefix + "sub/foo");

    // A directory whose own name is too long: no line of its file fits.
    std::string deep = dir + "\\" + std::string(8, 'E') + "\\" + std::string(8, 'F');
    ASSERT_TRUE(fake::make_dirs(deep.c_str()));
    std::string deep_name = deep + "\\RTDATA.ZUX";
    for (char& c : deep_name)
        if (c == '\\')
            c = '/';
    ASSERT_TRUE(fake::put_file(deep_name.c_str(), "foo\r\n"));
    fake::clear_output();
    scanfile("foo", deep_name.c_str(), exactCase, pm, wm, bd, relativePaths, quietHits, perfectHits);
    EXPECT_EQ(fake::err(), "Zux: error: path too long ( > 127), skipped: " +
                               deep_name.substr(0, deep_name.size() - 10) + "foo\r\n");
    EXPECT_EQ(getSizeOfNamesetArray(pm), 1);
}

TEST_F(SearchFake, AliasPrintsAndSkipsWhatIsNotADirectory)
{
    std::string longword(300, 'w');
    std::string longdir = "/" + std::string(130, 'd');
    ASSERT_TRUE(fake::put_file("C:\\ALIAS.ZUX", longword + " /one\r\nw " + longdir +
                                                   "\r\nw\r\nw\t/two\r\n"));
    longword.resize(255);
    scanaliasfile(longword.c_str(), "C:\\ALIAS.ZUX", pm, wm, printHits, perfectHits);
    EXPECT_EQ(getSizeOfNamesetArray(pm), 0) << "a word over 255 characters is no alias";
    fake::clear_output();
    scanaliasfile("w", "C:\\ALIAS.ZUX", pm, wm, printHits, perfectHits);
    // Only blanks end the alias: the tab is part of the directory.
    EXPECT_EQ(fake::out(), "\t/two\r\n");
    EXPECT_EQ(fake::err(), "Zux: error: line too long ( > 127). Fix: increase DD_MAXDIR.\r\n");
    ASSERT_EQ(getSizeOfNamesetArray(pm), 1);
}

}  // namespace
