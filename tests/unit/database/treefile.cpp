// The tree data files on a real drive: the line reader's splits and carriage
// returns, reading into a list, trailing separators and drive prefixes, and
// removing a subtree from a tree file.
#include <gtest/gtest.h>

#include "platform/sys.h"
#include "zux/database/lines.h"
#include "zux/database/treefile.h"

namespace {

const char tree_name[] = "TFTEST.ZUX";

void put(const char* name, const char* content)
{
    sys::File* f = sys::fopen(name, "w");
    ASSERT_NE(f, nullptr);
    sys::fputs(content, f);
    sys::fclose(f);
}

// What the file holds, one "|" after each line the way its readers see it.
void lines_of(const char* name, char* out, int size)
{
    out[0] = 0;
    sys::File* f = sys::fopen(name, "r");
    ASSERT_NE(f, nullptr);
    char line[DD_MAXDIR];
    int k = 0;
    while (!sys::feof(f)) {
        int n = getline(line, DD_MAXDIR, f);
        ASSERT_EQ(n, int(sys::strlen(line)));
        ASSERT_LT(k + n + 1, size);
        sys::strcpy(out + k, line);
        k += n;
        out[k++] = '|';
        out[k] = 0;
    }
    sys::fclose(f);
}

// `c` repeated `n` times after `head`.
void fill(char* buf, const char* head, char c, int n)
{
    sys::strcpy(buf, head);
    int k = int(sys::strlen(buf));
    sys::memset(buf + k, c, size_t(n));
    buf[k + n] = 0;
}

struct LineCase {
    const char* content;
    const char* lines;
};

// Written in text mode: on DOS every "\n" reaches the disk as CR LF.
const LineCase line_cases[] = {
    {"a\nb\n", "a|b||"},
    {"a\r\nb\r\n", "a|b||"},
    {"a\rb\n", "ab||"},
    {"\r\r/x\r\r\n", "/x||"},
    {"last", "last|"},
    {"one\nlast", "one|last|"},
    {"\n\n", "|||"},
    {"", "|"},
    {"a\nb\x1A/c\n", "a|b|"},   // Ctrl-Z ends a text file
    {"\x1A", "|"},
    {"a\tb\x01\n", "a\tb\x01||"},
};

TEST(Treefile, LineReader)
{
    char got[400];
    for (const LineCase& c : line_cases) {
        put(tree_name, c.content);
        lines_of(tree_name, got, sizeof got);
        EXPECT_STREQ(got, c.lines) << "content \"" << c.content << "\"";
    }
    sys::unlink(tree_name);
}

TEST(Treefile, LineReaderAfterAPushedBackCharacter)
{
    put(tree_name, "/a\n/b\n");
    sys::File* f = sys::fopen(tree_name, "r");
    ASSERT_NE(f, nullptr);
    char line[DD_MAXDIR];
    sys::ungetc(sys::fgetc(f), f);
    EXPECT_EQ(getline(line, DD_MAXDIR, f), 2);
    EXPECT_STREQ(line, "/a");
    EXPECT_EQ(sys::fgetc(f), '/');
    EXPECT_EQ(getline(line, DD_MAXDIR, f), 1);
    EXPECT_STREQ(line, "b");
    sys::ungetc('\n', f);
    EXPECT_EQ(getline(line, DD_MAXDIR, f), 0);
    sys::fclose(f);
    sys::unlink(tree_name);
}

// A NUL byte is stored and counted like any other; the text ends before it.
TEST(Treefile, LineReaderMeasuresTheText)
{
    sys::File* f = sys::fopen(tree_name, "w");
    ASSERT_NE(f, nullptr);
    sys::fwrite("/ab\r\n/a\0b/\r\0c\n", 14, f);
    sys::fclose(f);
    f = sys::fopen(tree_name, "r");
    ASSERT_NE(f, nullptr);
    char line[DD_MAXDIR];
    int text_len = -1;
    EXPECT_EQ(getline(line, DD_MAXDIR, f, &text_len), 3);
    EXPECT_EQ(text_len, 3);
    EXPECT_EQ(getline(line, DD_MAXDIR, f, &text_len), 7);
    EXPECT_EQ(text_len, 2);
    EXPECT_EQ(sys::memcmp(line, "/a\0b/\0c", 7), 0);
    sys::fclose(f);
    sys::unlink(tree_name);
}

// How read_all reads: by getline, by readline, or by readline_loose with
// settle_line after it.
enum class Reading { getline, readline, loose };

// Every line, its length and its text's length, into `out`. The length
// written.
int read_all(const char* name, Reading how, char* out, int size)
{
    bool in_place = how != Reading::getline;
    sys::File* f = sys::fopen(name, "r");
    if (!f)
        return -1;
    LineReader reader{f};
    char spare[DD_MAXDIR];
    int k = 0;
    while (!(in_place ? reader_at_end(&reader) : sys::feof(f)) && k + DD_MAXDIR + 8 < size) {
        int len, text_len;
        const char* line = spare;
        if (how == Reading::loose) {
            char* got = readline_loose(&reader, spare, DD_MAXDIR, &len, &text_len);
            settle_line(got, &len, &text_len);
            line = got;
        } else if (in_place) {
            line = readline(&reader, spare, DD_MAXDIR, &len, &text_len);
        } else {
            len = getline(spare, DD_MAXDIR, f, &text_len);
        }
        k += sys::sprintf(out + k, "%d,%d:", len, text_len);
        sys::memcpy(out + k, line, size_t(len) + 1);
        k += len + 1;
    }
    sys::fclose(f);
    return k;
}

// The in-place readers read what getline reads, also where lines cross the
// stream's buffer, are too long, or hold a CR, a NUL or a Ctrl-Z.
TEST(Treefile, ReadlineReadsWhatGetlineReads)
{
    static char content[5000], by_getline[7000], in_place[7000];
    // Lines of 1 to 60 characters, some of the limit and longer, a CR LF after every
    // third; every tenth holds a stray CR or a NUL.
    const char stray_cr[] = "/a\r\r/b";
    const char nul[] = "/c\0d/e";
    int n = 0;
    for (int i = 0; i < 100; ++i) {
        int len = i % 37 == 36 ? 140 + i : i % 37 == 18 ? DD_MAXDIR - 1 : 1 + (i * 7) % 60;
        for (int j = 0; j < len; ++j)
            content[n++] = char('A' + (i + j) % 26);
        if (i % 10 == 9) {
            const char* odd = i % 20 == 9 ? stray_cr : nul;
            size_t k = i % 20 == 9 ? sizeof stray_cr - 1 : sizeof nul - 1;
            sys::memcpy(content + n, odd, k);
            n += int(k);
        }
        if (i % 3 == 0)
            content[n++] = '\r';
        content[n++] = '\n';
    }
    ASSERT_LT(n, int(sizeof content));
    const char* tails[] = {"", "no line feed", "/a\x1A/b\n"};
    for (const char* tail : tails) {
        sys::File* f = sys::fopen(tree_name, "wb");
        ASSERT_NE(f, nullptr);
        sys::fwrite(content, n, f);
        sys::fputs(tail, f);
        sys::fclose(f);
        int a = read_all(tree_name, Reading::getline, by_getline, sizeof by_getline);
        const Reading ways[] = {Reading::readline, Reading::loose};
        for (Reading how : ways) {
            int b = read_all(tree_name, how, in_place, sizeof in_place);
            ASSERT_EQ(a, b) << "tail \"" << tail << "\" loose " << (how == Reading::loose);
            EXPECT_EQ(sys::memcmp(by_getline, in_place, size_t(a)), 0)
                << "tail \"" << tail << "\" loose " << (how == Reading::loose);
        }
    }
    sys::unlink(tree_name);
}

// What storable_line accepts, written as a line, is read back as that one
// line; what it refuses is too long for the reader, holds a byte that ends
// or cuts a line, or a backslash, which a reader takes for a separator.
TEST(Treefile, StorableLinesReadBack)
{
    char longest[DD_MAXDIR], over[DD_MAXDIR];
    fill(longest, "/", 'x', line_max - 1);
    fill(over, "/", 'x', line_max);
    const struct {
        const char* s;
        bool storable;
    } cases[] = {
        {"/A/B", true}, {"", true}, {longest, true}, {"/A\tB\x01", true},
        {over, false}, {"/A\rB", false}, {"/A\nB", false}, {"/A\x1A" "B", false}, {"/A\\B", false},
    };
    for (const auto& c : cases) {
        int n = int(sys::strlen(c.s));
        EXPECT_EQ(c.storable, storable_line(c.s, n)) << c.s;
        if (!c.storable)
            continue;
        sys::File* f = sys::fopen(tree_name, "w");
        ASSERT_NE(f, nullptr);
        sys::fprintf(f, "%s\n", c.s);
        sys::fclose(f);
        f = sys::fopen(tree_name, "r");
        ASSERT_NE(f, nullptr);
        char line[DD_MAXDIR];
        EXPECT_EQ(n, getline(line, DD_MAXDIR, f));
        EXPECT_STREQ(c.s, line);
        EXPECT_EQ(0, getline(line, DD_MAXDIR, f));
        EXPECT_TRUE(sys::feof(f));
        sys::fclose(f);
    }
    sys::unlink(tree_name);
}

TEST(Treefile, LongLinesSplitAt127)
{
    char content[260], want[300], got[400];
    fill(content, "", 'x', 127);
    sys::strcat(content, "\n");
    put(tree_name, content);
    lines_of(tree_name, got, sizeof got);
    fill(want, "", 'x', 127);
    sys::strcat(want, "|||");
    EXPECT_STREQ(got, want);

    fill(content, "", 'y', 200);
    sys::strcat(content, "\nz\n");
    put(tree_name, content);
    lines_of(tree_name, got, sizeof got);
    fill(want, "", 'y', 127);
    sys::strcat(want, "|");
    int k = int(sys::strlen(want));
    fill(want + k, "", 'y', 73);
    sys::strcat(want, "|z||");
    EXPECT_STREQ(got, want);

    // Carriage returns do not count towards the limit.
    fill(content, "", 'w', 126);
    sys::strcat(content, "\r\r\n");
    put(tree_name, content);
    lines_of(tree_name, got, sizeof got);
    fill(want, "", 'w', 126);
    sys::strcat(want, "||");
    EXPECT_STREQ(got, want);
    sys::unlink(tree_name);
}

TEST(Treefile, ReadTreefileNormalisesAndSkipsBlankLines)
{
    put(tree_name, "\n/UTIL/\n\nC:\\DOS\\BIN\n/a//b\n/last");
    nameset n = namesetNew();
    read_treefile(tree_name, n);
    const char* want[] = {"/UTIL", "c:/DOS/BIN", "/a/b", "/last"};
    ASSERT_EQ(getSizeOfNamesetArray(n), 4);
    for (int16_t i = 0; i < 4; ++i)
        EXPECT_STREQ(elementAtNamesetArray(i, n), want[i]);
    freeNameset(n, withTexts);

    sys::File* f = sys::fopen(tree_name, "w");
    ASSERT_NE(f, nullptr);
    sys::fwrite("\0/A\n/B\n", 7, f);
    sys::fclose(f);
    n = namesetNew();
    read_treefile(tree_name, n);
    ASSERT_EQ(getSizeOfNamesetArray(n), 1);
    EXPECT_STREQ(elementAtNamesetArray(0, n), "/B");
    freeNameset(n, withTexts);

    sys::unlink(tree_name);
    n = namesetNew();
    read_treefile(tree_name, n);
    EXPECT_EQ(getSizeOfNamesetArray(n), 0);
    freeNameset(n, withTexts);
}

TEST(Treefile, CleanPath)
{
    struct {
        const char* in;
        const char* out;
    } const cases[] = {
        {"/", "/"}, {"c:/", "c:/"}, {"x", "x"}, {"/UTIL/", "/UTIL"},
        {"/UTIL//", "/UTIL/"}, {"/UTIL", "/UTIL"}, {"ab/", "ab"}, {"", ""},
    };
    for (const auto& c : cases) {
        char buf[DD_MAXDIR];
        sys::strcpy(buf, c.in);
        cleanPath(buf, int(sys::strlen(buf)), 1);
        EXPECT_STREQ(buf, c.out) << "input \"" << c.in << "\"";
    }
}

TEST(Treefile, RmDriveLetter)
{
    int on = 1, off = 0;
    struct {
        const char* in;
        int* use_HOME;
        const char* out;
    } const cases[] = {
        {"c:/UTIL", &on, "c:/UTIL"}, {"c:/UTIL", &off, "/UTIL"}, {"c:/UTIL", nullptr, "/UTIL"},
        {"c:", &off, "c:"},          {"c:/", &off, "/"},         {"/UTIL", &off, "/UTIL"},
    };
    for (const auto& c : cases) {
        char buf[DD_MAXDIR];
        sys::strcpy(buf, c.in);
        rmDriveLetter(buf, c.use_HOME);
        EXPECT_STREQ(buf, c.out) << "input \"" << c.in << "\"";
    }
    rmDriveLetter(nullptr, &off);
}

struct CleanCase {
    const char* dir;
    const char* before;
    const char* after;
};

const CleanCase clean_cases[] = {
    {"/UTIL", "/\n/UTIL\n/util/bin\n/UTILS\n/UTIL/BIN/X\n/UTILS/A\n/XUTIL\n",
     "/|/UTILS|/UTILS/A|/XUTIL||"},
    {"/UTIL/", "/UTIL\n/UTIL/BIN\n/A\n", "/A||"},
    {"\\util", "/UTIL\n/UTIL/BIN\n/A\n", "/A||"},
    // A directory still there stays: the root always is.
    {"/", "/\n/A\n/A/B\n", "/|/A|/A/B||"},
    {"c:/UTIL", "c:/UTIL\nc:/UTIL/X\nd:/UTIL\nC:\\UTILS\n", "d:/UTIL|c:/UTILS||"},
    // Nothing removed: the file still comes back normalised, without blank lines.
    {"/NONE", "/A/\n\n/B\\C\n", "/A|/B/C||"},
    {"/A", "", "|"},
    // Pattern characters of a directory's name are its own.
    {"/[ab]", "/a\n/[ab]\n/[ab]/x\n/b\n", "/a|/b||"},
    {"/a*", "/a*\n/a*/x\n/ab\n/a\n", "/ab|/a||"},
    {"/a?.", "/a?.\n/ab.\n/ab\n", "/ab.|/ab||"},
};

// Lines that the normaliser changes, splits of long lines, a line that the
// normaliser empties, NUL bytes and a text end.
const char odd_lines[] =
    "/A/./B/\r\n.\n\n\nC:\\X\\\n/a\0/junk\n\0/B\n/DROP\n/DROP/Z\n"
    "/xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n"
    "/yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"
    "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\n/last";

// The rewrite gives the bytes of reading the file into a list, removing the
// subtree from it and writing the list back.
TEST(Treefile, CleanTreeFileWritesWhatTheListWould)
{
    const char list_name[] = "TFLIST.ZUX";
    const char* const names[] = {tree_name, list_name};
    const char* const dirs[] = {"/DROP", "/", "/NONE", "/xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx*"};
    for (const char* dir : dirs) {
        for (const char* name : names) {
            sys::File* f = sys::fopen(name, "w");
            ASSERT_NE(f, nullptr);
            sys::fwrite(odd_lines, int(sizeof odd_lines - 1), f);
            sys::fclose(f);
        }
        cleanTreeFile(tree_name, dir);
        nameset n = namesetNew();
        read_treefile(list_name, n);
        rmDirFromList(dir, n);
        writeList(list_name, n);
        freeNameset(n, withTexts);

        sys::File* a = sys::fopen(tree_name, "r");
        sys::File* b = sys::fopen(list_name, "r");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        int at = 0, ca, cb;
        do {
            ca = sys::fgetc(a);
            cb = sys::fgetc(b);
            ++at;
        } while (ca == cb && ca != sys::eof);
        EXPECT_EQ(ca, cb) << "removing " << dir << ": the files differ at byte " << at;
        sys::fclose(a);
        sys::fclose(b);
    }
    sys::unlink(tree_name);
    sys::unlink(list_name);
}

TEST(Treefile, CleanTreeFileRemovesTheSubtreeOnly)
{
    char got[400];
    for (const CleanCase& c : clean_cases) {
        put(tree_name, c.before);
        cleanTreeFile(tree_name, c.dir);
        lines_of(tree_name, got, sizeof got);
        EXPECT_STREQ(got, c.after) << "removing " << c.dir;
    }
    sys::unlink(tree_name);
    cleanTreeFile(tree_name, "/A");
    sys::File* f = sys::fopen(tree_name, "r");
    EXPECT_EQ(f, nullptr) << "a missing tree file stays missing";
    sys::fclose(f);
}

TEST(Treefile, WriteListSkipsNothingButGaps)
{
    nameset n = namesetNew();
    addToNamesetArray(textNew("/A"), n);
    putElementAtNamesetArray(textNew("/C"), 2, n);
    writeList(tree_name, n);
    freeNameset(n, withTexts);
    char got[100];
    lines_of(tree_name, got, sizeof got);
    EXPECT_STREQ(got, "/A|/C||");
    sys::unlink(tree_name);
}

}  // namespace
