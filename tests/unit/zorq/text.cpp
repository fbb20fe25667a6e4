// Text functions, numbered buffers and the collection dumps.
#include <gtest/gtest.h>

#include "platform/sys.h"
#include "zux/zorq/intset.h"
#include "zux/zorq/nameset.h"
#include "zux/zorq/text.h"
#include "zux/zorq/textbuf.h"
#include "zux/zorq/zuxstack.h"

namespace {

// Checks string creation, joining, number formatting, the numbered buffers and the text dumps of
// the collections. Strings from `textNew`, the concat family and the number functions belong to
// the caller, who frees them; results in numbered buffers are not freed and last until that buffer
// is written again. The dump test prints to a file, closes it and has `dumped` read it back and
// delete it.
TEST(Text, NewCopiesAndSizeBelowOneIsNull)
{
    const char src[] = "c:/dos";
    text t = textNew(src);
    EXPECT_STREQ(t, src);
    EXPECT_NE(t, src);
    sys::free(t);
    EXPECT_EQ(textNew(nullptr), nullptr);
    EXPECT_EQ(textNewSize(0), nullptr);
    EXPECT_EQ(textNewSize(-1), nullptr);
}

TEST(Text, Concatenation)
{
    text a = concat("c:", "/dos");
    text b = concat3("a", "", "c");
    text c = concat4("w", "x", "y", "z");
    EXPECT_STREQ(a, "c:/dos");
    EXPECT_STREQ(b, "ac");
    EXPECT_STREQ(c, "wxyz");
    sys::free(a);
    sys::free(b);
    sys::free(c);
}

TEST(Text, NumberedBuffers)
{
    EXPECT_STREQ(TabOnBuffer(2, 1), "      ");
    // `repeat`, `spaces` and `Tab` share buffer 0, so `zero` no longer holds "ababab" once
    // `spaces` has run.
    text zero = repeat("ab", 3);
    EXPECT_STREQ(zero, "ababab");
    EXPECT_STREQ(TabOnBuffer(2, 1), "      ");   // buffer 1 untouched by buffer 0
    EXPECT_STREQ(spaces(2), "  ");              // overwrites buffer 0
    // The buffer number -2 also becomes 0, so this writes an empty string to buffer 0.
    EXPECT_STREQ(repeatOnBuffer("x", -4, -2), "");   // negatives count as 0
    EXPECT_STREQ(Tab(1), "   ");
    EXPECT_STREQ(spacesOnBuffer(1, 3), " ");
    EXPECT_STREQ(TabOnBuffer(2, 1), "      ");
}

TEST(Text, NumbersToText)
{
    const struct {
        int16_t i;
        const char* want;
    } ints[] = {{0, "0"}, {-32768, "-32768"}, {32767, "32767"}, {-7, "-7"}};
    // -32768 is the edge case: its positive value does not fit int16_t, so it cannot simply be
    // negated and printed.
    for (const auto& c : ints) {
        text t = intToString(c.i);
        EXPECT_STREQ(t, c.want);
        sys::free(t);
    }
    text d = doubleToString(2.5);
    EXPECT_STREQ(d, "2.5");
    sys::free(d);
}

// What a dump wrote, carriage returns dropped.
void dumped(const char* name, char* out, int size)
{
    sys::File* f = sys::fopen(name, "r");
    ASSERT_NE(f, nullptr);
    int k = 0;
    // `c` is an int so that the end-of-file value stays distinct from a character, and the bound
    // keeps one place for the terminator.
    for (int c; (c = sys::fgetc(f)) != sys::eof && k < size - 1;)
        if (c != '\r')
            out[k++] = char(c);
    out[k] = '\0';
    sys::fclose(f);
    sys::unlink(name);
}

struct Dump {
    const char* want;
    // With 0 the dump leaves out null slots and null arrays; with 1 it prints them as NULL.
    int16_t showEmpty;
    int kind;   // 0 null nameset, 1 nameset with a gap, 2 empty nameset,
                // 3 intset, 4 stack, 5 empty stack
};

// Leaving out a slot changes neither the size line nor the numbering: "a" and "c" keep indexes 0
// and 2 of size 3.
const Dump dumps[] = {
    {">{\n> NULL\n>}\n", 1, 0},
    {"", 0, 0},
    {"{\n int size : 3\n text array[0] : a\n text array[2] : c\n}\n", 0, 1},
    {"{\n int size : 3\n text array[0] : a\n text array[1] : NULL\n text array[2] : c\n}\n", 1,
     1},
    {"{\n}\n", 0, 2},
    {"{\n text array : NULL\n}\n", 1, 2},
    {"{\n int size : 2\n int array[0] : 4\n int array[1] : -1\n}\n", 0, 3},
    {"{\n int maxsize : 10\n int lastadded : 1\n int current : 0\n int size : 2\n"
     " text dir[1] : c:/x\n}\n",
     0, 4},
    {"{\n int maxsize : 10\n int lastadded : 0\n int current : 0\n text dir : NULL\n}\n", 1, 5},
};

TEST(Text, Dumps)
{
    const char name[] = "ZORQDUMP.TXT";
    for (const Dump& d : dumps) {
        sys::File* f = sys::fopen(name, "w");
        ASSERT_NE(f, nullptr);
        if (d.kind <= 2) {
            nameset n = d.kind == 0 ? nullptr : namesetNew();
            if (d.kind == 1) {
                addToNamesetArray(textNew("a"), n);
                putElementAtNamesetArray(textNew("c"), 2, n);
            }
            // The ">" prefix has to open every line of the dump, braces included, as the first
            // expected text shows.
            printNameset(d.kind == 0 ? ">" : "", n, f, d.showEmpty);
            freeNameset(n, withTexts);
        } else if (d.kind == 3) {
            intset i = intsetNew();
            addToIntset(4, i);
            addToIntset(-1, i);
            printIntset("", i, f, d.showEmpty);
            freeIntset(i);
        } else {
            ZuxStack w = ZuxStackNew(10);
            if (d.kind == 4) {
                // Putting at slot 1 makes the size 2 with a null slot 0, which this dump omits
                // because showEmpty is 0.
                putElementAtZuxStackDir(textNew("c:/x"), 1, w);
                ZuxStackSetLastadded(1, w);
            }
            printZuxStack("", w, f, d.showEmpty);
            freeZuxStack(w, withTexts);
        }
        // Closing comes first so that the whole dump is in the file before `dumped` opens it.
        sys::fclose(f);
        char got[400];
        dumped(name, got, sizeof got);
        EXPECT_STREQ(got, d.want) << "dump kind " << d.kind << " showEmpty " << d.showEmpty;
    }
}

}  // namespace
