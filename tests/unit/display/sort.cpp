// Sorting of match lists: ascending by unsigned bytes, in place.
#include <gtest/gtest.h>

#include "platform/sys.h"
#include "zux/display/chooser.h"
#include "zux/zorq/nameset.h"
#include "zux/zorq/text.h"

namespace {

nameset list_of(const char* const* paths, int n)
{
    nameset list = namesetNew();
    for (int k = 0; k < n; ++k)
        addToNamesetArray(textNew(paths[k]), list);
    return list;
}

bool ascending(nameset list)
{
    for (int16_t k = 1; k < list->size; ++k) {
        if (sys::strcmp(list->array[k - 1], list->array[k]) >= 0)
            return false;
    }
    return true;
}

TEST(SortList, OrdersByUnsignedBytesWithCaseSignificant)
{
    const char* const paths[] = {"c:/b", "c:/\xe9t\xe9", "c:/B", "c:/ab", "c:/", "c:/a", "c:/a/b", "b/x"};
    const char* const sorted[] = {"b/x", "c:/", "c:/B", "c:/a", "c:/a/b", "c:/ab", "c:/b", "c:/\xe9t\xe9"};
    nameset list = list_of(paths, 8);
    sort_list(list);
    for (int k = 0; k < 8; ++k)
        EXPECT_STREQ(list->array[k], sorted[k]) << k;
    freeNameset(list, 1);
}

TEST(SortList, LongListsInAnyStartingOrder)
{
    // Ascending, descending, and a scrambled order (a multiplier prime to n).
    const int n = 1500;
    for (int order = 0; order < 3; ++order) {
        nameset list = namesetNew();
        for (int k = 0; k < n; ++k) {
            int v = order == 0 ? k : order == 1 ? n - 1 - k : (k * 611) % n;
            char path[16];
            sys::sprintf(path, "d:/%05d", v);
            addToNamesetArray(textNew(path), list);
        }
        sort_list(list);
        EXPECT_EQ(list->size, n) << order;
        EXPECT_TRUE(ascending(list)) << order;
        EXPECT_STREQ(list->array[0], "d:/00000") << order;
        freeNameset(list, 1);
    }
}

TEST(SortList, EmptyAndNullListsAndSwapsOutOfRange)
{
    sort_list(nullptr);
    nameset list = namesetNew();
    sort_list(list);
    EXPECT_EQ(list->size, 0);
    const char* const paths[] = {"a", "b"};
    freeNameset(list, 1);
    list = list_of(paths, 2);
    swap(list, 0, 2);
    swap(list, -1, 1);
    EXPECT_STREQ(list->array[0], "a");
    swap(list, 0, 1);
    EXPECT_STREQ(list->array[0], "b");
    ssort(list, 0, 1);
    EXPECT_STREQ(list->array[0], "a");
    freeNameset(list, 1);
}

}  // namespace
