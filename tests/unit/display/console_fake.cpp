// The fake console: windows, cursor, wrapping and scrolling, saved rectangles
// and scripted keys, as the chooser relies on them.
#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake.h"
#include "platform/sys.h"

namespace {

class Console : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
};

std::string row_start(int y, size_t n)
{
    return fake::screen_row(y).substr(0, n);
}

TEST_F(Console, LineFeedKeepsTheColumnAndReturnGoesToTheWindowsLeft)
{
    sys::window(11, 3, 30, 6);
    sys::cprintf("ab\ncd\rE");
    EXPECT_EQ(fake::screen_row(3).substr(10, 4), "ab  ");
    EXPECT_EQ(fake::screen_row(4).substr(10, 4), "E cd");
    sys::text_info ti;
    sys::gettextinfo(&ti);
    EXPECT_EQ(ti.curx, 2);
    EXPECT_EQ(ti.cury, 2);
    EXPECT_EQ(ti.winleft, 11);
    EXPECT_EQ(ti.winbottom, 6);
    EXPECT_EQ(ti.screenwidth, 80);
    EXPECT_EQ(ti.screenheight, 25);
}

TEST_F(Console, TextWrapsAtTheRightEdgeAndTheWindowScrollsAtItsBottom)
{
    fake::fill_screen('#', 0x1E);
    sys::window(1, 2, 5, 3);
    sys::clrscr();
    sys::cprintf("123456789XYZ");
    // 12345 filled row 2, 6789X row 3, then row 3 scrolled up for "YZ".
    EXPECT_EQ(row_start(1, 6), "######");
    EXPECT_EQ(row_start(2, 6), "6789X#");
    EXPECT_EQ(row_start(3, 6), "YZ   #");
    EXPECT_EQ(row_start(4, 6), "######");
    EXPECT_EQ(fake::cursor_x(), 3);
    EXPECT_EQ(fake::cursor_y(), 3);
    EXPECT_EQ(fake::screen_attr(4, 3), 0x07);
    EXPECT_EQ(fake::screen_attr(6, 3), 0x1E);
}

TEST_F(Console, GotoxyIsWindowRelativeAndIgnoresPlacesOutsideIt)
{
    sys::window(1, 23, 80, 25);
    sys::gotoxy(46, 2);
    EXPECT_EQ(fake::cursor_x(), 46);
    EXPECT_EQ(fake::cursor_y(), 24);
    sys::gotoxy(1, 4);
    sys::gotoxy(81, 1);
    sys::gotoxy(0, 1);
    EXPECT_EQ(fake::cursor_x(), 46);
    EXPECT_EQ(fake::cursor_y(), 24);
    sys::window(5, 5, 4, 10);   // invalid: the window stays
    sys::gotoxy(1, 3);
    EXPECT_EQ(fake::cursor_y(), 25);
}

TEST_F(Console, GettextAndPuttextCopyCharactersAndAttributes)
{
    fake::fill_screen('x', 0x4F);
    unsigned char cells[2 * 3 * 2];
    ASSERT_EQ(sys::gettext(79, 24, 80, 25, cells), 1);
    EXPECT_EQ(cells[0], 'x');
    EXPECT_EQ(cells[1], 0x4F);
    fake::reset();
    ASSERT_EQ(sys::puttext(1, 1, 2, 2, cells), 1);
    EXPECT_EQ(fake::screen_char(2, 2), 'x');
    EXPECT_EQ(fake::screen_attr(2, 2), 0x4F);
    EXPECT_EQ(fake::screen_char(3, 2), ' ');
    EXPECT_EQ(sys::gettext(1, 1, 81, 25, cells), 0);
    EXPECT_EQ(sys::puttext(0, 1, 1, 1, cells), 0);
}

TEST_F(Console, KeysRunOutAsEndOfInput)
{
    fake::set_keys({0, 73, 'a'});
    EXPECT_EQ(sys::getch(), 0);
    EXPECT_EQ(sys::getch(), 73);
    EXPECT_EQ(sys::getch(), 'a');
    EXPECT_EQ(sys::getch(), -1);
    EXPECT_EQ(sys::getch(), -1);
    EXPECT_EQ(fake::keys_read(), 5);
}

}  // namespace
