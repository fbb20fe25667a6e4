// Sorting of match lists, in place: a quicksort over the list's slots, which
// works the same on lists in the heap and in far memory.
#include "zux/display/sort.h"

#include "platform/sys.h"

void sort_list(nameset list)
{
    if (list)
        ssort(list, 0, static_cast<int16_t>(list->size - 1));
}

void ssort(nameset list, int16_t left, int16_t right)
{
    if (!list || left < 0 || right >= list->size)
        return;
    while (left < right) {
        swap(list, static_cast<int16_t>((left + right) / 2), left);
        int16_t last = left;
        for (int16_t k = static_cast<int16_t>(left + 1); k <= right; ++k) {
            // A far list's two elements read last are valid together.
            if (sys::strcmp(path_of(elementAtNamesetArray(k, list)), path_of(elementAtNamesetArray(left, list))) < 0)
                swap(list, ++last, k);
        }
        swap(list, left, last);
        // The smaller part by recursion and the larger by the loop keeps the
        // depth logarithmic; the two parts are independent, so the order is
        // the same as with two recursive calls.
        if (last - left < right - last) {
            ssort(list, left, static_cast<int16_t>(last - 1));
            left = static_cast<int16_t>(last + 1);
        } else {
            ssort(list, static_cast<int16_t>(last + 1), right);
            right = static_cast<int16_t>(last - 1);
        }
    }
}

void swap(nameset list, int16_t i, int16_t j)
{
    exchangeNamesetElements(i, j, list);
}
