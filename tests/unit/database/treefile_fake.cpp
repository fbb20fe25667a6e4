// The tree data files against the fake platform: the bytes on disk, the
// messages, the current directory in stored form, appending it with its
// ancestors, and the files that cannot be opened.
#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake.h"
#include "zux/database/lines.h"
#include "zux/database/treefile.h"

namespace {

// Passed by address as use_HOME: with on, a path keeps its drive ("c:/UTIL"); with off, as with a
// null pointer, it loses it ("/UTIL").
int off = 0;
int on = 1;

const char too_long[] = "Zux: error: line too long ( > 127). Fix: increase DD_MAXDIR.\r\n";

class TreefileFake : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
    void TearDown() override { fake::reset(); }
};

// A line of exactly 127 characters already counts as too long, because the reader's buffer is full
// before the line end is seen. The next call then finds just the CR LF and returns 0. A line of
// 126 characters reaches its line end within one call and causes no message.
TEST_F(TreefileFake, LongLinesAreReported)
{
    std::string line127(127, 'x');
    ASSERT_TRUE(fake::put_file("C:\\T.ZUX", line127 + "\r\n" + std::string(126, 'y') + "\n" +
                                                 std::string(200, 'z')));
    sys::File* f = sys::fopen("C:\\T.ZUX", "r");
    ASSERT_NE(f, nullptr);
    char s[DD_MAXDIR];
    EXPECT_EQ(getline(s, DD_MAXDIR, f), 127);
    EXPECT_EQ(s, line127);
    EXPECT_EQ(fake::err(), too_long);
    fake::clear_output();
    EXPECT_EQ(getline(s, DD_MAXDIR, f), 0);
    EXPECT_EQ(getline(s, DD_MAXDIR, f), 126);
    EXPECT_EQ(fake::err(), "");
    // The 200 characters come back as 127 and 73. The first part alone runs into the limit, so the
    // two calls together give one message.
    EXPECT_EQ(getline(s, DD_MAXDIR, f), 127);
    EXPECT_EQ(getline(s, DD_MAXDIR, f), 73);
    EXPECT_EQ(fake::err(), too_long);
    EXPECT_TRUE(sys::feof(f));
    sys::fclose(f);
}

TEST_F(TreefileFake, ReadTreefileOnAMissingFileSaysNothing)
{
    nameset n = namesetNew();
    read_treefile("C:\\NONE.ZUX", n);
    EXPECT_EQ(getSizeOfNamesetArray(n), 0);
    EXPECT_EQ(fake::err() + fake::out(), "");
    freeNameset(n, withTexts);
}

TEST_F(TreefileFake, GetCurPath)
{
    ASSERT_TRUE(fake::make_dirs("C:\\UTIL\\BIN"));
    struct {
        const char* dir;
        int* use_HOME;
        const char* want;
    } const cases[] = {
        {"C:\\UTIL\\BIN", &off, "/UTIL/BIN"}, {"C:\\UTIL\\BIN", &on, "c:/UTIL/BIN"},
        {"C:\\", &off, "/"},                   {"C:\\", &on, "c:/"},
        {"C:\\UTIL", nullptr, "/UTIL"},
    };
    for (const auto& c : cases) {
        // getCurPath reports where the process stands, so a chdir that failed unnoticed would
        // compare against the directory of the previous case.
        ASSERT_EQ(sys::chdir(c.dir), 0);
        char buf[DD_MAXDIR];
        getCurPath(buf, DD_MAXDIR, c.use_HOME);
        EXPECT_STREQ(buf, c.want) << "in " << c.dir;
    }
}

TEST_F(TreefileFake, AddCurPathToFile)
{
    ASSERT_TRUE(fake::make_dirs("C:\\UTIL\\BIN\\X"));
    // The directory comes first, then its ancestors upwards. The root is not listed as an
    // ancestor: from C:\UTIL just "/UTIL" is added. It is stored when it is itself the current
    // directory.
    struct {
        const char* dir;
        int* use_HOME;
        Parents parents;
        const char* want;
    } const cases[] = {
        {"C:\\UTIL\\BIN\\X", &off, withParents, "/UTIL/BIN/X\r\n/UTIL/BIN\r\n/UTIL\r\n"},
        {"C:\\UTIL\\BIN\\X", &on, withParents, "c:/UTIL/BIN/X\r\nc:/UTIL/BIN\r\nc:/UTIL\r\n"},
        {"C:\\UTIL\\BIN\\X", &off, pathOnly, "/UTIL/BIN/X\r\n"},
        {"C:\\", &off, withParents, "/\r\n"},
        {"C:\\", &on, withParents, "c:/\r\n"},
        {"C:\\UTIL", &off, withParents, "/UTIL\r\n"},
    };
    for (const auto& c : cases) {
        fake::reset();
        ASSERT_TRUE(fake::make_dirs("C:\\UTIL\\BIN\\X"));
        // The line already in the file must survive, which shows that the paths are appended.
        ASSERT_TRUE(fake::put_file("C:\\TREE.ZUX", "/OLD\r\n"));
        ASSERT_EQ(sys::chdir(c.dir), 0);
        addCurPathToFile("C:\\TREE.ZUX", c.use_HOME, c.parents);
        EXPECT_EQ(fake::file("C:\\TREE.ZUX"), std::string("/OLD\r\n") + c.want) << "in " << c.dir;
        std::string said;
        // Builds the expected messages from the expected lines, one message per line. Each line of
        // `want` must end in CR LF: strchr finds the CR, and e + 2 steps over both characters to
        // the next path.
        for (const char* p = c.want; *p;) {
            const char* e = sys::strchr(p, '\r');
            said += "Zux: " + std::string(p, e) + " added to file C:\\TREE.ZUX\r\n";
            p = e + 2;
        }
        EXPECT_EQ(fake::out(), said);
    }
}

TEST_F(TreefileFake, AddCurPathToFileListsADirectoryTwice)
{
    ASSERT_TRUE(fake::make_dirs("C:\\A"));
    ASSERT_EQ(sys::chdir("C:\\A"), 0);
    addCurPathToFile("C:\\T.ZUX", &off, pathOnly);
    addCurPathToFile("C:\\T.ZUX", &off, pathOnly);
    EXPECT_EQ(fake::file("C:\\T.ZUX"), "/A\r\n/A\r\n");
}

TEST_F(TreefileFake, FilesThatDoNotOpenForWriting)
{
    fake::add_drive('R');
    // The file has to be in place before the drive turns read-only.
    ASSERT_TRUE(fake::put_file("R:\\T.ZUX", "/A\r\n/B\r\n"));
    fake::readonly_drive('R');
    addCurPathToFile("R:\\T.ZUX", &off, withParents);
    EXPECT_EQ(fake::err(), "Zux: error opening file R:\\T.ZUX for write.\r\n");
    EXPECT_EQ(fake::out(), "");
    fake::clear_output();

    cleanTreeFile("R:\\T.ZUX", "/A");
    EXPECT_EQ(fake::err(), "Zux: error opening tree-file R:\\T.ZUX for write.\r\n");
    EXPECT_EQ(fake::file("R:\\T.ZUX"), "/A\r\n/B\r\n");
}

// The rewrite goes through a work file beside the tree file, which it
// removes again; a tree file that cannot be written stays as it was.
TEST_F(TreefileFake, CleanTreeFileLeavesNoWorkFile)
{
    ASSERT_TRUE(fake::make_dirs("C:\\DATA"));
    ASSERT_TRUE(fake::put_file("C:\\DATA\\T.ZUX", "/A\r\n/A/B\r\n/C\r\n"));
    cleanTreeFile("C:\\DATA\\T.ZUX", "/A");
    EXPECT_EQ(fake::file("C:\\DATA\\T.ZUX"), "/C\r\n");
    // The tree lists everything on the drive, so a work file left behind under whatever name would
    // show up here.
    EXPECT_EQ(fake::tree("C:\\"), "C:\\DATA\\\nC:\\DATA\\T.ZUX\n");
    EXPECT_EQ(fake::err() + fake::out(), "");

    // Now the tree file can be read but not written. Its content must stay, and again no work file
    // may remain.
    fake::set_attrib("C:\\DATA\\T.ZUX", sys::attr_readonly);
    cleanTreeFile("C:\\DATA\\T.ZUX", "/C");
    EXPECT_EQ(fake::err(), "Zux: error opening tree-file C:\\DATA\\T.ZUX for write.\r\n");
    EXPECT_EQ(fake::file("C:\\DATA\\T.ZUX"), "/C\r\n");
    EXPECT_EQ(fake::tree("C:\\"), "C:\\DATA\\\nC:\\DATA\\T.ZUX\n");
}

// More lines than a list can hold (16383) are cleaned all the same.
TEST_F(TreefileFake, CleanTreeFileOfAnySize)
{
    std::string before, after;
    for (int i = 0; i < 20000; ++i) {
        std::string line = "/D" + std::to_string(i / 10) + "/" + std::to_string(i % 10) + "\r\n";
        before += line;
        if (i / 10 != 123)
            after += line;
    }
    ASSERT_TRUE(fake::put_file("C:\\T.ZUX", before));
    cleanTreeFile("C:\\T.ZUX", "/D123");
    // Compared as a bool, since EXPECT_EQ would print both texts, some 189 KB each, on a failure.
    EXPECT_TRUE(fake::file("C:\\T.ZUX") == after);
    EXPECT_EQ(fake::err(), "");
}

// A current directory too long for the buffer: nothing false is added.
TEST_F(TreefileFake, UnknownCurrentDirectoryIsNotAdded)
{
    // Each step adds 10 characters to the first 2, so the loop ends at 142, well past the 127 that
    // a line can hold.
    std::string deep = "C:";
    while (deep.size() < 140)
        deep += "\\DIRECTORY";
    ASSERT_TRUE(fake::make_dirs(deep.c_str()));
    ASSERT_EQ(sys::chdir(deep.c_str()), 0);
    // The old content shows that getCurPath empties the buffer on failure and does not just leave
    // it alone.
    char buf[DD_MAXDIR] = "junk";
    getCurPath(buf, DD_MAXDIR, &off);
    EXPECT_STREQ(buf, "");
    addCurPathToFile("C:\\T.ZUX", &off, withParents);
    EXPECT_FALSE(fake::exists("C:\\T.ZUX"));
    EXPECT_EQ(fake::err(), "Zux: error: cannot read the current directory.\r\n");
}

}  // namespace
