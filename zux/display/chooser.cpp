// The chooser: a pager over the console library that takes single keys, and
// a numbered list on standard output that takes a typed line.
#include "zux/display/chooser.h"

#include "platform/sys.h"
#include "zux/display/sort.h"

namespace {

constexpr int16_t page_size = 22;

constexpr int key_ctrl_c = 3;
constexpr int key_backspace = 8;
constexpr int key_enter = 13;
constexpr int key_esc = 27;
constexpr int scan_up = 72;
constexpr int scan_page_up = 73;
constexpr int scan_down = 80;
constexpr int scan_page_down = 81;

// Screen places of the paged mode: the list on rows 1 to 22 (its window
// reaches row 23 so that the last line end does not scroll), the prompt
// window on rows 23 to 25 with the header on its row 2, the prompt on row 3.
constexpr int list_rows = 23;
constexpr int prompt_top = 23;
constexpr int prompt_bottom = 25;
constexpr int answer_column = 39;   // after the 38 characters of the prompt
constexpr int status_column = 46;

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
    int perfect;
    int use_numbers;
    int width;
    bool paged;
    int16_t size;
    int16_t start;
    int16_t top;
    int16_t bottom;
    int16_t page;
    int i;
    char number_str[3];
    int16_t n;
} p;

void print_page()
{
    print_list(p.list, p.ws, p.start, p.top, p.bottom, p.use_numbers);
    p.page = static_cast<int16_t>(p.bottom / page_size + 1);
}

void list_window()
{
    sys::window(1, 1, p.width, list_rows);
    sys::clrscr();
}

void prompt_window()
{
    sys::window(1, prompt_top, p.width, prompt_bottom);
}

void to_answer()
{
    sys::gotoxy(p.n + answer_column, 3);
}

void show_status()
{
    sys::gotoxy(status_column, 2);
    sys::cprintf("w=up x=down  Page %d/%d      ", p.page, (p.size - 1) / page_size + 1);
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
void ask(bool on_screen, nameset list, int perfect, int size)
{
    auto say = on_screen ? sys::cprintf : sys::printf;
    const char* nl = on_screen ? "\n\r" : "\n";
    say(nl);
    if (list)
        say("%smatch for %d directories.%s", perfect ? "Perfect " : "Wild ", size, nl);
    else if (on_screen)
        say(nl);
    say("Please choose one (<Enter> to abort): ");
    sys::fflush(sys::out);
}

void start_paged()
{
    sys::clrscr();
    p.bottom = static_cast<int16_t>(p.size - 1);
    p.top = static_cast<int16_t>(p.size - page_size);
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
    p.bottom = static_cast<int16_t>(p.size - 1);
    print_page();
    ask(false, p.list, p.perfect, p.size);
}

void turn_page(int extended)
{
    bool up = extended == scan_page_up || extended == scan_up;
    bool down = extended == scan_page_down || extended == scan_down;
    if (!up && !down) {
        prompt_window();
        to_answer();
        return;
    }
    list_window();
    if (up) {
        if (p.bottom > page_size - 1) {
            p.bottom = static_cast<int16_t>(p.bottom - page_size);
            p.top = static_cast<int16_t>(p.top - page_size);
        }
        if (p.top < 0)
            p.top = 0;
        // A short page ends on row 22, as a full one does.
        if (p.bottom < page_size - 1)
            sys::gotoxy(1, page_size - p.bottom);
    } else if (p.bottom < p.size - 1) {
        p.bottom = static_cast<int16_t>(p.bottom + page_size);
        p.top = static_cast<int16_t>(p.bottom - (page_size - 1));
    }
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
    return shown < 9 || p.n == 2 || digit >= 3 || (digit == 2 && shown < 19);
}

// Reads keys until a choice, Enter or an abort; the end of the input aborts.
void read_keys()
{
    int last_letter = 'a' + (p.size < page_size ? p.size : page_size) - 1;
    for (;;) {
        int c = sys::getch();
        if (c == 0 || (p.paged && (c == 'w' || c == 'x'))) {
            int extended = c == 0 ? sys::getch() : c == 'w' ? scan_page_up : scan_page_down;
            if (extended < 0) {
                abort_choice();
                return;
            }
            if (p.paged)
                turn_page(extended);
        } else if (c < 0 || c == key_ctrl_c || c == key_esc) {
            abort_choice();
            return;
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
            if (c >= 'a' && c <= last_letter)
                return;
        }
    }
}

}  // namespace

int display_list(nameset list, int perfect, int use_numbers, int use_stdout)
{
    if (use_stdout)
        return display_list_stdout(list, nullptr, perfect);
    return display_list_conio(list, nullptr, perfect, use_numbers);
}

int display_list_conio(nameset list, ZuxStack ws, int perfect, int use_numbers)
{
    if (!list && !ZuxStackUsable(ws))
        return -1;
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
    p.paged = p.size > page_size;
    p.i = -1;

    sys::text_info ti;
    sys::gettextinfo(&ti);
    p.width = ti.screenwidth;
    size_t bytes = static_cast<size_t>(ti.screenwidth) * ti.screenheight * 2;
    void* buffer = sys::malloc(bytes);
    int gtxt = buffer ? sys::gettext(1, 1, ti.screenwidth, ti.screenheight, buffer) : 0;

    if (p.paged) {
        start_paged();
        read_keys();
        sys::window(ti.winleft, ti.wintop, ti.winright, ti.winbottom);
        sys::gotoxy(ti.curx, ti.cury);
    } else {
        start_short();
        read_keys();
    }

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

int display_list_stdout(nameset list, ZuxStack ws, int perfect)
{
    if (list) {
        sort_list(list);
        for (int16_t k = 0; k < list->size; ++k)
            sys::printf("%d  %s\n", k + 1, path_of(elementAtNamesetArray(k, list)));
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
    ask(false, nullptr, 0, 0);
    return pick_slot(ws, start, zux_get_int());
}

void print_list(nameset list, ZuxStack ws, int16_t start, int16_t top, int16_t bottom, int use_numbers)
{
    if (list)
        print_list_normal(list, top, bottom, use_numbers);
    else
        print_list_stack(ws, start, top, bottom, use_numbers);
}

namespace {

// One row of a page: its label, the path and the stack's mark. Out of line:
// a copy in each of its two callers costs more than the calls.
__attribute__((noinline)) void print_row(int e, int16_t top, int use_numbers, const char* path, const char* mark)
{
    int label = (e - top) % page_size;
    sys::cprintf(use_numbers ? "%d  %s%s\n\r" : "%c  %s%s\n\r", use_numbers ? label + 1 : 'a' + label, path,
                 mark);
}

}  // namespace

void print_list_normal(nameset list, int16_t top, int16_t bottom, int use_numbers)
{
    if (!list)
        return;
    for (int16_t e = top; e <= bottom && e < list->size; ++e)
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
int16_t zux_get_int()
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
    // The cast keeps the low 16 bits; a number beyond the long range comes
    // clamped, and its low bits make -1 or 0, a choice of nothing.
    return static_cast<int16_t>(static_cast<uint16_t>(sys::strtol(buffer, nullptr, 10)));
}
