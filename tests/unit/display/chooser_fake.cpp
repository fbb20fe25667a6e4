// The chooser against the fake console: scripted keys, the screens the user
// sees before each key, the results, and the screen put back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/fake.h"
#include "platform/sys.h"
#include "zux/display/chooser.h"
#include "zux/zorq/nameset.h"
#include "zux/zorq/text.h"
#include "zux/zorq/zuxstack.h"

namespace {

// Extended keys arrive as two reads, a 0 and then a code, so PgUp and PgDn each add two to the
// count of keys read.
constexpr int Esc = 27;
constexpr int Enter = 13;
constexpr int Bs = 8;
constexpr int CtrlC = 3;
const std::vector<int> PgUp = {0, 73};
const std::vector<int> PgDn = {0, 81};

// Joins key scripts. The left side is taken by value, so the named sequences such as PgUp stay
// unchanged. A bare braced list cannot be an operand, which is why callers write out
// std::vector<int>{Esc}.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string entry_path(int e)   // entry e from 1, as sorted
{
    // Two digits with a leading zero make the sorted order equal the numeric one up to 99. Without
    // the zero, "c:/d10" would sort before "c:/d2".
    char buf[16];
    sys::snprintf(buf, sizeof buf, "c:/d%02d", e);
    return buf;
}

// The caller owns the list and its texts and frees both with freeNameset(list, withTexts).
nameset make_list(int n)
{
    nameset list = namesetNew();
    for (int e = n; e >= 1; --e)   // reversed, so that the chooser must sort
        addToNamesetArray(textNew(entry_path(e).c_str()), list);
    return list;
}

// Slots hold "c:/s<slot>".
ZuxStack make_stack(int maxsize, int size, int lastadded, int current)
{
    ZuxStack ws = ZuxStackNew(static_cast<int16_t>(maxsize));
    for (int s = 0; s < size; ++s)
        addToZuxStackDir(textNew(("c:/s" + std::to_string(s)).c_str()), ws);
    // The two indexes are written last, over whatever the adds left in them. This lets a test
    // place the newest and the current entry in any slot, for example a full ring of 10 whose
    // newest entry is slot 4.
    ws->lastadded = static_cast<int16_t>(lastadded);
    ws->current = static_cast<int16_t>(current);
    return ws;
}

std::string trimmed(std::string s)
{
    // Screen rows are padded with blanks. For a row of nothing but blanks find_last_not_of returns
    // npos, and npos + 1 wraps to 0, so the whole string is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Row y as it stood before the last key was read.
std::string last_seen(int y)
{
    // Screens are recorded per key read, counted from 0, so at least one key must have been read.
    // The live screen is of no use here, because the chooser has put the old one back by the time
    // it returns.
    return trimmed(fake::seen_row(fake::keys_read() - 1, y));
}

// k counts from 0 within the page, not within the list: k = 21 gives "v" or "22".
std::string label(bool numbers, int k)
{
    return numbers ? std::to_string(k + 1) : std::string(1, static_cast<char>('a' + k));
}

// Owns the list and the stack of a test. TearDown frees what the members hold at the end, so a
// test that replaces one of them must free the old one first.
class Chooser : public ::testing::Test {
protected:
    nameset list = nullptr;
    ZuxStack ws = nullptr;
    void SetUp() override { fake::reset(); }
    void TearDown() override
    {
        freeNameset(list, withTexts);
        freeZuxStack(ws, withTexts);
    }
    // Runs the chooser on a new sorted-to-be list of `size` entries with the scripted keys. The
    // result is the entry's number from 1, or -1 if nothing was chosen. The previous list is freed
    // first, so a test may call this repeatedly.
    int choose(int size, const std::vector<int>& keys, int use_numbers = 0, MatchKind perfect = perfectMatches)
    {
        freeNameset(list, withTexts);
        list = make_list(size);
        fake::set_keys(keys);
        return display_list_conio(list, nullptr, perfect, use_numbers);
    }
};

// 22 entries are the most that fit without paging; 23 already take two pages. The list starts on
// the cursor's row, here 2, and leaves row 1 alone. The entries are drawn on the console, so
// standard output holds just the header and the prompt.
TEST_F(Chooser, TwentyTwoEntriesAreShownFromTheCursorWithTheLettersAToV)
{
    fake::set_cursor(1, 2);
    EXPECT_EQ(choose(22, {'v'}), 22);
    for (int k = 0; k < 22; ++k)
        EXPECT_EQ(last_seen(2 + k), label(false, k) + "  " + entry_path(k + 1)) << k;
    EXPECT_EQ(last_seen(1), "");
    EXPECT_EQ(fake::out(), "\r\nPerfect match for 22 directories.\r\n"
                           "Please choose one (<Enter> to abort): \r\n");
    EXPECT_EQ(choose(22, {'a'}, 0, wildMatches), 1);
    // Searched for rather than compared, because the output of the first call still stands before
    // it.
    EXPECT_NE(fake::out().find("Wild match for 22 directories."), std::string::npos);
}

TEST_F(Chooser, NumberedLabelsAndTheirEchoInShortMode)
{
    // The 1 waits, since 10 to 12 could follow. The first Backspace rubs it out with "\b \b", the
    // second finds no digit and echoes nothing, and 4 is taken at once because no entry has a
    // number from 40 up.
    EXPECT_EQ(choose(12, {'1', Bs, Bs, '4'}, 1), 4);
    EXPECT_EQ(last_seen(1), "1  c:/d01");
    EXPECT_EQ(last_seen(12), "12  c:/d12");
    EXPECT_EQ(fake::out(), "\r\nPerfect match for 12 directories.\r\n"
                           "Please choose one (<Enter> to abort): 1\b \b4\r\n");
}

// What the paged mode shows: entries `first` to `last` (from 1) ending on
// row 22, and the page number.
struct PageCase {
    int size;
    std::vector<int> keys;
    int first, last, page, pages;
};

TEST_F(Chooser, PagedModeShowsPagesCountedBackFromTheEnd)
{
    // Pages are filled from the end, so the first page takes the remainder: 45 entries give 24 to
    // 45, 2 to 23, and 1 alone. The pager opens on the last page, and paging past either end stays
    // where it is.
    const PageCase cases[] = {
        {23, {}, 2, 23, 2, 2},
        {23, PgUp, 1, 1, 1, 2},
        {23, PgUp + PgUp, 1, 1, 1, 2},
        {23, PgUp + PgDn, 2, 23, 2, 2},
        {23, {'w'}, 1, 1, 1, 2},
        {23, {0, 72}, 1, 1, 1, 2},
        {23, {'w', 'x'}, 2, 23, 2, 2},
        {23, {'w', 0, 80}, 2, 23, 2, 2},
        {23, PgDn, 2, 23, 2, 2},
        {23, {0, 71}, 2, 23, 2, 2},   // Home means nothing here
        {45, {}, 24, 45, 3, 3},
        {45, PgUp, 2, 23, 2, 3},
        {45, PgUp + PgUp, 1, 1, 1, 3},
        {45, PgUp + PgUp + PgDn + PgDn, 24, 45, 3, 3},
        {30, PgUp, 1, 8, 1, 2},
    };
    for (const PageCase& c : cases) {
        std::string what = std::to_string(c.size) + " entries, " + std::to_string(c.keys.size()) + " keys";
        fake::reset();
        // The added Esc ends the run without a choice, and the screen recorded before it is the
        // one that all the paging keys have led to.
        EXPECT_EQ(choose(c.size, c.keys + std::vector<int>{Esc}), -1) << what;
        int shown = c.last - c.first + 1;
        for (int y = 1; y <= 22; ++y) {
            // Index on the page of the entry in row y, negative for the blank rows above a short
            // page. With 8 entries shown, row 15 gives 15 - 14 - 1 = 0, the first of them.
            int k = y - (22 - shown) - 1;
            std::string want = k >= 0 ? label(false, k) + "  " + entry_path(c.first + k) : "";
            EXPECT_EQ(last_seen(y), want) << what << ", row " << y;
        }
        EXPECT_EQ(last_seen(23), "") << what;
        std::string header = "Perfect match for " + std::to_string(c.size) + " directories.";
        std::string status = "w=up x=down  Page " + std::to_string(c.page) + "/" + std::to_string(c.pages);
        // The status starts in column 46 whatever the header's length: "Perfect match for 23
        // directories." has 33 characters and is followed by 12 blanks.
        EXPECT_EQ(last_seen(24), header + std::string(45 - header.size(), ' ') + status) << what;
        EXPECT_EQ(last_seen(25), "Please choose one (<Enter> to abort):") << what;
        // The prompt has 37 characters and a blank after it, which last_seen trims away, so input
        // starts in column 39.
        EXPECT_EQ(fake::seen_cursor_x(fake::keys_read() - 1), 39) << what;
        EXPECT_EQ(fake::seen_cursor_y(fake::keys_read() - 1), 25) << what;
    }
}

TEST_F(Chooser, PagedModeEchoesDigitsAfterThePromptAndRubsThemOut)
{
    EXPECT_EQ(choose(45, {'1', Bs, Esc}, 1), -1);
    // Screen 1 is the one before the second key, thus after the digit. The substring covers
    // columns 39 and 40, where the digit stands and the cursor waits. Screen 2 shows both blank
    // again and the cursor back at 39.
    EXPECT_EQ(fake::seen_row(1, 25).substr(38, 2), "1 ");
    EXPECT_EQ(fake::seen_cursor_x(1), 40);
    EXPECT_EQ(fake::seen_row(2, 25).substr(38, 2), "  ");
    EXPECT_EQ(fake::seen_cursor_x(2), 39);
    EXPECT_EQ(fake::seen_cursor_y(2), 25);
    EXPECT_EQ(last_seen(1), "1  c:/d24");
    // In paged mode the header, the prompt and the echo go to the screen, and standard output
    // receives a single line end.
    EXPECT_EQ(fake::out(), "\r\n");
}

// A key sequence on a list of `size` entries, its result, and how many keys
// the chooser read (so that "at once" means no further key was read).
struct KeyCase {
    const char* what;
    int size;
    std::vector<int> keys;
    int result;
    // Counts reads, not keys: a PgUp adds two, and the read that finds the input ended adds one.
    int read;
    int use_numbers;
};

TEST_F(Chooser, LettersNumbersAndTheirAcceptance)
{
    // A digit is taken at once when ten times its value exceeds the entries on the page: on 19
    // entries 2 is final, on 20 it waits for a second digit or Enter. A 0 waits too. Numbers and
    // letters count from the page's first entry, so on the last page of 45, which starts at 24, 1
    // means 24, 5 means 28 and 0 means 23.
    const KeyCase cases[] = {
        {"3 on a page of 12 at once", 12, {'3', '1'}, 3, 1, 0},
        {"1 waits, then 2", 12, {'1', '2'}, 12, 2, 0},
        {"1 and Enter", 12, {'1', Enter}, 1, 2, 0},
        {"0 then 5", 12, {'0', '5'}, 5, 2, 0},
        {"2 at once on 19", 19, {'2', '1'}, 2, 1, 0},
        {"2 waits on 20", 20, {'2', '0'}, 20, 2, 0},
        {"2 and Enter on 20", 20, {'2', Enter}, 2, 2, 0},
        {"22 on 22", 22, {'2', '2'}, 22, 2, 0},
        {"1 at once on 9", 9, {'1', '2'}, 1, 1, 0},
        {"numbers with letter labels", 12, {'1', '1'}, 11, 2, 0},
        {"letters with number labels", 12, {'k'}, 11, 1, 1},
        {"digits with number labels", 12, {'7'}, 7, 1, 1},
        {"Backspace takes a digit back", 12, {'1', Bs, '5'}, 5, 3, 0},
        {"Backspace with no digits", 12, {Bs, '4'}, 4, 2, 0},
        {"Esc after digits", 12, {'1', Esc, 'a'}, -1, 2, 0},
        {"Ctrl-C after digits", 12, {'1', CtrlC}, -1, 2, 0},
        {"Enter alone", 12, {Enter, 'a'}, -1, 1, 0},
        {"input ends", 12, {}, -1, 1, 0},
        {"input ends after a digit", 12, {'1'}, -1, 2, 0},
        {"input ends inside an extended key", 12, {0}, -1, 2, 0},
        {"letters past the list are ignored", 5, {'f', 'g', 'z', 'E', 'e'}, 5, 5, 0},
        {"no paging in short mode", 5, PgUp + std::vector<int>{'w', 'b'}, 2, 4, 0},
        {"a letter on the last page", 45, {'b'}, 25, 1, 0},
        {"x on the last page", 45, {'x', 'a'}, 24, 2, 0},
        {"typed numbers count from the page", 45, {'1', Enter}, 24, 2, 0},
        {"05 on the last page", 45, {'0', '5'}, 28, 2, 0},
        {"0 is the entry before the page", 45, {'0', Enter}, 23, 2, 0},
        {"3 on a full page", 45, {'3'}, 26, 1, 0},
        {"a short first page of 12", 34, PgUp + std::vector<int>{'3'}, 3, 3, 0},
        {"1 waits on a first page of 12", 34, PgUp + std::vector<int>{'1', '2'}, 12, 4, 0},
        {"a letter past a short page", 23, PgUp + std::vector<int>{'c'}, 3, 3, 0},
        {"first page of 45", 45, PgUp + PgUp + std::vector<int>{'b'}, 2, 5, 0},
    };
    for (const KeyCase& c : cases) {
        fake::reset();
        EXPECT_EQ(choose(c.size, c.keys, c.use_numbers), c.result) << c.what;
        EXPECT_EQ(fake::keys_read(), c.read) << c.what;
    }
}

TEST_F(Chooser, TheListIsSortedInPlace)
{
    // The caller looks up the result in its own list, so the order shown must also be the order in
    // the array. Choice 1 is then array[0], although "a/y" was added second.
    list = namesetNew();
    addToNamesetArray(textNew("b/x"), list);
    addToNamesetArray(textNew("a/y"), list);
    fake::set_keys({'a'});
    EXPECT_EQ(display_list_conio(list, nullptr, perfectMatches, 0), 1);
    EXPECT_STREQ(list->array[0], "a/y");
    EXPECT_EQ(last_seen(1), "a  a/y");
    EXPECT_EQ(last_seen(2), "b  b/x");
}

// A far list of 5,000 entries, made in reverse: 228 pages, the first of 6
// entries; the pager opens on the last and pages through all of them.
TEST_F(Chooser, AFarListOfFiveThousandIsPagedThrough)
{
    // 5000 = 227 * 22 + 6, hence 228 pages. Three pages up from the last is page 225, entries 4913
    // to 4934, where 'b' is 4914. 300 pages up are more than there are, and the pager stays on
    // page 1.
    struct Case {
        int pages_up;
        int key;
        int result;
        int page;
    } const cases[] = {
        {0, 'v', 5000, 228},
        {3, 'b', 4914, 225},
        {227, 'a', 1, 1},
        {300, 'f', 6, 1},
    };
    // Four digits keep the sorted order numeric for all 5000 entries.
    auto path = [](int e) {
        char buf[16];
        sys::snprintf(buf, sizeof buf, "c:/e%04d", e);
        return std::string(buf);
    };
    for (const Case& c : cases) {
        fake::reset();
        freeNameset(list, withTexts);
        list = namesetNewFar();
        for (int e = 5000; e >= 1; --e)
            addToNamesetArray(textNew(path(e).c_str()), list);
        std::vector<int> keys;
        for (int k = 0; k < c.pages_up; ++k)
            keys = keys + PgUp;
        fake::set_keys(keys + std::vector<int>{c.key});
        EXPECT_EQ(display_list_conio(list, nullptr, wildMatches, 0), c.result) << c.pages_up;
        std::string status = "w=up x=down  Page " + std::to_string(c.page) + "/228";
        // Skips the 45 columns of the header and its padding.
        EXPECT_EQ(last_seen(24).substr(45), status) << c.pages_up;
        // Page p ends with entry p * 22 - 16: page 228 with 5000, page 225 with 4934. The short
        // first page ends on the same screen row with entry 6, labelled f.
        std::string last_row = c.page == 1 ? "f  " + path(6) : "v  " + path(c.page * 22 - 16);
        EXPECT_EQ(last_seen(22), last_row) << c.pages_up;
        EXPECT_EQ(path(c.result), elementAtNamesetArray(int16_t(c.result - 1), list)) << c.pages_up;
    }
}

// A stack, the keys, the rows shown from row 1, and the result.
struct StackCase {
    const char* what;
    int maxsize, size, lastadded, current;
    std::vector<int> keys;
    int use_numbers;
    // The first rows expected, not necessarily the whole list; rows beyond these are not compared.
    std::vector<std::string> rows;
    // The slot in the ring, not the position on the screen, or -1.
    int result;
    int current_after;
    const char* echo;   // the digits echoed after the prompt
};

TEST_F(Chooser, TheStackIsShownOldestFirstAndAPickBecomesCurrent)
{
    // The star marks the current entry. In the full ring slot 4 is the newest, so the oldest is
    // slot 5 and the list wraps after slot 9. Position p from 0 is slot (4 + 1 + p) % 10: 'a'
    // gives 5, and 'j', with p = 9, gives 4.
    const std::vector<std::string> partial = {"a  c:/s0", "b  c:/s1 *", "c  c:/s2"};
    const std::vector<std::string> full = {"a  c:/s5", "b  c:/s6", "c  c:/s7", "d  c:/s8", "e  c:/s9",
                                           "f  c:/s0", "g  c:/s1", "h  c:/s2", "i  c:/s3", "j  c:/s4 *"};
    // In the partial ring the typed 4 is accepted at once, as no entry has a number from 40 up. It
    // names no entry, so the result is -1 and the current entry does not move, yet the digit has
    // been echoed.
    const StackCase cases[] = {
        {"partial ring", 10, 3, 2, 1, {'c'}, 0, partial, 2, 2, ""},
        {"partial ring, nothing chosen", 10, 3, 2, 1, {Esc}, 0, partial, -1, 1, ""},
        {"partial ring, a number past it", 10, 3, 2, 1, {'4'}, 0, partial, -1, 1, "4"},
        {"full ring, the newest", 10, 10, 4, 4, {'j'}, 0, full, 4, 4, ""},
        {"full ring, the oldest", 10, 10, 4, 4, {'a'}, 0, full, 5, 5, ""},
        {"full ring, typed 10", 10, 10, 4, 4, {'1', '0'}, 1, {"1  c:/s5", "2  c:/s6"}, 4, 4, "10"},
        {"lastadded at maxsize counts from slot 0", 3, 3, 3, 0, {'a'}, 0, {"a  c:/s0 *", "b  c:/s1"}, 0, 0, ""},
    };
    for (const StackCase& c : cases) {
        fake::reset();
        freeZuxStack(ws, withTexts);
        ws = make_stack(c.maxsize, c.size, c.lastadded, c.current);
        fake::set_keys(c.keys);
        EXPECT_EQ(display_list_conio(nullptr, ws, wildMatches, c.use_numbers), c.result) << c.what;
        EXPECT_EQ(ws->current, c.current_after) << c.what;
        for (size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(last_seen(static_cast<int>(r) + 1), c.rows[r]) << c.what << ", row " << r + 1;
        EXPECT_EQ(fake::out(), std::string("\r\nPlease choose one (<Enter> to abort): ") + c.echo + "\r\n")
            << c.what;
    }
}

// The ring is not full, so the oldest entry is slot 0. The last page shows entries 4 to 25, which
// are slots 3 to 24, and 'a' therefore returns slot 3. Where a list has its header the row stays
// blank, and the status keeps its column.
TEST_F(Chooser, APagedStackHasNoHeader)
{
    ws = make_stack(30, 25, 24, 24);
    fake::set_keys({'a'});
    EXPECT_EQ(display_list_conio(nullptr, ws, wildMatches, 0), 3);
    EXPECT_EQ(last_seen(1), "a  c:/s3");
    EXPECT_EQ(last_seen(22), "v  c:/s24 *");
    EXPECT_EQ(last_seen(24), std::string(45, ' ') + "w=up x=down  Page 2/2");
    EXPECT_EQ(ws->current, 3);
}

TEST_F(Chooser, NothingIsShownForAnUnusableStackOrNoInput)
{
    // A screen full of dots would betray anything drawn or cleared.
    fake::fill_screen('.', 0x07);
    ws = make_stack(10, 0, -1, -1);
    EXPECT_EQ(display_list_conio(nullptr, ws, wildMatches, 0), -1);
    // The fixture frees the last stack alone, so this one has to go before ws is set again.
    freeZuxStack(ws, withTexts);
    ws = make_stack(2, 3, 0, 0);
    EXPECT_EQ(display_list_conio(nullptr, ws, wildMatches, 0), -1);
    EXPECT_EQ(display_list_stdout(nullptr, ws, wildMatches), -1);
    EXPECT_EQ(display_list_conio(nullptr, nullptr, wildMatches, 0), -1);
    EXPECT_EQ(display_list_stdout(nullptr, nullptr, wildMatches), -1);
    EXPECT_EQ(fake::keys_read(), 0);
    EXPECT_EQ(fake::out(), "");
    EXPECT_EQ(fake::screen_row(1), std::string(80, '.'));
    EXPECT_EQ(ws->current, 0);
}

// A screen of varied characters and attributes, the cursor somewhere on it.
std::vector<unsigned char> paint_screen()
{
    // Cells lie row by row as pairs of character and attribute, the layout that puttext and
    // gettext use. The characters run from '!' to 'z', all printable. The attribute wraps at 256
    // by the cast, so neighbouring cells differ and a shifted screen cannot compare equal.
    std::vector<unsigned char> cells;
    for (int y = 1; y <= 25; ++y) {
        for (int x = 1; x <= 80; ++x) {
            cells.push_back(static_cast<unsigned char>('!' + (x * 7 + y * 3) % 90));
            cells.push_back(static_cast<unsigned char>(x + y * 16));
        }
    }
    sys::puttext(1, 1, 80, 25, cells.data());
    return cells;
}

std::vector<unsigned char> screen_cells()
{
    // 4000 bytes, laid out as in paint_screen, so the two vectors can be compared directly.
    std::vector<unsigned char> cells(80 * 25 * 2);
    sys::gettext(1, 1, 80, 25, cells.data());
    return cells;
}

struct RestoreCase {
    const char* what;
    int size;
    int x, y;                 // the cursor before
    std::vector<int> keys;
    int x_after, y_after;
};

TEST_F(Chooser, TheScreenIsPutBackExactly)
{
    // Paged mode takes the whole screen and returns the cursor to its old place. Short mode leaves
    // it below the list: 3 entries from row 5 end with the cursor on row 8. With 5 entries from
    // row 24 the screen scrolls, the cursor stops at row 25, and the cells must still come back as
    // they were.
    const RestoreCase cases[] = {
        {"paged, the cursor returns", 30, 7, 12, PgUp + std::vector<int>{'c'}, 7, 12},
        {"paged, aborted", 45, 80, 25, {'1', Esc}, 80, 25},
        {"short, the cursor stays below the list", 3, 1, 5, {'a'}, 1, 8},
        {"short, the list scrolled the screen", 5, 1, 24, {Enter}, 1, 25},
    };
    for (const RestoreCase& c : cases) {
        fake::reset();
        std::vector<unsigned char> before = paint_screen();
        fake::set_cursor(c.x, c.y);
        choose(c.size, c.keys);
        EXPECT_TRUE(screen_cells() == before) << c.what;
        EXPECT_EQ(fake::cursor_x(), c.x_after) << c.what;
        EXPECT_EQ(fake::cursor_y(), c.y_after) << c.what;
        // The chooser's own window is gone: the whole screen is the window.
        sys::text_info ti;
        // A window left smaller than the screen would confine whatever is written after the
        // chooser.
        sys::gettextinfo(&ti);
        EXPECT_EQ(ti.wintop, 1) << c.what;
        EXPECT_EQ(ti.winbottom, 25) << c.what;
    }
}

TEST_F(Chooser, WithoutMemoryForTheSavedScreenItStillWorks)
{
    paint_screen();
    list = make_list(30);
    fake::set_keys({'b'});
    // Set after the list and the keys are ready, so that the failure hits the chooser's own
    // allocation and not the test's preparations.
    fake::fail_alloc_after(0);
    EXPECT_EQ(display_list_conio(list, nullptr, perfectMatches, 0), 10);
    // Read from the live screen: with no saved copy there is nothing to put back, so the chooser's
    // last screen stays.
    EXPECT_EQ(trimmed(fake::screen_row(25)), "Please choose one (<Enter> to abort):");
}

TEST_F(Chooser, StdoutListIsNumberedAndTakesATypedLine)
{
    struct Case {
        const char* input;
        MatchKind perfect;
        int result;
    } const cases[] = {
        {"2\n", perfectMatches, 2},
        {"\n", perfectMatches, 0},
        {"", wildMatches, 0},
        {"7\n", wildMatches, 7},
    };
    for (const Case& c : cases) {
        fake::reset();
        freeNameset(list, withTexts);
        list = namesetNew();
        addToNamesetArray(textNew("c:/b"), list);
        addToNamesetArray(textNew("c:/a"), list);
        fake::set_stdin(c.input);
        // The last argument selects standard output and a typed line; with 0, as in
        // DisplayListPicksTheFrontEnd, the console and its keys are used.
        EXPECT_EQ(display_list(list, c.perfect, 1, 1), c.result) << c.input;
        EXPECT_EQ(fake::out(), std::string("1  c:/a\r\n2  c:/b\r\n\r\n") + (c.perfect == perfectMatches ? "Perfect" : "Wild") +
                                   " match for 2 directories.\r\nPlease choose one (<Enter> to abort): ")
            << c.input;
        EXPECT_EQ(fake::keys_read(), 0);
    }
}

TEST_F(Chooser, StdoutStackIsShownOldestFirst)
{
    struct Case {
        const char* input;
        int result;
        int current_after;
    } const cases[] = {
        {"10\n", 4, 4},
        {"1\n", 5, 5},
        {"\n", -1, 4},
        {"11\n", -1, 4},
        {"-3\n", -1, 4},
        {"", -1, 4},
    };
    for (const Case& c : cases) {
        fake::reset();
        freeZuxStack(ws, withTexts);
        ws = make_stack(10, 10, 4, 4);
        fake::set_stdin(c.input);
        EXPECT_EQ(display_list_stdout(nullptr, ws, wildMatches), c.result) << c.input;
        EXPECT_EQ(ws->current, c.current_after) << c.input;
        EXPECT_EQ(fake::out(), " 1 c:/s5\r\n 2 c:/s6\r\n 3 c:/s7\r\n 4 c:/s8\r\n 5 c:/s9\r\n"
                               " 6 c:/s0\r\n 7 c:/s1\r\n 8 c:/s2\r\n 9 c:/s3\r\n10 c:/s4 *\r\n"
                               "\r\nPlease choose one (<Enter> to abort): ")
            << c.input;
    }
}

TEST_F(Chooser, DisplayListPicksTheFrontEnd)
{
    // No Enter is scripted: 2 is final on a list of 2.
    list = make_list(2);
    fake::set_keys({'2'});
    EXPECT_EQ(display_list(list, wildMatches, 1, 0), 2);
    EXPECT_EQ(last_seen(2), "2  c:/d02");
    EXPECT_EQ(fake::out(), "\r\nWild match for 2 directories.\r\nPlease choose one (<Enter> to abort): 2\r\n");
}

// ------------------------------------------------- the chooser on a terminal

// A terminal's chooser takes the whole screen of the size the terminal has:
// the page on the rows above the three of the prompt, as many entries as
// fit, the status on the header's row where the screen is wide enough.
std::string long_path(int e)   // 110 characters, sorted as e
{
    char buf[16];
    // The entries differ in the first four characters alone, so they remain distinct when a path
    // is shortened in the middle.
    sys::snprintf(buf, sizeof buf, "/%03d", e);
    return std::string(buf) + std::string(96, 'm') + "/deep/src";
}

nameset make_long_list(int n)
{
    nameset list = namesetNew();
    for (int e = n; e >= 1; --e)
        addToNamesetArray(textNew(long_path(e).c_str()), list);
    return list;
}

struct ScreenCase {
    const char* what;
    int width, height;
    std::vector<int> keys;      // before Esc
    int first, last;            // entries shown, from 1, ending on the page's last row
    bool numbers;
    std::string status;         // "" for a single page
};

TEST_F(Chooser, OnATerminalTheScreenIsFilledWhateverItsSize)
{
    // The page has height - 3 rows: 17 of 20, 22 of 25, 47 of 50, 9 of 12. The 30 entries are
    // again paged from the end, so 17 rows give 14 to 30 and 1 to 13. A page with more than 22
    // rows in use is labelled with numbers, as the letters end at v.
    const ScreenCase cases[] = {
        {"80x20: 17 a page", 80, 20, {}, 14, 30, false, "Page 2/2"},
        {"80x20, the first page", 80, 20, PgUp, 1, 13, false, "Page 1/2"},
        {"80x25 as on DOS", 80, 25, {}, 9, 30, false, "Page 2/2"},
        {"132x50: one page of numbers", 132, 50, {}, 1, 30, true, ""},
        {"132x50: no paging on one page", 132, 50, PgUp, 1, 30, true, ""},
        {"60x12: the status above the header", 60, 12, {}, 22, 30, false, "Page 4/4"},
        {"80x25 turned to 80x20: the page of the last entry", 80, 25, {fake::resize_to(80, 20)}, 14, 30,
         false, "Page 2/2"},
        {"80x20 turned to 80x25 on the first page", 80, 20, PgUp + std::vector<int>{fake::resize_to(80, 25)}, 1,
         8, false, "Page 1/2"},
        {"80x25 turned to 132x50", 80, 25, {fake::resize_to(132, 50)}, 1, 30, true, ""},
        {"a resize, then a page up", 80, 25, std::vector<int>{fake::resize_to(80, 20)} + PgUp, 1, 13, false,
         "Page 1/2"},
    };
    for (const ScreenCase& c : cases) {
        fake::reset();
        fake::set_terminal(c.width, c.height);
        EXPECT_EQ(choose(30, c.keys + std::vector<int>{Esc}), -1) << c.what;
        // Taken after the run, because a scripted resize makes them differ from the size that the
        // case started with.
        int width = fake::screen_width(), height = fake::screen_height();
        int rows = height - 3;
        int shown = c.last - c.first + 1;
        for (int y = 1; y <= rows; ++y) {
            int k = y - (rows - shown) - 1;
            std::string want = k >= 0 ? label(c.numbers, k) + "  " + entry_path(c.first + k) : "";
            EXPECT_EQ(last_seen(y), want) << c.what << ", row " << y;
        }
        std::string header = "Perfect match for 30 directories.";
        std::string status = c.status.empty() ? "" : "w=up x=down  " + c.status;
        // On the wide screens of these cases the status shares the header's row from column 46,
        // and the row above stays blank. At 60 columns the status moves up to that row.
        if (width >= 75) {
            EXPECT_EQ(last_seen(rows + 1), "") << c.what;
            EXPECT_EQ(last_seen(rows + 2), status.empty() ? header : header + std::string(12, ' ') + status)
                << c.what;
        } else {
            EXPECT_EQ(last_seen(rows + 1), status) << c.what;
            EXPECT_EQ(last_seen(rows + 2), header) << c.what;
        }
        EXPECT_EQ(last_seen(height), "Please choose one (<Enter> to abort):") << c.what;
        EXPECT_EQ(fake::seen_cursor_x(fake::keys_read() - 1), 39) << c.what;
        EXPECT_EQ(fake::seen_cursor_y(fake::keys_read() - 1), height) << c.what;
        EXPECT_EQ(fake::out(), "") << c.what << ": standard output gets none of the chooser";
    }
}

TEST_F(Chooser, OnATerminalKeysPickFromThePageShown)
{
    const struct Case {
        const char* what;
        int width, height, size;
        std::vector<int> keys;
        int result, read;
    } cases[] = {
        {"a letter of a page of 17", 80, 20, 30, {'q'}, 30, 1},
        {"a letter of the first page", 80, 20, 30, PgUp + std::vector<int>{'m'}, 13, 3},
        {"3 waits on a page of 30", 132, 50, 30, {'3', '0'}, 30, 2},
        {"4 at once on a page of 30", 132, 50, 30, {'4'}, 4, 1},
        {"3 at once on a page of 29", 132, 50, 29, {'3'}, 3, 1},
        {"two digits end it", 132, 50, 47, {'4', '7'}, 47, 2},
        {"letters beyond v pick nothing", 132, 50, 30, {'w', 'x', 'z', 'v'}, 22, 4},
        {"3 waits on a page of 47", 132, 50, 60, {'3', Enter}, 16, 2},
        {"the last letter of a short list", 80, 25, 3, {'d', 'c'}, 3, 2},
        {"a resize shows the page of the last entry", 80, 25, 30, {fake::resize_to(80, 20), 'a'}, 14, 3},
        {"digits typed before a resize count", 132, 50, 30, {'1', fake::resize_to(132, 49), '9'}, 19, 4},
    };
    for (const Case& c : cases) {
        fake::reset();
        fake::set_terminal(c.width, c.height);
        EXPECT_EQ(choose(c.size, c.keys), c.result) << c.what;
        EXPECT_EQ(fake::keys_read(), c.read) << c.what;
    }
}

TEST_F(Chooser, OnATerminalEachPathTakesOneRow)
{
    fake::set_terminal(80, 20);
    list = make_long_list(30);
    fake::set_keys({'a'});
    EXPECT_EQ(display_list_conio(list, nullptr, perfectMatches, 0), 14);
    // 77 columns for the path: its first 24 characters and its last 50.
    std::string path = long_path(14);
    EXPECT_EQ(last_seen(1), "a  " + path.substr(0, 24) + "..." + path.substr(path.size() - 50));
    EXPECT_EQ(last_seen(1).size(), 80u);
    freeNameset(list, withTexts);
    fake::reset();
    fake::set_terminal(132, 50);
    list = make_long_list(30);
    // Enter is needed, since 1 could still become 10 to 19 on a page of 30.
    fake::set_keys({'1', Enter});
    EXPECT_EQ(display_list_conio(list, nullptr, perfectMatches, 0), 1);
    // At 132 columns the path fits unshortened. The page has 47 rows and 30 entries end on the
    // last of them, so the first stands on row 18.
    EXPECT_EQ(last_seen(18), "1  " + long_path(1));
}

TEST_F(Chooser, OnATerminalNamesCannotControlIt)
{
    // u umlaut, the euro sign, an emoji, a blank, a byte that is no UTF-8
    // and a sequence cut short.
    const std::string odd_name = "/\xc3\xbc\xe2\x82\xac\xf0\x9f\x98\x80 \xff\xc3/" + std::string(40, 'x');
    const struct Case {
        bool utf8;
        const char* controls;
        const char* row6;
        std::string row7;
    } cases[] = {
        // Without UTF-8 every byte is a character, shown as it is but for
        // the controls, and the shortening counts bytes: 11 and 23 of 54.
        {false, "/a\033[2J\n\r\x7f\xc2\x9b/b", "a  /a?[2J???\xc2?/b",
         "b  /\xc3\xbc\xe2?\xac\xf0??? ..." + std::string(23, 'x')},
        // With UTF-8 the C1 control U+009B shows as '?', the no-break space
        // as itself; 11 and 23 of 48 characters.
        {true, "/a\xc2\x9b\xc2\xa0/b", "a  /a?\xc2\xa0/b",
         "b  /\xc3\xbc\xe2\x82\xac\xf0\x9f\x98\x80 ?\?/xxx..." + std::string(23, 'x')},
    };
    for (const Case& c : cases) {
        fake::reset();
        fake::set_terminal(40, 10);
        fake::set_utf8(c.utf8);
        freeNameset(list, withTexts);
        list = namesetNew();
        addToNamesetArray(textNew(c.controls), list);
        addToNamesetArray(textNew(odd_name.c_str()), list);
        fake::set_keys({Esc});
        EXPECT_EQ(display_list_conio(list, nullptr, perfectMatches, 0), -1);
        // A terminal of 10 rows has a page of 7, so the two entries stand on rows 6 and 7.
        EXPECT_EQ(last_seen(6), c.row6) << c.utf8;
        EXPECT_EQ(last_seen(7), c.row7) << c.utf8;
    }
}

TEST_F(Chooser, WithoutATerminalThatFitsTheListGoesToStandardOutput)
{
    // The limits from below: 39 columns or 3 rows are too few, while the previous test runs the
    // screen chooser at 40 columns. The fallback prints numbers even though letters were asked
    // for, and reads a typed line instead of keys.
    const struct Case {
        const char* what;
        int width, height;
    } cases[] = {
        {"no terminal", 0, 0},
        {"39 columns", 39, 25},
        {"3 rows", 80, 3},
    };
    for (const Case& c : cases) {
        fake::reset();
        fake::set_terminal(c.width, c.height);
        fake::set_stdin("2\n");
        freeNameset(list, withTexts);
        list = make_list(3);
        EXPECT_EQ(display_list_conio(list, nullptr, perfectMatches, 0), 2) << c.what;
        EXPECT_EQ(fake::out(), "1  c:/d01\r\n2  c:/d02\r\n3  c:/d03\r\n\r\nPerfect match for 3 directories.\r\n"
                               "Please choose one (<Enter> to abort): ")
            << c.what;
        EXPECT_EQ(fake::keys_read(), 0) << c.what;
        fake::clear_output();
        freeZuxStack(ws, withTexts);
        ws = make_stack(10, 2, 1, 1);
        fake::set_stdin("1\n");
        // The typed 1 is the oldest entry, returned as slot 0.
        EXPECT_EQ(display_list_conio(nullptr, ws, wildMatches, 0), 0) << c.what;
        EXPECT_EQ(fake::out(), " 1 c:/s0\r\n 2 c:/s1 *\r\n\r\nPlease choose one (<Enter> to abort): ") << c.what;
    }
}

TEST_F(Chooser, ATerminalTooSmallForThePageSaysSoUntilItGrows)
{
    fake::set_terminal(80, 20);
    // While the screen is too small, 'a' and '1' are read but choose nothing. After it grows to 25
    // rows the page is that of the last entry, 9 to 30, so the second 'a' gives 9. The reads are 2
    // + 1 + 1 + 2 + 1 = 7.
    EXPECT_EQ(choose(30, {fake::resize_to(30, 20), 'a', '1', fake::resize_to(80, 25), 'a'}), 9);
    EXPECT_EQ(fake::keys_read(), 7);
    // Screen 2 is the one right after the two reads of the first resize. The notice replaces
    // everything, so the prompt's row is blank as well.
    EXPECT_EQ(trimmed(fake::seen_row(2, 1)), "Zux: terminal too small.");
    EXPECT_EQ(trimmed(fake::seen_row(2, 20)), "");
    EXPECT_EQ(trimmed(fake::seen_row(6, 1)), "a  c:/d09");
}

// A position of a list: 16 bits of the number in the 16-bit program, 32 on
// the hosts, whose lists hold as many names as memory does.
TEST(ZuxGetInt, ReadsOneLineAsAPositionOfAList)
{
    // Leading blanks and a sign are accepted, and text without a number gives 0. With 16-bit
    // positions 70000 keeps its low bits, 70000 - 65536 = 4464. Overlong digits end as -1 or 0,
    // and neither is the number of an entry, as those start at 1.
    struct Case {
        std::string input;
        int value;
    } const cases[] = {
        {"  -12\n", -12},
        {"+7\n", 7},
        {"5\r\n", 5},
        {"abc\n", 0},
        {"\n", 0},
        {"", 0},
        {"12", 1},   // the last character read is taken for the line end
        {"70000\n", sizeof(sys::slot_t) > 2 ? 70000 : 4464},
        {"123456789012345678901234567890123\n", -1},   // 30 digits: clamped, no choice
        {"-123456789012345678901234567890\n", 0},
    };
    for (const Case& c : cases) {
        fake::reset();
        fake::set_stdin(c.input);
        EXPECT_EQ(zux_get_int(), c.value) << c.input;
    }
}

}  // namespace
