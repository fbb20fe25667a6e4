// A list as the search tests compare it.
#pragma once

#include <string>
#include <vector>

#include "zux/zorq/nameset.h"

// The strings of `n`, in slot order.
inline std::vector<std::string> strings_of(nameset n)
{
    std::vector<std::string> v;
    for (int16_t k = 0; k < getSizeOfNamesetArray(n); ++k)
        v.push_back(elementAtNamesetArray(k, n));
    return v;
}
