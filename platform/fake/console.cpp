// The fake platform's console: scripted keys and a virtual screen of
// character and attribute cells, 80x25 unless a test makes it a terminal's
// of another size, with a window and a cursor that behave as the DOS console
// library's do.
#include <locale.h>
#include <string.h>
#include <wctype.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/common/console.h"
#include "platform/common/format.h"
#include "platform/fake/fake.h"
#include "platform/fake/parts.h"

namespace fake {

namespace {

constexpr int max_side = 255;
int width = 80;
int height = 25;
bool terminal = false;
using sys::normal_attr;

// With UTF-8 text a cell holds a whole character: `more` its continuation
// bytes.
struct Cell {
    char ch;
    uint8_t attr;
    char more[4];
};

struct Seen {
    std::vector<std::string> rows;
    int x, y;
};

Cell screen[max_side][max_side];
// The active window and the cursor, in absolute 1-based coordinates.
int win_left, win_top, win_right, win_bottom;
int cur_x, cur_y;
std::vector<int> keys;
size_t next_key;
int pending_scan = -1;
bool utf8_text = false;
constexpr int resize_key = 1 << 20;
std::vector<Seen> seen;

bool inside_screen(int left, int top, int right, int bottom)
{
    return left >= 1 && top >= 1 && right <= width && bottom <= height && left <= right && top <= bottom;
}

void blank(int left, int top, int right, int bottom)
{
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x)
            screen[y - 1][x - 1] = Cell{' ', normal_attr, {}};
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

Cell* last_cell;   // the cell of the last character written

void put_char(char c)
{
    if (utf8_text && (c & 0xC0) == 0x80 && last_cell) {
        size_t n = strlen(last_cell->more);
        if (n < sizeof last_cell->more - 1)
            last_cell->more[n] = c;
        return;
    }
    last_cell = nullptr;
    if (c == '\n') {
        line_feed();
    } else if (c == '\r') {
        cur_x = win_left;
    } else if (c == '\b') {
        if (cur_x > win_left)
            --cur_x;
    } else {
        last_cell = &screen[cur_y - 1][cur_x - 1];
        *last_cell = Cell{c, normal_attr, {}};
        // A terminal's line too long is cut at its edge: the last column is
        // written over.
        if (terminal && cur_x == win_right)
            return;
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
    width = 80;
    height = 25;
    terminal = false;
    utf8_text = false;
    pending_scan = -1;
    last_cell = nullptr;
    blank(1, 1, width, height);
    win_left = win_top = 1;
    win_right = width;
    win_bottom = height;
    cur_x = cur_y = 1;
    keys.clear();
    next_key = 0;
    seen.clear();
}

// A terminal's new size: what fits stays where it was, the window is the
// whole screen, the cursor within it.
void resize(int w, int h)
{
    static Cell old[max_side][max_side];
    std::copy(&screen[0][0], &screen[0][0] + max_side * max_side, &old[0][0]);
    int old_width = width, old_height = height;
    width = w;
    height = h;
    blank(1, 1, width, height);
    for (int y = 0; y < height && y < old_height; ++y) {
        for (int x = 0; x < width && x < old_width; ++x)
            screen[y][x] = old[y][x];
    }
    win_left = win_top = 1;
    win_right = width;
    win_bottom = height;
    cur_x = cur_x > width ? width : cur_x;
    cur_y = cur_y > height ? height : cur_y;
}

void set_terminal(int w, int h)
{
    terminal = true;
    resize(w, h);
    blank(1, 1, width, height);
    cur_x = cur_y = 1;
}

void set_utf8(bool on)
{
    utf8_text = on;
}

int resize_to(int w, int h)
{
    return resize_key | w << 8 | h;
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

int screen_width()
{
    return width;
}

int screen_height()
{
    return height;
}

std::string screen_row(int y)
{
    std::string row;
    for (int x = 1; x <= width; ++x) {
        row += screen_char(x, y);
        row += screen[y - 1][x - 1].more;
    }
    return row;
}

void fill_screen(char c, uint8_t attr)
{
    for (auto& row : screen) {
        for (auto& cell : row)
            cell = Cell{c, attr, {}};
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
            screen[y - 1][x - 1] = Cell{static_cast<char>(p[0]), p[1], {}};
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
    if (pending_scan >= 0) {
        int scan = pending_scan;
        pending_scan = -1;
        return scan;
    }
    if (next_key >= keys.size())
        return -1;
    int key = keys[next_key++];
    if (key & resize_key) {
        resize(key >> 8 & 0xFF, key & 0xFF);
        pending_scan = sys::scan_resized;
        return 0;
    }
    return key;
}

bool terminal_console()
{
    return fake::terminal;
}

bool utf8()
{
    return fake::utf8_text;
}

namespace {

// Unicode's own case mapping, that of the C.UTF-8 locale.
uint32_t unicode_case(uint32_t c, bool upper)
{
    static locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (!fake::utf8_text || !unicode)
        return c;
    wint_t w = static_cast<wint_t>(c);
    return static_cast<uint32_t>(upper ? towupper_l(w, unicode) : towlower_l(w, unicode));
}

}  // namespace

uint32_t towlower(uint32_t c)
{
    return unicode_case(c, false);
}

uint32_t towupper(uint32_t c)
{
    return unicode_case(c, true);
}

}  // namespace sys
