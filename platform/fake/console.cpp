// The fake platform's console: scripted keys and a virtual 80x25 screen of
// character and attribute cells, with a window and a cursor that behave as
// the DOS console library's do.
#include <string>
#include <vector>

#include "platform/common/console.h"
#include "platform/common/format.h"
#include "platform/fake/fake.h"
#include "platform/fake/parts.h"

namespace fake {

namespace {

constexpr int width = 80;
constexpr int height = 25;
using sys::normal_attr;

struct Cell {
    char ch;
    uint8_t attr;
};

struct Seen {
    std::vector<std::string> rows;
    int x, y;
};

Cell screen[height][width];
// The active window and the cursor, in absolute 1-based coordinates.
int win_left, win_top, win_right, win_bottom;
int cur_x, cur_y;
std::vector<int> keys;
size_t next_key;
std::vector<Seen> seen;

bool inside_screen(int left, int top, int right, int bottom)
{
    return left >= 1 && top >= 1 && right <= width && bottom <= height && left <= right && top <= bottom;
}

void blank(int left, int top, int right, int bottom)
{
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x)
            screen[y - 1][x - 1] = Cell{' ', normal_attr};
    }
}

void scroll_window()
{
    for (int y = win_top; y < win_bottom; ++y) {
        for (int x = win_left; x <= win_right; ++x)
            screen[y - 1][x - 1] = screen[y][x - 1];
    }
    blank(win_left, win_bottom, win_right, win_bottom);
}

void line_feed()
{
    if (cur_y < win_bottom)
        ++cur_y;
    else
        scroll_window();
}

void put_char(char c)
{
    if (c == '\n') {
        line_feed();
    } else if (c == '\r') {
        cur_x = win_left;
    } else {
        screen[cur_y - 1][cur_x - 1] = Cell{c, normal_attr};
        if (++cur_x > win_right) {
            cur_x = win_left;
            line_feed();
        }
    }
}

void console_sink(const char* s, int n, void*)
{
    for (int i = 0; i < n; ++i)
        put_char(s[i]);
}

}  // namespace

void reset_console()
{
    blank(1, 1, width, height);
    win_left = win_top = 1;
    win_right = width;
    win_bottom = height;
    cur_x = cur_y = 1;
    keys.clear();
    next_key = 0;
    seen.clear();
}

void set_keys(const std::vector<int>& k)
{
    keys = k;
    next_key = 0;
}

char screen_char(int x, int y)
{
    return screen[y - 1][x - 1].ch;
}

uint8_t screen_attr(int x, int y)
{
    return screen[y - 1][x - 1].attr;
}

std::string screen_row(int y)
{
    std::string row;
    for (int x = 1; x <= width; ++x)
        row += screen_char(x, y);
    return row;
}

void fill_screen(char c, uint8_t attr)
{
    for (auto& row : screen) {
        for (auto& cell : row)
            cell = Cell{c, attr};
    }
}

void set_cursor(int x, int y)
{
    cur_x = x;
    cur_y = y;
}

int cursor_x()
{
    return cur_x;
}

int cursor_y()
{
    return cur_y;
}

int keys_read()
{
    return static_cast<int>(seen.size());
}

std::string seen_row(int n, int y)
{
    if (n < 0 || n >= keys_read() || y < 1 || y > height)
        return "";
    return seen[static_cast<size_t>(n)].rows[static_cast<size_t>(y - 1)];
}

int seen_cursor_x(int n)
{
    return n >= 0 && n < keys_read() ? seen[static_cast<size_t>(n)].x : 0;
}

int seen_cursor_y(int n)
{
    return n >= 0 && n < keys_read() ? seen[static_cast<size_t>(n)].y : 0;
}

}  // namespace fake

namespace sys {

void gettextinfo(text_info* ti)
{
    using namespace fake;
    *ti = text_info_of(win_left, win_top, win_right, win_bottom, cur_x, cur_y, width, height, sys::colour_text_mode);
}

int gettext(int left, int top, int right, int bottom, void* buf)
{
    using namespace fake;
    if (!inside_screen(left, top, right, bottom))
        return 0;
    uint8_t* p = static_cast<uint8_t*>(buf);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            *p++ = static_cast<uint8_t>(screen[y - 1][x - 1].ch);
            *p++ = screen[y - 1][x - 1].attr;
        }
    }
    return 1;
}

int puttext(int left, int top, int right, int bottom, const void* buf)
{
    using namespace fake;
    if (!inside_screen(left, top, right, bottom))
        return 0;
    const uint8_t* p = static_cast<const uint8_t*>(buf);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            screen[y - 1][x - 1] = Cell{static_cast<char>(p[0]), p[1]};
            p += 2;
        }
    }
    return 1;
}

void window(int left, int top, int right, int bottom)
{
    using namespace fake;
    if (!inside_screen(left, top, right, bottom))
        return;
    win_left = left;
    win_top = top;
    win_right = right;
    win_bottom = bottom;
    cur_x = left;
    cur_y = top;
}

void clrscr()
{
    using namespace fake;
    blank(win_left, win_top, win_right, win_bottom);
    cur_x = win_left;
    cur_y = win_top;
}

void gotoxy(int x, int y)
{
    using namespace fake;
    if (x < 1 || y < 1 || x > win_right - win_left + 1 || y > win_bottom - win_top + 1)
        return;
    cur_x = win_left + x - 1;
    cur_y = win_top + y - 1;
}

int cprintf(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = format(fake::console_sink, nullptr, fmt, ap);
    va_end(ap);
    return n;
}

int getch()
{
    using namespace fake;
    Seen s;
    for (int y = 1; y <= height; ++y)
        s.rows.push_back(screen_row(y));
    s.x = cur_x;
    s.y = cur_y;
    seen.push_back(s);
    if (next_key >= keys.size())
        return -1;
    return keys[next_key++];
}

}  // namespace sys
