// The console library of the host programs, on a Unix terminal.
//
// Plain ECMA-48 (ANSI) sequences, not terminfo: the few that are used here
// (cursor place, scrolling region, index, erase to the end of the line, the
// cursor report and xterm's alternate screen) are understood alike by every
// terminal that Linux users run (xterm and the VTE, Konsole, kitty and
// alacritty terminals, tmux, screen), and the keys are decoded from both
// forms that terminals send (CSI and SS3), so a terminfo library would add a
// dependency and a second way of drawing without showing more.
//
// The console is the process's terminal, /dev/tty, for the screen and the
// keys alike, whatever the standard streams are: standard output redirected
// to a file or a pipe gets none of the screen. Without a terminal the screen
// is 0 by 0, writes to it go nowhere, and keys come from standard input.
//
// The screen cannot be read back, so it is saved the terminal's way: gettext
// of the whole screen switches to the alternate screen, and puttext of the
// whole screen switches back, which shows again what the screen held and
// puts the cursor back. In between the terminal is the chooser's: keys come
// raw, without echo, and Ctrl-C is a key; a line too long for the screen is
// cut at its right edge instead of wrapping; a change of the terminal's size
// is a key of its own. The terminal's modes and its screen come back on
// every way out: puttext, the end of the program (also through the
// memory-failure report) and a signal that ends it.
//
// Windows and cursor places are clipped to the real screen. Extended keys
// come as 0 and their DOS scan codes.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/common/console.h"
#include "platform/common/format.h"
#include "platform/sys.h"

namespace sys {

namespace {

int tty = -2;          // the terminal, -1 when there is none
int win_left = 1, win_top = 1, win_right = 0, win_bottom = 0;
int pending_scan = -1; // the second half of an extended key
int pending_byte = -1; // a byte read ahead while telling Esc from a sequence

// Set only between gettext and puttext, and read by the signal handlers.
volatile sig_atomic_t alternate = 0;
volatile sig_atomic_t raw_input = 0;
volatile sig_atomic_t resized = 0;
termios cooked;        // the terminal's modes before raw input
struct sigaction old_winch;

// Lines wrap again, the whole scrolling region, the main screen.
constexpr char leave_alternate[] = "\033[?7h\033[r\033[?1049l";

int console()
{
    if (tty == -2) {
        tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
        if (tty >= 0 && !::isatty(tty)) {
            ::close(tty);
            tty = -1;
        }
    }
    return tty;
}

// Where keys come from.
int keyboard()
{
    return console() >= 0 ? tty : 0;
}

void emit(const char* s, int n)
{
    if (console() < 0)
        return;
    while (n > 0) {
        ssize_t k = ::write(console(), s, static_cast<size_t>(n));
        if (k < 0 && errno == EINTR)
            continue;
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

void leave_raw()
{
    if (raw_input) {
        ::tcsetattr(tty, TCSANOW, &cooked);
        ::sigaction(SIGWINCH, &old_winch, nullptr);
        raw_input = 0;
    }
}

// Back to the modes and the screen the terminal had; safe in a signal handler.
void restore_terminal()
{
    leave_raw();
    if (alternate) {
        ssize_t ignored = ::write(tty, leave_alternate, sizeof leave_alternate - 1);
        (void)ignored;
        alternate = 0;
    }
}

void restore_and_die(int sig)
{
    restore_terminal();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// Once, before the terminal is first changed: restore it at the program's
// end and on the signals that end a program (those not ignored already).
void arm_restore()
{
    static bool armed = false;
    if (armed)
        return;
    armed = true;
    ::atexit(restore_terminal);
    struct sigaction sa {};
    sa.sa_handler = restore_and_die;
    sigemptyset(&sa.sa_mask);
    static const int ending[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE};
    for (int sig : ending) {
        struct sigaction old;
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
            ::sigaction(sig, &sa, nullptr);
    }
}

void note_resize(int)
{
    resized = 1;
}

// Keys one at a time, no echo, no signals from the keyboard; output is left
// as it is, so that a line end on standard output still returns the carriage.
// A change of size interrupts the wait for a key.
bool enter_raw()
{
    if (raw_input)
        return true;
    if (console() < 0 || ::tcgetattr(tty, &cooked) != 0)
        return false;
    termios raw = cooked;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    arm_restore();
    if (::tcsetattr(tty, TCSANOW, &raw) != 0)
        return false;
    struct sigaction sa {};
    sa.sa_handler = note_resize;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGWINCH, &sa, &old_winch);
    resized = 0;
    raw_input = 1;
    return true;
}

// 0 by 0 without a terminal; 80 by 25 for one that does not tell.
void screen_size(int* width, int* height)
{
    winsize ws{};
    *width = *height = 0;
    if (console() < 0)
        return;
    *width = 80;
    *height = 25;
    if (::ioctl(tty, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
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

bool whole_screen(int left, int top, int right, int bottom)
{
    int width, height;
    screen_size(&width, &height);
    return left == 1 && top == 1 && right == width && bottom == height;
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

constexpr int byte_resized = -2;

// One byte of the keyboard, -1 at its end, byte_resized when the terminal
// changed its size; with `briefly` a terminal gives up after a tenth of a
// second (the rest of an escape sequence).
int read_byte(bool briefly)
{
    if (pending_byte >= 0) {
        int c = pending_byte;
        pending_byte = -1;
        return c;
    }
    int fd = keyboard();
    termios t;
    bool timed = briefly && ::tcgetattr(fd, &t) == 0;
    if (timed) {
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 1;
        ::tcsetattr(fd, TCSANOW, &t);
    }
    unsigned char c;
    ssize_t r;
    for (;;) {
        if (resized && !briefly) {
            resized = 0;
            return byte_resized;
        }
        r = ::read(fd, &c, 1);
        if (r >= 0 || errno != EINTR)
            break;
    }
    if (timed) {
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        ::tcsetattr(fd, TCSANOW, &t);
    }
    return r == 1 ? c : -1;
}

// DOS scan codes of the keys that terminals send as sequences.
constexpr int scan_f1 = 59, scan_home = 71, scan_up = 72, scan_page_up = 73,
              scan_left = 75, scan_right = 77, scan_end = 79, scan_down = 80,
              scan_page_down = 81, scan_insert = 82, scan_delete = 83,
              scan_f11 = 133, scan_f12 = 134;

// The key of a sequence "ESC [ letter" or "ESC O letter", with or without
// modifier parameters ("ESC [ 1 ; 5 A").
int letter_key(int c)
{
    switch (c) {
    case 'A': return scan_up;
    case 'B': return scan_down;
    case 'C': return scan_right;
    case 'D': return scan_left;
    case 'H': return scan_home;
    case 'F': return scan_end;
    case 'P': case 'Q': case 'R': case 'S': return scan_f1 + (c - 'P');
    default: return 0;
    }
}

// The key of a sequence "ESC [ number ~" (VT220 editing and function keys).
int number_key(long n)
{
    switch (n) {
    case 1: case 7: return scan_home;
    case 2: return scan_insert;
    case 3: return scan_delete;
    case 4: case 8: return scan_end;
    case 5: return scan_page_up;
    case 6: return scan_page_down;
    case 23: return scan_f11;
    case 24: return scan_f12;
    default:
        if (n >= 11 && n <= 15)
            return scan_f1 + static_cast<int>(n - 11);   // F1 to F5
        if (n >= 17 && n <= 21)
            return scan_f1 + 5 + static_cast<int>(n - 17);   // F6 to F10
        return 0;
    }
}

// After ESC: 27 for Esc alone, else the scan code of the sequence, 0 for
// one that means nothing here (also Alt with a key, which DOS gives as an
// extended key that the chooser ignores).
int escape_sequence()
{
    int c = read_byte(true);
    if (c < 0)
        return 27;
    if (c == 27) {
        pending_byte = c;   // Esc pressed twice
        return 27;
    }
    if (c != '[' && c != 'O')
        return 0;
    bool ss3 = c == 'O';
    char body[16];
    int n = 0;
    for (;;) {
        c = read_byte(true);
        if (c < 0)
            return 0;
        if (n < static_cast<int>(sizeof body) - 1)
            body[n++] = static_cast<char>(c);
        // The Linux console sends F1 to F5 as "ESC [ [ A" to "ESC [ [ E".
        if (c >= 0x40 && c <= 0x7E && !(c == '[' && n == 1 && !ss3))
            break;
    }
    body[n] = 0;
    if (body[0] == '[')
        return body[1] >= 'A' && body[1] <= 'E' ? scan_f1 + (body[1] - 'A') : 0;
    if (c == '~')
        return number_key(strtol(body, nullptr, 10));
    return letter_key(c);
}

int terminal_key()
{
    for (;;) {
        int c = read_byte(false);
        if (c == byte_resized) {
            pending_scan = scan_resized;
            return 0;
        }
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

// The cursor is not asked for: a terminal answers on the keyboard's line,
// where keys typed ahead are waiting. It is reported at the window's top
// left; the screen saved and put back puts it where it was.
void gettextinfo(text_info* ti)
{
    default_window();
    int width, height;
    screen_size(&width, &height);
    *ti = text_info_of(win_left, win_top, win_right, win_bottom, win_left, win_top, width, height,
                       colour_text_mode);
}

int gettext(int left, int top, int right, int bottom, void*)
{
    if (alternate || console() < 0 || !whole_screen(left, top, right, bottom))
        return 0;
    fflush(out);
    arm_restore();
    alternate = 1;
    // The cursor is saved, the alternate screen cleared, lines cut at its edge.
    emit("\033[?1049h\033[?7l");
    enter_raw();
    return 1;
}

// The screen saved is the whole of it, whatever its size has become since.
int puttext(int left, int top, int, int, const void*)
{
    if (!alternate || left != 1 || top != 1)
        return 0;
    fflush(out);
    restore_terminal();
    win_right = win_bottom = 0;
    return 1;
}

void window(int left, int top, int right, int bottom)
{
    int width, height;
    screen_size(&width, &height);
    right = right < width ? right : width;
    bottom = bottom < height ? bottom : height;
    if (left < 1 || top < 1 || left > right || top > bottom)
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
    if (x < 1 || y < 1)
        return;
    int columns = win_right - win_left + 1, rows = win_bottom - win_top + 1;
    fflush(out);
    move_to(win_left + (x < columns ? x : columns) - 1, win_top + (y < rows ? y : rows) - 1);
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
    // Outside a saved screen the terminal is raw for this one key only.
    bool one_key = !raw_input;
    if (!enter_raw()) {
        int c = read_byte(false);
        return c == '\n' ? '\r' : c;
    }
    int c = terminal_key();
    if (one_key)
        leave_raw();
    return c == 127 ? 8 : c;
}

}  // namespace sys
