// The console library as the chooser relies on it: window-relative 1-based
// places, "\n" down in the same column and "\r" to the window's left, wrapping
// and scrolling inside the window, cell copies of screen rectangles. The
// screen is read back through gettext, so that these run on the real DOS
// screen as well as on the fake one.
#include <gtest/gtest.h>

#include "platform/sys.h"

namespace {

constexpr int width = 80;
constexpr int height = 25;

uint8_t cells[width * height * 2];

void fill_screen(char c, uint8_t attr)
{
    for (int i = 0; i < width * height; ++i) {
        cells[2 * i] = static_cast<uint8_t>(c);
        cells[2 * i + 1] = attr;
    }
    sys::puttext(1, 1, width, height, cells);
}

// `n` characters of row y from column x, as the screen holds them.
const char* screen_text(int x, int y, int n)
{
    static char text[width + 1];
    uint8_t row[width * 2];
    if (sys::gettext(x, y, x + n - 1, y, row) != 1)
        return "(gettext failed)";
    for (int k = 0; k < n; ++k)
        text[k] = static_cast<char>(row[2 * k]);
    text[n] = 0;
    return text;
}

int screen_attr(int x, int y)
{
    uint8_t cell[2];
    return sys::gettext(x, y, x, y, cell) == 1 ? cell[1] : -1;
}

class Console : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys::window(1, 1, width, height);
        fill_screen(' ', 0x07);
    }
    void TearDown() override
    {
        sys::window(1, 1, width, height);
        sys::clrscr();
    }
};

TEST_F(Console, TheScreenIsEightyByTwentyFive)
{
    sys::text_info ti;
    sys::gettextinfo(&ti);
    EXPECT_EQ(int(ti.screenwidth), width);
    EXPECT_EQ(int(ti.screenheight), height);
    EXPECT_EQ(int(ti.winleft), 1);
    EXPECT_EQ(int(ti.winbottom), height);
}

TEST_F(Console, LineFeedKeepsTheColumnAndReturnGoesToTheWindowsLeft)
{
    sys::window(11, 3, 30, 6);
    sys::cprintf("ab\ncd\rE");
    EXPECT_STREQ(screen_text(11, 3, 4), "ab  ");
    EXPECT_STREQ(screen_text(11, 4, 4), "E cd");
    sys::text_info ti;
    sys::gettextinfo(&ti);
    EXPECT_EQ(int(ti.curx), 2);
    EXPECT_EQ(int(ti.cury), 2);
    EXPECT_EQ(int(ti.winleft), 11);
    EXPECT_EQ(int(ti.wintop), 3);
    EXPECT_EQ(int(ti.winright), 30);
    EXPECT_EQ(int(ti.winbottom), 6);
}

TEST_F(Console, TextWrapsAtTheRightEdgeAndTheWindowScrollsAtItsBottom)
{
    fill_screen('#', 0x1E);
    sys::window(1, 2, 5, 3);
    sys::clrscr();
    sys::cprintf("123456789XYZ");
    // 12345 filled row 2, 6789X row 3, then the window scrolled up for "YZ".
    EXPECT_STREQ(screen_text(1, 1, 6), "######");
    EXPECT_STREQ(screen_text(1, 2, 6), "6789X#");
    EXPECT_STREQ(screen_text(1, 3, 6), "YZ   #");
    EXPECT_STREQ(screen_text(1, 4, 6), "######");
    EXPECT_EQ(screen_attr(4, 3), 0x07);
    EXPECT_EQ(screen_attr(6, 3), 0x1E);
    sys::text_info ti;
    sys::gettextinfo(&ti);
    EXPECT_EQ(int(ti.curx), 3);
    EXPECT_EQ(int(ti.cury), 2);
    // A line feed on the window's last row scrolls it too.
    sys::cprintf("\n\rQ");
    EXPECT_STREQ(screen_text(1, 2, 6), "YZ   #");
    EXPECT_STREQ(screen_text(1, 3, 6), "Q    #");
}

TEST_F(Console, GotoxyIsWindowRelativeAndIgnoresPlacesOutsideIt)
{
    sys::window(1, 23, 80, 25);
    sys::gotoxy(46, 2);
    sys::cprintf("s");
    EXPECT_STREQ(screen_text(45, 24, 3), " s ");
    sys::gotoxy(1, 4);
    sys::gotoxy(81, 1);
    sys::gotoxy(0, 1);
    sys::text_info ti;
    sys::gettextinfo(&ti);
    EXPECT_EQ(int(ti.curx), 47);
    EXPECT_EQ(int(ti.cury), 2);
    sys::window(5, 5, 4, 10);   // invalid: the window stays
    sys::gotoxy(1, 3);
    sys::gettextinfo(&ti);
    EXPECT_EQ(int(ti.wintop), 23);
    EXPECT_EQ(int(ti.cury), 3);
}

TEST_F(Console, ClrscrClearsOnlyTheWindowAndGoesToItsTopLeft)
{
    fill_screen('#', 0x1E);
    sys::window(3, 2, 6, 4);
    sys::gotoxy(2, 2);
    sys::clrscr();
    sys::cprintf("c");
    EXPECT_STREQ(screen_text(1, 1, 8), "########");
    EXPECT_STREQ(screen_text(1, 2, 8), "##c   ##");
    EXPECT_STREQ(screen_text(1, 4, 8), "##    ##");
    EXPECT_STREQ(screen_text(1, 5, 8), "########");
}

TEST_F(Console, GettextAndPuttextCopyCharactersAndAttributes)
{
    fill_screen('x', 0x4F);
    uint8_t corner[2 * 2 * 2];
    ASSERT_EQ(sys::gettext(79, 24, 80, 25, corner), 1);
    EXPECT_EQ(int(corner[0]), 'x');
    EXPECT_EQ(int(corner[1]), 0x4F);
    fill_screen(' ', 0x07);
    ASSERT_EQ(sys::puttext(1, 1, 2, 2, corner), 1);
    EXPECT_STREQ(screen_text(1, 2, 3), "xx ");
    EXPECT_EQ(screen_attr(2, 2), 0x4F);
    EXPECT_EQ(screen_attr(3, 2), 0x07);
    EXPECT_EQ(sys::gettext(1, 1, 81, 25, cells), 0);
    EXPECT_EQ(sys::puttext(0, 1, 1, 1, corner), 0);
}

}  // namespace
