// The matcher and the search where text is UTF-8: characters, not bytes,
// for `?`, sets and stars, and case folded beyond ASCII; where it is not,
// every byte stays a character of its own and only A-Z fold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists_fake.h"
#include "platform/fake/fake.h"
#include "zux/database/treefile.h"
#include "zux/match/search.h"
#include "zux/match/wildmatch.h"

namespace {

struct Case {
    const char* string;
    const char* pattern;
    int ignore_case;
    int utf8, bytes;   // the result with UTF-8 text, and with bytes
};

const Case cases[] = {
    {"\xc3\x9cn\xc3\xaf" "code", "\xc3\xbcn\xc3\xaf*", 1, 1, 0},        // Ünïcode, ünï*
    {"\xc3\x9cn\xc3\xaf" "code", "\xc3\xbcn\xc3\xaf*", 0, 0, 0},
    {"\xc3\x9cN\xc3\x8f", "\xc3\xbcn\xc3\xaf", 1, 1, 0},              // ÜNÏ, ünï
    {"caf\xc3\xa9", "caf?", 0, 1, 0},                                   // café: one character
    {"caf\xc3\xa9", "caf??", 0, 0, 1},
    {"caf\xc3\xa9", "*\xc3\x89", 1, 1, 0},                              // *É
    {"caf\xc3\xa9", "*\xc3\x89", 0, 0, 0},
    {"\xc3\xaa", "[\xc3\xa9-\xc3\xab]", 0, 1, 0},                       // ê in [é-ë]
    {"\xc3\x8a", "[\xc3\xa9-\xc3\xab]", 1, 1, 0},                       // Ê in [é-ë], case ignored
    {"\xc3\x8a", "[\xc3\xa9-\xc3\xab]", 0, 0, 0},
    {"\xc3\xa4", "[!\xc3\xa9-\xc3\xab]", 0, 1, 0},                      // ä not in [é-ë]
    {"\xe2\x84\xaa\xe2\x84\xaa", "kk", 1, 1, 0},                        // the Kelvin sign folds to k
    {"\xe2\x84\xaa\xe2\x84\xaa", "*K", 1, 1, 0},
    {"\xc4\xb1", "i", 1, 0, 0},                                         // dotless i is no i
    {"I", "i", 1, 1, 1},                                                // A-Z fold as always
    {"a\xffz", "a?z", 0, 1, 1},                                         // a byte that is no UTF-8
    {"a\xff", "a\xc3\xbf", 1, 0, 0},                                    // ... is not the character ÿ
    {"\xc3", "?", 0, 1, 1},                                             // a sequence cut short
    {"\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89*.", 1, 1, 0},             // the DOS ending *. too
    {"\xc3\xa9t\xc3\xa9.x", "\xc3\x89T\xc3\x89*.", 1, 0, 0},
    {"na\xc3\xafve", "na\\\xc3\xafve", 0, 1, 1},                        // an escaped character
};

TEST(WildmatchText, CharactersAndTheirCaseWhereTextIsUtf8)
{
    for (bool utf8 : {true, false}) {
        fake::reset();
        fake::set_utf8(utf8);
        for (const Case& c : cases) {
            EXPECT_EQ(dd_match(c.string, c.pattern, c.ignore_case), utf8 ? c.utf8 : c.bytes)
                << c.string << " ~ " << c.pattern << " ignore_case " << c.ignore_case << " utf8 " << utf8;
        }
    }
    fake::reset();
}

// The search's quick tests of a line's first and last characters let
// through what the matcher folds beyond ASCII.
TEST(WildmatchText, TheSearchFindsWhatFoldsBeyondAscii)
{
    const struct Search {
        const char* arg;
        int ignore_case;
        std::vector<std::string> perfect, wild;
    } searches[] = {
        {"\xc3\xbcn\xc3\xaf", 1, {"/x/\xc3\x9cN\xc3\x8f"}, {"/x/\xc3\x9cn\xc3\xaf" "code"}},
        {"\xc3\xbcn\xc3\xaf", 0, {}, {}},
        {"kk", 1, {"/k/kk", "/y/\xe2\x84\xaa\xe2\x84\xaa"}, {}},
        {"*kk", 1, {}, {"/k/kk", "/y/\xe2\x84\xaa\xe2\x84\xaa", "/y/s\xe2\x84\xaa\xe2\x84\xaa"}},
        {"s*\xe2\x84\xaa", 1, {}, {"/y/s\xe2\x84\xaa\xe2\x84\xaa"}},
    };
    for (const Search& c : searches) {
        fake::reset();
        fake::set_utf8(true);
        // The wild hit comes first, while no perfect one is collected.
        ASSERT_TRUE(fake::put_file("C:\\T.ZUX", "/x/\xc3\x9cn\xc3\xaf" "code\n/k/kk\n/y/\xe2\x84\xaa\xe2\x84\xaa\n"
                                                "/y/s\xe2\x84\xaa\xe2\x84\xaa\n/x/\xc3\x9cN\xc3\x8f\n/z/kz\n"));
        nameset pm = namesetNew(), wm = namesetNew();
        scanfile(c.arg, "C:\\T.ZUX", c.ignore_case, pm, wm, nullptr, fullPaths, quietHits, perfectHits);
        EXPECT_EQ(strings_of(pm), c.perfect) << c.arg;
        EXPECT_EQ(strings_of(wm), c.wild) << c.arg;
        freeNameset(pm, withTexts);
        freeNameset(wm, withTexts);
    }
    fake::reset();
}

}  // namespace
