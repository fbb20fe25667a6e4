// The console library of the host programs, on a terminal: ANSI escape
// sequences for the cursor, the window's rows and clearing; keys in raw mode,
// with the arrow and page keys given as 0 and their DOS scan codes. The
// terminal wraps text at the screen's right edge, so a window narrower than
// the screen still wraps there. The screen cannot be read back: gettext
// saves nothing.
#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/common/format.h"
#include "platform/sys.h"

namespace sys {

namespace {

constexpr int scan_up = 72;
constexpr int scan_page_up = 73;
constexpr int scan_down = 80;
constexpr int scan_page_down = 81;

int tty = -2;          // the terminal, or standard output when there is none
int win_left = 1, win_top = 1, win_right = 0, win_bottom = 0;
int pending_scan = -1; // the second half of an extended key

int console()
{
    if (tty == -2) {
        tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
        if (tty < 0)
            tty = 1;
    }
    return tty;
}

void emit(const char* s, int n)
{
    while (n > 0) {
        ssize_t k = ::write(console(), s, static_cast<size_t>(n));
        if (k <= 0)
            return;
        s += k;
        n -= static_cast<int>(k);
    }
}

void emit(const char* s)
{
    emit(s, static_cast<int>(strlen(s)));
}

void screen_size(int* width, int* height)
{
    winsize ws{};
    *width = 80;
    *height = 25;
    if (::ioctl(console(), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        *width = ws.ws_col > 255 ? 255 : ws.ws_col;
        *height = ws.ws_row > 255 ? 255 : ws.ws_row;
    }
}

void default_window()
{
    if (win_right == 0)
        screen_size(&win_right, &win_bottom);
}

void move_to(int x, int y)
{
    char seq[24];
    snprintf(seq, sizeof seq, "\033[%d;%dH", y, x);
    emit(seq);
}

// Asks the terminal where its cursor is; false when it does not answer.
bool query_cursor(int* x, int* y)
{
    int fd = console();
    termios saved;
    if (!::isatty(fd) || ::tcgetattr(fd, &saved) != 0)
        return false;
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 2;
    ::tcsetattr(fd, TCSANOW, &raw);
    emit("\033[6n");
    char reply[32];
    int n = 0;
    while (n < static_cast<int>(sizeof reply) - 1) {
        char c;
        if (::read(fd, &c, 1) != 1)
            break;
        reply[n++] = c;
        if (c == 'R')
            break;
    }
    reply[n] = 0;
    ::tcsetattr(fd, TCSANOW, &saved);
    const char* p = strchr(reply, '[');
    if (!p || n == 0 || reply[n - 1] != 'R')
        return false;
    char* end;
    long row = strtol(p + 1, &end, 10);
    if (*end != ';')
        return false;
    long col = strtol(end + 1, nullptr, 10);
    *x = static_cast<int>(col);
    *y = static_cast<int>(row);
    return row > 0 && col > 0;
}

void console_sink(const char* s, int n, void*)
{
    int from = 0;
    for (int i = 0; i < n; ++i) {
        if (s[i] != '\n' && s[i] != '\r')
            continue;
        emit(s + from, i - from);
        from = i + 1;
        if (s[i] == '\n') {
            emit("\033D");   // index: down one row, scrolling the window's rows at its bottom
        } else {
            emit("\r");
            if (win_left > 1) {
                char seq[16];
                snprintf(seq, sizeof seq, "\033[%dC", win_left - 1);
                emit(seq);
            }
        }
    }
    emit(s + from, n - from);
}

// One byte of standard input, -1 at its end; with `briefly` a terminal
// gives up after a tenth of a second (the rest of an escape sequence).
int read_byte(bool briefly)
{
    termios t;
    bool timed = briefly && ::tcgetattr(0, &t) == 0;
    if (timed) {
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 1;
        ::tcsetattr(0, TCSANOW, &t);
    }
    unsigned char c;
    ssize_t r;
    do
        r = ::read(0, &c, 1);
    while (r < 0 && errno == EINTR);
    if (timed) {
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        ::tcsetattr(0, TCSANOW, &t);
    }
    return r == 1 ? c : -1;
}

// The scan code of an escape sequence after ESC; 27 for Esc alone, 0 for a
// sequence that means nothing here.
int escape_sequence()
{
    int c = read_byte(true);
    if (c != '[' && c != 'O')
        return 27;
    char body[8];
    int n = 0;
    for (;;) {
        c = read_byte(true);
        if (c < 0)
            return 0;
        if (n < static_cast<int>(sizeof body) - 1)
            body[n++] = static_cast<char>(c);
        if (c >= 0x40 && c <= 0x7E)
            break;
    }
    body[n] = 0;
    if (strcmp(body, "A") == 0)
        return scan_up;
    if (strcmp(body, "B") == 0)
        return scan_down;
    if (strcmp(body, "5~") == 0)
        return scan_page_up;
    if (strcmp(body, "6~") == 0)
        return scan_page_down;
    return 0;
}

int terminal_key()
{
    for (;;) {
        int c = read_byte(false);
        if (c != 27)
            return c;
        int scan = escape_sequence();
        if (scan == 27)
            return 27;
        if (scan != 0) {
            pending_scan = scan;
            return 0;
        }
    }
}

}  // namespace

void gettextinfo(text_info* ti)
{
    default_window();
    int width, height;
    screen_size(&width, &height);
    int x = win_left, y = win_top;
    query_cursor(&x, &y);
    ti->winleft = static_cast<uint8_t>(win_left);
    ti->wintop = static_cast<uint8_t>(win_top);
    ti->winright = static_cast<uint8_t>(win_right);
    ti->winbottom = static_cast<uint8_t>(win_bottom);
    ti->attribute = 0x07;
    ti->normattr = 0x07;
    ti->currmode = 3;
    ti->screenheight = static_cast<uint8_t>(height);
    ti->screenwidth = static_cast<uint8_t>(width);
    ti->curx = static_cast<uint8_t>(x - win_left + 1);
    ti->cury = static_cast<uint8_t>(y - win_top + 1);
}

int gettext(int, int, int, int, void*)
{
    return 0;
}

int puttext(int, int, int, int, const void*)
{
    return 0;
}

void window(int left, int top, int right, int bottom)
{
    int width, height;
    screen_size(&width, &height);
    if (left < 1 || top < 1 || right > width || bottom > height || left > right || top > bottom)
        return;
    fflush(out);
    win_left = left;
    win_top = top;
    win_right = right;
    win_bottom = bottom;
    char seq[24];
    snprintf(seq, sizeof seq, "\033[%d;%dr", top, bottom);
    emit(seq);
    move_to(left, top);
}

void clrscr()
{
    default_window();
    fflush(out);
    int width, height;
    screen_size(&width, &height);
    for (int y = win_top; y <= win_bottom; ++y) {
        move_to(win_left, y);
        if (win_right >= width) {
            emit("\033[K");
        } else {
            for (int x = win_left; x <= win_right; ++x)
                emit(" ", 1);
        }
    }
    move_to(win_left, win_top);
}

void gotoxy(int x, int y)
{
    default_window();
    if (x < 1 || y < 1 || x > win_right - win_left + 1 || y > win_bottom - win_top + 1)
        return;
    fflush(out);
    move_to(win_left + x - 1, win_top + y - 1);
}

int cprintf(const char* fmt, ...)
{
    default_window();
    fflush(out);
    va_list ap;
    va_start(ap, fmt);
    int n = format(console_sink, nullptr, fmt, ap);
    va_end(ap);
    return n;
}

int getch()
{
    fflush(out);
    if (pending_scan >= 0) {
        int scan = pending_scan;
        pending_scan = -1;
        return scan;
    }
    termios saved;
    if (::tcgetattr(0, &saved) != 0) {
        int c = read_byte(false);
        return c == '\n' ? '\r' : c;
    }
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(0, TCSANOW, &raw);
    int c = terminal_key();
    ::tcsetattr(0, TCSANOW, &saved);
    return c == 127 ? 8 : c;
}

}  // namespace sys
