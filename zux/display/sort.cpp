// Sorting of match lists, in place; the support library's sort, which knows
// how a far list keeps its strings.
#include "zux/display/sort.h"

void sort_list(nameset list)
{
    if (list)
        ssort(list, 0, list->size - 1);
}

void ssort(nameset list, sys::slot_t left, sys::slot_t right)
{
    sortNamesetArray(left, right, list);
}

void swap(nameset list, sys::slot_t i, sys::slot_t j)
{
    exchangeNamesetElements(i, j, list);
}
