// The wildcard matcher: stars, sets, escapes, the DOS endings, case folding,
// and the work a many-star pattern costs.
#include <gtest/gtest.h>

#include "platform/sys.h"
#include "zux/match/wildmatch.h"

namespace {

struct Case {
    const char* string;
    const char* pattern;
    int ignore_case;
    int expected;
};

const Case cases[] = {
    // stars
    {"abc", "abc*", 0, 1},
    {"abc", "abc**", 0, 0},   // the second star has no character left to try
    {"abcd", "abc**", 0, 1},
    {"", "", 0, 1},
    {"", "*", 0, 1},
    {"", "?", 0, 0},
    {"", "[a]", 0, 0},
    {"a/b/c", "a*c", 0, 1},   // a star crosses separators
    {"a/b", "a?b", 0, 1},
    {"abc", "a*b", 0, 0},
    {"xaxb", "*a*b", 0, 1},
    {"ab", "abc", 0, 0},
    {"abc", "ab", 0, 0},
    // the DOS endings
    {"readme", "*.*", 0, 1},
    {"readme.txt", "*.*", 0, 1},
    {"readme", "read*.*", 0, 1},
    {"readme.txt", "read*.*", 0, 1},
    {"readme", "read*.", 0, 1},
    {"read.me", "read*.", 0, 0},
    {"my.dir/readme", "*read*.", 0, 0},
    {"a.", "a.", 0, 1},        // no star before the dot: a plain dot
    {"ab", ".", 0, 0},
    // sets: ranges, negation, case
    {"b", "[a-c]", 0, 1},
    {"b", "[A-C]", 0, 0},
    {"b", "[A-C]", 1, 1},
    {"B", "[a-c]", 1, 1},
    {"b", "[!a-c]", 0, 0},
    {"b", "[^x-z]", 0, 1},
    {"d", "[!a-c]", 0, 1},
    {"-", "[-a]", 0, 1},
    {"a", "[-a]", 0, 1},
    {"a", "[a-]", 0, 0},       // a member before a trailing - only opens a range
    {"-", "[a-]", 0, 0},
    {"b", "[a-c-e]", 0, 0},
    {"d", "[a-c-e]", 0, 1},
    {"e", "[a-c-e]", 0, 1},
    {"b", "[c-a]", 0, 0},      // a reversed range holds nothing
    {"c", "[c-a]", 0, 0},
    {"bx", "[abc]x", 0, 1},
    {"dx", "[abc]x", 0, 0},
    {"/", "[/]", 0, 1},
    // escapes inside and outside sets
    {"]", "[\\]]", 0, 1},
    {"\\", "[\\\\]", 0, 1},
    {"-", "[a\\-z]", 0, 1},
    {"m", "[a\\-z]", 0, 0},
    {"a*b", "a\\*b", 0, 1},
    {"axb", "a\\*b", 0, 0},
    {"a", "a\\", 0, 0},        // a trailing lone backslash matches nothing
    {"a\\", "a\\", 0, 0},
    {"?", "\\?", 0, 1},
    {"x", "\\?", 0, 0},
    // empty and malformed sets
    {"a", "[]", 0, 0},
    {"]", "[]", 0, 0},
    {"a", "[!]", 0, 1},
    {"", "[!]", 0, 0},
    {"a]", "[]a]", 0, 0},    // an empty set, then the text a]
    {"xa]", "[!]a]", 0, 1},
    {"x]", "[!]a]", 0, 0},
    {"x", "[abc", 0, 0},
    {"a", "[abc", 0, 0},
    {"a", "[a\\", 0, 0},
    {"a]", "[a\\]", 0, 0},
    // case folding: A-Z only
    {"ABC", "abc", 1, 1},
    {"ABC", "abc", 0, 0},
    {"ABC", "a?C", 1, 1},
    {"\xC4", "\xE4", 1, 0},    // bytes above 127 never fold
    {"\xE4", "\xE4", 0, 1},
    {"\xE9", "[\xE0-\xEF]", 0, 1},   // ranges compare unsigned bytes
    {"\xE9", "[a-z]", 0, 0},
    {"[", "{", 1, 0},          // '[' is 'Z' + 1, '{' is 'z' + 1
    {"@", "`", 1, 0},
    {"Z", "[y-z]", 1, 1},
    {"_", "[A-z]", 0, 1},       // a range over non-letters, unfolded
    {"_", "[A-Z]", 1, 0},
    // drive prefixes
    {"c:/x/foo", "c:*foo", 0, 1},
    {"c:/x/foo", "[a-z]:*", 0, 1},
    {"C:/x/foo", "[a-z]:*", 0, 0},
    {"C:/x/foo", "[a-z]:*", 1, 1},
    {"c:", "[a-z]:", 1, 1},
    {"/x", "[a-z]:*", 1, 0},
};

TEST(Wildmatch, Cases)
{
    for (const Case& c : cases) {
        EXPECT_EQ(dd_match(c.string, c.pattern, c.ignore_case), c.expected)
            << "'" << c.string << "' against '" << c.pattern << "', ignore_case " << c.ignore_case;
    }
}

TEST(Wildmatch, ArgumentsAreNotChanged)
{
    char pattern[] = "foo*.";
    char string[] = "foobar";
    EXPECT_EQ(dd_match(string, pattern, 0), 1);
    EXPECT_STREQ(pattern, "foo*.");
    EXPECT_STREQ(string, "foobar");
}

// Patterns longer than the matcher's local copy take the heap path.
TEST(Wildmatch, LongPatternsKeepTheEndings)
{
    char pattern[301];
    sys::memset(pattern, '?', 298);
    sys::strcpy(pattern + 298, "*.");
    char string[301];
    sys::memset(string, 'x', 299);
    string[299] = 0;
    EXPECT_EQ(dd_match(string, pattern, 0), 1);
    string[10] = '.';
    EXPECT_EQ(dd_match(string, pattern, 0), 0);
    pattern[299] = '.';
    pattern[300] = 0;
    pattern[298] = '*';
    pattern[297] = '*';   // "...**.*" ends in "*.*"
    string[10] = 'x';
    EXPECT_EQ(dd_match(string, pattern, 0), 1);
}

// Without the give-up result every placement of the stars would be tried:
// with 12 stars over 120 characters that is more than 10^15 placements.
TEST(Wildmatch, ManyStarsGiveUpAtOnce)
{
    const char* pattern = "*a*a*a*a*a*a*a*a*a*a*a*a*b";
    char string[121];
    sys::memset(string, 'a', 120);
    string[120] = 0;
    uint32_t before = dd_match_steps;
    EXPECT_EQ(dd_match(string, pattern, 0), 0);
    uint32_t steps = dd_match_steps - before;
    EXPECT_LT(steps, 1000u) << "steps " << steps;
}

TEST(Wildmatch, IsWild)
{
    struct {
        const char* text;
        int wild;
    } const wilds[] = {
        {"foo", 0}, {"foo\\*", 0}, {"foo\\", 0}, {"a]b", 0}, {"\\[x", 0}, {"", 0},
        {"fo?", 1}, {"a[b", 1}, {"*", 1}, {"\\\\*", 1}, {"a\\?b*", 1},
    };
    for (const auto& w : wilds)
        EXPECT_EQ(dd_iswild(w.text), w.wild) << "'" << w.text << "'";
}

}  // namespace
