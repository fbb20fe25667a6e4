// Sorting of match lists: ascending by unsigned bytes, in place.
#include <gtest/gtest.h>

#include "platform/sys.h"
#include "zux/display/sort.h"
#include "zux/zorq/nameset.h"
#include "zux/zorq/text.h"

namespace {

// Lists in the heap and far lists, as zux's match lists are.
const bool far_kinds[] = {false, true};

nameset new_list(bool far)
{
    return far ? namesetNewFar() : namesetNew();
}

// Adds the texts in the order given, so a test chooses the starting order. The lists are freed
// with withTexts because their texts come from textNew.
nameset list_of(const char* const* paths, int n, bool far = false)
{
    nameset list = new_list(far);
    for (int k = 0; k < n; ++k)
        addToNamesetArray(textNew(paths[k]), list);
    return list;
}

// Strict order: two equal neighbours fail too. A list of fewer than two elements passes, as the
// loop never runs.
bool ascending(nameset list)
{
    for (int16_t k = 1; k < list->size; ++k) {
        if (sys::strcmp(elementAtNamesetArray(int16_t(k - 1), list), elementAtNamesetArray(k, list)) >= 0)
            return false;
    }
    return true;
}

TEST(SortList, OrdersByUnsignedBytesWithCaseSignificant)
{
    // \xe9 is 233 unsigned but negative as a signed char, so a signed comparison would put that
    // path before "c:/". "c:/a/b" precedes "c:/ab" because '/' is below 'b'.
    const char* const paths[] = {"c:/b", "c:/\xe9t\xe9", "c:/B", "c:/ab", "c:/", "c:/a", "c:/a/b", "b/x"};
    const char* const sorted[] = {"b/x", "c:/", "c:/B", "c:/a", "c:/a/b", "c:/ab", "c:/b", "c:/\xe9t\xe9"};
    for (bool far : far_kinds) {
        nameset list = list_of(paths, 8, far);
        sort_list(list);
        for (int16_t k = 0; k < 8; ++k)
            EXPECT_STREQ(elementAtNamesetArray(k, list), sorted[k]) << k << " far " << far;
        freeNameset(list, withTexts);
    }
}

TEST(SortList, LongListsInAnyStartingOrder)
{
    // Ascending, descending, and a scrambled order (a multiplier prime to n).
    const int n = 1500;
    for (bool far : far_kinds) {
        for (int order = 0; order < 3; ++order) {
            nameset list = new_list(far);
            for (int k = 0; k < n; ++k) {
                // 611 and 1500 share no factor, so each value occurs once: 0, 611, 1222, 333 and
                // so on. Duplicates would fail ascending().
                int v = order == 0 ? k : order == 1 ? n - 1 - k : (k * 611) % n;
                char path[16];
                // Zero padding makes byte order agree with number order.
                sys::sprintf(path, "d:/%05d", v);
                addToNamesetArray(textNew(path), list);
            }
            sort_list(list);
            EXPECT_EQ(list->size, n) << order;
            EXPECT_TRUE(ascending(list)) << order << " far " << far;
            EXPECT_STREQ(elementAtNamesetArray(0, list), "d:/00000") << order;
            freeNameset(list, withTexts);
        }
    }
}

TEST(SortList, EmptyAndNullListsAndSwapsOutOfRange)
{
    sort_list(nullptr);
    nameset list = namesetNew();
    sort_list(list);
    EXPECT_EQ(list->size, 0);
    const char* const paths[] = {"a", "b"};
    freeNameset(list, withTexts);
    list = list_of(paths, 2);
    // With two elements only 0 and 1 are valid, so neither call may move anything.
    swap(list, 0, 2);
    swap(list, -1, 1);
    EXPECT_STREQ(list->array[0], "a");
    swap(list, 0, 1);
    EXPECT_STREQ(list->array[0], "b");
    // The upper bound is the last index, not a count: 0 to 1 covers both elements.
    ssort(list, 0, 1);
    EXPECT_STREQ(list->array[0], "a");
    freeNameset(list, withTexts);
}

}  // namespace
