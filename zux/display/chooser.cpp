// The chooser: a pager over the console library that takes single keys, and
// a numbered list on standard output that takes a typed line.
#include "zux/display/chooser.h"

#include "platform/sys.h"
#include "zux/display/sort.h"

namespace {

constexpr int16_t dos_page = 22;    // entries a page on DOS's screen of 25 rows
constexpr int16_t letters = 22;     // a to v: w and x turn the page
constexpr int list_block = 4096;    // the standard output's buffer for a list

constexpr int key_ctrl_c = 3;
constexpr int key_backspace = 8;
constexpr int key_enter = 13;
constexpr int key_esc = 27;
constexpr int scan_up = 72;
constexpr int scan_page_up = 73;
constexpr int scan_down = 80;
constexpr int scan_page_down = 81;

// Screen places of the paged mode: the list on the rows of a page (its
// window reaches one row further, so that the last line end does not
// scroll), the prompt window on the three rows from there, with the header
// on its row 2 and the prompt on row 3. On DOS the list takes rows 1 to 22,
// the prompt window rows 23 to 25.
constexpr int answer_column = 39;   // after the 38 characters of the prompt
constexpr int status_column = 46;

// On a terminal the pager takes the whole screen, whatever the number of
// entries. It needs a row of the list and the prompt with two digits; a page
// holds at most the entries that two digits pick; the status stands at its
// DOS column only where the screen is wide enough, else on the row above
// the header.
constexpr int min_columns = 40;
constexpr int min_rows = 4;
constexpr int16_t max_page = 99;
constexpr int status_width = 75;

// The slot of the oldest entry: slot 0 until the ring is full.
int16_t stack_start(ZuxStack ws)
{
    if (ws->size < ws->maxsize || ws->lastadded >= ws->maxsize)
        return 0;
    return static_cast<int16_t>(ws->lastadded + 1);
}

// The slot that the 1-based display position i shows; -1 when i is outside
// the stack. The chosen slot becomes current.
int pick_slot(ZuxStack ws, int16_t start, int i)
{
    if (i <= 0 || i > ws->size)
        return -1;
    ws->current = ZuxStackRingSlot(i + start - 1, ws->size);
    return ws->current;
}

// The state of one call of the pager. It lives outside the stack: the
// chooser is never entered twice at once, and its many small steps then
// need no pointer to it.
struct Pager {
    nameset list;
    ZuxStack ws;
    MatchKind perfect;
    int use_numbers;
    int width;
    bool paged;
    sys::slot_t size;
    int16_t start;
    sys::slot_t top;
    sys::slot_t bottom;
    sys::slot_t page;
    int i;
    char number_str[3];
    int16_t n;
    // On a terminal: the entries a page, the screen's height, and whether
    // the screen can show the pager at all.
    int16_t rows;
    int height;
    bool fits;
} p;

int16_t page_size()
{
    return sys::terminal_console() ? p.rows : dos_page;
}

// A terminal's page of more entries than there are letters is labelled
// with numbers.
int numbered()
{
    if (sys::terminal_console() && (p.size < page_size() ? p.size : page_size()) > letters)
        return 1;
    return p.use_numbers;
}

void print_page()
{
    print_list(p.list, p.ws, p.start, p.top, p.bottom, numbered());
    p.page = p.bottom / (sys::terminal_console() ? p.rows : dos_page) + 1;
}

void list_window()
{
    sys::window(1, 1, p.width, page_size() + 1);
    sys::clrscr();
}

void prompt_window()
{
    sys::window(1, page_size() + 1, p.width, page_size() + 3);
}

void to_answer()
{
    sys::gotoxy(p.n + answer_column, 3);
}

void show_status()
{
    if (sys::terminal_console() && !p.paged) {
        to_answer();
        return;
    }
    bool beside = !sys::terminal_console() || p.width >= status_width;
    sys::gotoxy(beside ? status_column : 1, beside ? 2 : 1);
    sys::cprintf("w=up x=down  Page %d/%d      ", p.page, (p.size - 1) / page_size() + 1);
    to_answer();
}

void abort_choice()
{
    p.i = -1;
    p.number_str[0] = 0;
    p.n = 0;
}

// The lines under the list: a blank one, the header of a match list, the
// prompt; on the screen the header's row stays for the stack too.
void ask(bool on_screen, nameset list, MatchKind perfect, int size)
{
    auto say = on_screen ? sys::cprintf : sys::printf;
    const char* nl = on_screen ? "\n\r" : "\n";
    say(nl);
    if (list)
        say("%smatch for %d directories.%s", perfect == perfectMatches ? "Perfect " : "Wild ", size, nl);
    else if (on_screen)
        say(nl);
    say("Please choose one (<Enter> to abort): ");
    sys::fflush(sys::out);
}

void start_paged()
{
    sys::clrscr();
    p.bottom = p.size - 1;
    p.top = p.size - page_size();
    list_window();
    print_page();
    prompt_window();
    sys::clrscr();
    ask(true, p.list, p.perfect, p.size);
    show_status();
}

void start_short()
{
    p.top = 0;
    p.bottom = p.size - 1;
    print_page();
    ask(false, p.list, p.perfect, p.size);
}

// The page before or after; the first page may be short.
void move_page(bool up)
{
    int16_t size = page_size();
    if (up) {
        if (p.bottom > size - 1) {
            p.bottom = p.bottom - size;
            p.top = p.top - size;
        }
        if (p.top < 0)
            p.top = 0;
        // A short page ends on row 22, as a full one does (a terminal's
        // page is drawn whole, in its place).
        if (!sys::terminal_console() && p.bottom < size - 1)
            sys::gotoxy(1, size - p.bottom);
    } else if (p.bottom < p.size - 1) {
        p.bottom = p.bottom + size;
        p.top = p.bottom - (size - 1);
    }
}

// The last entry of the page that holds entry e, the pages counted back
// from the end of the list as always.
sys::slot_t page_bottom(sys::slot_t e)
{
    return p.size - 1 - (p.size - 1 - e) / p.rows * p.rows;
}

// How many of the entries top to bottom the page that ends at `bottom` shows.
sys::slot_t overlap(sys::slot_t bottom, sys::slot_t top, sys::slot_t old_bottom)
{
    int from = bottom - p.rows + 1 > top ? bottom - p.rows + 1 : top;
    return (bottom < old_bottom ? bottom : old_bottom) - from + 1;
}

// The terminal's size as it is now. The page in view becomes the one of the
// new size that shows the most of its entries: the one that holds its first
// entry or the one that holds its last.
void fit_terminal()
{
    sys::slot_t old_top = p.top, old_bottom = p.bottom;
    sys::text_info ti;
    sys::gettextinfo(&ti);
    p.width = ti.screenwidth;
    p.height = ti.screenheight;
    p.fits = p.width >= min_columns && p.height >= min_rows;
    int rows = p.height - 3;
    p.rows = static_cast<int16_t>(rows < 1 ? 1 : rows > max_page ? max_page : rows);
    p.paged = p.size > p.rows;
    if (!p.paged) {
        p.top = 0;
        p.bottom = p.size - 1;
        return;
    }
    sys::slot_t by_top = page_bottom(old_top), by_bottom = page_bottom(old_bottom);
    p.bottom = overlap(by_top, old_top, old_bottom) > overlap(by_bottom, old_top, old_bottom) ? by_top : by_bottom;
    p.top = p.bottom - p.rows + 1 < 0 ? 0 : p.bottom - p.rows + 1;
}

// The whole screen of a terminal: the page, ending on the page's last row,
// the header and the status, the prompt with the digits typed so far. A
// screen too small for it says so, and shows again when it grows.
void draw_terminal()
{
    sys::window(1, 1, p.width, p.height);
    sys::clrscr();
    if (!p.fits) {
        sys::cprintf("Zux: terminal too small.");
        return;
    }
    list_window();
    int shown = p.bottom - p.top + 1;
    if (shown < page_size())
        sys::gotoxy(1, page_size() - shown + 1);
    print_page();
    prompt_window();
    ask(true, p.list, p.perfect, p.size);
    show_status();
    sys::gotoxy(answer_column, 3);
    sys::cprintf("%s", p.number_str);
}

void start_terminal()
{
    p.top = p.bottom = p.size - 1;
    fit_terminal();
    draw_terminal();
}

void turn_page(int extended)
{
    bool up = extended == scan_page_up || extended == scan_up;
    bool down = extended == scan_page_down || extended == scan_down;
    if (sys::terminal_console()) {
        if (!up && !down && extended != sys::scan_resized)
            return;
        fit_terminal();
        if (p.paged && p.fits && (up || down))
            move_page(up);
        draw_terminal();
        return;
    }
    if (!up && !down) {
        prompt_window();
        to_answer();
        return;
    }
    list_window();
    move_page(up);
    print_page();
    prompt_window();
    show_status();
}

// Writes after the digits typed so far: on the prompt row, or on standard
// output in short mode.
void echo(const char* fmt, int c)
{
    if (p.paged) {
        prompt_window();
        to_answer();
        sys::cprintf(fmt, c);
    } else {
        sys::printf(fmt, c);
        sys::fflush(sys::out);
    }
}

// Without digits typed, only the screen's prompt row has a place to rub out.
void rub_out()
{
    if (p.n == 0 && !p.paged)
        return;
    if (p.n > 0)
        p.number_str[--p.n] = 0;
    echo(p.paged ? " " : "\b \b", 0);
    if (p.paged)
        to_answer();
}

// Takes a typed digit; true when the number is complete. Only a 1, a 0, or a
// 2 on a page of 20 entries or more can begin a number of two digits.
bool take_digit(int c)
{
    p.number_str[p.n] = static_cast<char>(c);
    p.number_str[p.n + 1] = 0;
    echo("%c", c);
    ++p.n;
    int digit = c - '0';
    int shown = p.bottom - p.top;
    // No number of two digits beginning with this one is on the page.
    if (sys::terminal_console())
        return p.n == 2 || shown < 9 || digit * 10 > shown + 1;
    return shown < 9 || p.n == 2 || digit >= 3 || (digit == 2 && shown < 19);
}

// The last letter that picks an entry of the page without waiting.
int last_letter()
{
    if (sys::terminal_console() && p.size > letters && page_size() > letters)
        return 'a' + letters - 1;
    return 'a' + (p.size < page_size() ? p.size : page_size()) - 1;
}

// Reads keys until a choice, Enter or an abort; the end of the input aborts.
void read_keys()
{
    int last = last_letter();
    for (;;) {
        int c = sys::getch();
        if (c == 0 || (p.paged && (c == 'w' || c == 'x'))) {
            int extended = c == 0 ? sys::getch() : c == 'w' ? scan_page_up : scan_page_down;
            if (extended < 0) {
                abort_choice();
                return;
            }
            if (p.paged || sys::terminal_console())
                turn_page(extended);
            if (sys::terminal_console())
                last = last_letter();
        } else if (c < 0 || c == key_ctrl_c || c == key_esc) {
            abort_choice();
            return;
        } else if (sys::terminal_console() && !p.fits) {
            // Nothing to pick from while the page cannot be seen.
        } else if (c == key_backspace) {
            rub_out();
        } else if (c == key_enter) {
            p.i = -1;
            return;
        } else if (sys::isdigit(c)) {
            if (take_digit(c))
                return;
        } else {
            p.i = p.top + (c - 'a') + 1;
            if (c >= 'a' && c <= last)
                return;
        }
    }
}

}  // namespace

int display_list(nameset list, MatchKind perfect, int use_numbers, int use_stdout)
{
    if (use_stdout)
        return display_list_stdout(list, nullptr, perfect);
    return display_list_conio(list, nullptr, perfect, use_numbers);
}

int display_list_conio(nameset list, ZuxStack ws, MatchKind perfect, int use_numbers)
{
    if (!list && !ZuxStackUsable(ws))
        return -1;
    // Without a terminal that can show the pager, the list and the typed
    // number of standard output.
    if (sys::terminal_console()) {
        sys::text_info ti;
        sys::gettextinfo(&ti);
        if (ti.screenwidth < min_columns || ti.screenheight < min_rows)
            return display_list_stdout(list, list ? nullptr : ws, perfect);
    }
    p = Pager{};
    p.list = list;
    p.ws = list ? nullptr : ws;
    p.perfect = perfect;
    p.use_numbers = use_numbers;
    if (list) {
        sort_list(list);
        p.size = list->size;
    } else {
        p.size = ws->size;
        p.start = stack_start(ws);
    }
    p.paged = p.size > page_size();
    p.i = -1;

    sys::text_info ti;
    sys::gettextinfo(&ti);
    p.width = ti.screenwidth;
    size_t bytes = static_cast<size_t>(ti.screenwidth) * ti.screenheight * 2;
    void* buffer = sys::malloc(bytes);
    int gtxt = buffer ? sys::gettext(1, 1, ti.screenwidth, ti.screenheight, buffer) : 0;

    if (p.paged || sys::terminal_console()) {
        if (sys::terminal_console())
            start_terminal();
        else
            start_paged();
        read_keys();
        sys::window(ti.winleft, ti.wintop, ti.winright, ti.winbottom);
        sys::gotoxy(ti.curx, ti.cury);
    } else {
        start_short();
        read_keys();
    }

    // The line end ends the prompt of the short mode on standard output.
    if (!sys::terminal_console())
        sys::printf("\n");
    sys::fflush(sys::out);
    if (gtxt == 1)
        sys::puttext(1, 1, ti.screenwidth, ti.screenheight, buffer);
    sys::free(buffer);
    // A typed number counts from the first entry on the screen.
    if (p.n > 0)
        p.i = sys::atoi(p.number_str) + p.top;
    if (list)
        return p.i;
    return pick_slot(ws, p.start, p.i);
}

int display_list_stdout(nameset list, ZuxStack ws, MatchKind perfect)
{
    if (list) {
        sort_list(list);
        // Many lines: written in blocks, each put together in the buffer
        // without the printf engine, its number counted up in decimal
        // digits, which end before the two blanks at the end of `label`.
        sys::hold_output(list_block);
        char label[] = "          0  ";
        int first = 10;
        for (sys::slot_t k = 0; k < list->size; ++k) {
            int i = 10;
            while (label[i] == '9')
                label[i--] = '0';
            if (label[i] == ' ')
                first = i;
            label[i] = label[i] == ' ' ? '1' : char(label[i] + 1);
            int at = int(sizeof label) - 1 - first;
            int n = elementLengthAtNamesetArray(k, list);
            sys::fwrite(label + first, at, sys::out);
            sys::fputline(path_of(elementAtNamesetArray(k, list)), n, sys::out);
        }
        sys::hold_output(0);
        ask(false, list, perfect, list->size);
        return zux_get_int();
    }
    if (!ZuxStackUsable(ws))
        return -1;
    int16_t start = stack_start(ws);
    for (int16_t k = 0; k < ws->size; ++k) {
        int16_t slot = ZuxStackRingSlot(k + start, ws->size);
        sys::printf("%2d %s%s\n", k + 1, path_of(ws->dir[slot]), slot == ws->current ? " *" : "");
    }
    ask(false, nullptr, wildMatches, 0);
    return pick_slot(ws, start, zux_get_int());
}

void print_list(nameset list, ZuxStack ws, int16_t start, sys::slot_t top, sys::slot_t bottom, int use_numbers)
{
    if (list)
        print_list_normal(list, top, bottom, use_numbers);
    else
        print_list_stack(ws, start, top, bottom, use_numbers);
}

namespace {

// The longest row of a terminal: its columns, each character of up to four
// bytes, and the label.
constexpr int row_bytes = 255 * 4 + 8;

// `path` in at most `room` columns, a character a column: a longer one
// keeps its start and its end around "...". Every character that would
// control the terminal instead of showing (C0 and C1 controls, DEL, and
// bytes that are no UTF-8 where names are) shows as '?'.
void fit_path(char* to, const char* path, int room)
{
    int count = 0;
    for (const char* s = path; *s; ++count) {
        int n;
        nextChar(s, &n);
        s += n;
    }
    int head = count, tail = count;
    if (count > room) {
        int kept = room > 3 ? room - 3 : 0;
        head = kept / 3;
        tail = count - (kept - head);
    }
    int k = 0;
    for (const char* s = path; *s; ++k) {
        int n;
        uint32_t c = nextChar(s, &n);
        if (k < head || k >= tail) {
            if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c >= lone_byte) {
                *to++ = '?';
            } else {
                sys::memcpy(to, s, size_t(n));
                to += n;
            }
        } else if (k == head) {
            sys::memcpy(to, "...", 3);
            to += 3;
        }
        s += n;
    }
    *to = 0;
}

// A terminal's row: the label, the path fitted to the screen's width (that
// of the pager in use) and the mark.
void print_terminal_row(int label, int use_numbers, const char* path, const char* mark)
{
    char row[row_bytes];
    int len = use_numbers ? sys::snprintf(row, sizeof row, "%d  ", label + 1)
                          : sys::snprintf(row, sizeof row, "%c  ", 'a' + label);
    int room = (p.width > 0 && p.width <= 255 ? p.width : 255) - len - int(sys::strlen(mark));
    fit_path(row + len, path, room);
    sys::cprintf("%s%s\n\r", row, mark);
}

// One row of a page: its label, the path and the stack's mark. Out of line:
// a copy in each of its two callers costs more than the calls.
__attribute__((noinline)) void print_row(sys::slot_t e, sys::slot_t top, int use_numbers, const char* path, const char* mark)
{
    if (sys::terminal_console()) {
        print_terminal_row(e - top, use_numbers, path, mark);
        return;
    }
    int label = (e - top) % dos_page;
    sys::cprintf(use_numbers ? "%d  %s%s\n\r" : "%c  %s%s\n\r", use_numbers ? label + 1 : 'a' + label, path,
                 mark);
}

}  // namespace

void print_list_normal(nameset list, sys::slot_t top, sys::slot_t bottom, int use_numbers)
{
    if (!list)
        return;
    for (sys::slot_t e = top; e <= bottom && e < list->size; ++e)
        print_row(e, top, use_numbers, path_of(elementAtNamesetArray(e, list)), "");
}

void print_list_stack(ZuxStack ws, int16_t start, int16_t top, int16_t bottom, int use_numbers)
{
    if (!ZuxStackUsable(ws))
        return;
    for (int16_t k = top; k <= bottom && k < ws->size; ++k) {
        int16_t slot = ZuxStackRingSlot(k + start, ws->size);
        print_row(k, top, use_numbers, path_of(ws->dir[slot]), slot == ws->current ? " *" : "");
    }
}
sys::slot_t zux_get_int()
{
    char buffer[32];
    sys::fflush(sys::out);
    bool got = sys::fgets(buffer, sizeof buffer, sys::in) != nullptr;
    // Type-ahead is not an answer to the next question.
    sys::fpurge(sys::in);
    if (!got)
        return 0;
    size_t len = sys::strlen(buffer);
    if (len > 0)
        buffer[len - 1] = 0;
    // The cast keeps the low bits, as many as a slot position has; a number
    // beyond the long range comes clamped, and its low bits make -1 or 0, a
    // choice of nothing.
    return static_cast<sys::slot_t>(static_cast<unsigned long>(sys::strtol(buffer, nullptr, 10)));
}
