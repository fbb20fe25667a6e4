// The installer against the fake platform: which form of the absolute disk
// services each DOS version gets, what the two transfers carry, and the
// log-in of the drive before them.
#include <gtest/gtest.h>

#include <vector>

#include "gorvex/image.h"
#include "gorvex/install.h"
#include "platform/fake/fake.h"
#include "platform/fake/disk.h"

namespace {

// The parameter block of a 1.44 MB diskette.
std::vector<uint8_t> floppy_sector()
{
    std::vector<uint8_t> s(512, 0);
    s[0x0C] = 0x02;   // 512 bytes per sector
    s[0x0D] = 1;      // sectors per cluster
    s[0x0E] = 1;      // reserved sectors
    s[0x10] = 2;      // FATs
    s[0x11] = 224;    // root directory entries
    s[0x13] = 2880 & 0xFF;
    s[0x14] = 2880 >> 8;
    s[0x15] = 0xF0;   // media
    s[0x16] = 9;      // sectors per FAT
    s[0x26] = 0x29;
    return s;
}

struct FormCase {
    int major;
    bool old_form;
};

// gorvex B: KERNEL.SYS, with the version of the case and a floppy in B:.
class DiskForm : public ::testing::TestWithParam<FormCase> {
protected:
    void SetUp() override
    {
        fake::reset();
        fake::reset_command_line();
        fake::absdisk::reset_disks();
        fake::set_version(GetParam().major);
        fake::set_fcb(0, 2, "KERNEL  SYS");
        fake::absdisk::set_sector0(1, floppy_sector());
    }
};

TEST_P(DiskForm, ReadAndWriteUseTheFormOfTheVersion)
{
    EXPECT_EQ(gorvex_install(), 0);

    const auto& calls = fake::absdisk::disk_calls();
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

// The drive is logged in once, before the read, at every version: the
// DOS backend itself leaves it out where DOS cannot answer "fail".
TEST_P(DiskForm, TheDriveIsLoggedInBeforeTheRead)
{
    EXPECT_EQ(gorvex_install(), 0);

    const auto& logins = fake::absdisk::log_ins();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].drive, 1);
    EXPECT_EQ(logins[0].transfers_before, 0u);
}

INSTANTIATE_TEST_SUITE_P(Versions, DiskForm,
                         ::testing::Values(FormCase{0, true}, FormCase{2, true}, FormCase{3, true},
                                           FormCase{4, false}, FormCase{5, false}, FormCase{7, false}));

// A failed write's result word decides between the two write messages:
// the BIOS status 3 (MS-DOS) or the DOS error code 0 (MS-DOS and FreeDOS,
// whose driver status word sets the error and done bits above it) is write
// protection, anything else a failed write.
struct WriteFailure {
    uint16_t status;
    int code;
};

class FailedWrite : public ::testing::TestWithParam<WriteFailure> {};

TEST_P(FailedWrite, ExitsWithTheCodeOfItsKind)
{
    EXPECT_EXIT((fake::reset(), fake::reset_command_line(), fake::absdisk::reset_disks(), fake::set_fcb(0, 2, "KERNEL  SYS"),
                 fake::absdisk::set_sector0(1, floppy_sector()), fake::absdisk::fail_writes(GetParam().status),
                 gorvex_install()),
                ::testing::ExitedWithCode(GetParam().code), "");
}

INSTANTIATE_TEST_SUITE_P(Statuses, FailedWrite,
                         ::testing::Values(WriteFailure{0x0300, 6},    // MS-DOS: write-protected
                                           WriteFailure{0x8100, 6},    // FreeDOS: write-protected
                                           WriteFailure{0x8002, 5},    // MS-DOS: time-out, not ready
                                           WriteFailure{0x8102, 5},    // FreeDOS: not ready
                                           WriteFailure{0x810C, 5},    // FreeDOS: general failure
                                           WriteFailure{0x040A, 5}));  // MS-DOS: sector not found, write fault

}  // namespace
