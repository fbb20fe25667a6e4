// The fake console's scripted keys, as the chooser relies on them.
#include <gtest/gtest.h>

#include "platform/fake/fake.h"
#include "platform/sys.h"

namespace {

TEST(FakeKeys, KeysRunOutAsEndOfInput)
{
    fake::reset();
    fake::set_keys({0, 73, 'a'});
    EXPECT_EQ(sys::getch(), 0);
    EXPECT_EQ(sys::getch(), 73);
    EXPECT_EQ(sys::getch(), 'a');
    EXPECT_EQ(sys::getch(), -1);
    EXPECT_EQ(sys::getch(), -1);
    EXPECT_EQ(fake::keys_read(), 5);
}

}  // namespace
