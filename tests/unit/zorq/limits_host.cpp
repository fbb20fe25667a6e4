// The slot limit and the memory-failure report end the program.
#include <gtest/gtest.h>

#include "platform/fake/fake.h"
#include "platform/sys.h"
#include "zux/zorq/error.h"
#include "zux/zorq/intset.h"
#include "zux/zorq/nameset.h"
#include "zux/zorq/text.h"
#include "zux/zorq/textbuf.h"
#include "zux/zorq/zuxstack.h"

namespace {

// Checks what happens at the slot limit and when an allocation fails: the program must exit with
// code 1 after one exact message. `report` builds that message for the operation that ran out, and
// `literal` turns it into an anchored pattern for the death tests. Those run their statement in a
// child process, so an exit or a failing allocator there does not reach the later tests. The
// closing tests cover beeps and very long tabs.
std::string report(const char* name)
{
    return std::string("\a") + "Zux: error in '" + name +
           "', no space left for allocation\r\nZux: Insufficient memory\r\n";
}

// A regex matching `s` literally (stderr is in text mode: CR LF).
std::string literal(const std::string& s)
{
    std::string r;
    for (char c : s) {
        // Names such as "namesetNew()" contain parentheses, which would otherwise form a group and
        // match nothing in the output.
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            r += '\\';
        r += c;
    }
    return "^" + r + "$";
}

TEST(ZorqLimits, SixteenThousandThreeHundredEightyThreeSlotsFit)
{
    fake::reset();
    for (nameset n : {namesetNew(), namesetNewFar()}) {
        // At four bytes a slot, 16383 slots take 65532 bytes, the most that a 16-bit count can
        // hold; one more would make 65536.
        for (int k = 0; k < 16383; ++k)
            addToNamesetArray(nullptr, n);
        EXPECT_EQ(getSizeOfNamesetArray(n), 16383);
        freeNameset(n, withTexts);
    }
    ZuxStack w = ZuxStackNew(10);
    // A single put reaches the limit in one step: index 16382 needs 16383 slots.
    putElementAtZuxStackDir(nullptr, 16382, w);
    EXPECT_EQ(getSizeOfZuxStackDir(w), 16383);
    freeZuxStack(w, withTexts);
}

void addSlots(int count, nameset n)
{
    fake::reset();
    for (int k = 0; k < count; ++k)
        addToNamesetArray(nullptr, n);
}

// On the hosts memory alone limits a list of names, in the heap or far:
// the 16,384th slot and many more fit. The 16-bit program's limit stays
// (a DOSBox case shows it).
TEST(ZorqLimits, ListsOfNamesGrowPastSixteenBitsOnTheHost)
{
    for (nameset n : {namesetNew(), namesetNewFar()}) {
        addSlots(40000, n);
        EXPECT_EQ(getSizeOfNamesetArray(n), 40000);
        putElementAtNamesetArray(textNew("/last"), 70000, n);
        EXPECT_EQ(getSizeOfNamesetArray(n), 70001);
        EXPECT_STREQ(elementAtNamesetArray(70000, n), "/last");
        freeNameset(n, withTexts);
    }
}

TEST(ZorqLimits, TheNextSlotEndsTheProgram)
{
    EXPECT_EXIT((fake::reset(), putElementAtZuxStackDir(nullptr, 16383, ZuxStackNew(10))),
                ::testing::ExitedWithCode(1), literal(report("setSizeOfZuxStackDir(w, size)")));
    EXPECT_EXIT((fake::reset(), putElementAtIntset(1, 32767, intsetNew())),
                ::testing::ExitedWithCode(1), literal(report("setSizeOfIntset(i, size)")));
}

// Pairs the name expected in the message with a call that makes that operation allocate.
struct Failure {
    const char* name;
    void (*run)();
};

const Failure failures[] = {
    {"namesetNew()", [] { namesetNew(); }},
    {"namesetNewFar()", [] { namesetNewFar(); }},
    {"intsetNew()", [] { intsetNew(); }},
    {"ZuxStackNew()", [] { ZuxStackNew(10); }},
    {"textNewSize(size)", [] { textNew("abc"); }},
    {"concat()", [] { concat("a", "b"); }},
    {"concat3()", [] { concat3("a", "b", "c"); }},
    {"concat4()", [] { concat4("a", "b", "c", "d"); }},
    {"setSizeOfNamesetArray(n, size)", [] { addToNamesetArray(nullptr, namesetNew()); }},
    {"setSizeOfIntset(i, size)", [] { addToIntset(1, intsetNew()); }},
    {"setSizeOfZuxStackDir(w, size)", [] { addToZuxStackDir(nullptr, ZuxStackNew(3)); }},
    {"copyNameset()", [] { copyNameset(namesetNew(), withTexts); }},
    {"copyIntset()", [] { copyIntset(intsetNew()); }},
    {"copyZuxStack()", [] { copyZuxStack(ZuxStackNew(3), withTexts); }},
};

TEST(ZorqLimits, EveryFailedAllocationIsReportedByItsOperation)
{
    // Operations that need an existing record use up one allocation to create it, so the second
    // one has to fail; for constructors, `textNewSize` and the concat family it is the first.
    for (const Failure& f : failures) {
        // Constructors of the record under test are allowed one allocation.
        bool second = std::string(f.name).find("New") == std::string::npos &&
                      std::string(f.name) != "textNewSize(size)" &&
                      std::string(f.name).rfind("concat", 0) != 0;
        // The limit is set after the reset and just before the call, so that it counts the
        // allocations of `run` alone.
        EXPECT_EXIT((fake::reset(), fake::fail_alloc_after(second ? 1 : 0), f.run()),
                    ::testing::ExitedWithCode(1), literal(report(f.name)))
            << f.name;
    }
}

// A far set that finds no far memory for its slots, its index or its
// strings ends the program as a set in the heap does.
TEST(ZorqLimits, AFarSetWithoutMemoryEndsTheProgram)
{
    // Letting zero, one or two allocations through makes a different one fail each time, and the
    // message stays the same. The string is created before counting starts, so it does not use up
    // one of them.
    for (long successes : {0L, 1L, 2L}) {
        EXPECT_EXIT((fake::reset(), [successes] {
                        nameset n = namesetNewFar();
                        text t = textNew("/a/b");
                        fake::fail_alloc_after(successes);
                        addToNamesetArray(t, n);
                    }()),
                    ::testing::ExitedWithCode(1), literal(report("setSizeOfNamesetArray(n, size)")))
            << successes;
    }
}

TEST(ZorqLimits, BeepWritesBels)
{
    fake::reset();
    zorq_beep(0);
    zorq_beep(-3);
    EXPECT_EQ(fake::err(), "");
    zorq_beep(2);
    EXPECT_EQ(fake::err(), "\a\a");
    fake::reset();
}

// amount × tabSize spaces even where the product does not fit 16 bits.
TEST(ZorqLimits, TabsBeyondSixteenBitsOfSpaces)
{
    fake::reset();
    // A tab is three spaces: 10922 gives 32766, which still fits int16_t; 10923 gives 32769, which
    // does not; 21846 gives 65538, past 16 unsigned bits, where a wrapped product would leave 2.
    const int16_t amounts[] = {10922, 10923, 21846, 32767};
    for (int16_t amount : amounts) {
        text t = TabOnBuffer(amount, 1);
        EXPECT_EQ(sys::strlen(t), size_t(amount) * size_t(tabSize)) << amount;
        EXPECT_EQ(std::string(t).find_first_not_of(' '), std::string::npos) << amount;
    }
    fake::reset();
}

}  // namespace
