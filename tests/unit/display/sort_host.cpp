// Sorting of match lists against the standard library's sort of the same
// strings, on lists shaped to reach every step of the far lists' sort:
// strings that share long parts, that are parts of each other, that are
// equal, bytes above 127; with the whole work buffer, and with half of it,
// so that far memory takes the first steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/fake/fake.h"
#include "platform/sys.h"
#include "zux/display/sort.h"
#include "zux/zorq/nameset.h"
#include "zux/zorq/text.h"

namespace {

struct Shape {
    const char* what;
    int count;
    const char* alphabet;
    int min_len, max_len;
    const char* shared;   // put in front of every string
};

const Shape shapes[] = {
    {"two letters, short: prefixes of each other and equal strings", 3000, "ab", 0, 12, ""},
    {"mostly one letter: long parts in common at every depth", 3000, "aaaaaaab", 0, 40, ""},
    {"a long shared part, then digits", 5000, "0123456789", 4, 4, "/MANY/AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
    {"a shared part that ends inside a key", 2000, "xy", 0, 9, "/ab"},
    {"bytes above 127 and below 32", 2000, "\x01\x7f\x80\xe9\xff z", 1, 6, ""},
    {"paths", 4000, "/ABCsrc", 1, 40, "c:/"},
};

std::vector<std::string> strings_of(const Shape& s, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string alphabet = s.alphabet;
    std::vector<std::string> out;
    for (int k = 0; k < s.count; ++k) {
        int n = std::uniform_int_distribution<int>(s.min_len, s.max_len)(rng);
        std::string t = s.shared;
        for (int i = 0; i < n; ++i)
            t += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)];
        out.push_back(t);
    }
    return out;
}

TEST(SortHost, FarAndNearListsSortAsTheStandardSortDoes)
{
    unsigned seed = 1;
    for (const Shape& shape : shapes) {
        for (int halved = 0; halved < 2; ++halved) {
            for (bool far : {true, false}) {
                fake::reset();
                std::vector<std::string> want = strings_of(shape, seed++);
                nameset list = far ? namesetNewFar() : namesetNew();
                for (const std::string& t : want)
                    addToNamesetArray(textNew(t.c_str()), list);
                std::sort(want.begin(), want.end());
                // The first work buffer asked for is refused: the sort
                // takes one of half the size.
                if (halved)
                    fake::fail_alloc_after(0);
                sort_list(list);
                fake::fail_alloc_after(-1);
                ASSERT_EQ(int(want.size()), getSizeOfNamesetArray(list));
                for (int k = 0; k < int(want.size()); ++k)
                    ASSERT_EQ(want[k], elementAtNamesetArray(int16_t(k), list))
                        << shape.what << ", position " << k << (halved ? ", half the buffer" : "")
                        << (far ? ", far" : ", near");
                freeNameset(list, withTexts);
            }
        }
    }
}

TEST(SortHost, PartOfAListAndNullSlots)
{
    fake::reset();
    nameset list = namesetNewFar();
    const char* const paths[] = {"/d", "/c", "/b", "/a", "/e"};
    for (const char* p : paths)
        addToNamesetArray(textNew(p), list);
    addToNamesetArray(nullptr, list);
    ssort(list, 1, 3);
    const char* const after[] = {"/d", "/a", "/b", "/c", "/e"};
    for (int k = 0; k < 5; ++k)
        EXPECT_STREQ(after[k], elementAtNamesetArray(int16_t(k), list)) << k;
    // A null slot sorts as an empty path: first.
    sort_list(list);
    EXPECT_EQ(nullptr, elementAtNamesetArray(0, list));
    EXPECT_STREQ("/a", elementAtNamesetArray(1, list));
    EXPECT_STREQ("/e", elementAtNamesetArray(5, list));
    freeNameset(list, withTexts);
}

}  // namespace
