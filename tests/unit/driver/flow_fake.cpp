// Whole runs on the fake platform: where the search-and-change flow goes,
// what it writes, and the runs that change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/fake.h"
#include "platform/sys.h"
#include "zux/driver/run.h"

namespace {

class Flow : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake::reset();
        fake::make_dirs("C:\\WORK\\SUB");
        sys::chdir("C:\\WORK");
        fake::clear_output();
    }
    void TearDown() override { fake::reset(); }

    int zux(std::vector<const char*> args)
    {
        args.insert(args.begin(), "zux");
        return zux_run(int(args.size()), const_cast<char**>(args.data()));
    }
};

std::string withoutCr(const std::string& s)
{
    std::string r;
    for (char c : s)
        if (c != '\r')
            r += c;
    return r;
}

TEST_F(Flow, DirectCdModeGoesToAnExistingDirectory)
{
    EXPECT_EQ(zux({"-c", "sub"}), 0);
    EXPECT_EQ(fake::cwd(), "C:\\WORK\\SUB");
    EXPECT_EQ(withoutCr(fake::out()), "-> sub\n");
    EXPECT_FALSE(fake::exists("C:\\TREEDATA.ZUX")) << "no tree file is read or built";
}

TEST_F(Flow, AnExistingDirectoryInNoTreeFileIsGoneTo)
{
    EXPECT_EQ(zux({"-Q", "sub"}), 0);
    EXPECT_EQ(fake::cwd(), "C:\\WORK\\SUB");
    EXPECT_EQ(withoutCr(fake::out()).find("-> "), std::string::npos);
}

TEST_F(Flow, NothingFoundChangesNothing)
{
    EXPECT_EQ(zux({"-c", "nothere"}), 0);
    EXPECT_EQ(fake::cwd(), "C:\\WORK");
    std::string err = withoutCr(fake::err());
    const std::string want =
        "Zux: No directory found matching nothere\n"
        "Zux: Perhaps you need to rescan the disk or path is banned.\n";
    ASSERT_GE(err.size(), want.size());
    EXPECT_EQ(err.substr(err.size() - want.size()), want);
}

TEST_F(Flow, NoArgumentsGoToTheRoot)
{
    EXPECT_EQ(zux({}), 0);
    EXPECT_EQ(fake::cwd(), "C:\\");
    std::string out = withoutCr(fake::out());
    EXPECT_EQ(out.substr(out.size() - 5), "-> /\n") << out;
}

TEST_F(Flow, NoArgumentsGoHome)
{
    fake::make_dirs("C:\\HOME\\ME");
    fake::set_env("HOME", "C:\\HOME\\ME\\");
    EXPECT_EQ(zux({"-j"}), 0);
    EXPECT_EQ(fake::cwd(), "C:\\HOME\\ME");
}

TEST_F(Flow, MaintenanceWithoutADirectoryChangesNothing)
{
    EXPECT_EQ(zux({"-S"}), 0);
    EXPECT_EQ(fake::cwd(), "C:\\WORK");
    EXPECT_EQ(zux({"-b"}), 0);
    EXPECT_EQ(fake::cwd(), "C:\\WORK");
}

TEST_F(Flow, RunEndingOptionsChangeNothing)
{
    for (const char* opt : {"-v", "-L", "-h", "-x"}) {
        EXPECT_EQ(zux({"sub", opt}), 0) << opt;
        EXPECT_EQ(fake::cwd(), "C:\\WORK") << opt;
    }
}

TEST_F(Flow, AFailedChangeCleansTheTreeFile)
{
    fake::put_file("C:\\TREEDATA.ZUX", "/gone\r\n/gone/x\r\n/work\r\n");
    EXPECT_EQ(zux({"gone"}), 0);
    EXPECT_EQ(fake::cwd(), "C:\\WORK");
    EXPECT_NE(withoutCr(fake::err()).find("Zux: Cannot change to /gone\n"), std::string::npos)
        << fake::err();
    EXPECT_EQ(fake::file("C:\\TREEDATA.ZUX"), "/work\r\n");
}

TEST_F(Flow, JustGoStepsThroughTheSortedMatches)
{
    fake::make_dirs("C:\\A\\SRC");
    fake::make_dirs("C:\\B\\SRC");
    fake::make_dirs("C:\\C\\SRC");
    fake::put_file("C:\\TREEDATA.ZUX", "/C/SRC\r\n/A/SRC\r\n/B/SRC\r\n");
    const char* order[] = {"C:\\A\\SRC", "C:\\B\\SRC", "C:\\C\\SRC", "C:\\A\\SRC"};
    for (const char* want : order) {
        EXPECT_EQ(zux({"-j", "src"}), 0);
        EXPECT_EQ(fake::cwd(), want);
    }
    EXPECT_EQ(withoutCr(fake::out()).find("-> "), std::string::npos);
}

TEST_F(Flow, OneMatchIsTakenWithoutAsking)
{
    fake::put_file("C:\\TREEDATA.ZUX", "/WORK/SUB\r\n/WORK/SUBWAY\r\n");
    EXPECT_EQ(zux({"sub"}), 0);
    EXPECT_EQ(fake::cwd(), "C:\\WORK\\SUB");
    EXPECT_EQ(withoutCr(fake::out()), "-> /WORK/SUB\n");
}

TEST_F(Flow, AddingTheCurrentDirectoryEndsTheRun)
{
    fake::put_file("C:\\TREEDATA.ZUX", "/A\r\n");
    EXPECT_EQ(zux({"-a"}), 0);
    EXPECT_EQ(fake::cwd(), "C:\\WORK");
    EXPECT_EQ(fake::file("C:\\TREEDATA.ZUX"), "/A\r\n/WORK\r\n");
}

TEST_F(Flow, ExtraTreeFileInPlaceOfTheMainOne)
{
    fake::put_file("C:\\WORK\\LIST.TXT", "/WORK/SUB\r\n");
    EXPECT_EQ(zux({"-f", "list.txt", "sub"}), 0);
    EXPECT_EQ(fake::cwd(), "C:\\WORK\\SUB");
    EXPECT_FALSE(fake::exists("C:\\TREEDATA.ZUX")) << "the main tree file is neither read nor built";
}

}  // namespace
