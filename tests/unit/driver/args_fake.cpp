// Start-up and the argument loop over a run-state record, on the fake
// platform: data-file names from the environment, the option tables, the
// entries that end the run, and over-long values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/fake.h"
#include "platform/sys.h"
#include "zux/driver/run.h"
#include "output_fake.h"

namespace {

class Args : public ::testing::Test {
protected:
    RunState run;
    bool started = false;

    void SetUp() override { fake::reset(); }
    void TearDown() override
    {
        if (started) {
            EXPECT_EQ(zux_exit(&run), 0);
        }
        fake::reset();
    }

    // Start-up and the loop over `args`; 1 when an entry ended the run.
    int go(std::vector<const char*> args)
    {
        args.insert(args.begin(), "zux");
        zux_startup(&run);
        started = true;
        return zux_arguments(&run, int(args.size()), const_cast<char**>(args.data()));
    }
};

const char help_text[] =
    "zux  3.0.3  (Nov 25 2001) - Quillentor\n"
    "Usage: zux [drive:][dir] [-h] [-q] [-Q] [-b] [-l] [-c] [-e[e]] [-E <path>]\n"
    "       [-s] [-S <path>] [-a[a]] [-A <path>] [-u <username>] [-f <treefile>]\n"
    "       [-n <path>] [-i] [-d <drive>] [-[m|M|r|rmtree] <dir>] [-t]\n"
    "       [-v] [-g[d]] [-N] [-o] [-j] [-G <path>] [-z #] [-[#]] [+[#]] [=] [-w]\n"
    "  dir (partial) name of directory to change to.\n"
    "      Wildcards *, ? and [SET] are supported!\n"
    "  -h  show this Help                 -m  Make <dir>, add to treefile\n"
    "  -q  unQuiet operation              -M  Make <dir>, add to extra treefile\n"
    "  -Q  Quieter operation              -r  Remove <dir>, (-rmtree recursive)\n"
    "  -u  use User's treefile (+u add)   -c  direct CD mode\n"
    "  -f  use extra treeFile (+f add)    -l  aLias current dir\n"
    "  -n  use relative treefile (+n add) -b  Ban current path\n"
    "  -s  (re)Scan disk from $HOME       -v  print Version info\n"
    "  -S  Scan disk from <path> (+S rel) -L  print software License\n"
    "  -a  Add current path to treedata   -e  add current path to Extra treedata\n"
    "  -A  Add tree from <path>           -E  add tree from <path> to Extra treedata\n"
    "  -   Push dir (# times)             -i  Ignore case (+i regard case)\n"
    "  +   Pop dir (# times)              -d  set <Drive> for stack & go files (DOS)\n"
    "  =   Show stack                     -z  set max stack siZe\n"
    "  -w  Wild matching only             -N  use Numbers\n"
    "  -o  use stdOut                     -g  Graphics   -gd  dump tree\n"
    "  -j  Just go mode                   -G  set path Go-script  -GN  No Go-script\n";

TEST_F(Args, DefaultsWithoutAHome)
{
    EXPECT_EQ(go({}), 0);
    EXPECT_EQ(run.quiet, 1);
    EXPECT_EQ(run.quieter, 0);
    EXPECT_EQ(run.use_default_treedata, 1);
    EXPECT_EQ(run.ignore_case, 1);
    EXPECT_EQ(run.use_HOME, 0);
    EXPECT_EQ(run.scan_mk_rm, 0);
    EXPECT_STREQ(run.rootdir, "/");
    EXPECT_STREQ(run.scandir, "/");
    EXPECT_STREQ(run.dir, "");
    EXPECT_STREQ(run.treefile, "/treedata.zux");
    EXPECT_STREQ(run.extratreefile, "/extra.zux");
    EXPECT_STREQ(run.banfile, "/ban.zux");
    EXPECT_STREQ(run.aliasfile, "/alias.zux");
    EXPECT_STREQ(run.stackfile, "c:/stack.zux");
    EXPECT_EQ(ZuxStackGetMaxsize(run.DirStack), 10);
    EXPECT_TRUE(isEmptyNamesetArray(run.perfect_list));
    EXPECT_EQ(fake::out(), "");
    EXPECT_EQ(fake::err(), "");
}

TEST_F(Args, HomeDirectoryFromTheEnvironment)
{
    const struct {
        const char* zuxhome;
        const char* home;
        const char* rootdir;
        const char* treefile;
        const char* stackfile;
    } cases[] = {
        {nullptr, "C:\\Users\\Me\\", "c:/Users/Me", "c:/Users/Me/treedata.zux",
         "c:/Users/Me/stack.zux"},
        {"D:\\ZUX", "C:\\HOME", "d:/ZUX", "d:/ZUX/treedata.zux", "d:/ZUX/stack.zux"},
        {"C:\\", nullptr, "c:/", "c:/treedata.zux", "c:/stack.zux"},
    };
    for (const auto& c : cases) {
        fake::reset();
        fake::set_env("ZUXHOME", c.zuxhome);
        fake::set_env("HOME", c.home);
        RunState r;
        zux_startup(&r);
        EXPECT_EQ(r.use_HOME, 1);
        EXPECT_STREQ(r.rootdir, c.rootdir);
        EXPECT_STREQ(r.scandir, c.rootdir);
        EXPECT_STREQ(r.treefile, c.treefile);
        EXPECT_STREQ(r.stackfile, c.stackfile);
        zux_exit(&r);
    }
}

TEST_F(Args, TheBanFileIsReadAtStartUp)
{
    fake::put_file("C:\\BAN.ZUX", "C:\\TMP\\\r\n\r\n/old\r\n");
    go({});
    ASSERT_EQ(getSizeOfNamesetArray(run.banned_dirs), 2);
    EXPECT_STREQ(elementAtNamesetArray(0, run.banned_dirs), "c:/TMP");
    EXPECT_STREQ(elementAtNamesetArray(1, run.banned_dirs), "/old");
}

// An empty variable counts as not set; without either, the system's record
// of the user's home (on the hosts) serves, and without that the data files
// lie in the root of each drive (DOS). A home that cannot be used ends the
// run before anything is read or written: it never becomes the root.
TEST_F(Args, TheHomeDirectoryOrNone)
{
    std::string longHome = "C:\\" + std::string(297, 'h');
    std::string fits = "C:\\" + std::string(111, 'h');   // c:/ + 111 + /treedata.zux = 127
    std::string fitsRoot = "c:/" + std::string(111, 'h');
    std::string tooLong = fits + "h";
    const char* none = nullptr;
    const struct {
        const char* zuxhome;
        const char* home;
        const char* recorded;   // what the system records
        const char* rootdir;    // null: refused
        const char* says;
    } cases[] = {
        {"", "C:\\H", none, "c:/H", ""},
        {"", "", none, "/", ""},
        {none, none, none, "/", ""},
        {"", "", "C:\\PW", "c:/PW", ""},
        {none, none, "", nullptr, "Zux: no home directory: set HOME or ZUXHOME; nothing done.\n"},
        {none, fits.c_str(), none, fitsRoot.c_str(), ""},
        {none, tooLong.c_str(), none, nullptr, "Zux: HOME is too long (at most 114 characters); nothing done.\n"},
        {none, longHome.c_str(), none, nullptr, "Zux: HOME is too long (at most 114 characters); nothing done.\n"},
        {longHome.c_str(), "C:\\H", none, nullptr,
         "Zux: ZUXHOME is too long (at most 114 characters); nothing done.\n"},
    };
    for (const auto& c : cases) {
        fake::reset();
        fake::set_env("ZUXHOME", c.zuxhome);
        fake::set_env("HOME", c.home);
        fake::set_home_dir(c.recorded);
        fake::put_file("C:\\BAN.ZUX", "/banned\r\n");
        RunState r;
        bool started = zux_startup(&r);
        std::string name = std::string(c.zuxhome ? c.zuxhome : "-") + " " + (c.home ? c.home : "-");
        if (c.rootdir) {
            EXPECT_TRUE(started) << name;
            EXPECT_STREQ(r.rootdir, c.rootdir) << name;
            EXPECT_EQ(r.use_HOME, sys::strcmp(c.rootdir, "/") != 0 ? 1 : 0) << name;
            EXPECT_EQ(fake::err(), "") << name;
        } else {
            EXPECT_FALSE(started) << name;
            EXPECT_EQ(withoutCr(fake::err()), c.says) << name;
            EXPECT_EQ(getSizeOfNamesetArray(r.banned_dirs), 0) << name << ": the ban file is not read";
        }
        zux_exit(&r);
    }
}

TEST_F(Args, HelpForHAndForEveryUnlistedOption)
{
    for (const char* opt : {"-h", "-x", "-u", "-t", "--", "-?"}) {
        fake::reset();
        RunState r;
        zux_startup(&r);
        const char* argv[] = {"zux", opt, "src"};
        EXPECT_EQ(zux_arguments(&r, 3, const_cast<char**>(argv)), 1) << opt;
        EXPECT_EQ(withoutCr(fake::out()), help_text) << opt;
        EXPECT_STREQ(r.dir, "") << opt << ": the loop stops at once";
        zux_exit(&r);
    }
}

TEST_F(Args, VersionEndsTheRunWhereItIsMet)
{
    EXPECT_EQ(go({"src", "-V", "-x"}), 1);
    std::string out = withoutCr(fake::out());
    EXPECT_EQ(out.rfind("zux  3.0.3  (Jan  1 2027) - Quillentor\nChdir for Dos and Unix.\n\n"
                        "Interface: conio\nSee also file zux.txt\n\n"
                        "Download the latest executables and sources from:\n",
                        0),
              0u)
        << out;
    EXPECT_EQ(out.find("Usage"), std::string::npos);
    EXPECT_STREQ(run.dir, "src");
}

// The hosts take GNU's long options; any other word after "--" is an
// unlisted option, which shows the help as on DOS.
TEST_F(Args, LongOptionsEndTheRunWithTheirTexts)
{
    const struct {
        const char* opt;
        const char* begins;
    } cases[] = {
        {"--help", help_text},
        {"--version", "zux  3.0.3  (Jan  1 2027) - Quillentor\nChdir for Dos and Unix.\n"},
        {"--versions", help_text},
        {"--hel", help_text},
    };
    for (const auto& c : cases) {
        fake::reset();
        RunState r;
        zux_startup(&r);
        const char* argv[] = {"zux", c.opt, "src"};
        EXPECT_EQ(zux_arguments(&r, 3, const_cast<char**>(argv)), 1) << c.opt;
        EXPECT_EQ(withoutCr(fake::out()).rfind(c.begins, 0), 0u) << c.opt << ": " << fake::out();
        EXPECT_EQ(fake::err(), "") << c.opt;
        EXPECT_STREQ(r.dir, "") << c.opt;
        zux_exit(&r);
    }
}

// --complete lists the names of the tree files' directories that begin with
// the word, sorted, each once (on Unix "src" and "Src" are two), none of a
// banned directory only; a word with a '/' keeps its start.
TEST_F(Args, CompleteListsTheNamesThatBeginWithAWord)
{
    const struct {
        bool unix_names;
        std::vector<const char*> args;
        const char* out;
    } cases[] = {
        {false, {"--complete", "SR"}, "sr\nsrc\nsrv\n"},
        {true, {"--complete", "sr"}, "Src\nsr\nsrc\nsrv\n"},
        {true, {"--complete", "src/f"}, "src/foo\n"},
        {true, {"--complete", "s?v"}, "srv\n"},
        {true, {"--complete", "x"}, ""},
        {true, {"--complete"}, "Src\nextra\nfoo\nsr\nsrc\nsrv\n"},
    };
    for (const auto& c : cases) {
        fake::reset();
        fake::unix_names(c.unix_names);
        ASSERT_TRUE(fake::put_file("C:\\TREEDATA.ZUX", "/a/src\r\n/b/Src\r\n/c/srv\r\n/ban/srb\r\n/d/src/\r\n"
                                                       "/e/src/foo\r\n/f/sr\r\n"));
        ASSERT_TRUE(fake::put_file("C:\\EXTRA.ZUX", "/g/extra\r\n/h/sr\r\n"));
        ASSERT_TRUE(fake::put_file("C:\\BAN.ZUX", "/ban\r\n"));
        RunState r;
        zux_startup(&r);
        std::vector<const char*> argv = c.args;
        argv.insert(argv.begin(), "zux");
        EXPECT_EQ(zux_arguments(&r, int(argv.size()), const_cast<char**>(argv.data())), 1);
        EXPECT_EQ(withoutCr(fake::out()), c.out) << (c.args.size() > 1 ? c.args[1] : "");
        zux_exit(&r);
    }
}

TEST_F(Args, LicenceEndsTheRun)
{
    EXPECT_EQ(go({"-L", "src"}), 1);
    EXPECT_EQ(withoutCr(fake::out()).rfind("zux  3.0.3  (Jan  1 2027) - Quillentor\n"
                                           "Chdir for Dos and Unix.\n",
                                           0),
              0u);
    EXPECT_STREQ(run.dir, "");
}

TEST_F(Args, GraphicsOptionWarnsAndGoesOn)
{
    EXPECT_EQ(go({"-gd", "src"}), 0);
    EXPECT_EQ(withoutCr(fake::err()),
              "Zux: Graphics mode only supported in curses version of zux.\n");
    EXPECT_EQ(fake::out(), "");
    EXPECT_STREQ(run.dir, "src");
}

struct Flags {
    std::vector<const char*> args;
    int quiet, quieter, ignore_case, wildOnly, cd, justGo, use_numbers, use_stdout, scan_mk_rm;
    const char* dir;
};

const Flags flag_cases[] = {
    {{"-Q", "-q", "src"}, 0, 1, 1, 0, 0, 0, 0, 0, 0, "src"},
    {{"-q", "-Q"}, 1, 1, 1, 0, 0, 0, 0, 0, 0, ""},
    {{"+i", "src"}, 1, 0, 0, 0, 0, 0, 0, 0, 0, "src"},
    {{"+i", "-i", "src"}, 1, 0, 1, 0, 0, 0, 0, 0, 0, "src"},
    {{"-w", "-C", "-j", "-N", "-o", "x"}, 1, 0, 1, 1, 1, 1, 1, 1, 0, "x"},
    {{"-c"}, 1, 0, 1, 0, 1, 0, 0, 0, 0, ""},
    {{"+x", "src"}, 1, 0, 1, 0, 0, 0, 0, 0, 0, "src"},
    {{"+u", "src"}, 1, 0, 1, 0, 0, 0, 0, 0, 0, "src"},
    {{"one", "two"}, 1, 0, 1, 0, 0, 0, 0, 0, 0, "two"},
    {{"-G", "d:/work", "src"}, 1, 0, 1, 0, 0, 0, 0, 0, 0, "src"},
    {{"src", "-G", "D:\\work\\"}, 1, 0, 1, 0, 0, 0, 0, 0, 0, "d:/work"},
    {{"-GN", "C:\\Util\\"}, 1, 0, 1, 0, 0, 0, 0, 0, 0, "c:/Util"},
    {{"-S"}, 1, 0, 1, 0, 0, 0, 0, 0, 1, ""},
    {{"-rmtre", "x"}, 1, 0, 1, 0, 0, 0, 0, 0, 1, "x"},
    {{"-Mx"}, 1, 0, 1, 0, 0, 0, 0, 0, 1, ""},
    {{"+S"}, 1, 0, 1, 0, 0, 0, 0, 0, 1, ""},
    {{"-f"}, 1, 0, 1, 0, 0, 0, 0, 0, 0, ""},
    {{"-z", "-q", "x"}, 0, 0, 1, 0, 0, 0, 0, 0, 0, "x"},   // "-q" is no value
};

TEST_F(Args, FlagOptions)
{
    for (const Flags& c : flag_cases) {
        fake::reset();
        RunState r;
        zux_startup(&r);
        std::vector<const char*> argv = c.args;
        argv.insert(argv.begin(), "zux");
        std::string name;
        for (const char* a : c.args)
            name += std::string(a) + " ";
        EXPECT_EQ(zux_arguments(&r, int(argv.size()), const_cast<char**>(argv.data())), 0)
            << name;
        EXPECT_EQ(r.quiet, c.quiet) << name;
        EXPECT_EQ(r.quieter, c.quieter) << name;
        EXPECT_EQ(r.ignore_case, c.ignore_case) << name;
        EXPECT_EQ(r.wildOnly, c.wildOnly) << name;
        EXPECT_EQ(r.cd, c.cd) << name;
        EXPECT_EQ(r.justGo, c.justGo) << name;
        EXPECT_EQ(r.use_numbers, c.use_numbers) << name;
        EXPECT_EQ(r.use_stdout, c.use_stdout) << name;
        EXPECT_EQ(r.scan_mk_rm, c.scan_mk_rm) << name;
        EXPECT_STREQ(r.dir, c.dir) << name;
        EXPECT_EQ(r.use_default_treedata, 1) << name;
        EXPECT_EQ(fake::out(), "") << name;
        zux_exit(&r);
    }
}

TEST_F(Args, ExtraTreeFiles)
{
    EXPECT_EQ(go({"+f", "a.txt", "-f", "My.Txt", "src"}), 0);
    EXPECT_EQ(run.use_default_treedata, 0);
    ASSERT_EQ(getSizeOfNamesetArray(run.extra_files), 2);
    EXPECT_STREQ(elementAtNamesetArray(0, run.extra_files), "a.txt");
    EXPECT_STREQ(elementAtNamesetArray(1, run.extra_files), "My.Txt");
    EXPECT_STREQ(run.dir, "src");
}

TEST_F(Args, RelativeTreeFiles)
{
    fake::make_dirs("C:\\PROJ");
    EXPECT_EQ(go({"+n", "\\proj\\", "-n", "list.txt", "src"}), 0);
    EXPECT_EQ(run.use_default_treedata, 0);
    ASSERT_EQ(getSizeOfNamesetArray(run.relative_files), 2);
    EXPECT_STREQ(elementAtNamesetArray(0, run.relative_files), "/proj/rtdata.zux");
    EXPECT_STREQ(elementAtNamesetArray(1, run.relative_files), "list.txt");
}

TEST_F(Args, StackSettingsBeforeTheStackIsRead)
{
    EXPECT_EQ(go({"-z", "5", "-d", "d"}), 0);
    EXPECT_EQ(ZuxStackGetMaxsize(run.DirStack), 5);
    EXPECT_STREQ(run.stackfile, "d:/stack.zux");
}

TEST_F(Args, StackSizeIsTruncatedToSixteenBits)
{
    go({"-z", "70000"});
    EXPECT_EQ(ZuxStackGetMaxsize(run.DirStack), int16_t(70000));
}

TEST_F(Args, StackSettingsAfterAStackCommandAreIgnored)
{
    EXPECT_EQ(go({"-", "-z", "5", "-d", "d"}), 0);
    EXPECT_EQ(run.stack_is_read, 1);
    EXPECT_EQ(ZuxStackGetMaxsize(run.DirStack), 10);
    EXPECT_STREQ(run.stackfile, "c:/stack.zux");
}

TEST_F(Args, AStackDriveMustBeALetter)
{
    go({"-d", "7"});
    EXPECT_STREQ(run.stackfile, "c:/stack.zux");
    EXPECT_NE(fake::err().find("Zux: "), std::string::npos);
}

TEST_F(Args, StackCountsBeyondSixteenBitsAreRefused)
{
    EXPECT_EQ(go({"-32768", "+99999x", "src"}), 0);
    EXPECT_EQ(run.stack_is_read, 0);
    EXPECT_EQ(run.stack_hit, 0);
    std::string err = withoutCr(fake::err());
    EXPECT_NE(err.find("Zux: stack count -32768 too large"), std::string::npos) << err;
    EXPECT_NE(err.find("Zux: stack count +99999x too large"), std::string::npos) << err;
    EXPECT_STREQ(run.dir, "src");
}

TEST_F(Args, OverLongArgumentsEndTheRunUntouched)
{
    std::string longDir(200, 'd');
    std::string fits(127, 'e');
    EXPECT_EQ(go({"src", longDir.c_str(), "-v"}), 1);
    EXPECT_STREQ(run.dir, "src");
    EXPECT_EQ(fake::out(), "");
    EXPECT_EQ(withoutCr(fake::err()).rfind("Zux: argument too long (at most 127 characters): ", 0),
              0u);

    fake::reset();
    RunState r;
    zux_startup(&r);
    const char* argv[] = {"zux", "-f", longDir.c_str(), fits.c_str()};
    EXPECT_EQ(zux_arguments(&r, 4, const_cast<char**>(argv)), 1);
    EXPECT_EQ(getSizeOfNamesetArray(r.extra_files), 0);
    zux_exit(&r);

    fake::reset();
    RunState s;
    zux_startup(&s);
    const char* argv2[] = {"zux", fits.c_str()};
    EXPECT_EQ(zux_arguments(&s, 2, const_cast<char**>(argv2)), 0);
    EXPECT_EQ(std::string(s.dir), fits);
    zux_exit(&s);
}

TEST_F(Args, RelativeScanNameThatDoesNotFitIsRefused)
{
    std::string value(120, 'p');
    EXPECT_EQ(go({"+S", value.c_str()}), 0);
    EXPECT_STREQ(run.treefile, "/treedata.zux");
    EXPECT_NE(fake::err().find("Zux: relative tree file name too long"), std::string::npos);
}

}  // namespace
