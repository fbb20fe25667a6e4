// The installer against the fake platform: which form of the absolute disk
// services each DOS version gets, and what the two transfers carry.
#include <gtest/gtest.h>

#include <vector>

#include "gorvex/image.h"
#include "gorvex/install.h"
#include "platform/fake/fake.h"
#include "platform/fake/gorvex.h"

namespace {

std::vector<uint8_t> floppy_sector()
{
    std::vector<uint8_t> s(512, 0);
    s[0x0B] = 0x00;   // 512 bytes per sector
    s[0x0C] = 0x02;
    s[0x26] = 0x29;
    return s;
}

struct FormCase {
    int major;
    bool old_form;
};

class DiskForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(DiskForm, ReadAndWriteUseTheFormOfTheVersion)
{
    fake::reset();
    fake::gorvex::reset();
    fake::gorvex::set_version(GetParam().major);
    fake::gorvex::set_fcb(0, 2, "KERNEL  SYS");
    fake::gorvex::set_sector0(1, floppy_sector());

    EXPECT_EQ(gorvex_install(), 0);

    const auto& calls = fake::gorvex::disk_calls();
    ASSERT_EQ(calls.size(), 2u);
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].write, i == 1);
        EXPECT_EQ(calls[i].drive, 1);
        EXPECT_EQ(calls[i].old_form, GetParam().old_form);
        EXPECT_EQ(calls[i].sector, 0u);
        EXPECT_EQ(calls[i].count, 1);
    }
    EXPECT_EQ(calls[1].buffer, static_cast<const void*>(gorvex_sector));
    EXPECT_NE(calls[0].buffer, static_cast<const void*>(gorvex_sector));
    EXPECT_EQ(fake::out(), "");
}

INSTANTIATE_TEST_SUITE_P(Versions, DiskForm,
                         ::testing::Values(FormCase{0, true}, FormCase{2, true}, FormCase{3, true},
                                           FormCase{4, false}, FormCase{5, false}, FormCase{7, false}));

}  // namespace
