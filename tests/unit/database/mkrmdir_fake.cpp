// Making and removing directories against the fake platform, with the tree
// file kept in step, the confirmation dialogue and the recursive walk.
#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake.h"
#include "platform/sys.h"
#include "zux/database/mkrmdir.h"
#include "zux/database/lines.h"
#include "lines_fake.h"

namespace {

// Passed by address as the home argument. With on, the drive prefix stays in the stored and shown
// path ("d:/NEW"); with off it is dropped ("/NEW").
int off = 0;
int on = 1;

// Matches the C: directories that SetUp makes, parents before children. /PROJ/OLDER begins with
// the text of /PROJ/OLD without lying below it, so a prefix match that ignores the separator would
// wrongly drop its line.
const char* const tree_lines[] = {"/", "/PROJ", "/PROJ/OLD", "/PROJ/OLD/A", "/PROJ/OLD/A/DEEP", "/PROJ/OLD/B",
                                  "/PROJ/OLDER", "/UTIL", "/UTIL/BIN", "/UTIL/BIN/X"};

// Each test starts in C:\PROJ, with the tree file in the root of C:. Tests that loop over cases
// call SetUp() again by hand, so that no case sees what the one before it removed.
class MkRm : public ::testing::Test {
protected:
    // The commands may rewrite this buffer in place. Tests that build the expected message from
    // path must therefore read it after the call, when it holds the form that was shown.
    char path[DD_MAXDIR];

    void SetUp() override
    {
        fake::reset();
        fake::add_drive('D');
        for (const char* d : {"C:\\PROJ\\OLD\\A\\DEEP", "C:\\PROJ\\OLD\\B", "C:\\PROJ\\OLDER", "C:\\UTIL\\BIN\\X"})
            ASSERT_TRUE(fake::make_dirs(d));
        // F1 to F4 lie inside OLD and must go with it; KEEP.TXT and OLDER\F5 lie beside it and
        // must outlast its removal.
        for (const char* f : {"C:\\PROJ\\KEEP.TXT", "C:\\PROJ\\OLD\\F1", "C:\\PROJ\\OLD\\F2", "C:\\PROJ\\OLD\\A\\F3",
                              "C:\\PROJ\\OLD\\A\\DEEP\\F4", "C:\\PROJ\\OLDER\\F5"})
            ASSERT_TRUE(fake::put_file(f, "data"));
        std::string t;
        for (const char* l : tree_lines)
            t += std::string(l) + "\r\n";
        ASSERT_TRUE(fake::put_file("C:\\TREEDATA.ZUX", t));
        // Relative names such as "new", "old" and ".." in the tests are resolved from here.
        ASSERT_EQ(0, sys::chdir("C:\\PROJ"));
    }

    void make(const char* dir, int* home)
    {
        sys::strcpy(path, dir);
        makeDir(path, "c:/treedata.zux", home);
    }

    void remove(const char* dir, Removal recursive, const std::string& answers = "", int* home = &off)
    {
        // Replaces the input for each call. The default empty string means end of input at the
        // first question.
        fake::set_stdin(answers);
        sys::strcpy(path, dir);
        deleteDir(path, "c:/treedata.zux", recursive, home);
    }

    // The tree file's lines without `dir` and those below it.
    static std::string listedBut(const std::string& dir)
    {
        std::string t;
        for (const char* l : tree_lines) {
            // Position 0 makes rfind a plain prefix test, and the added "/" limits it to true
            // descendants. For "/PROJ/OLD" four of the ten lines go: OLD, OLD/A, OLD/A/DEEP and
            // OLD/B; /PROJ/OLDER stays.
            if (l != dir && std::string(l).rfind(dir + "/", 0) != 0)
                t += std::string(l) + "\r\n";
        }
        return t;
    }
    static std::string cleaned() { return listedBut("/PROJ/OLD"); }

    // Reads the tree file as it is at the moment of the call, so a test has to take its copy
    // before it runs the command.
    static std::string untouched() { return fake::file("C:\\TREEDATA.ZUX"); }
};

TEST_F(MkRm, MakeAppendsTheNewDirectory)
{
    std::string before = untouched();
    make("new", &off);
    EXPECT_TRUE(fake::is_dir("C:\\PROJ\\NEW"));
    // The line goes at the end of the file, not beside its siblings, and holds the full path in
    // the platform's upper case although "new" was typed.
    EXPECT_EQ(before + lines({"/PROJ/NEW"}), fake::file("C:\\TREEDATA.ZUX"));
    EXPECT_EQ(lines({"Zux: /PROJ/NEW added to file c:/treedata.zux"}), fake::out());
    EXPECT_EQ("C:\\PROJ", fake::cwd());
}

TEST_F(MkRm, MakeOnAnotherDrive)
{
    struct Case {
        int* home;
        const char* line;
    } cases[] = {{&off, "/NEW"}, {&on, "d:/NEW"}};
    for (const Case& c : cases) {
        SetUp();
        std::string before = untouched();
        make("d:/NEW", c.home);
        EXPECT_TRUE(fake::is_dir("D:\\NEW"));
        // Drives count from 0, so D: is 3. Making a directory on another drive leaves that drive
        // current; the tree file is still found because its name carries the c: prefix.
        EXPECT_EQ('D' - 'A', sys::getdisk());
        EXPECT_EQ("D:\\", fake::cwd());
        EXPECT_EQ(before + c.line + "\r\n", fake::file("C:\\TREEDATA.ZUX"));
    }
}

TEST_F(MkRm, MakeFailures)
{
    std::string before = untouched();
    // In turn: a directory that already exists, a parent that is missing, a drive that is missing,
    // and the root.
    for (const char* d : {"old", "none/new", "q:/NEW", "/"}) {
        fake::clear_output();
        make(d, &off);
        EXPECT_EQ("Zux: Cannot create directory " + std::string(path) + "\r\n", fake::err()) << d;
        EXPECT_EQ(before, fake::file("C:\\TREEDATA.ZUX"));
    }
}

TEST_F(MkRm, PlainRemovalOfAnEmptyDirectory)
{
    ASSERT_EQ(0, sys::chdir("C:\\PROJ\\OLD\\A"));
    // F4 is the one entry in DEEP, so deleting it leaves a directory that a plain removal can
    // take.
    ASSERT_EQ(0, sys::unlink("DEEP\\F4"));
    remove("DEEP", removeOne);
    // The message is the whole output: a plain removal asks no question.
    EXPECT_EQ(lines({"Zux: Removed directory: /PROJ/OLD/A/DEEP"}), fake::out());
    EXPECT_FALSE(fake::exists("C:\\PROJ\\OLD\\A\\DEEP"));
    std::string t;
    for (const char* l : tree_lines) {
        if (std::string(l) != "/PROJ/OLD/A/DEEP")
            t += std::string(l) + "\r\n";
    }
    EXPECT_EQ(t, fake::file("C:\\TREEDATA.ZUX"));
}

TEST_F(MkRm, PlainRemovalOfAFullDirectoryFails)
{
    std::string before = untouched();
    remove("OLD", removeOne);
    EXPECT_EQ(lines({"Zux: Cannot remove directory: /PROJ/OLD"}), fake::err());
    EXPECT_EQ("", fake::out());
    EXPECT_TRUE(fake::is_dir("C:\\PROJ\\OLD"));
    EXPECT_EQ(before, fake::file("C:\\TREEDATA.ZUX"));
}

TEST_F(MkRm, NotADirectory)
{
    std::string before = untouched();
    // A file, a missing name and a missing drive. A "y" is waiting in the input, so the empty
    // output shows that the check comes before the question in the recursive mode too.
    for (const char* d : {"KEEP.TXT", "NONE", "q:/X"}) {
        for (Removal recursive : {removeOne, removeTree}) {
            fake::clear_output();
            remove(d, recursive, "y\n");
            EXPECT_EQ("Zux: " + std::string(path) + " is not a directory.\r\n", fake::err()) << d;
            EXPECT_EQ("", fake::out());
        }
    }
    EXPECT_TRUE(fake::exists("C:\\PROJ\\KEEP.TXT"));
    EXPECT_EQ(before, fake::file("C:\\TREEDATA.ZUX"));
}

TEST_F(MkRm, Confirmation)
{
    // No line end follows the prompt, so repeated questions run together in the output and the
    // expected text is this string joined to itself.
    const std::string prompt = "Zux: Recursively remove /PROJ/OLD  Are you sure? y/n :";
    // The first letter of a complete line decides, in either case; other lines, blank ones
    // included, bring the question again. In "x\nn\ny\n" the x is asked again, the n refuses and
    // the y comes too late: two prompts. End of input counts as no, even after a "y" without its
    // line end, and "\n\n" gives three prompts because the third meets the end.
    struct Case {
        const char* answers;
        int prompts;
        bool removed;
    } cases[] = {
        {"\nmaybe\nyes\n", 3, true},
        {"Y\r\nrest\n", 1, true},
        {"No\n", 1, false},
        {"x\nn\ny\n", 2, false},
        {"", 1, false},
        {"\n\n", 3, false},
        {"y", 1, false},
        {"maybe", 1, false},
    };
    for (const Case& c : cases) {
        SetUp();
        std::string before = untouched();
        remove("old", removeTree, c.answers);
        std::string prompts;
        for (int i = 0; i < c.prompts; ++i)
            prompts += prompt;
        EXPECT_EQ(prompts, fake::out()) << c.answers;
        EXPECT_EQ("", fake::err()) << c.answers;
        EXPECT_EQ(!c.removed, fake::exists("C:\\PROJ\\OLD")) << c.answers;
        EXPECT_EQ(c.removed ? cleaned() : before, fake::file("C:\\TREEDATA.ZUX")) << c.answers;
        EXPECT_TRUE(fake::exists("C:\\PROJ\\OLDER\\F5"));
        EXPECT_TRUE(fake::exists("C:\\PROJ\\KEEP.TXT"));
        EXPECT_EQ("C:\\PROJ", fake::cwd());
    }
}

TEST_F(MkRm, RecursiveRemovalTakesHiddenAndSystemEntries)
{
    // If the walk passed over a hidden or system entry, OLD would not be empty at the end and its
    // own removal would fail.
    fake::set_attrib("C:\\PROJ\\OLD\\F1", sys::attr_hidden | sys::attr_system);
    fake::set_attrib("C:\\PROJ\\OLD\\B", sys::attr_directory | sys::attr_hidden);
    // Gives the hidden directory some content, so the walk has to enter it and not just remove it.
    ASSERT_TRUE(fake::put_file("C:\\PROJ\\OLD\\B\\F6", "x"));
    remove("/proj/old", removeTree, "y\n");
    EXPECT_EQ("", fake::err());
    // The listing leaves out the directory asked for, marks directories with a trailing backslash
    // and puts their contents right after them.
    EXPECT_EQ("C:\\PROJ\\OLDER\\\nC:\\PROJ\\OLDER\\F5\nC:\\PROJ\\KEEP.TXT\n", fake::tree("C:\\PROJ"));
    EXPECT_EQ(cleaned(), fake::file("C:\\TREEDATA.ZUX"));
}

// The tree file lists the directory as scanned; the user types it in another case.
TEST_F(MkRm, CaseOfTheTypedPathDoesNotMatter)
{
    remove("/util/bin", removeTree, "y\n");
    EXPECT_FALSE(fake::exists("C:\\UTIL\\BIN"));
    EXPECT_EQ(lines({"/", "/PROJ", "/PROJ/OLD", "/PROJ/OLD/A", "/PROJ/OLD/A/DEEP", "/PROJ/OLD/B", "/PROJ/OLDER",
                     "/UTIL"}),
              fake::file("C:\\TREEDATA.ZUX"));
}

TEST_F(MkRm, ReadOnlyFileStopsOnlyItsOwnBranch)
{
    fake::set_attrib("C:\\PROJ\\OLD\\A\\DEEP\\F4", sys::attr_readonly);
    remove("old", removeTree, "y\n");
    // The failure travels outwards: F4 keeps DEEP, DEEP keeps A, and A keeps OLD. Entries met
    // during the walk are shown by bare name, the directory the user named by its full path.
    EXPECT_EQ(lines({"Zux: Cannot remove file: F4", "Zux: Cannot remove directory: DEEP",
                     "Zux: Cannot remove directory: A", "Zux: Cannot remove directory: /PROJ/OLD"}),
              fake::err());
    // F1, F2, F3 and B are gone, so the walk went on with the siblings after each failure.
    EXPECT_EQ("C:\\PROJ\\OLD\\A\\\nC:\\PROJ\\OLD\\A\\DEEP\\\nC:\\PROJ\\OLD\\A\\DEEP\\F4\n", fake::tree("C:\\PROJ\\OLD"));
    // What is still there stays listed; what went does not.
    EXPECT_EQ(listedBut("/PROJ/OLD/B"), fake::file("C:\\TREEDATA.ZUX"));
}

// The walk stays on the file system of the directory named: what another
// one holds is left alone, and so is every directory above it.
TEST_F(MkRm, AMountPointIsLeftAlone)
{
    fake::mount("C:\\PROJ\\OLD\\A");
    remove("old", removeTree, "y\n");
    // The mount point gets its own message and no removal is tried on it; OLD then fails because A
    // is still in it.
    EXPECT_EQ(lines({"Zux: A is a mount point: left alone.", "Zux: Cannot remove directory: /PROJ/OLD"}), fake::err());
    EXPECT_EQ("C:\\PROJ\\OLD\\A\\\nC:\\PROJ\\OLD\\A\\DEEP\\\nC:\\PROJ\\OLD\\A\\DEEP\\F4\nC:\\PROJ\\OLD\\A\\F3\n",
              fake::tree("C:\\PROJ\\OLD"));
    EXPECT_EQ(listedBut("/PROJ/OLD/B"), fake::file("C:\\TREEDATA.ZUX"));
}

// However a root is named, with a home directory or without, it is refused
// before anything is asked or removed.
TEST_F(MkRm, ARootIsNeverRemoved)
{
    // The current directory is C:\PROJ, so "..\" leads to the root. A bare "C:" also means the
    // root here, not the current directory of that drive. The last column is the path as the
    // message shows it, with the drive only when home is on.
    const struct {
        const char* given;
        int* home;
        const char* shown;
    } cases[] = {
        {"", &off, "/"},     {"/", &off, "/"},    {"//", &off, "/"},      {"/.", &off, "/"},
        {"\\", &off, "/"},   {"..\\", &off, "/"}, {"C:", &off, "/"},      {"c:\\.", &on, "c:/"},
        {"d:", &off, "/"},   {"D:/", &on, "d:/"},  {"c:/PROJ/..", &on, "c:/"},
    };
    for (const auto& c : cases) {
        for (Removal recursive : {removeOne, removeTree}) {
            SetUp();
            // Compares the whole of C:, so a loss anywhere on the drive shows up, not just one
            // below the root named.
            std::string before = fake::tree("C:\\");
            std::string listed = untouched();
            remove(c.given, recursive, "y\n", c.home);
            EXPECT_EQ("Zux: Cannot remove directory: " + std::string(c.shown) + "\r\n", fake::err())
                << c.given << " " << recursive;
            EXPECT_EQ("", fake::out()) << c.given;
            EXPECT_EQ(before, fake::tree("C:\\")) << c.given;
            EXPECT_EQ(listed, untouched()) << c.given;
        }
    }
}

// A subdirectory that cannot be entered keeps all it holds; the walk does
// not take the directory it is still in for that subdirectory.
TEST_F(MkRm, UnenterableSubdirectoryKeepsItsContents)
{
    fake::fail_chdir("C:\\PROJ\\OLD\\A");
    remove("old", removeTree, "y\n");
    EXPECT_EQ(lines({"Zux: Cannot remove directory: A", "Zux: Cannot remove directory: /PROJ/OLD"}), fake::err());
    // F1, F2 and B are gone while A keeps DEEP, F4 and F3. Had the walk gone on as if it were
    // inside A, it would have worked on OLD a second time.
    EXPECT_EQ("C:\\PROJ\\OLD\\\nC:\\PROJ\\OLD\\A\\\nC:\\PROJ\\OLD\\A\\DEEP\\\nC:\\PROJ\\OLD\\A\\DEEP\\F4\n"
              "C:\\PROJ\\OLD\\A\\F3\nC:\\PROJ\\OLDER\\\nC:\\PROJ\\OLDER\\F5\nC:\\PROJ\\KEEP.TXT\n",
              fake::tree("C:\\PROJ"));
}

// The current directory inside the removed subtree: the walk ends in the
// parent of the removed directory.
TEST_F(MkRm, RemovingTheTreeAroundTheCurrentDirectory)
{
    ASSERT_EQ(0, sys::chdir("C:\\PROJ\\OLD\\A"));
    // Here ".." means OLD, seen from inside it. The starting directory no longer exists
    // afterwards, so the usual return to it is impossible.
    remove("..", removeTree, "y\n");
    EXPECT_EQ("", fake::err());
    EXPECT_FALSE(fake::exists("C:\\PROJ\\OLD"));
    EXPECT_EQ("C:\\PROJ", fake::cwd());
}

// A directory whose full path would not fit a path buffer cannot be
// confirmed as the one meant, so it is not entered.
TEST_F(MkRm, TooDeepToConfirmIsLeftAlone)
{
    std::string deep = "C:\\PROJ\\OLD";
    std::string name = std::string(8, 'N') + "." + std::string(3, 'E');
    // Each step adds 13 characters, the separator and a 12-character name. With DD_MAXDIR at 128
    // the path grows from 11 to 115 and stops; last then has 128 characters and no room for the
    // terminating null, while deep still fits.
    while (deep.size() + 1 + name.size() < DD_MAXDIR)
        deep += "\\" + name;
    std::string last = deep + "\\" + name;
    ASSERT_TRUE(fake::make_dirs(last.c_str()));
    ASSERT_TRUE(fake::put_file((last + "\\F").c_str(), "x"));
    ASSERT_TRUE(fake::put_file((deep + "\\G").c_str(), "x"));
    remove("old", removeTree, "y\n");
    EXPECT_TRUE(fake::exists((last + "\\F").c_str()));
    // G lies in the deepest directory that can be confirmed, so its loss shows that the walk got
    // that far before it stopped.
    EXPECT_FALSE(fake::exists((deep + "\\G").c_str()));
    EXPECT_FALSE(fake::exists("C:\\PROJ\\OLD\\F1"));
    // A search, not a comparison: the directories above cannot be emptied either, so more messages
    // follow this one.
    EXPECT_NE(std::string::npos, fake::err().find("Zux: Cannot remove directory: " + name + "\r\n"));
}

// In a directory whose full path the platform cannot report, the name typed
// stands for it in the messages; a recursive removal cannot confirm where it
// is and takes nothing.
TEST_F(MkRm, UnreportablePathKeepsTheTypedName)
{
    struct Case {
        Removal recursive;
        const char* out;
        const char* err;
        bool gone;
    } cases[] = {
        {removeOne, "Zux: Removed directory: last\r\n", "", true},
        {removeTree, "Zux: Recursively remove last  Are you sure? y/n :", "Zux: Cannot remove directory: last\r\n", false},
    };
    for (const Case& c : cases) {
        SetUp();
        std::string deep = "C:";
        // Whole names bring deep to 119 characters, and the M name fills it up to exactly
        // DD_MAXDIR - 4, or 124. The current directory can thus be reported, but adding "\LAST"
        // gives 129, which cannot.
        while (deep.size() + 13 < DD_MAXDIR - 4)
            deep += "\\NNNNNNNN.EEE";
        deep += "\\" + std::string(DD_MAXDIR - 5 - deep.size(), 'M');
        std::string last = deep + "\\LAST";
        ASSERT_TRUE(fake::make_dirs(last.c_str()));
        // The plain removal needs LAST empty to succeed. For the recursive one, F is what must
        // still be there after the refusal.
        if (c.recursive == removeTree) {
            ASSERT_TRUE(fake::put_file((last + "\\F").c_str(), "x"));
        }
        ASSERT_EQ(0, sys::chdir(deep.c_str()));
        std::string before = untouched();
        remove("last", c.recursive, "y\n");
        EXPECT_EQ(c.out, fake::out()) << c.recursive;
        EXPECT_EQ(c.err, fake::err()) << c.recursive;
        EXPECT_EQ(c.gone, !fake::exists(last.c_str())) << c.recursive;
        EXPECT_EQ(before, fake::file("C:\\TREEDATA.ZUX"));
        EXPECT_EQ(deep, fake::cwd());
    }
}

// From a current directory whose full path the platform cannot report there
// is no coming back: a change into the directory would leave the removal, and
// every later relative path, acting from inside it. Each command refuses
// before it touches anything.
TEST_F(MkRm, UnreportableStartIsRefused)
{
    const std::string refused = "Zux: error: cannot come back to the current directory; nothing done.\r\n";
    struct Case {
        char command;   // 'm': make a, then b; 'r': remove sub
        Removal recursive;
        // Making a and then b gives the message twice, which shows that the second call is refused
        // on its own account and does not act from a place the first one left.
        std::string err;
    } const cases[] = {
        {'m', removeOne, refused + refused},
        {'r', removeOne, refused},
        {'r', removeTree, refused},
    };
    for (const Case& c : cases) {
        SetUp();
        std::string deep = "C:";
        // Runs until the path no longer fits: from 119 characters one more step gives 132, so the
        // starting directory itself cannot be reported.
        while (deep.size() < DD_MAXDIR)
            deep += "\\NNNNNNNN.EEE";
        // The inner SUB has the same name on purpose: a removal that had moved into the outer one
        // would find it under the relative name "sub" and take it.
        ASSERT_TRUE(fake::make_dirs((deep + "\\SUB\\SUB").c_str()));
        ASSERT_EQ(0, sys::chdir(deep.c_str()));
        std::string tree = fake::tree("C:\\");
        std::string before = untouched();
        if (c.command == 'm') {
            make("a", &off);
            make("b", &off);
        } else {
            remove("sub", c.recursive, "y\n");
        }
        EXPECT_EQ(c.err, fake::err()) << c.command << c.recursive;
        EXPECT_EQ("", fake::out()) << c.command << c.recursive;
        EXPECT_EQ(tree, fake::tree("C:\\")) << c.command << c.recursive;
        EXPECT_EQ(before, untouched()) << c.command << c.recursive;
        EXPECT_EQ(deep, fake::cwd()) << c.command << c.recursive;
    }
}

TEST_F(MkRm, RmTreeOfAMissingDirectoryDoesNothing)
{
    std::string before = fake::tree("C:\\");
    // Called directly, rmTree asks nothing and takes no tree file. A missing name and a null
    // pointer must both return without a change to the disk or the current directory.
    rmTree("NONE");
    rmTree(nullptr);
    EXPECT_EQ(before, fake::tree("C:\\"));
    EXPECT_EQ("C:\\PROJ", fake::cwd());
}

}  // namespace
