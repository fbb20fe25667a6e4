// Text-file contents for the database tests on the fake platform.
#pragma once

#include <initializer_list>
#include <string>

// CR LF line ends, as the platform's text mode writes them.
inline std::string lines(std::initializer_list<const char*> ls)
{
    std::string s;
    for (const char* l : ls)
        s += std::string(l) + "\r\n";
    return s;
}
