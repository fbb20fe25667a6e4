// The wildcard matcher on any name and pattern: no fault, a literal pattern
// matches exactly its own text, and the work stays within the product of the
// two lengths. Input: a flag byte (bit 0: ignore case), the name, a NUL, the
// pattern.
#include <string.h>

#include "fuzz.h"
#include "zux/match/wildmatch.h"

namespace {

// Every byte of `s` behind a backslash: no wildcard left, no DOS ending.
std::string escaped(const std::string& s)
{
    std::string p;
    for (char c : s) {
        p += '\\';
        p += c;
    }
    return p;
}

int match(const std::string& s, const std::string& p, int ic)
{
    uint32_t before = dd_match_steps;
    int r = dd_match(s.c_str(), p.c_str(), ic);
    uint32_t steps = dd_match_steps - before;
    FUZZ_CHECK(steps <= 4 * (p.size() + 2) * (s.size() + 2));
    FUZZ_CHECK(r == 0 || r == 1);
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    int ic = in.byte() & 1;
    std::string s = in.part(0);
    std::string p = in.part(0);
    match(s, p, ic);
    FUZZ_CHECK(match(s, escaped(s), ic) == 1);
    FUZZ_CHECK(!dd_iswild(escaped(p).c_str()));
    FUZZ_CHECK(match(s, "*", ic) == 1);
    if (!dd_iswild(p.c_str()) && p.find('\\') == std::string::npos)
        FUZZ_CHECK(match(s, p, 0) == (s == p));
    return 0;
}
