// The normaliser survives a missing work buffer.
#include <gtest/gtest.h>

#include "platform/fake/fake.h"
#include "platform/sys.h"
#include "zux/database/lines.h"
#include "zux/database/pathnorm.h"

// Checks that zux_fixpath, when its first allocation fails, leaves the caller's path unchanged and
// reports the error instead of returning a half-normalised path.
TEST(PathnormFake, NoWorkBufferLeavesThePathAndSaysSo)
{
    fake::reset();
    char buf[DD_MAXDIR] = "C:\\DOS\\";
    fake::fail_alloc_after(0);
    zux_fixpath(buf, DD_MAXDIR);
    EXPECT_STREQ(buf, "C:\\DOS\\");
    EXPECT_EQ(fake::err(), "Zux: malloc error in zux_fixpath()\r\n");
    fake::reset();
}
