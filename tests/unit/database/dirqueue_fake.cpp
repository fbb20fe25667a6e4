// The directory-name queue of the recursive removal, in the
// fake platform's far memory, and the "." / ".." test.
#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake.h"
#include "zux/database/dirqueue.h"
#include "zux/database/lines.h"

namespace {

class DirQueue : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
};

TEST_F(DirQueue, SpecialDir)
{
    struct Case {
        const char* name;
        int special;
    } cases[] = {
        {".", 1}, {"..", 1}, {"./X", 1}, {"../X", 1},
        {"...", 0}, {".X", 0}, {"X", 0}, {"X.", 0}, {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.special, SpecialDir(c.name)) << c.name;
}

TEST_F(DirQueue, FirstInFirstOut)
{
    TDirList q{};
    char name[DD_MAXDIR];
    EXPECT_EQ(0, q_remove(&q, name));
    EXPECT_EQ(1, q_insert(&q, "ONE"));
    EXPECT_EQ(0, q_insert(&q, ""));
    EXPECT_EQ(0, q_insert(&q, std::string(DD_MAXDIR, 'L').c_str()));
    EXPECT_EQ(1, q_insert(&q, std::string(DD_MAXDIR - 1, 'M').c_str()));
    EXPECT_EQ(1, q_insert(&q, "TWO"));
    ASSERT_EQ(3, q_remove(&q, name));
    EXPECT_STREQ("ONE", name);
    EXPECT_EQ(1, q_insert(&q, "THREE"));
    ASSERT_EQ(DD_MAXDIR - 1, q_remove(&q, name));
    EXPECT_EQ(std::string(DD_MAXDIR - 1, 'M'), name);
    ASSERT_EQ(3, q_remove(&q, name));
    EXPECT_STREQ("TWO", name);
    ASSERT_EQ(5, q_remove(&q, name));
    EXPECT_STREQ("THREE", name);
    EXPECT_EQ(0, q_remove(&q, name));
    EXPECT_EQ(0u, q.head);
}

// Thousands of names, over many blocks, taken out while more go in: every
// one comes out once, in order, and the emptied queue holds no block.
TEST_F(DirQueue, HoldsThousandsOfNames)
{
    TDirList q{};
    char name[DD_MAXDIR];
    auto nth = [](int i) { return "D" + std::to_string(i) + ".DIR"; };
    int out = 0;
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(1, q_insert(&q, nth(i).c_str()));
        if (i % 3 == 0) {
            ASSERT_EQ(int(nth(out).size()), q_remove(&q, name));
            ASSERT_EQ(nth(out++), name);
        }
    }
    while (q_remove(&q, name))
        ASSERT_EQ(nth(out++), name);
    EXPECT_EQ(5000, out);
    EXPECT_EQ(0u, q.head);
}

// A name that finds no memory is not queued; the names before it stay, in
// order, whether the failure comes with the first block or a later one.
TEST_F(DirQueue, RefusesANameWithoutMemory)
{
    for (int kept : {0, 1, 200}) {
        SetUp();
        TDirList q{};
        char name[DD_MAXDIR];
        for (int i = 0; i < kept; ++i)
            ASSERT_EQ(1, q_insert(&q, ("KEPT" + std::to_string(i)).c_str()));
        fake::fail_alloc_after(0);
        int queued = 1;
        while (queued == 1 && fake::err().empty())
            queued = q_insert(&q, "LOST");
        EXPECT_EQ(0, queued) << kept;
        for (int i = 0; i < kept; ++i) {
            ASSERT_NE(0, q_remove(&q, name));
            EXPECT_EQ("KEPT" + std::to_string(i), name);
        }
        while (q_remove(&q, name))
            EXPECT_STREQ("LOST", name);
        EXPECT_EQ("", fake::err());
    }
}

}  // namespace
