// The three collection families: bounds, growth with gaps, removal, copies,
// ownership flags and null tolerance.
#include <gtest/gtest.h>

#include "platform/sys.h"
#include "zux/zorq/intset.h"
#include "zux/zorq/nameset.h"
#include "zux/zorq/text.h"
#include "zux/zorq/zuxstack.h"

namespace {

// Tests name sets, integer sets and the stack record for reads out of range, growth, removal,
// copying and ownership. `setOf` builds a set of two or three new strings that the set then owns,
// and the tests end by freeing it with a flag that decides whether the strings go too. Where two
// sets or two slots share a string, just one release may reach it, so the order and the flags of
// the closing calls matter.
nameset setOf(const char* a, const char* b, const char* c = nullptr)
{
    nameset n = namesetNew();
    addToNamesetArray(textNew(a), n);
    addToNamesetArray(textNew(b), n);
    if (c)
        addToNamesetArray(textNew(c), n);
    return n;
}

TEST(Nameset, OutOfRangeReadsGiveNull)
{
    nameset n = setOf("a", "b");
    EXPECT_EQ(elementAtNamesetArray(-1, n), nullptr);
    EXPECT_EQ(elementAtNamesetArray(2, n), nullptr);
    EXPECT_STREQ(elementAtNamesetArray(1, n), "b");
    EXPECT_EQ(elementAtNamesetArray(0, nullptr), nullptr);
    freeNameset(n, withTexts);
}

TEST(Nameset, PutBeyondTheEndLeavesNullGaps)
{
    nameset n = setOf("a", "b");
    text t = textNew("t");
    // Two slots become six: index 5 receives the pointer itself, not a copy, and slots 2 to 4 are
    // filled with null.
    putElementAtNamesetArray(t, 5, n);
    ASSERT_EQ(getSizeOfNamesetArray(n), 6);
    for (int16_t k = 2; k < 5; ++k)
        EXPECT_EQ(elementAtNamesetArray(k, n), nullptr) << "slot " << k;
    EXPECT_EQ(elementAtNamesetArray(5, n), t);
    freeNameset(n, withTexts);
}

TEST(Nameset, InsertShiftsUpAndActsAsPutBeyondTheEnd)
{
    nameset n = setOf("a", "c");
    insertElementAtNamesetArray(textNew("b"), 1, n);
    insertElementAtNamesetArray(textNew("d"), 3, n);   // at the end: appends
    insertElementAtNamesetArray(textNew("f"), 5, n);   // beyond: a gap at 4
    const char* want[] = {"a", "b", "c", "d", nullptr, "f"};
    ASSERT_EQ(getSizeOfNamesetArray(n), 6);
    for (int16_t k = 0; k < 6; ++k) {
        if (want[k])
            EXPECT_STREQ(elementAtNamesetArray(k, n), want[k]) << "slot " << k;
        else
            EXPECT_EQ(elementAtNamesetArray(k, n), nullptr) << "slot " << k;
    }
    freeNameset(n, withTexts);
}

TEST(Nameset, RemoveShiftsDownAndIgnoresOutOfRange)
{
    nameset n = setOf("a", "b", "c");
    // Index 3 is the first one past the end of three slots, so this and the negative index test
    // both edges.
    removeElementAtNamesetArray(3, n, withTexts);
    removeElementAtNamesetArray(-1, n, withTexts);
    EXPECT_EQ(getSizeOfNamesetArray(n), 3);
    removeElementAtNamesetArray(0, n, withTexts);
    ASSERT_EQ(getSizeOfNamesetArray(n), 2);
    EXPECT_STREQ(elementAtNamesetArray(0, n), "b");
    EXPECT_STREQ(elementAtNamesetArray(1, n), "c");
    freeNameset(n, withTexts);
}

TEST(Nameset, RemovingTheOnlySlotReleasesTheArray)
{
    nameset n = namesetNew();
    addToNamesetArray(textNew("only"), n);
    // Removing the last slot frees the array and leaves a null pointer, which is how an empty set
    // differs from one with null slots.
    removeElementAtNamesetArray(0, n, withTexts);
    EXPECT_EQ(n->array, nullptr);
    EXPECT_EQ(n->size, 0);
    EXPECT_TRUE(isEmptyNamesetArray(n));
    EXPECT_FALSE(namesetHasArray(n));
    freeNameset(n, withTexts);
}

TEST(Nameset, FreeAtPosAndDeepCountOnlyWhenOne)
{
    // With FreeAtPos 2 the string is not released and stays usable.
    text kept = textNew("kept");
    nameset n = namesetNew();
    addToNamesetArray(kept, n);
    // A flag of 2 keeps the string alive, and so does -1 in `freeNameset` below; that is why the
    // same pointer can be added twice and the test itself has to free it.
    removeElementAtNamesetArray(0, n, 2);
    EXPECT_STREQ(kept, "kept");
    addToNamesetArray(kept, n);
    freeNameset(n, -1);
    EXPECT_STREQ(kept, "kept");
    sys::free(kept);
}

TEST(Nameset, ResizeToZeroOrCurrentCountChangesNothing)
{
    nameset n = namesetNew();
    setSizeOfNamesetArray(n, 0);
    EXPECT_EQ(n->array, nullptr);
    addToNamesetArray(textNew("a"), n);
    text* before = n->array;
    setSizeOfNamesetArray(n, 1);
    // An unchanged count must not reallocate, so pointers into the array stay good.
    EXPECT_EQ(n->array, before);
    setSizeOfNamesetArray(n, 3);
    EXPECT_EQ(getSizeOfNamesetArray(n), 3);
    EXPECT_EQ(elementAtNamesetArray(2, n), nullptr);
    freeNameset(n, withTexts);
}

TEST(Nameset, NullSetsAreAccepted)
{
    addToNamesetArray(nullptr, nullptr);
    putElementAtNamesetArray(nullptr, 3, nullptr);
    insertElementAtNamesetArray(nullptr, 0, nullptr);
    removeElementAtNamesetArray(0, nullptr, withTexts);
    setSizeOfNamesetArray(nullptr, 4);
    extendNamesetArray(nullptr, nullptr);
    freeNameset(nullptr, withTexts);
    EXPECT_EQ(getSizeOfNamesetArray(nullptr), 0);
    EXPECT_TRUE(isEmptyNamesetArray(nullptr));
    EXPECT_EQ(namesetGetArray(nullptr), nullptr);
    EXPECT_EQ(copyNameset(nullptr, withTexts), nullptr);
}

TEST(Nameset, CopiesKeepCountOrderAndGaps)
{
    nameset src = setOf("a", "b");
    // Leaves a, b, null, d, so both copies have a gap to carry over.
    putElementAtNamesetArray(textNew("d"), 3, src);
    nameset deep = copyNameset(src, withTexts);
    nameset shallow = copyNameset(src, slotsOnly);
    ASSERT_EQ(getSizeOfNamesetArray(deep), 4);
    ASSERT_EQ(getSizeOfNamesetArray(shallow), 4);
    EXPECT_EQ(elementAtNamesetArray(2, deep), nullptr);
    EXPECT_STREQ(elementAtNamesetArray(3, deep), "d");
    EXPECT_NE(elementAtNamesetArray(0, deep), elementAtNamesetArray(0, src));
    EXPECT_EQ(elementAtNamesetArray(0, shallow), elementAtNamesetArray(0, src));
    // The shallow copy shares its strings with `src`, so it gives up its slots alone; freeing its
    // texts too would release them twice.
    freeNameset(shallow, slotsOnly);
    freeNameset(deep, withTexts);
    freeNameset(src, withTexts);
}

TEST(Nameset, ExtendingASetIntoItselfDoublesIt)
{
    nameset n = setOf("a", "b");
    // The set grows while it is also the source, yet the call must stop at four slots: a, b, a, b.
    // The new slots hold the same pointers as the old ones.
    extendNamesetArray(n, n);
    ASSERT_EQ(getSizeOfNamesetArray(n), 4);
    EXPECT_EQ(elementAtNamesetArray(2, n), elementAtNamesetArray(0, n));
    // Cutting back to two slots drops the duplicate pointers without freeing them, so the next
    // line releases each string once.
    setSizeOfNamesetArray(n, 2);
    freeNameset(n, withTexts);
}

TEST(Nameset, Searches)
{
    nameset n = setOf("x", "y", "x");
    putElementAtNamesetArray(nullptr, 4, n);   // a null slot never matches
    EXPECT_EQ(inNameset("x", n), 0);
    EXPECT_EQ(inNameset("X", n), -1);
    EXPECT_EQ(inNameset(nullptr, n), -1);
    EXPECT_EQ(inNameset("x", nullptr), -1);
    EXPECT_EQ(matchCountNameset("x", n), 2);
    EXPECT_EQ(matchCountNameset("x", nullptr), 0);
    EXPECT_EQ(matchCountNameset(nullptr, n), 0);
    EXPECT_TRUE(eqText("A", "A"));
    EXPECT_FALSE(eqText("A", "a"));
    // Two nulls do not count as equal, which fits the searches above, where a null key finds
    // nothing.
    EXPECT_FALSE(eqText(nullptr, nullptr));
    freeNameset(n, withTexts);
}

TEST(Nameset, MatchNamesetReusesItsResult)
{
    nameset n = setOf("x", "y", "x");
    // The result belongs to the library and is reused: the next call returns the same set with new
    // contents. Read what is needed before searching again, and do not free it.
    intset first = matchNameset("x", n);
    ASSERT_EQ(getSizeOfIntset(first), 2);
    EXPECT_EQ(elementAtIntset(0, first), 0);
    EXPECT_EQ(elementAtIntset(1, first), 2);
    intset second = matchNameset("y", n);
    EXPECT_EQ(second, first);
    ASSERT_EQ(getSizeOfIntset(second), 1);
    EXPECT_EQ(elementAtIntset(0, second), 1);
    // No match gives an empty set rather than null.
    EXPECT_EQ(getSizeOfIntset(matchNameset("z", n)), 0);
    freeNameset(n, withTexts);
}

TEST(Intset, BoundsGrowthAndRemoval)
{
    intset i = intsetNew();
    // A read out of range gives 0, the same value that fills gaps, so a caller has to compare with
    // the size to tell them apart.
    EXPECT_EQ(elementAtIntset(0, i), 0);
    addToIntset(7, i);
    // The set is now 7, 0, 0, 9; the insert at 0 below makes it -5, 7, 0, 0, 9.
    putElementAtIntset(9, 3, i);
    ASSERT_EQ(getSizeOfIntset(i), 4);
    EXPECT_EQ(elementAtIntset(1, i), 0);
    EXPECT_EQ(elementAtIntset(3, i), 9);
    EXPECT_EQ(elementAtIntset(-1, i), 0);
    EXPECT_EQ(elementAtIntset(4, i), 0);
    insertElementAtIntset(-5, 0, i);
    EXPECT_EQ(elementAtIntset(0, i), -5);
    EXPECT_EQ(elementAtIntset(1, i), 7);
    // Taken before the removals, so the checks at the end show that the copy has its own array.
    intset copy = copyIntset(i);
    // The size is five, so index 5 is past the end and nothing is removed.
    removeElementAtIntset(5, i);
    EXPECT_EQ(getSizeOfIntset(i), 5);
    for (int k = 0; k < 5; ++k)
        removeElementAtIntset(0, i);
    EXPECT_EQ(intsetGetArray(i), nullptr);
    EXPECT_TRUE(isEmptyIntset(i));
    ASSERT_EQ(getSizeOfIntset(copy), 5);
    EXPECT_EQ(elementAtIntset(4, copy), 9);
    freeIntset(copy);
    freeIntset(i);
    freeIntset(nullptr);
    EXPECT_EQ(elementAtIntset(0, nullptr), 0);
    EXPECT_EQ(copyIntset(nullptr), nullptr);
}

TEST(ZuxStack, FieldsAndDir)
{
    ZuxStack w = ZuxStackNew(10);
    EXPECT_EQ(ZuxStackGetMaxsize(w), 10);
    // A new record starts both indexes at 0, whereas `stack_read` sets them to -1 when it finds no
    // file.
    EXPECT_EQ(ZuxStackGetLastadded(w), 0);
    EXPECT_EQ(ZuxStackGetCurrent(w), 0);
    // The setters store an index without comparing it with `dir`, which is still empty here, and
    // return the stack they were given.
    EXPECT_EQ(ZuxStackSetLastadded(3, w), w);
    ZuxStackSetCurrent(2, w);
    putElementAtZuxStackDir(textNew("c:/b"), 1, w);
    EXPECT_EQ(getSizeOfZuxStackDir(w), 2);
    EXPECT_EQ(elementAtZuxStackDir(0, w), nullptr);
    ZuxStack copy = copyZuxStack(w, withTexts);
    EXPECT_EQ(ZuxStackGetLastadded(copy), 3);
    EXPECT_EQ(ZuxStackGetCurrent(copy), 2);
    EXPECT_EQ(ZuxStackGetMaxsize(copy), 10);
    EXPECT_STREQ(elementAtZuxStackDir(1, copy), "c:/b");
    EXPECT_NE(elementAtZuxStackDir(1, copy), elementAtZuxStackDir(1, w));
    // The first call removes the null slot and moves "c:/b" down to 0; the second removes that
    // string and, with it, the array.
    removeElementAtZuxStackDir(0, w, withTexts);
    removeElementAtZuxStackDir(0, w, withTexts);
    EXPECT_EQ(ZuxStackGetDir(w), nullptr);
    EXPECT_FALSE(ZuxStackHasDir(w));
    freeZuxStack(copy, withTexts);
    freeZuxStack(w, withTexts);
    EXPECT_EQ(ZuxStackSetCurrent(1, nullptr), nullptr);
    EXPECT_EQ(ZuxStackGetMaxsize(nullptr), 0);
    freeZuxStack(nullptr, withTexts);
}

}  // namespace
