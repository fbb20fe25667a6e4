// Sorting of match lists: ascending by unsigned byte comparison of the whole
// paths, the order in which the chooser shows them.
#pragma once

#include <stdint.h>
#include "zux/zorq/nameset.h"

void sort_list(nameset list);
void ssort(nameset list, int16_t left, int16_t right);
void swap(nameset list, int16_t i, int16_t j);

// A null slot is shown, and sorted, as an empty path.
inline const char* path_of(text t)
{
    return t ? t : "";
}
