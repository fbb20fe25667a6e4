// Sorting of match lists: ascending by unsigned byte comparison of the whole
// paths, the order in which the chooser shows them.
#pragma once

#include <stdint.h>
#include "zux/zorq/nameset.h"

void sort_list(nameset list);
void ssort(nameset list, sys::slot_t left, sys::slot_t right);
void swap(nameset list, sys::slot_t i, sys::slot_t j);

// A null slot is shown, and sorted, as an empty path.
inline const char* path_of(text t)
{
    return t ? t : "";
}
