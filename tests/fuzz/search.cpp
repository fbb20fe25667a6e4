// The line reader under the tree-file search and the alias search, on any
// file contents: no fault, and every hit collected fits a path buffer, is
// not banned (tree files) and is collected once. Input: a flag byte (bit 0
// ignore case, 1 relative, 2 wild only, 3 the argument as typed rather than
// normalised), then the argument, the tree file, the ban file and the alias
// file, each ended by a 0xFF byte.
#include <string.h>

#include "fuzz.h"
#include "zux/database/lines.h"
#include "zux/database/pathnorm.h"
#include "zux/database/treefile.h"
#include "zux/match/search.h"

namespace {

const char tree_name[] = "C:/SUB/RTDATA.ZUX";
const char ban_name[] = "C:/BAN.ZUX";
const char alias_name[] = "C:/ALIAS.ZUX";

void check_hits(nameset list, nameset bd, bool banned_out)
{
    for (int16_t i = 0; i < getSizeOfNamesetArray(list); ++i) {
        const char* hit = elementAtNamesetArray(i, list);
        FUZZ_CHECK(hit != nullptr);
        FUZZ_CHECK(strlen(hit) < size_t(DD_MAXDIR));
        FUZZ_CHECK(!banned_out || !checkban(hit, bd));
        for (int16_t j = 0; j < i; ++j)
            FUZZ_CHECK(strcasecmp(hit, elementAtNamesetArray(j, list)) != 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fake::reset();
    fake::make_dirs("C:\\SUB");
    FuzzInput in{data, size};
    uint8_t flags = in.byte();
    std::string arg = in.part(0xFF).substr(0, DD_MAXDIR - 1);
    fake::put_file(tree_name, in.part(0xFF));
    fake::put_file(ban_name, in.part(0xFF));
    fake::put_file(alias_name, in.part(0xFF));
    char dir[DD_MAXDIR];
    strcpy(dir, arg.c_str());
    if (!(flags & 8))
        zux_fixpath(dir, DD_MAXDIR);

    nameset pm = namesetNew();
    nameset wm = namesetNew();
    nameset bd = namesetNew();
    read_treefile(ban_name, bd);
    scanfile(dir, tree_name, flags & 1, pm, wm, bd, TreeLines((flags >> 1) & 1), quietHits, (flags >> 2) & 1);
    check_hits(pm, bd, true);
    check_hits(wm, bd, true);
    int16_t from_tree = getSizeOfNamesetArray(pm);
    scanaliasfile(dir, alias_name, pm, wm, printHits, (flags >> 2) & 1);
    check_hits(pm, bd, false);
    check_hits(wm, bd, false);
    FUZZ_CHECK(getSizeOfNamesetArray(pm) >= from_tree);
    freeNameset(pm, withTexts);
    freeNameset(wm, withTexts);
    freeNameset(bd, withTexts);
    return 0;
}
