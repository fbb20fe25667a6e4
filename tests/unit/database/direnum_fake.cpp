// Directory enumeration against the fake platform: what each entry reports,
// all of it from the find record.
#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake.h"
#include "zux/database/direnum.h"

namespace {

// Every test reads results through this one find record, and names() overwrites it too, so a test
// that has called names() starts a new dd_findfirst before it looks at a field.
dd_ffblk fb;

class DirEnum : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fixture paths are absolute, but the tests use bare names such as "RO.TXT", which resolve
        // here only because the current directory becomes C:\TOP\LIST.
        fake::reset();
        ASSERT_TRUE(fake::make_dirs("C:\\TOP\\LIST"));
        ASSERT_EQ(0, sys::chdir("C:\\TOP\\LIST"));
    }

    // Every name the enumeration returns, each followed by a space.
    static std::string names()
    {
        std::string s;
        for (int r = dd_findfirst(default_mask, &fb, dd_all_entries); r == 0; r = dd_findnext(&fb))
            s += std::string(fb.dd_name) + " ";
        return s;
    }
};

// Times as a find record keeps them: even seconds from 1980 on.
constexpr int32_t time_top = 946684800;       // 2000-01-01 00:00:00
// An even second, so the find record can hold it exactly; the tests add 1 where they need a time
// that has to be rounded.
constexpr int32_t time_list = 1234567890;     // 2009-02-13 23:31:30

TEST_F(DirEnum, DotDotCarriesTheListedDirectory)
{
    fake::set_mtime("C:\\TOP", time_top);
    fake::set_mtime("C:\\TOP\\LIST", time_list);
    ASSERT_EQ(0, dd_findfirst(default_mask, &fb, dd_all_entries));
    EXPECT_STREQ(".", fb.dd_name);
    EXPECT_EQ(time_list, fb.dd_time);
    ASSERT_EQ(0, dd_findnext(&fb));
    EXPECT_STREQ("..", fb.dd_name);
    // ".." reports the time of LIST, not of its parent TOP. The two directories get different
    // times so that a lookup of the real parent would show here.
    EXPECT_EQ(time_list, fb.dd_time);
    EXPECT_EQ(sys::mode_dir, fb.dd_mode & sys::mode_type);
    EXPECT_NE(0, dd_findnext(&fb));
}

TEST_F(DirEnum, ModeMergesAttributesWithTheModeTheyStandFor)
{
    ASSERT_TRUE(fake::put_file("RO.TXT", "12345"));
    fake::set_attrib("RO.TXT", sys::attr_readonly | sys::attr_archive);
    fake::set_mtime("RO.TXT", time_list + 1);
    ASSERT_TRUE(fake::make_dirs("SUB"));
    // substr(5) skips the five characters of ". .. ".
    ASSERT_EQ("RO.TXT SUB ", names().substr(5));

    ASSERT_EQ(0, dd_findfirst(default_mask, &fb, dd_all_entries));
    ASSERT_EQ(0, dd_findnext(&fb));
    ASSERT_EQ(0, dd_findnext(&fb));
    EXPECT_STREQ("RO.TXT", fb.dd_name);
    // Compares addresses, not text: dd_name has to be the name buffer inside dos_fb, not a copy of
    // it.
    EXPECT_EQ(fb.dos_fb.name, fb.dd_name);
    EXPECT_EQ(5, fb.dd_size);
    // The file was stamped one second later, at the odd second 1234567891; the record's two-second
    // steps bring it back to 1234567890.
    EXPECT_EQ(time_list, fb.dd_time);
    // The read-only attribute shows twice: as its own bit, and as the write permission missing
    // from the mode.
    EXPECT_EQ(sys::mode_file | sys::mode_read | sys::mode_exec | sys::attr_readonly | sys::attr_archive,
              fb.dd_mode);
    EXPECT_FALSE(dd_isdir(fb));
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
    ASSERT_EQ(0, dd_findfirst(default_mask, &fb, dd_all_entries));
    // The first find returned ".", so two more steps pass ".." and stop at HID.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(0, dd_findnext(&fb));
    EXPECT_TRUE(dd_isdir(fb));
    EXPECT_NE(0, fb.dd_mode & sys::attr_hidden);
}

// The enumeration asks no status of its entries: one whose status query
// would fail is listed all the same, as what its find record says.
TEST_F(DirEnum, NoStatusIsAsked)
{
    ASSERT_TRUE(fake::put_file("A", "x"));
    ASSERT_TRUE(fake::make_dirs("B"));
    for (const char* n : {"A", "B"})
        fake::fail_stat(n);
    ASSERT_EQ(". .. A B ", names());
    ASSERT_EQ(0, dd_findfirst(default_mask, &fb, dd_all_entries));
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(0, dd_findnext(&fb));
    EXPECT_EQ(sys::mode_file, fb.dd_mode & sys::mode_type);
    ASSERT_EQ(0, dd_findnext(&fb));
    EXPECT_EQ(sys::mode_dir, fb.dd_mode & sys::mode_type);
}

TEST_F(DirEnum, RootListsNoDotEntries)
{
    ASSERT_EQ(0, sys::chdir("C:\\"));
    // The listing is one level deep: LIST, below TOP, does not appear.
    EXPECT_EQ("TOP ", names());
}

TEST_F(DirEnum, FailedSearchPassesTheResultThrough)
{
    // Drops the directories made by SetUp, so that the root is empty and the search has nothing to
    // return.
    fake::reset();
    ASSERT_EQ(0, sys::chdir("C:\\"));
    // The exact value is compared because a check for nonzero would miss a wrapper that replaces
    // the platform's result with its own.
    EXPECT_EQ(18, dd_findfirst(default_mask, &fb, dd_all_entries));
}

}  // namespace
