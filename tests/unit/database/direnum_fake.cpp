// Directory enumeration against the fake platform: what each entry reports,
// and which entries are passed over.
#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake.h"
#include "zux/database/direnum.h"

namespace {

dd_ffblk fb;

class DirEnum : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake::reset();
        ASSERT_TRUE(fake::make_dirs("C:\\TOP\\LIST"));
        ASSERT_EQ(0, sys::chdir("C:\\TOP\\LIST"));
    }

    // Every name the enumeration returns, each followed by a space.
    static std::string names()
    {
        std::string s;
        for (int r = dd_findfirst(default_mask, &fb, 0x7F); r == 0; r = dd_findnext(&fb))
            s += std::string(fb.dd_name) + " ";
        return s;
    }
};

TEST_F(DirEnum, DotDotCarriesTheListedDirectory)
{
    fake::set_mtime("C:\\TOP", 111);
    fake::set_mtime("C:\\TOP\\LIST", 222);
    ASSERT_EQ(0, dd_findfirst(default_mask, &fb, 0x7F));
    EXPECT_STREQ(".", fb.dd_name);
    EXPECT_EQ(222, fb.dd_time);
    ASSERT_EQ(0, dd_findnext(&fb));
    EXPECT_STREQ("..", fb.dd_name);
    EXPECT_EQ(222, fb.dd_time);
    EXPECT_EQ(sys::mode_dir, fb.dd_mode & sys::mode_type);
    EXPECT_NE(0, dd_findnext(&fb));
}

TEST_F(DirEnum, ModeMergesAttributesWithStatusBits)
{
    ASSERT_TRUE(fake::put_file("RO.TXT", "12345"));
    fake::set_attrib("RO.TXT", sys::attr_readonly | sys::attr_archive);
    fake::set_mtime("RO.TXT", 333);
    ASSERT_TRUE(fake::make_dirs("SUB"));
    ASSERT_EQ("RO.TXT SUB ", names().substr(5));

    ASSERT_EQ(0, dd_findfirst(default_mask, &fb, 0x7F));
    ASSERT_EQ(0, dd_findnext(&fb));
    ASSERT_EQ(0, dd_findnext(&fb));
    EXPECT_STREQ("RO.TXT", fb.dd_name);
    EXPECT_EQ(fb.dos_fb.name, fb.dd_name);
    EXPECT_EQ(5, fb.dd_size);
    EXPECT_EQ(333, fb.dd_time);
    EXPECT_EQ(sys::mode_file | sys::mode_read | sys::attr_readonly | sys::attr_archive, fb.dd_mode);
    EXPECT_EQ(0, fb.dd_mode & 0x4010);
    ASSERT_EQ(0, dd_findnext(&fb));
    EXPECT_STREQ("SUB", fb.dd_name);
    EXPECT_NE(0, fb.dd_mode & sys::attr_directory);
    EXPECT_EQ(sys::mode_dir, fb.dd_mode & sys::mode_type);
}

TEST_F(DirEnum, HiddenAndSystemDirectoriesAreListedAsDirectories)
{
    ASSERT_TRUE(fake::make_dirs("HID"));
    ASSERT_TRUE(fake::make_dirs("SYS"));
    fake::set_attrib("HID", sys::attr_directory | sys::attr_hidden);
    fake::set_attrib("SYS", sys::attr_directory | sys::attr_system);
    ASSERT_EQ(". .. HID SYS ", names());
    ASSERT_EQ(0, dd_findfirst(default_mask, &fb, 0x7F));
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(0, dd_findnext(&fb));
    EXPECT_NE(0, fb.dd_mode & 0x4010);
    EXPECT_NE(0, fb.dd_mode & sys::attr_hidden);
}

// An entry whose status cannot be read is passed over wherever it stands.
TEST_F(DirEnum, StatusFailuresAreSkipped)
{
    struct Case {
        const char* failing;
        const char* listed;
    } cases[] = {
        {"A", ". .. B C "},
        {"B", ". .. A C "},
        {"C", ". .. A B "},
    };
    for (const Case& c : cases) {
        SetUp();
        for (const char* n : {"A", "B", "C"})
            ASSERT_TRUE(fake::put_file(n, "x"));
        fake::fail_stat(c.failing);
        EXPECT_EQ(c.listed, names()) << c.failing;
    }
}

TEST_F(DirEnum, RootListsNoDotEntries)
{
    ASSERT_EQ(0, sys::chdir("C:\\"));
    EXPECT_EQ("TOP ", names());
}

TEST_F(DirEnum, FailedSearchPassesTheResultThrough)
{
    fake::reset();
    ASSERT_EQ(0, sys::chdir("C:\\"));
    EXPECT_EQ(18, dd_findfirst(default_mask, &fb, 0x7F));
}

}  // namespace
