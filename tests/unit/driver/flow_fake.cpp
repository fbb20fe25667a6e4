// Whole runs on the fake platform: where the search-and-change flow goes,
// what it writes, and the runs that change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/fake.h"
#include "platform/sys.h"
#include "zux/driver/run.h"
#include "output_fake.h"

namespace {

// Drives zux_run with whole command lines against the fake platform and checks what each run
// leaves behind: the current directory, the text it printed and the contents of its files. Every
// test starts in C:\WORK with a subdirectory SUB, puts in place the tree, ban, stack or alias
// files it needs, and then calls the zux helper, which builds the argument vector and expects
// status 0. The fake's state lasts from one run to the next within a test, so table-driven tests
// either reset it for every row or restore what the row depends on.
class Flow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The output is cleared last, so that a test compares only what its own runs wrote.
        fake::reset();
        fake::make_dirs("C:\\WORK\\SUB");
        sys::chdir("C:\\WORK");
        fake::clear_output();
    }
    void TearDown() override { fake::reset(); }

    // A run; its status is 0 whatever it met, so that no batch file takes
    // a search that found nothing for a failure of zux.
    void zux(std::vector<const char*> args)
    {
        // The text for the failure message is put together before the program name goes into args;
        // afterwards the name would appear twice. The vector is the helper's own copy, so the
        // insertion leaves the callers' tables as they are.
        std::string line = "zux";
        for (const char* a : args)
            line += std::string(" ") + a;
        args.insert(args.begin(), "zux");
        EXPECT_EQ(zux_run(int(args.size()), const_cast<char**>(args.data())), 0) << line;
    }
};

TEST_F(Flow, DirectCdModeGoesToAnExistingDirectory)
{
    zux({"-c", "sub"});
    EXPECT_EQ(fake::cwd(), "C:\\WORK\\SUB");
    // Direct mode echoes the argument as typed; a hit from the tree file is shown with its full
    // path, as in OneMatchIsTakenWithoutAsking.
    EXPECT_EQ(withoutCr(fake::out()), "-> sub\n");
    EXPECT_FALSE(fake::exists("C:\\TREEDATA.ZUX")) << "no tree file is read or built";
}

TEST_F(Flow, AnExistingDirectoryInNoTreeFileIsGoneTo)
{
    zux({"-Q", "sub"});
    EXPECT_EQ(fake::cwd(), "C:\\WORK\\SUB");
    EXPECT_EQ(withoutCr(fake::out()).find("-> "), std::string::npos);
}

TEST_F(Flow, NothingFoundChangesNothing)
{
    zux({"-c", "nothere"});
    EXPECT_EQ(fake::cwd(), "C:\\WORK");
    std::string err = withoutCr(fake::err());
    const std::string want =
        "Zux: No directory found matching nothere\n"
        "Zux: Perhaps you need to rescan the disk or path is banned.\n";
    // Only the end of the error text is compared, as other messages may come before it. The size
    // test must stop the test here: with a shorter text the unsigned subtraction would wrap and
    // substr would throw.
    ASSERT_GE(err.size(), want.size());
    EXPECT_EQ(err.substr(err.size() - want.size()), want);
}

TEST_F(Flow, NoArgumentsGoToTheRoot)
{
    zux({});
    EXPECT_EQ(fake::cwd(), "C:\\");
    std::string out = withoutCr(fake::out());
    EXPECT_EQ(out.substr(out.size() - 5), "-> /\n") << out;
}

TEST_F(Flow, NoArgumentsGoHome)
{
    fake::make_dirs("C:\\HOME\\ME");
    // The value ends in a backslash, while the directory reached is reported without one.
    fake::set_env("HOME", "C:\\HOME\\ME\\");
    zux({"-j"});
    EXPECT_EQ(fake::cwd(), "C:\\HOME\\ME");
}

TEST_F(Flow, MaintenanceWithoutADirectoryChangesNothing)
{
    zux({"-S"});
    EXPECT_EQ(fake::cwd(), "C:\\WORK");
    zux({"-b"});
    EXPECT_EQ(fake::cwd(), "C:\\WORK");
}

TEST_F(Flow, RunEndingOptionsChangeNothing)
{
    // The option comes after a directory that exists, so a run that went on to the change would
    // leave C:\WORK and be noticed.
    for (const char* opt : {"-v", "-L", "-h", "-x"}) {
        zux({"sub", opt});
        EXPECT_EQ(fake::cwd(), "C:\\WORK") << opt;
    }
}

// A failed change takes a directory out of the tree file only when it is
// gone; one still there (refused for want of permission) stays listed.
TEST_F(Flow, AFailedChangeForgetsOnlyWhatIsGone)
{
    const char* listed = "/gone\r\n/gone/x\r\n/locked\r\n/locked/in\r\n/work\r\n";
    const struct {
        const char* arg;
        const char* after;
    } cases[] = {
        {"gone", "/locked\r\n/locked/in\r\n/work\r\n"},
        {"locked", listed},
    };
    fake::make_dirs("C:\\LOCKED\\IN");
    fake::fail_chdir("C:\\LOCKED");
    for (const auto& c : cases) {
        fake::put_file("C:\\TREEDATA.ZUX", listed);
        fake::clear_output();
        zux({c.arg});
        EXPECT_EQ(fake::cwd(), "C:\\WORK");
        EXPECT_NE(withoutCr(fake::err()).find("Zux: Cannot change to /" + std::string(c.arg) + "\n"),
                  std::string::npos)
            << fake::err();
        EXPECT_EQ(fake::file("C:\\TREEDATA.ZUX"), c.after) << c.arg;
    }
}

// A drive-relative name is taken in the current directory of its drive, as
// DOS takes it, wherever a directory is given; as the search argument,
// d:sub still searches drive d: for sub.
TEST_F(Flow, DriveRelativeNames)
{
    const struct {
        std::vector<const char*> args;
        const char* made;   // a directory there afterwards, or gone for -r
        const char* cwd;
    } cases[] = {
        {{"-m", "C:NEW"}, "C:\\WORK\\NEW", "C:\\WORK"},
        {{"-m", "d:new"}, "D:\\PROJ\\NEW", "D:\\PROJ"},
        {{"-r", "C:SUB"}, nullptr, "C:\\WORK"},
        {{"-c", "C:SUB"}, "C:\\SUB", "C:\\WORK\\SUB"},
        {{"-c", "D:SUB"}, "C:\\SUB", "D:\\PROJ\\SUB"},
        {{"-c", "D:"}, "C:\\SUB", "D:\\PROJ"},
        {{"-f", "none.txt", "C:..\\SUB"}, "C:\\SUB", "C:\\SUB"},
        {{"-f", "none.txt", "c:sub"}, "C:\\SUB", "C:\\WORK\\SUB"},
        {{"d:sub"}, "C:\\SUB", "D:\\X\\SUB"},
    };
    for (const auto& c : cases) {
        std::string name = c.args[0] + std::string(" ") + c.args.back();
        fake::reset();
        fake::add_drive('D');
        for (const char* d : {"C:\\WORK\\SUB", "C:\\SUB", "D:\\PROJ\\SUB", "D:\\X\\SUB"})
            fake::make_dirs(d);
        fake::put_file("D:\\TREEDATA.ZUX", "/X/SUB\r\n");
        sys::chdir("D:\\PROJ");
        sys::chdir("C:\\WORK");
        zux(c.args);
        EXPECT_EQ(fake::cwd(), c.cwd) << name << ": " << fake::err();
        if (c.made)
            EXPECT_TRUE(fake::is_dir(c.made)) << name;
        else
            EXPECT_FALSE(fake::exists("C:\\WORK\\SUB")) << name;
        EXPECT_TRUE(fake::is_dir("C:\\SUB")) << name;
    }
}

TEST_F(Flow, JustGoStepsThroughTheSortedMatches)
{
    fake::make_dirs("C:\\A\\SRC");
    fake::make_dirs("C:\\B\\SRC");
    fake::make_dirs("C:\\C\\SRC");
    // The lines are out of order on purpose: the runs must visit A, B and C by sorting, not by
    // file order, and the fourth run wraps round to A. Nothing is reset between the runs, since
    // each one continues from where the last ended.
    fake::put_file("C:\\TREEDATA.ZUX", "/C/SRC\r\n/A/SRC\r\n/B/SRC\r\n");
    const char* order[] = {"C:\\A\\SRC", "C:\\B\\SRC", "C:\\C\\SRC", "C:\\A\\SRC"};
    for (const char* want : order) {
        zux({"-j", "src"});
        EXPECT_EQ(fake::cwd(), want);
    }
    EXPECT_EQ(withoutCr(fake::out()).find("-> "), std::string::npos);
}

TEST_F(Flow, OneMatchIsTakenWithoutAsking)
{
    // SUBWAY matches "sub" only as a wild hit, and the perfect hit /WORK/SUB comes before it, so
    // one match is left and no key has to be supplied.
    fake::put_file("C:\\TREEDATA.ZUX", "/WORK/SUB\r\n/WORK/SUBWAY\r\n");
    zux({"sub"});
    EXPECT_EQ(fake::cwd(), "C:\\WORK\\SUB");
    EXPECT_EQ(withoutCr(fake::out()), "-> /WORK/SUB\n");
}

// The caller hears of the final directory after a change that took, and of
// nothing when the run changes nothing.
TEST_F(Flow, TheFinalDirectoryIsHandedOverWhenTheChangeTook)
{
    // In the rows that search or use -c the path handed over starts with "c:", though the tree
    // lines have no drive; in the "-" and "=" rows it comes as the stack file has it. The key 'b'
    // takes the second entry offered, while 27 and 13 leave the directory alone.
    struct Case {
        std::vector<const char*> args;
        std::vector<int> keys;
        const char* handed_over;
    } cases[] = {
        {{"sub"}, {}, "c:/WORK/SUB"},
        {{"-c", "sub"}, {}, "c:/WORK/SUB"},
        {{"src"}, {'b'}, "c:/B/SRC"},
        {{"src"}, {27}, ""},
        {{"gone"}, {}, ""},
        {{"nothere"}, {}, ""},
        {{"-a"}, {}, ""},
        {{"-"}, {}, "/A/SRC"},
        {{"="}, {'b'}, "/B/SRC"},
        {{"="}, {13}, ""},
    };
    fake::make_dirs("C:\\A\\SRC");
    fake::make_dirs("C:\\B\\SRC");
    for (const Case& c : cases) {
        // Both files are written again for every row because runs alter them: the "gone" row
        // removes a line from the tree file and the "-a" row adds one. The working directory is
        // put back for the same reason.
        fake::put_file("C:\\TREEDATA.ZUX", "/A/SRC\r\n/B/SRC\r\n/GONE\r\n");
        fake::put_file("C:\\STACK.ZUX", "1 1\r\n/A/SRC\r\n/B/SRC\r\n/WORK\r\n");
        sys::chdir("C:\\WORK");
        fake::set_keys(c.keys);
        zux(c.args);
        EXPECT_EQ(fake::handed_over(), c.handed_over) << c.args[0];
        fake::clear_output();
    }
}

TEST_F(Flow, AddingTheCurrentDirectoryEndsTheRun)
{
    fake::put_file("C:\\TREEDATA.ZUX", "/A\r\n");
    zux({"-a"});
    EXPECT_EQ(fake::cwd(), "C:\\WORK");
    EXPECT_EQ(fake::file("C:\\TREEDATA.ZUX"), "/A\r\n/WORK\r\n");
}

TEST_F(Flow, ExtraTreeFileInPlaceOfTheMainOne)
{
    // The list lies in the current directory and is named without a path, so the -f argument is
    // resolved from C:\WORK.
    fake::put_file("C:\\WORK\\LIST.TXT", "/WORK/SUB\r\n");
    zux({"-f", "list.txt", "sub"});
    EXPECT_EQ(fake::cwd(), "C:\\WORK\\SUB");
    EXPECT_FALSE(fake::exists("C:\\TREEDATA.ZUX")) << "the main tree file is neither read nor built";
}

// Each maintenance command reaches its own file with its own flags; the
// files not named stay as they were.
TEST_F(Flow, MaintenanceCommandsWriteTheirOwnFiles)
{
    const char* tree = "C:\\TREEDATA.ZUX";
    const char* extra = "C:\\EXTRA.ZUX";
    const char* ban = "C:\\BAN.ZUX";
    const std::string before = "/OLD\r\n";
    // The runs start in C:\WORK\SUB. Thus -a appends /WORK/SUB, -aa appends its parent /WORK as
    // well, and -A with \work appends that directory and what lies below it. -S is the one row
    // that loses /OLD, because it writes the file anew instead of adding to it.
    const struct {
        std::vector<const char*> args;
        const char* file;
        const char* want;   // the whole file afterwards
    } cases[] = {
        {{"-a"}, tree, "/OLD\r\n/WORK/SUB\r\n"},
        {{"-aa"}, tree, "/OLD\r\n/WORK/SUB\r\n/WORK\r\n"},
        {{"-ab"}, tree, "/OLD\r\n/WORK/SUB\r\n"},
        {{"-e"}, extra, "/OLD\r\n/WORK/SUB\r\n"},
        {{"-ee"}, extra, "/OLD\r\n/WORK/SUB\r\n/WORK\r\n"},
        {{"-ea"}, extra, "/OLD\r\n/WORK/SUB\r\n"},
        {{"-B"}, ban, "/OLD\r\n/WORK/SUB\r\n"},
        {{"-bb"}, ban, "/OLD\r\n/WORK/SUB\r\n"},
        {{"-A", "\\work"}, tree, "/OLD\r\n/WORK\r\n/WORK/SUB\r\n"},
        {{"-E", "\\work"}, extra, "/OLD\r\n/WORK\r\n/WORK/SUB\r\n"},
        {{"-S", "\\work"}, tree, "/WORK\r\n/WORK/SUB\r\n"},
        {{"-m", "\\work\\new"}, tree, "/OLD\r\n/WORK/NEW\r\n"},
        {{"-M", "\\work\\new"}, extra, "/OLD\r\n/WORK/NEW\r\n"},
    };
    for (const auto& c : cases) {
        std::string name;
        for (const char* a : c.args)
            name += std::string(a) + " ";
        // A full reset for each row keeps the lines added by one command out of the files the next
        // one is checked against.
        fake::reset();
        fake::make_dirs("C:\\WORK\\SUB");
        sys::chdir("C:\\WORK\\SUB");
        for (const char* f : {tree, extra, ban})
            fake::put_file(f, before);
        zux(c.args);
        EXPECT_EQ(fake::cwd(), "C:\\WORK\\SUB") << name << ": no directory argument, no change";
        // The names are compared as pointers, which works because the table and this list use the
        // same three variables. The file of the row must hold the wanted text and the other two
        // must still hold the starting text.
        for (const char* f : {tree, extra, ban})
            EXPECT_EQ(fake::file(f), f == c.file ? c.want : before) << name << f;
    }
}

TEST_F(Flow, RemovalKeepsTheMainTreeFileUpToDate)
{
    fake::put_file("C:\\TREEDATA.ZUX", "/WORK\r\n/WORK/SUB\r\n");
    // The extra file names the removed directory too, to show that -r leaves it alone and edits
    // just the main tree file.
    fake::put_file("C:\\EXTRA.ZUX", "/WORK/SUB\r\n");
    zux({"-r", "sub"});
    EXPECT_FALSE(fake::exists("C:\\WORK\\SUB"));
    EXPECT_EQ(fake::file("C:\\TREEDATA.ZUX"), "/WORK\r\n");
    EXPECT_EQ(fake::file("C:\\EXTRA.ZUX"), "/WORK/SUB\r\n");
}

// The alias prompt: what is typed, up to its line end, goes to the alias file
// with the current directory; nothing typed touches nothing, and neither
// does an alias that would not read back as typed (too long, or not one
// word).
TEST_F(Flow, AliasLines)
{
    const std::string fits(254, 'f');
    const std::string over(255, 'o');
    const struct {
        std::string typed;
        const char* alias;   // null: no alias file afterwards
    } cases[] = {
        {"wk\r\n", "wk"},
        {"wk\n", "wk"},
        {"wk", "wk"},        // input ends without a line end: nothing is cut
        {"wk\r", "wk"},
        {"", nullptr},
        {"\r\n", nullptr},
        {fits + "\r\n", fits.c_str()},
        {over + "\n", nullptr},
        {"my proj\r\n", nullptr},
        {" wk\r\n", nullptr},
        {"w\tk\n", nullptr},
    };
    for (const auto& c : cases) {
        fake::reset();
        fake::make_dirs("C:\\WORK\\SUB");
        sys::chdir("C:\\WORK");
        fake::set_stdin(c.typed);
        zux({"-l", "sub"});
        EXPECT_EQ(fake::cwd(), "C:\\WORK") << "-l ends the run";
        std::string out = withoutCr(fake::out());
        bool found = false;
        std::string file = fake::file("C:\\ALIAS.ZUX", &found);
        const std::string prompt = "Zux: Enter alias for current directory: ";
        if (c.alias) {
            EXPECT_EQ(file, std::string(c.alias) + " /WORK\r\n") << c.typed.size();
            EXPECT_EQ(out, prompt + "Zux: /WORK added to aliasfile /alias.zux\n");
        } else {
            EXPECT_FALSE(found) << c.typed.size();
            EXPECT_EQ(out, prompt);
            // Only what held an alias is refused with a message.
            EXPECT_EQ(c.typed.size() > 2, fake::err().find("nothing stored") != std::string::npos) << c.typed;
        }
    }
}

TEST_F(Flow, AliasFileThatCannotBeWritten)
{
    fake::add_drive('D');
    fake::readonly_drive('D');
    // HOME moves the alias file to drive D, which is read-only, so opening it for writing fails
    // after the alias has been typed.
    fake::set_env("HOME", "D:\\");
    fake::set_stdin("wk\r\n");
    zux({"-l"});
    EXPECT_EQ(withoutCr(fake::err()), "Zux: error opening file d:/alias.zux for write.\n");
}

// The tree file that +S named is searched as relative only while it holds
// what +S wrote: a later -s or -S rewrites it with full paths.
TEST_F(Flow, RelativeTreeFileFromPlusS)
{
    fake::make_dirs("C:\\PROJ\\SRC");
    // In the first row "src" is found below \proj, where +S looked. In the other two, "sub" must
    // lead to C:\WORK\SUB, which fails if the rewritten file's full paths are still joined to a
    // directory.
    const struct {
        std::vector<const char*> args;
        const char* cwd;
    } cases[] = {
        {{"+S", "\\proj", "src"}, "C:\\PROJ\\SRC"},
        {{"+S", "\\proj", "-S", "\\work", "sub"}, "C:\\WORK\\SUB"},
        {{"+S", "\\proj", "-s", "sub"}, "C:\\WORK\\SUB"},
    };
    for (const auto& c : cases) {
        sys::chdir("C:\\WORK");
        zux(c.args);
        // The argument count identifies the row in a failure message, as the rows have 3, 5 and 4
        // arguments.
        EXPECT_EQ(fake::cwd(), c.cwd) << c.args.size() << " " << fake::err();
    }
}

}  // namespace
