// The console library on DOS: the BIOS keeps the video mode and the cursor
// (INT 10h), text goes straight into video memory, reached through FS so that
// DS = ES = SS never change. The window is ours; coordinates are 1-based.
// Keys (getch) come through DOS, in keys.cpp.
#include "platform/common/console.h"
#include "platform/common/format.h"
#include "platform/dos/dos.h"

namespace sys {

namespace {

constexpr uint16_t bios_data = 0x40;
constexpr uint16_t bda_page_offset = 0x4E;   // start of the active page in video memory
constexpr uint16_t bda_last_row = 0x84;      // rows - 1 (EGA and later; 0 before)
constexpr uint16_t colour_memory = 0xB800;
constexpr uint16_t mono_memory = 0xB000;
constexpr uint8_t mono_mode = 7;

struct VideoRegs {
    uint16_t ax, bx, cx, dx;
};

void int10(VideoRegs& r)
{
    // Some BIOSes lose BP in the scroll functions.
    __asm__ volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
                     : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx)
                     :
                     : "si", "di", "memory", "cc");
}

void poke_cell(uint16_t seg, uint16_t off, uint16_t v)
{
    __asm__ volatile("mov %w0, %%fs\n\tmovw %w2, %%fs:(%w1)" : : "r"(seg), "b"(off), "r"(v) : "memory");
}

struct Screen {
    uint16_t seg;
    uint16_t base;     // offset of the active page
    uint8_t mode;
    uint8_t page;
    int16_t width, height;
};

// The screen as the BIOS reported it at the start of the current call, and
// the cursor that cprintf moves.
Screen scr;
int16_t cur_x, cur_y;

// The active window, absolute; right 0 until the first window is set.
int16_t win_left = 1, win_top = 1, win_right = 0, win_bottom = 0;

// Every call begins here. Standard output is flushed first, so that text
// written through DOS and text written here appear in the order they were
// written; then the screen is read anew and the window fitted into it.
void look()
{
    fflush(out);
    VideoRegs r{0x0F00, 0, 0, 0};
    int10(r);
    scr.mode = static_cast<uint8_t>(r.ax & 0x7F);
    scr.page = static_cast<uint8_t>(r.bx >> 8);
    scr.width = r.ax >> 8;
    int last = dos::peek(bios_data, bda_last_row);
    scr.height = last ? last + 1 : 25;
    scr.seg = scr.mode == mono_mode ? mono_memory : colour_memory;
    scr.base = dos::peek_word(bios_data, bda_page_offset);
    if (win_right == 0 || win_right > scr.width || win_bottom > scr.height) {
        win_left = win_top = 1;
        win_right = scr.width;
        win_bottom = scr.height;
    }
}

uint16_t cell_offset(int x, int y)
{
    return static_cast<uint16_t>(scr.base + ((y - 1) * scr.width + (x - 1)) * 2);
}

void get_cursor()
{
    VideoRegs r{0x0300, static_cast<uint16_t>(scr.page << 8), 0, 0};
    int10(r);
    cur_x = (r.dx & 0xFF) + 1;
    cur_y = (r.dx >> 8) + 1;
}

void set_cursor(int x, int y)
{
    VideoRegs r{0x0200, static_cast<uint16_t>(scr.page << 8), 0,
                static_cast<uint16_t>((y - 1) << 8 | (x - 1))};
    int10(r);
}

// Scrolls the window up by `lines`; 0 clears it.
void scroll_window(int lines)
{
    VideoRegs r{static_cast<uint16_t>(0x0600 | lines), normal_attr << 8,
                static_cast<uint16_t>((win_top - 1) << 8 | (win_left - 1)),
                static_cast<uint16_t>((win_bottom - 1) << 8 | (win_right - 1))};
    int10(r);
}

bool inside(int left, int top, int right, int bottom)
{
    return left >= 1 && top >= 1 && right <= scr.width && bottom <= scr.height && left <= right && top <= bottom;
}

// The cells of a rectangle into `buf`, two bytes each, or with `put` from
// it back onto the screen, a row at a time; 0 when the rectangle is not on
// the screen.
int copy_cells(int left, int top, int right, int bottom, uint8_t* buf, bool put)
{
    look();
    if (!inside(left, top, right, bottom))
        return 0;
    size_t row = static_cast<size_t>(right - left + 1) * 2;
    for (int y = top; y <= bottom; ++y, buf += row) {
        FarAddr cells = (static_cast<FarAddr>(scr.seg) << 4) + cell_offset(left, y);
        if (put)
            far_write(cells, buf, row);
        else
            far_read(buf, cells, row);
    }
    return 1;
}

void line_feed()
{
    if (cur_y < win_bottom)
        ++cur_y;
    else
        scroll_window(1);
}

void console_sink(const char* text, int n, void*)
{
    for (int i = 0; i < n; ++i) {
        char c = text[i];
        if (c == '\n') {
            line_feed();
        } else if (c == '\r') {
            cur_x = win_left;
        } else {
            poke_cell(scr.seg, cell_offset(cur_x, cur_y),
                      static_cast<uint16_t>(normal_attr << 8 | static_cast<uint8_t>(c)));
            if (++cur_x > win_right) {
                cur_x = win_left;
                line_feed();
            }
        }
    }
}

int clamp(int v, int low, int high)
{
    return v < low ? low : v > high ? high : v;
}

}  // namespace

void gettextinfo(text_info* ti)
{
    look();
    get_cursor();
    *ti = text_info_of(win_left, win_top, win_right, win_bottom, cur_x, cur_y, scr.width, scr.height, scr.mode);
}

int gettext(int left, int top, int right, int bottom, void* buf)
{
    return copy_cells(left, top, right, bottom, static_cast<uint8_t*>(buf), false);
}

int puttext(int left, int top, int right, int bottom, const void* buf)
{
    // copy_cells only reads the buffer that it puts.
    return copy_cells(left, top, right, bottom, static_cast<uint8_t*>(const_cast<void*>(buf)), true);
}

void window(int left, int top, int right, int bottom)
{
    look();
    if (!inside(left, top, right, bottom))
        return;
    win_left = left;
    win_top = top;
    win_right = right;
    win_bottom = bottom;
    set_cursor(left, top);
}

void clrscr()
{
    look();
    scroll_window(0);
    set_cursor(win_left, win_top);
}

void gotoxy(int x, int y)
{
    look();
    if (x < 1 || y < 1 || x > win_right - win_left + 1 || y > win_bottom - win_top + 1)
        return;
    set_cursor(win_left + x - 1, win_top + y - 1);
}

int cprintf(const char* fmt, ...)
{
    look();
    get_cursor();
    // Output that DOS wrote since may have left the cursor outside the window.
    cur_x = clamp(cur_x, win_left, win_right);
    cur_y = clamp(cur_y, win_top, win_bottom);
    va_list ap;
    va_start(ap, fmt);
    int n = format(console_sink, nullptr, fmt, ap);
    va_end(ap);
    set_cursor(cur_x, cur_y);
    return n;
}

}  // namespace sys
