// SRCHBNCH.EXE: the tree-file search of one file, for the DOSBox benchmark.
//     SRCHBNCH TREEFILE ARGUMENT   search, case ignored, and print the hits' count
//     SRCHBNCH                     start and end without the work
#include "platform/sys.h"
#include "zux/match/search.h"

int main(int argc, char** argv)
{
    if (argc < 3)
        return 0;
    // The match lists of zux itself.
    nameset pm = namesetNewFar(), wm = namesetNewFar(), bd = namesetNew();
    scanfile(argv[2], argv[1], ignoreCase, pm, wm, bd, fullPaths, quietHits, perfectHits);
    sys::printf("%d %d\n", getSizeOfNamesetArray(pm), getSizeOfNamesetArray(wm));
    return 0;
}
