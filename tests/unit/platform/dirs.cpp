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

}  // namespace
