// Random arguments and tree lines, over an alphabet of letters in both cases,
// separators, dots, drive colons and every pattern character: the search
// collects exactly what testing every line with the four matches collects, so
// that no shortcut of the search changes a result.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/fake/fake.h"
#include "platform/sys.h"
#include "zux/match/search.h"
#include "zux/match/wildmatch.h"

namespace {

// Compares scanfile with a slow but simple model of the same search on 20000 random inputs. Each
// round draws an argument and some lines, writes the lines to a scratch file for scanfile, and
// hands the same lines to reference in memory. Both result lists must then agree in content and
// order.
const char tree_name[] = "SRCHFUZZ.ZUX";

std::string random_text(std::mt19937& rng, const char* alphabet, int max_len)
{
    std::string s;
    // The length runs from 0 to max_len inclusive, so empty arguments and empty lines occur too.
    int n = int(rng() % unsigned(max_len + 1));
    size_t k = sys::strlen(alphabet);
    for (int i = 0; i < n; ++i)
        s += alphabet[rng() % k];
    return s;
}

// Every line of `lines` tested with the four matches, without shortcuts.
void reference(const std::string& arg, const std::vector<std::string>& lines, int ic, int wildOnly,
               std::vector<std::string>* pm, std::vector<std::string>* wm)
{
    // The part after the last slash is matched against a line's last component, and the whole
    // argument against the full path. For "a/b" these are "b" and "*a/b*".
    size_t slash = arg.rfind('/');
    std::string dir_str = slash == std::string::npos ? arg : arg.substr(slash + 1);
    bool plain = !dd_iswild(dir_str.c_str());
    std::string dirwild_str = dir_str + (plain ? "*" : "");
    std::string path_str;
    // A drive stays fixed at the front and a star follows it, so that directories may lie between:
    // "c:/foo" becomes "c:*foo*". For a bare "c:", arg[2] is the string's terminating null, which
    // may be read.
    if (arg.size() > 1 && dd_match(arg.c_str(), "[a-z]:*", 1))
        path_str = arg.substr(0, 2) + "*" + arg.substr(arg[2] == '/' ? 3 : 2);
    else
        path_str = "*" + arg;
    if (plain)
        path_str += "*";
    bool wild = !plain || wildOnly;
    for (std::string line : lines) {
        size_t n = line.size();
        // A closing slash is dropped, but a lone "/" and a drive root such as "c:/" keep theirs.
        if (n > 1 && line[n - 1] == '/' && line[n - 2] != ':')
            line.pop_back();
        size_t cut = line.rfind('/');
        std::string end = cut == std::string::npos ? line : line.substr(cut + 1);
        // Duplicates are recognised with case ignored, whatever ic says, and the form found first
        // stays.
        auto has = [](const std::vector<std::string>& v, const std::string& s) {
            for (const std::string& e : v) {
                if (e.size() == s.size() && sys::strlen(e.c_str()) == s.size()) {
                    size_t i = 0;
                    while (i < s.size() && sys::tolower(e[i]) == sys::tolower(s[i]))
                        ++i;
                    if (i == s.size())
                        return true;
                }
            }
            return false;
        };
        // The order of lines matters: with argument "a", the lines "ab", "a", "abb" give the wild
        // hit "ab" and the perfect hit "a", while "abb" comes too late to count.
        if (!wild && dd_match(end.c_str(), dir_str.c_str(), ic) &&
            dd_match(line.c_str(), path_str.c_str(), ic)) {
            if (!has(*pm, line))
                pm->push_back(line);
        } else if (pm->empty() && dd_match(end.c_str(), dirwild_str.c_str(), ic) &&
                   dd_match(line.c_str(), path_str.c_str(), ic)) {
            if (!has(*wm, line))
                wm->push_back(line);
        }
    }
}

std::vector<std::string> items(nameset n)
{
    std::vector<std::string> v;
    for (int16_t i = 0; i < getSizeOfNamesetArray(n); ++i)
        v.push_back(elementAtNamesetArray(i, n));
    return v;
}

// One random argument of `arg_chars` against up to `max_lines` random lines
// of up to `max_len` of `line_chars`, in a file written as text (its lines
// ended by CR LF where the platform's text files are) or `lf_only`.
void fuzz_round(std::mt19937& rng, const char* arg_chars, const char* line_chars, int max_lines, int max_len,
                bool lf_only = false)
{
    std::string arg = random_text(rng, arg_chars, 6);
    std::vector<std::string> lines;
    std::string content;
    int count = int(rng() % unsigned(max_lines));
    for (int i = 0; i < count; ++i) {
        lines.push_back(random_text(rng, line_chars, max_len));
        content += lines.back() + "\n";
    }
    if (lf_only) {
        ASSERT_TRUE(fake::put_file(tree_name, content));
    } else {
        sys::File* f = sys::fopen(tree_name, "w");
        ASSERT_NE(f, nullptr);
        sys::fputs(content.c_str(), f);
        sys::fclose(f);
    }
    int ic = int(rng() % 2), wildOnly = rng() % 4 == 0;
    nameset pm = namesetNew(), wm = namesetNew();
    scanfile(arg.c_str(), tree_name, ic, pm, wm, nullptr, fullPaths, quietHits, wildOnly);
    std::vector<std::string> want_pm, want_wm;
    reference(arg, lines, ic, wildOnly, &want_pm, &want_wm);
    EXPECT_EQ(items(pm), want_pm) << "argument " << arg << " ignore_case " << ic << " in\n" << content;
    EXPECT_EQ(items(wm), want_wm) << "argument " << arg << " ignore_case " << ic << " in\n" << content;
    freeNameset(pm, withTexts);
    freeNameset(wm, withTexts);
}

TEST(SearchFuzz, ShortcutsChangeNoResult)
{
    std::mt19937 rng(20240611);
    for (int round = 0; round < 20000; ++round)
        fuzz_round(rng, "abAB/.:c*?[]!^-\\", "abAB/.:c*?[\\", 12, 8);
    sys::unlink(tree_name);
}

// Files of many 64-byte stretches, which the host search passes over
// where no line in them can be a hit: names of letters and wildcards, lines
// ended by LF alone.
TEST(SearchFuzz, LinesPassedOverInBlocksChangeNoResult)
{
    std::mt19937 rng(20270101);
    for (int round = 0; round < 2000; ++round)
        fuzz_round(rng, "abAB/c*?[]!^-\\", "abAB/c*?[\\", 300, 40, true);
    sys::unlink(tree_name);
}

}  // namespace
