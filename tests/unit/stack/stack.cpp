// The directory stack on a real drive: the ring's additions, moves and
// wrap, the stack file's format, and what reading makes of odd files.
#include <gtest/gtest.h>

#include "platform/sys.h"
#include "zux/stack/stack.h"

namespace {

// Drives the directory stack through one file in the current directory, which the tests write,
// read back and delete. A ring is made by read_with or added, moved by push and pop, and compared
// as one line of text by state; file_lines does the same for the file. Since the tests share the
// file name, each sets up its own content first and unlinks it at the end.
const char stack_name[] = "STKTEST.ZUX";

void put(const char* content)
{
    // Mode "w" replaces what an earlier case left. A failed ASSERT_NE returns from this helper
    // only, not from the calling test.
    sys::File* f = sys::fopen(stack_name, "w");
    ASSERT_NE(f, nullptr);
    sys::fputs(content, f);
    sys::fclose(f);
}

// "lastadded current|slot 0|slot 1|..."
const char* state(ZuxStack ws)
{
    // The buffer is static, so the next call overwrites the text; a caller that compares two
    // states must copy the first.
    static char buf[400];
    sys::sprintf(buf, "%d %d", ws->lastadded, ws->current);
    for (int16_t i = 0; i < ws->size; ++i) {
        sys::strcat(buf, "|");
        sys::strcat(buf, ws->dir[i] ? ws->dir[i] : "(null)");
    }
    return buf;
}

// The file's bytes with the carriage returns dropped, "|" for each line end.
const char* file_lines()
{
    static char buf[400];
    int k = 0;
    sys::File* f = sys::fopen(stack_name, "r");
    if (!f)
        return "(missing)";
    for (int c; (c = sys::fgetc(f)) != sys::eof && k < int(sizeof buf) - 1;) {
        if (c != '\r')
            buf[k++] = c == '\n' ? '|' : char(c);
    }
    buf[k] = 0;
    sys::fclose(f);
    return buf;
}

// The caller owns the ring and releases it with freeZuxStack and withTexts.
ZuxStack read_with(int16_t maxsize)
{
    ZuxStack ws = ZuxStackNew(maxsize);
    stack_read(ws, stack_name);
    return ws;
}

ZuxStack added(int16_t maxsize, const char* const* dirs, int n)
{
    // Without a file the ring starts empty, so the result depends on dirs alone. Nothing reaches
    // the disk until stack_write.
    sys::unlink(stack_name);
    ZuxStack ws = read_with(maxsize);
    for (int i = 0; i < n; ++i)
        stack_add(ws, dirs[i]);
    return ws;
}

const char* const abcd[] = {"A", "B", "C", "D"};

TEST(Stack, FirstAdditionCreatesTheFile)
{
    ZuxStack ws = added(10, abcd, 1);
    EXPECT_STREQ(state(ws), "0 0|A");
    stack_write(ws, stack_name);
    EXPECT_STREQ(file_lines(), "0 0|A|");
    freeZuxStack(ws, withTexts);
    sys::unlink(stack_name);
}

TEST(Stack, FullRingOverwritesTheOldest)
{
    // With three slots, D wraps round to slot 0 over A, leaving B in slot 1 as the oldest.
    ZuxStack ws = added(3, abcd, 4);
    EXPECT_STREQ(state(ws), "0 0|D|B|C");
    stack_write(ws, stack_name);
    EXPECT_STREQ(file_lines(), "0 0|D|B|C|");
    freeZuxStack(ws, withTexts);

    struct {
        bool push;
        int16_t count;
        const char* dir;
        int16_t current;
    } const moves[] = {
        {true, 1, "C", 2}, {true, 4, "C", 2}, {true, 3, "D", 0}, {true, 0, "D", 0},
        {true, 2, "B", 1}, {false, 1, "B", 1}, {false, 2, "C", 2}, {false, 4, "B", 1},
    };
    // Every move starts from slot 0 of a freshly read ring. A push steps back through the slots
    // and a pop steps forward, modulo 3: push 4 goes one net step back to slot 2, pop 4 one step
    // on to slot 1.
    for (const auto& m : moves) {
        ws = read_with(3);
        text t = m.push ? stack_push(ws, m.count) : stack_pop(ws, m.count);
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t, m.dir) << (m.push ? "push " : "pop ") << m.count;
        EXPECT_EQ(ws->current, m.current) << (m.push ? "push " : "pop ") << m.count;
        freeZuxStack(ws, withTexts);
    }

    // A pop of 1 from slot 2 returns to the newest entry.
    ws = read_with(3);
    stack_push(ws, 1);
    EXPECT_STREQ(stack_pop(ws, 1), "D");
    EXPECT_EQ(ws->current, 0);
    // The next addition takes the slot of the oldest, B.
    stack_add(ws, "E");
    EXPECT_STREQ(state(ws), "1 1|D|E|C");
    freeZuxStack(ws, withTexts);
    sys::unlink(stack_name);
}

TEST(Stack, PartialRingWrapsFromOldestToNewest)
{
    // Three entries in a ring with room for ten: moves wrap at the three in use, so a push from
    // slot 0 lands on slot 2, not slot 9.
    put("2 0\nA\nB\nC\n");
    ZuxStack ws = read_with(10);
    EXPECT_STREQ(stack_push(ws, 1), "C");
    EXPECT_EQ(ws->current, 2);
    EXPECT_STREQ(stack_pop(ws, 1), "A");
    // The addition follows lastadded, 2, and not current, which the pop has set to 0; D goes into
    // slot 3 and becomes current.
    stack_add(ws, "D");
    EXPECT_STREQ(state(ws), "3 3|A|B|C|D");
    freeZuxStack(ws, withTexts);
    sys::unlink(stack_name);
}

struct ReadCase {
    const char* file;
    int16_t maxsize;
    // The expected text in the form state() builds; "-1 -1" with no slots is an empty stack.
    const char* state;
};

// Blank lines are skipped, the two numbers may stand on separate lines, and the last entry needs
// no line end. Numbers too high for the entries read become 0, as "7 9" does with three entries. A
// negative lastadded becomes the last slot, so -5 gives 2 with three entries, and a negative
// current takes the value of lastadded, so "1 -9" gives "1 1". A header without two numbers
// empties the stack, even when directories follow.
const ReadCase read_cases[] = {
    {"", 10, "-1 -1"},
    {"7 9\nA\nB\nC\n", 10, "0 0|A|B|C"},
    {"1 0\r\n\r\nA\r\n\r\n\r\nB\r\n", 10, "1 0|A|B"},
    {"  1\n\n   0 \n/X\n/Y", 10, "1 0|/X|/Y"},
    {"0 0\n", 10, "-1 -1"},
    {"3 4\n\n\n", 10, "-1 -1"},
    {"9 8\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n", 5, "0 0|1|2|3|4|5"},
    {"1 1\nA\nB\n", 0, "-1 -1"},
    {"1 1\nA\nB\n", -3, "-1 -1"},
    // Headers that do not begin with two numbers.
    {"x 1\nA\n", 10, "-1 -1"},
    {"5\nA\n", 10, "-1 -1"},
    {"5 x\nA\n", 10, "-1 -1"},
    {"- 1\nA\n", 10, "-1 -1"},
    // Numbers out of range, negative ones among them.
    {"-1 -1\nA\nB\n", 10, "1 1|A|B"},
    {"-5 1\nA\nB\nC\n", 10, "2 1|A|B|C"},
    {"1 -9\nA\nB\nC\n", 10, "1 1|A|B|C"},
    {"99999 -99999\nA\nB\n", 10, "0 0|A|B"},
    {"1 0 /X\nA\nB\n", 10, "1 0|A|B"},
    {"+1 +0\nA\nB\n", 10, "1 0|A|B"},
};

TEST(Stack, ReadingOddFiles)
{
    for (const ReadCase& c : read_cases) {
        put(c.file);
        ZuxStack ws = read_with(c.maxsize);
        EXPECT_STREQ(state(ws), c.state) << "file \"" << c.file << "\" maxsize " << c.maxsize;
        freeZuxStack(ws, withTexts);
    }
    // A missing file must read like an empty one.
    sys::unlink(stack_name);
    ZuxStack ws = read_with(10);
    EXPECT_STREQ(state(ws), "-1 -1") << "no file";
    freeZuxStack(ws, withTexts);
}

TEST(Stack, EmptyStackDoesNotMove)
{
    put("");
    ZuxStack ws = read_with(10);
    EXPECT_EQ(stack_push(ws, 1), nullptr);
    EXPECT_EQ(stack_pop(ws, 1), nullptr);
    EXPECT_STREQ(state(ws), "-1 -1");
    freeZuxStack(ws, withTexts);
    EXPECT_EQ(stack_push(nullptr, 1), nullptr);
    sys::unlink(stack_name);
}

TEST(Stack, MaxsizeZeroLeavesTheFileAlone)
{
    put("1 1\nA\nB\n");
    ZuxStack ws = read_with(0);
    // A ring of size 0 still holds the latest addition in one slot, but it has nowhere to move and
    // is not written, so the file keeps A and B.
    stack_add(ws, "C");
    EXPECT_STREQ(state(ws), "0 0|C");
    stack_add(ws, "D");
    EXPECT_STREQ(state(ws), "0 0|D");
    EXPECT_EQ(stack_push(ws, 1), nullptr);
    stack_write(ws, stack_name);
    EXPECT_STREQ(file_lines(), "1 1|A|B|");
    freeZuxStack(ws, withTexts);
    sys::unlink(stack_name);
}

TEST(Stack, FileWrittenWithTenReadWithFive)
{
    const char* const dirs[] = {"/1", "/2", "/3", "/4", "/5", "/6", "/7"};
    ZuxStack ws = added(10, dirs, 7);
    stack_write(ws, stack_name);
    freeZuxStack(ws, withTexts);
    // The file's header says 6 6. Only the first five lines are kept, so both numbers are out of
    // range and become 0; writing back then loses /6 and /7.
    ws = read_with(5);
    EXPECT_STREQ(state(ws), "0 0|/1|/2|/3|/4|/5");
    stack_write(ws, stack_name);
    EXPECT_STREQ(file_lines(), "0 0|/1|/2|/3|/4|/5|");
    freeZuxStack(ws, withTexts);
    sys::unlink(stack_name);
}

// What a run writes, the next one reads back as it was.
TEST(Stack, WriteThenReadIsTheSameStack)
{
    const char* const dirs[] = {"c:/UTIL", "/A B/C", "/X", "d:/", "/Y"};
    ZuxStack ws = added(4, dirs, 5);
    // Three steps back from slot 0 of four gives slot 1, so current differs from lastadded and a
    // mix-up of the two in the file would show.
    stack_push(ws, 3);
    stack_write(ws, stack_name);
    char before[400];
    sys::strcpy(before, state(ws));
    EXPECT_STREQ(before, "0 1|/Y|/A B/C|/X|d:/");
    freeZuxStack(ws, withTexts);
    ws = read_with(4);
    EXPECT_STREQ(state(ws), before);
    freeZuxStack(ws, withTexts);
    sys::unlink(stack_name);
}

// Text mode: every line of the file ends with CR LF on the disk.
TEST(Stack, FileLinesEndWithCrLf)
{
    ZuxStack ws = added(3, abcd, 4);
    stack_write(ws, stack_name);
    freeZuxStack(ws, withTexts);
    // Read byte by byte here because file_lines drops the carriage returns this test is about.
    char bytes[40];
    int k = 0;
    sys::File* f = sys::fopen(stack_name, "r");
    ASSERT_NE(f, nullptr);
    for (int c; (c = sys::fgetc(f)) != sys::eof && k < int(sizeof bytes) - 1;)
        bytes[k++] = char(c);
    bytes[k] = 0;
    sys::fclose(f);
    EXPECT_STREQ(bytes, "0 0\r\nD\r\nB\r\nC\r\n");
    sys::unlink(stack_name);
}

}  // namespace
