// The far nameset: the same contents as a set in the heap under the same
// operations, copies of what it is given, the index behind the lookup that
// ignores case, and thousands of long strings (outside the data segment on
// DOS).
#include <gtest/gtest.h>

#include "platform/sys.h"
#include "zux/zorq/nameset.h"
#include "zux/zorq/text.h"

namespace {

// Slot by slot, the same strings and the same null slots.
void expect_same(nameset near, nameset far, int step)
{
    ASSERT_EQ(getSizeOfNamesetArray(near), getSizeOfNamesetArray(far)) << "step " << step;
    for (int16_t k = 0; k < getSizeOfNamesetArray(near); ++k) {
        text a = elementAtNamesetArray(k, near);
        text b = elementAtNamesetArray(k, far);
        if (a)
            EXPECT_STREQ(a, b) << "step " << step << " slot " << k;
        else
            EXPECT_EQ(nullptr, b) << "step " << step << " slot " << k;
    }
}

enum class Op { add, add_null, put, insert, remove, exchange, resize };

struct Step {
    Op op;
    int16_t a;
    int16_t b;
    const char* s;
};

const Step steps[] = {
    {Op::add, 0, 0, "/src/a"},   {Op::add, 0, 0, "/src/b"},   {Op::add_null, 0, 0, nullptr},
    {Op::put, 6, 0, "/six"},     {Op::put, 1, 0, "/one"},     {Op::insert, 0, 0, "/first"},
    {Op::insert, 3, 0, "/mid"},  {Op::insert, 9, 0, "/end"},  {Op::insert, 12, 0, "/far"},
    {Op::remove, 2, 0, nullptr}, {Op::remove, 20, 0, nullptr}, {Op::exchange, 0, 5, nullptr},
    {Op::exchange, 1, 30, nullptr}, {Op::resize, 5, 0, nullptr}, {Op::resize, 8, 0, nullptr},
    {Op::add, 0, 0, "/again"},   {Op::remove, 0, 0, nullptr}, {Op::resize, 0, 0, nullptr},
    {Op::add, 0, 0, "/last"},
};

void apply(const Step& s, nameset n)
{
    switch (s.op) {
    case Op::add:
        addToNamesetArray(textNew(s.s), n);
        break;
    case Op::add_null:
        addToNamesetArray(nullptr, n);
        break;
    case Op::put:
        putElementAtNamesetArray(textNew(s.s), s.a, n);
        break;
    case Op::insert:
        insertElementAtNamesetArray(textNew(s.s), s.a, n);
        break;
    case Op::remove:
        removeElementAtNamesetArray(s.a, n, withTexts);
        break;
    case Op::exchange:
        exchangeNamesetElements(s.a, s.b, n);
        break;
    case Op::resize:
        setSizeOfNamesetArray(n, s.a);
        break;
    }
}

TEST(FarSet, HoldsWhatASetInTheHeapHoldsUnderTheSameOperations)
{
    nameset near = namesetNew();
    nameset far = namesetNewFar();
    int step = 0;
    for (const Step& s : steps) {
        // A far set releases the strings of the slots that a put overwrites
        // or a resize drops; in the heap the caller does.
        if (s.op == Op::put)
            sys::free(elementAtNamesetArray(s.a, near));
        for (int16_t k = s.a; s.op == Op::resize && k < getSizeOfNamesetArray(near); ++k)
            sys::free(elementAtNamesetArray(k, near));
        apply(s, near);
        apply(s, far);
        expect_same(near, far, step++);
    }
    EXPECT_EQ(nullptr, namesetGetArray(far));
    freeNameset(near, withTexts);
    freeNameset(far, withTexts);
}

TEST(FarSet, KeepsCopiesAndTheLastTwoReadsStayValid)
{
    nameset far = namesetNewFar();
    const char* const names[] = {"/a", "/bb", "/ccc"};
    for (const char* s : names)
        addToNamesetArray(textNew(s), far);
    text a = elementAtNamesetArray(0, far);
    text b = elementAtNamesetArray(1, far);
    EXPECT_STREQ("/a", a);
    EXPECT_STREQ("/bb", b);
    text c = elementAtNamesetArray(2, far);
    EXPECT_STREQ("/bb", b);
    EXPECT_STREQ("/ccc", c);
    EXPECT_STREQ("/bb", elementAtNamesetArray(1, far));
    EXPECT_EQ(2, inNameset("/ccc", far));
    EXPECT_EQ(-1, inNameset("/CCC", far));
    nameset copy = copyNameset(far, slotsOnly);
    removeElementAtNamesetArray(0, far, slotsOnly);
    EXPECT_EQ(3, getSizeOfNamesetArray(copy));
    EXPECT_STREQ("/a", elementAtNamesetArray(0, copy));
    freeNameset(copy, slotsOnly);
    freeNameset(far, withTexts);
}

// The lookup of a path (case ignored, as DOS names are) finds a string
// while it is in a slot, and no longer once its slot is dropped or
// overwritten; the slot order does not matter.
TEST(FarSet, ThePathLookupFollowsTheSlots)
{
    nameset sets[] = {namesetNew(), namesetNewFar()};
    for (nameset n : sets) {
        addToNamesetArray(textNew("/Src/Foo"), n);
        addToNamesetArray(textNew("/a/b"), n);
        addToNamesetArray(nullptr, n);
        EXPECT_EQ(1, inNamesetPath("/SRC/FOO", n));
        EXPECT_EQ(0, inNamesetPath("/src/fo", n));
        EXPECT_EQ(0, inNamesetPath("/src/fooo", n));
        EXPECT_EQ(0, inNamesetPath(nullptr, n));
        exchangeNamesetElements(0, 1, n);
        EXPECT_EQ(1, inNamesetPath("/src/foo", n));
        removeElementAtNamesetArray(1, n, withTexts);
        EXPECT_EQ(0, inNamesetPath("/src/foo", n));
        EXPECT_EQ(1, inNamesetPath("/A/B", n));
        if (n->far) {
            putElementAtNamesetArray(textNew("/new"), 0, n);
            EXPECT_EQ(0, inNamesetPath("/a/b", n));
            EXPECT_EQ(1, inNamesetPath("/NEW", n));
        }
        freeNameset(n, withTexts);
    }
    EXPECT_EQ(0, inNamesetPath("/x", nullptr));
}

// 5,000 strings of 60 characters: more than the data segment of the DOS
// program holds. Each comes back, each is found ignoring case, and strings
// that only differ from them are not.
TEST(FarSet, HoldsThousandsOfLongStrings)
{
    constexpr int count = 5000;
    nameset far = namesetNewFar();
    char s[64];
    for (int i = 0; i < count; ++i) {
        sys::snprintf(s, sizeof s, "/many/%050d%04d", 0, i);
        addToNamesetArray(textNew(s), far);
    }
    ASSERT_EQ(count, getSizeOfNamesetArray(far));
    for (int i = 0; i < count; ++i) {
        sys::snprintf(s, sizeof s, "/many/%050d%04d", 0, i);
        ASSERT_STREQ(s, elementAtNamesetArray(int16_t(i), far));
        s[1] = 'M';
        ASSERT_EQ(1, inNamesetPath(s, far)) << s;
        s[59] = 'x';
        ASSERT_EQ(0, inNamesetPath(s, far)) << s;
    }
    freeNameset(far, withTexts);
}

}  // namespace
