// Paths on the real drive: one that begins with "." names the current
// directory, whatever lies in memory just before it.
#include <gtest/gtest.h>

#include "platform/sys.h"

namespace {

// Each path below is the tail of a string that begins with a dot, as "."
// is where the compiler keeps it as the tail of "..".
const char dot[] = "..";
const char subdir[] = "../DOTSUB";
const char file[] = "../DOTFILE.TXT";

const char* after_dot(const char* s)
{
    return s + 1;
}

TEST(Paths, APathAfterADotInMemoryStartsAtTheCurrentDirectory)
{
    sys::Stat st;
    EXPECT_TRUE(sys::stat(after_dot(dot), &st) == 0 && (st.mode & sys::mode_type) == sys::mode_dir);

    ASSERT_EQ(sys::mkdir("DOTTEST"), 0);
    ASSERT_EQ(sys::chdir("DOTTEST"), 0);
    EXPECT_EQ(sys::mkdir(after_dot(subdir)), 0);
    EXPECT_TRUE(sys::diropens("DOTSUB"));
    sys::File* f = sys::fopen(after_dot(file), "w");
    ASSERT_NE(f, nullptr);
    sys::fclose(f);
    EXPECT_EQ(sys::stat("DOTFILE.TXT", &st), 0);
    EXPECT_EQ(sys::chdir(after_dot(dot)), 0);
    char cwd[128];
    ASSERT_TRUE(sys::getcwd(cwd, sizeof cwd));
    EXPECT_STREQ(sys::strrchr(cwd, '\\'), "\\DOTTEST");

    sys::unlink("DOTFILE.TXT");
    sys::rmdir("DOTSUB");
    ASSERT_EQ(sys::chdir(".."), 0);
    EXPECT_EQ(sys::rmdir("DOTTEST"), 0);
}

// `start` and then `levels` directories ENTERTST, one in the other.
void chain(char* path, const char* start, int levels)
{
    sys::strcpy(path, start);
    for (int i = 0; i < levels; ++i) {
        size_t len = sys::strlen(path);
        sys::strcpy(path + len, &"/ENTERTST"[path[len - 1] == '/' || path[len - 1] == '\\']);
    }
}

// What a walk asks of `path`, found by a listing of its parent.
bool enterable(const char* path)
{
    char parent[128];
    sys::strcpy(parent, path);
    char* sep = sys::strrchr(parent, '/');
    if (!sep)
        sep = sys::strrchr(parent, '\\');   // the first level, after the drive's
    sys::strcpy(sep + 1, "*.*");
    sys::FindRecord rec;
    bool found = false, said = false;
    for (int r = sys::findfirst(parent, &rec, sys::attr_directory); r == 0; r = sys::findnext(&rec)) {
        if (!found && sys::strcmp(rec.name, "ENTERTST") == 0) {
            found = true;
            said = sys::enterable(&rec, path, int(sys::strlen(path)));
        }
    }
    EXPECT_TRUE(found) << path;
    return said;
}

// A walk asks whether each directory it found could be made current. The
// answer must be the system's own, below and above the length at which DOS
// stops taking a current directory (66 characters with the drive on
// FreeDOS), and again for a shorter path after a longer one was entered.
TEST(Paths, EnterableSaysWhatAChangeOfDirectoryDoes)
{
    char start[128];
    ASSERT_TRUE(sys::getcwd(start, sizeof start));
    char path[128];
    int made = 0;
    for (; made < 12; ++made) {
        chain(path, start, made + 1);
        if (sys::strlen(path) > 100 || sys::mkdir(path) != 0)
            break;
        EXPECT_EQ(enterable(path), sys::chdir(path) == 0) << path;
    }
    EXPECT_GT(made, 4);
    chain(path, start, 1);
    EXPECT_TRUE(enterable(path)) << path;
    EXPECT_EQ(sys::chdir(path), 0) << path;
    ASSERT_EQ(sys::chdir(start), 0);
    for (; made > 0; --made) {
        chain(path, start, made);
        EXPECT_EQ(sys::rmdir(path), 0) << path;
    }
}

// Only a path that is not there counts as gone: a missing directory, one
// below a missing one. A drive that is not there (a network drive gone)
// may still hold the path, which the status query tells (a change of
// directory on DOS calls that "path not found" as well).
TEST(Paths, AFailureTellsWhetherThePathIsNotThere)
{
    sys::Stat st;
    const struct {
        const char* path;
        bool gone;
    } cases[] = {{"NOSUCH", true}, {"NOSUCH\\SUB", true}, {"Q:\\X", false}};
    for (const auto& c : cases) {
        EXPECT_NE(sys::stat(c.path, &st), 0) << c.path;
        EXPECT_EQ(sys::not_found(), c.gone) << "stat " << c.path << ": " << sys::syserror();
        if (c.gone) {
            EXPECT_NE(sys::chdir(c.path), 0) << c.path;
            EXPECT_TRUE(sys::not_found()) << "chdir " << c.path << ": " << sys::syserror();
        }
    }
}

// Each drive's current directory, whichever drive is current.
TEST(Paths, TheCurrentDirectoryOfEachDrive)
{
    char here[128], again[128];
    ASSERT_TRUE(sys::getcwd(here, sizeof here));
    ASSERT_TRUE(sys::getdcwd(sys::getdisk(), again, sizeof again));
    EXPECT_STREQ(here, again);
    EXPECT_FALSE(sys::getdcwd('Q' - 'A', again, sizeof again));
    EXPECT_STREQ(again, "");
    EXPECT_FALSE(sys::getdcwd(sys::getdisk(), again, int(sys::strlen(here))));
}

}  // namespace
