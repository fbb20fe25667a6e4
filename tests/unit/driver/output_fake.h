// Program output as the driver tests compare it on the fake platform.
#pragma once

#include <string>

// The text with the carriage returns of text mode taken out.
inline std::string withoutCr(const std::string& s)
{
    std::string r;
    for (char c : s)
        if (c != '\r')
            r += c;
    return r;
}
