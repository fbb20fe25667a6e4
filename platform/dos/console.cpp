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

uint16_t peek_cell(uint16_t seg, uint16_t off)
{
    uint16_t v;
    __asm__ volatile("mov %w1, %%fs\n\tmovw %%fs:(%w2), %w0" : "=r"(v) : "r"(seg), "b"(off) : "memory");
    return v;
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
    int width, height;
};

// The active window, absolute; right 0 until the first window is set.
int win_left = 1, win_top = 1, win_right = 0, win_bottom = 0;

// The screen as the BIOS reports it now, and the window fitted into it.
Screen screen()
{
    VideoRegs r{0x0F00, 0, 0, 0};
    int10(r);
    Screen s;
    s.mode = static_cast<uint8_t>(r.ax & 0x7F);
    s.page = static_cast<uint8_t>(r.bx >> 8);
    s.width = r.ax >> 8;
    int last = dos::peek(bios_data, bda_last_row);
    s.height = last ? last + 1 : 25;
    s.seg = s.mode == mono_mode ? mono_memory : colour_memory;
    s.base = dos::peek_word(bios_data, bda_page_offset);
    if (win_right == 0 || win_right > s.width || win_bottom > s.height) {
        win_left = win_top = 1;
        win_right = s.width;
        win_bottom = s.height;
    }
    return s;
}

uint16_t cell_offset(const Screen& s, int x, int y)
{
    return static_cast<uint16_t>(s.base + ((y - 1) * s.width + (x - 1)) * 2);
}

void get_cursor(const Screen& s, int* x, int* y)
{
    VideoRegs r{0x0300, static_cast<uint16_t>(s.page << 8), 0, 0};
    int10(r);
    *x = (r.dx & 0xFF) + 1;
    *y = (r.dx >> 8) + 1;
}

void set_cursor(const Screen& s, int x, int y)
{
    VideoRegs r{0x0200, static_cast<uint16_t>(s.page << 8), 0,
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

bool inside(const Screen& s, int left, int top, int right, int bottom)
{
    return left >= 1 && top >= 1 && right <= s.width && bottom <= s.height && left <= right && top <= bottom;
}

struct Writer {
    Screen s;
    int x, y;
};

void line_feed(Writer& w)
{
    if (w.y < win_bottom)
        ++w.y;
    else
        scroll_window(1);
}

void console_sink(const char* text, int n, void* ctx)
{
    Writer& w = *static_cast<Writer*>(ctx);
    for (int i = 0; i < n; ++i) {
        char c = text[i];
        if (c == '\n') {
            line_feed(w);
        } else if (c == '\r') {
            w.x = win_left;
        } else {
            poke_cell(w.s.seg, cell_offset(w.s, w.x, w.y),
                      static_cast<uint16_t>(normal_attr << 8 | static_cast<uint8_t>(c)));
            if (++w.x > win_right) {
                w.x = win_left;
                line_feed(w);
            }
        }
    }
}

int clamp(int v, int low, int high)
{
    return v < low ? low : v > high ? high : v;
}

}  // namespace

// Each call first flushes standard output, so that text written through DOS
// and text written here appear in the order they were written.

void gettextinfo(text_info* ti)
{
    fflush(out);
    Screen s = screen();
    int x, y;
    get_cursor(s, &x, &y);
    *ti = text_info_of(win_left, win_top, win_right, win_bottom, x, y, s.width, s.height, s.mode);
}

int gettext(int left, int top, int right, int bottom, void* buf)
{
    fflush(out);
    Screen s = screen();
    if (!inside(s, left, top, right, bottom))
        return 0;
    uint8_t* p = static_cast<uint8_t*>(buf);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            uint16_t cell = peek_cell(s.seg, cell_offset(s, x, y));
            *p++ = static_cast<uint8_t>(cell);
            *p++ = static_cast<uint8_t>(cell >> 8);
        }
    }
    return 1;
}

int puttext(int left, int top, int right, int bottom, const void* buf)
{
    fflush(out);
    Screen s = screen();
    if (!inside(s, left, top, right, bottom))
        return 0;
    const uint8_t* p = static_cast<const uint8_t*>(buf);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            poke_cell(s.seg, cell_offset(s, x, y), static_cast<uint16_t>(p[0] | p[1] << 8));
            p += 2;
        }
    }
    return 1;
}

void window(int left, int top, int right, int bottom)
{
    fflush(out);
    Screen s = screen();
    if (!inside(s, left, top, right, bottom))
        return;
    win_left = left;
    win_top = top;
    win_right = right;
    win_bottom = bottom;
    set_cursor(s, left, top);
}

void clrscr()
{
    fflush(out);
    Screen s = screen();
    scroll_window(0);
    set_cursor(s, win_left, win_top);
}

void gotoxy(int x, int y)
{
    fflush(out);
    Screen s = screen();
    if (x < 1 || y < 1 || x > win_right - win_left + 1 || y > win_bottom - win_top + 1)
        return;
    set_cursor(s, win_left + x - 1, win_top + y - 1);
}

int cprintf(const char* fmt, ...)
{
    fflush(out);
    Writer w;
    w.s = screen();
    get_cursor(w.s, &w.x, &w.y);
    // Output that DOS wrote since may have left the cursor outside the window.
    w.x = clamp(w.x, win_left, win_right);
    w.y = clamp(w.y, win_top, win_bottom);
    va_list ap;
    va_start(ap, fmt);
    int n = format(console_sink, &w, fmt, ap);
    va_end(ap);
    set_cursor(w.s, w.x, w.y);
    return n;
}

}  // namespace sys
