// The disk scanner against the fake platform: the drive change of a path,
// the name queue, the walk and its three modes, the fallback tree file.
#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake.h"
#include "zux/database/curdir.h"
#include "zux/database/lines.h"
#include "zux/database/pathnorm.h"
#include "zux/database/scanner.h"
#include "lines_fake.h"

namespace {

int off = 0;
int on = 1;

class Scanner : public ::testing::Test {
protected:
    char path[DD_MAXDIR];
    char treefile[DD_MAXDIR];

    void SetUp() override
    {
        fake::reset();
        fake::add_drive('D');
    }

    void scan(const char* root, const char* file, TreeLines rel, TreeWrite append, int* home)
    {
        sys::strcpy(path, root);
        sys::strcpy(treefile, file);
        scanDisk(path, treefile, rel, append, home);
    }

    // A small tree: siblings listed in the order they were made.
    static void small_tree()
    {
        for (const char* d : {"C:\\UTIL\\BIN", "C:\\PROJ\\SRC\\LIB", "C:\\PROJ\\DOC", "C:\\HID\\IN"})
            ASSERT_TRUE(fake::make_dirs(d));
        ASSERT_TRUE(fake::put_file("C:\\PROJ\\README", "text"));
        fake::set_attrib("C:\\HID", sys::attr_directory | sys::attr_hidden | sys::attr_system);
    }
};

TEST_F(Scanner, ChangeDisk)
{
    struct Case {
        const char* in;
        int* home;
        const char* out;
        char drive;
    } cases[] = {
        {"d:", &off, "/", 'D'},
        {"d:/PROJ", &off, "/PROJ", 'D'},
        {"D:/X", &off, "/X", 'D'},
        {"d:/X", nullptr, "/X", 'D'},
        {"d:/X", &on, "d:/X", 'D'},
        {"1:/X", &off, "1:/X", 'C'},
        {"/X", &off, "/X", 'C'},
        {"q:/X", &off, "q:/X", 'C'},
        {"c", &off, "c", 'C'},
        {"", &off, "", 'C'},
    };
    for (const Case& c : cases) {
        SetUp();
        sys::strcpy(path, c.in);
        changeDisk(path, c.home);
        EXPECT_STREQ(c.out, path) << c.in;
        EXPECT_EQ(c.drive - 'A', sys::getdisk()) << c.in;
    }
}

TEST_F(Scanner, WholeDriveDepthFirstInListingOrder)
{
    small_tree();
    ASSERT_EQ(0, sys::chdir("C:\\UTIL"));
    scan("c:\\", "c:\\treedata.zux", fullPaths, writeTree, &off);
    EXPECT_EQ(lines({"/", "/UTIL", "/UTIL/BIN", "/PROJ", "/PROJ/SRC", "/PROJ/SRC/LIB", "/PROJ/DOC", "/HID",
                     "/HID/IN"}),
              fake::file("C:\\TREEDATA.ZUX"));
    EXPECT_EQ(lines({"Zux: Please wait. (re)Scanning disk. Building treedata-file from c:/"}), fake::out());
    EXPECT_EQ("", fake::err());
    EXPECT_STREQ("c:/treedata.zux", treefile);
    EXPECT_EQ("C:\\UTIL", fake::cwd());
}

TEST_F(Scanner, HomeKeepsTheDrivePrefix)
{
    small_tree();
    scan("C:/PROJ/", "c:/proj/list.zux", fullPaths, writeTree, &on);
    EXPECT_STREQ("c:/PROJ", path);
    EXPECT_EQ(lines({"c:/PROJ", "c:/PROJ/SRC", "c:/PROJ/SRC/LIB", "c:/PROJ/DOC"}), fake::file("C:\\PROJ\\LIST.ZUX"));
}

// The cut offset leaves out the scan root's path and the separator after it.
TEST_F(Scanner, RelativeModeCutsTheScanRoot)
{
    struct Case {
        const char* root;
        int* home;
        const char* file;
        std::string expected;
    } cases[] = {
        {"/PROJ", &off, "C:\\PROJ\\RTDATA.ZUX", lines({"", "SRC", "SRC/LIB", "DOC"})},
        {"c:/PROJ", &on, "C:\\PROJ\\RTDATA.ZUX", lines({"", "SRC", "SRC/LIB", "DOC"})},
        {"PROJ/SRC", &off, "C:\\PROJ\\SRC\\RTDATA.ZUX", lines({"", "LIB"})},
        {"/", &off, "C:\\RTDATA.ZUX",
         lines({"", "UTIL", "UTIL/BIN", "PROJ", "PROJ/SRC", "PROJ/SRC/LIB", "PROJ/DOC", "HID", "HID/IN"})},
    };
    for (const Case& c : cases) {
        SetUp();
        small_tree();
        std::string file = std::string(c.root) + "/rtdata.zux";
        scan(c.root, file.c_str(), relativePaths, writeTree, c.home);
        EXPECT_EQ(c.expected, fake::file(c.file)) << c.root;
        EXPECT_EQ("C:\\", fake::cwd()) << c.root;
    }
}

TEST_F(Scanner, AppendKeepsTheOldLines)
{
    small_tree();
    ASSERT_TRUE(fake::put_file("C:\\TREEDATA.ZUX", lines({"/OLD", "/OLD/ONE"})));
    scan("/UTIL", "/treedata.zux", fullPaths, appendTree, &off);
    EXPECT_EQ(lines({"/OLD", "/OLD/ONE", "/UTIL", "/UTIL/BIN"}), fake::file("C:\\TREEDATA.ZUX"));
    scan("/UTIL", "/treedata.zux", fullPaths, writeTree, &off);
    EXPECT_EQ(lines({"/UTIL", "/UTIL/BIN"}), fake::file("C:\\TREEDATA.ZUX"));
}

TEST_F(Scanner, OtherDriveStaysCurrent)
{
    ASSERT_TRUE(fake::make_dirs("D:\\DATA\\X"));
    ASSERT_TRUE(fake::make_dirs("C:\\WORK"));
    ASSERT_EQ(0, sys::chdir("C:\\WORK"));
    scan("d:/", "d:/treedata.zux", fullPaths, writeTree, &off);
    EXPECT_STREQ("/", path);
    EXPECT_EQ(lines({"/", "/DATA", "/DATA/X"}), fake::file("D:\\TREEDATA.ZUX"));
    EXPECT_EQ('D' - 'A', sys::getdisk());
    EXPECT_EQ("D:\\", fake::cwd());
    sys::setdisk('C' - 'A');
    EXPECT_EQ("C:\\WORK", fake::cwd());
}

TEST_F(Scanner, MissingRootChangesNothing)
{
    for (const char* root : {"/NONE", "q:/", "/PROJ/README"}) {
        SetUp();
        small_tree();
        fake::clear_output();
        scan(root, "/treedata.zux", fullPaths, writeTree, &off);
        sys::strcpy(path, root);
        zux_fixpath(path, DD_MAXDIR);
        EXPECT_EQ("Zux: error: cannot open directory " + std::string(path) + "\r\n", fake::err());
        EXPECT_EQ("", fake::out());
        EXPECT_FALSE(fake::exists("C:\\TREEDATA.ZUX"));
        EXPECT_EQ('C' - 'A', sys::getdisk());
    }
}

// D: cannot be written; the first fallback variable whose file opens wins,
// written afresh by a rescan and added to by an append.
TEST_F(Scanner, FallbackTreeFile)
{
    struct Case {
        const char* temp;
        const char* tmp;
        const char* tmpdir;
        const char* written;
    } cases[] = {
        {"C:\\T1", nullptr, nullptr, "C:\\T1/treedata.zux"},
        {nullptr, "C:\\T2", "C:\\T3", "C:\\T2/treedata.zux"},
        {"D:\\", "C:\\NONE", "C:\\T3", "C:\\T3/treedata.zux"},
    };
    for (TreeWrite append : {writeTree, appendTree}) {
        for (const Case& c : cases) {
            SetUp();
            for (const char* d : {"C:\\T1", "C:\\T2", "C:\\T3", "D:\\DATA"})
                ASSERT_TRUE(fake::make_dirs(d));
            for (const char* f : {"C:\\T1\\TREEDATA.ZUX", "C:\\T2\\TREEDATA.ZUX", "C:\\T3\\TREEDATA.ZUX"})
                ASSERT_TRUE(fake::put_file(f, lines({"/STALE"})));
            fake::readonly_drive('D');
            fake::set_env("TEMP", c.temp);
            fake::set_env("TMP", c.tmp);
            fake::set_env("TMPDIR", c.tmpdir);
            scan("d:/", "d:/extra.zux", fullPaths, append, &off);
            EXPECT_STREQ(c.written, treefile);
            EXPECT_EQ((append ? lines({"/STALE"}) : "") + lines({"/", "/DATA"}), fake::file(c.written))
                << c.written;
            EXPECT_EQ("", fake::err());
        }
    }
}

TEST_F(Scanner, NoFallbackGivesTwoMessages)
{
    fake::readonly_drive('D');
    fake::set_env("TMP", "D:\\");
    scan("d:/", "d:/treedata.zux", fullPaths, writeTree, &off);
    EXPECT_EQ(lines({"Zux: error opening treefile for write.",
                     "Zux: Set TEMP environment variable if this is a read-only disk."}),
              fake::err());
    EXPECT_STREQ("d:/treedata.zux", treefile);
    EXPECT_FALSE(fake::exists("D:\\TREEDATA.ZUX"));
    EXPECT_EQ('D' - 'A', sys::getdisk());
}

// A relative tree file's lines are relative to the directory that holds
// it: written anywhere else they would name other directories, and TEMP's
// tree file may be the home directory's.
TEST_F(Scanner, RelativeScanHasNoFallback)
{
    ASSERT_TRUE(fake::make_dirs("D:\\PROJ\\SRC"));
    ASSERT_TRUE(fake::make_dirs("C:\\HOME"));
    ASSERT_TRUE(fake::put_file("C:\\HOME\\TREEDATA.ZUX", lines({"/KEEP"})));
    fake::readonly_drive('D');
    fake::set_env("TEMP", "C:\\HOME");
    scan("d:/PROJ", "d:/PROJ/rtdata.zux", relativePaths, writeTree, &off);
    EXPECT_EQ(lines({"Zux: error opening treefile for write."}), fake::err());
    EXPECT_STREQ("d:/PROJ/rtdata.zux", treefile);
    EXPECT_EQ(lines({"/KEEP"}), fake::file("C:\\HOME\\TREEDATA.ZUX"));
    EXPECT_EQ("C:\\HOME\\TREEDATA.ZUX\n", fake::tree("C:\\HOME"));
}

// A fallback name that would not fit the caller's buffer is not tried.
TEST_F(Scanner, OverlongFallbackIsPassedOver)
{
    fake::readonly_drive('D');
    std::string longdir = "C:\\" + std::string(120, 'T');
    fake::set_env("TEMP", longdir.c_str());
    fake::set_env("TMP", "C:\\");
    scan("d:/", "d:/treedata.zux", fullPaths, writeTree, &off);
    EXPECT_STREQ("C:\\/treedata.zux", treefile);
}

// A directory that cannot be entered is named and left out with its
// subtree; the enumeration asks no status, so one whose status query would
// fail is listed all the same.
TEST_F(Scanner, UnreachableSubtreesAreNamed)
{
    struct Case {
        const char* root;
        int* home;
        std::string written;
    } cases[] = {
        {"/", &off, lines({"/", "/UTIL", "/UTIL/BIN", "/PROJ", "/PROJ/DOC", "/HID", "/HID/IN"})},
        {"c:/", &on, lines({"c:/", "c:/UTIL", "c:/UTIL/BIN", "c:/PROJ", "c:/PROJ/DOC", "c:/HID", "c:/HID/IN"})},
    };
    for (const Case& c : cases) {
        SetUp();
        small_tree();
        fake::fail_chdir("C:\\PROJ\\SRC");
        fake::fail_stat("C:\\UTIL\\BIN");
        scan(c.root, "/treedata.zux", fullPaths, writeTree, c.home);
        EXPECT_EQ(c.written, fake::file("C:\\TREEDATA.ZUX")) << c.root;
        std::string src = c.home == &on ? "c:/PROJ/SRC" : "/PROJ/SRC";
        EXPECT_EQ(lines({("Zux: Cannot enter " + src + ": left out with its subdirectories.").c_str()}),
                  fake::err());
    }
}

// The directory where the scan begins must be known to come back to it:
// without it nothing is done, not even the first message.
TEST_F(Scanner, RefusesWhenItCouldNotComeBack)
{
    std::string deep = "C:";
    while (deep.size() < DD_MAXDIR + 10)
        deep += "\\NNNNNNNN.EEE";
    ASSERT_TRUE(fake::make_dirs((deep + "\\SUB").c_str()));
    ASSERT_EQ(0, sys::chdir(deep.c_str()));
    scan("C:/", "C:/treedata.zux", fullPaths, writeTree, &off);
    EXPECT_EQ(lines({"Zux: error: cannot come back to the current directory; nothing done."}), fake::err());
    EXPECT_EQ("", fake::out());
    EXPECT_FALSE(fake::exists("C:\\TREEDATA.ZUX"));
    EXPECT_EQ(deep, fake::cwd());
}

// No memory for the normaliser: that directory is left out with its subtree
// rather than written unnormalised. Below it the walk takes no memory.
TEST_F(Scanner, NoMemory)
{
    struct Case {
        long successes;
        std::string written;
        std::string report;
    } cases[] = {
        {0, "", "Zux: malloc error in zux_fixpath()"},
        {1, lines({"/PROJ/SRC", "/PROJ/SRC/LIB"}), ""},
    };
    for (const Case& c : cases) {
        SetUp();
        small_tree();
        sys::File* f = sys::fopen("C:\\OUT.ZUX", "w");
        ASSERT_TRUE(f != nullptr);
        int offset = 0;
        ASSERT_EQ(0, sys::chdir("C:\\PROJ"));
        fake::fail_alloc_after(c.successes);
        finddirs("SRC", &offset, f, &off);
        sys::fclose(f);
        EXPECT_EQ(c.written, fake::file("C:\\OUT.ZUX"));
        if (c.report.empty())
            EXPECT_EQ("", fake::err());
        else
            EXPECT_EQ(0u, fake::err().rfind(c.report, 0)) << fake::err();
        EXPECT_EQ("C:\\PROJ", fake::cwd());
    }
}

// Directories whose full path would not fit a path buffer get no line: no
// cut or empty path is ever written for them. The first is named.
TEST_F(Scanner, PathsTooLongForABufferAreLeftOut)
{
    std::string deep = "C:";
    for (int i = 0; i < 14; ++i)
        deep += "\\DIR" + std::to_string(10000 + i);
    ASSERT_TRUE(fake::make_dirs(deep.c_str()));
    scan("/", "/treedata.zux", fullPaths, writeTree, &off);
    std::string expected = lines({"/"});
    std::string p;
    for (int i = 0; i < 14; ++i) {
        p += "/DIR" + std::to_string(10000 + i);
        if (p.size() < DD_MAXDIR - 2)
            expected += p + "\r\n";
    }
    EXPECT_EQ(expected, fake::file("C:\\TREEDATA.ZUX"));
    EXPECT_EQ("Zux: Cannot read the path of " + p + ": left out with its subdirectories.\r\n", fake::err());
    EXPECT_EQ("C:\\", fake::cwd());
}

// A path of 127 characters, or one holding a byte that ends or cuts a line,
// would read back as another line or as "line too long": such a directory is
// left out with its subtree and named, and the scan goes on. Names are looked
// at four bytes at a time: such a byte is found wherever it stands, also
// beside bytes with the high bit set, and other control bytes and high bytes
// (DCh is a backslash with the high bit) are kept.
TEST_F(Scanner, OnlyLinesThatReadBackAreWritten)
{
    const std::string fits = "c:/" + std::string(DD_MAXDIR - 2 - 3, 'F');   // 126 characters
    const std::string over = "c:/" + std::string(DD_MAXDIR - 1 - 3, 'O');   // 127
    const std::string odd[] = {"c:/A\rB", "c:/A\nB", "c:/A\x1A" "B", "c:/ABCDEFG\rH", "c:/\x9B\xE9\x9B\xE9\x1A\x9B\xE9\x9B\xE9"};
    const std::string kept[] = {"c:/OK/ABCDE\x07" "FG", "c:/OK/\xDC\xDC\xDC\xDC\xDC\x9B\x9B\x9B.\x1B\x1B"};
    for (const std::string& d : {fits, over, odd[0], odd[1], odd[2], odd[3], odd[4], std::string("c:/OK/IN"), kept[0], kept[1]})
        ASSERT_TRUE(fake::make_dirs(("C:\\" + d.substr(3)).c_str())) << d;
    ASSERT_TRUE(fake::make_dirs(("C:\\" + odd[0].substr(3) + "\\BELOW").c_str()));
    scan("c:/", "c:/treedata.zux", fullPaths, writeTree, &on);
    EXPECT_EQ(lines({"c:/", fits.c_str(), "c:/OK", "c:/OK/IN", kept[0].c_str(), kept[1].c_str()}),
              fake::file("C:\\TREEDATA.ZUX"));
    std::string named;
    for (std::string d : {over, odd[0], odd[1], odd[2], odd[3], odd[4]}) {
        if (d == odd[1])
            d.insert(4, "\r");   // the text mode's line end
        named += "Zux: Cannot store the path of " + d + ": left out with its subdirectories.\r\n";
    }
    EXPECT_EQ(named, fake::err());
    EXPECT_EQ("C:\\", fake::cwd());
}

// A root that is there but cannot be entered gives not even its own line:
// in every mode the scan writes nothing, the old file stays, and both the
// root and the failed scan are named.
TEST_F(Scanner, ARootThatCannotBeEnteredLeavesTheFile)
{
    const struct {
        const char* what;
        const char* file;
        TreeLines rel;
        TreeWrite append;
    } modes[] = {
        {"a rescan", "c:/treedata.zux", fullPaths, writeTree},
        {"an appending scan", "c:/treedata.zux", fullPaths, appendTree},
        {"a relative scan", "c:/proj/rtdata.zux", relativePaths, writeTree},
    };
    for (const auto& m : modes) {
        SetUp();
        small_tree();
        std::string file = m.rel == relativePaths ? "C:\\PROJ\\RTDATA.ZUX" : "C:\\TREEDATA.ZUX";
        ASSERT_TRUE(fake::put_file(file.c_str(), lines({"/OLD"})));
        fake::fail_chdir("C:\\PROJ");
        fake::clear_output();
        scan("c:/proj", m.file, m.rel, m.append, &off);
        SCOPED_TRACE(m.what);
        EXPECT_EQ(lines({"/OLD"}), fake::file(file.c_str()));
        EXPECT_EQ(lines({"Zux: Cannot enter /proj: left out with its subdirectories.",
                         "Zux: error: cannot open directory /proj"}),
                  fake::err());
        EXPECT_EQ(std::string::npos, fake::tree("C:\\").find(".ZU$")) << "a work file is left";
    }
}

// A relative scan of a root whose own full path cannot be reported could
// cut no line right: the message, and no file.
TEST_F(Scanner, RelativeRootWithoutAFullPath)
{
    std::string deep = "C:";
    while (deep.size() + 13 < DD_MAXDIR - 4)
        deep += "\\NNNNNNNN.EEE";
    deep += "\\" + std::string(DD_MAXDIR - 5 - deep.size(), 'M');
    ASSERT_TRUE(fake::make_dirs((deep + "\\LAST\\SUB").c_str()));
    ASSERT_EQ(0, sys::chdir(deep.c_str()));
    scan("LAST", "LAST/rtdata.zux", relativePaths, writeTree, &off);
    EXPECT_EQ("Zux: error: cannot open directory LAST\r\n", fake::err());
    EXPECT_FALSE(fake::exists((deep + "\\LAST\\RTDATA.ZUX").c_str()));
    EXPECT_EQ(deep, fake::cwd());
}

}  // namespace
