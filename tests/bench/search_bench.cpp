// Times the tree-file search over one tree file: the best of several runs,
// in milliseconds, with the number of hits it collected.
//     search_bench TREEFILE ARGUMENT RUNS
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "zux/match/search.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: search_bench TREEFILE ARGUMENT RUNS\n");
        return 2;
    }
    int runs = std::atoi(argv[3]);
    double best = 1e30;
    int perfect = 0, wild = 0;
    for (int i = 0; i < runs; ++i) {
        nameset pm = namesetNew(), wm = namesetNew(), bd = namesetNew();
        auto t0 = std::chrono::steady_clock::now();
        scanfile(argv[2], argv[1], 1, pm, wm, bd, 0, 1, 0);
        auto t1 = std::chrono::steady_clock::now();
        double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        if (ms < best)
            best = ms;
        perfect = getSizeOfNamesetArray(pm);
        wild = getSizeOfNamesetArray(wm);
        freeNameset(pm, 1);
        freeNameset(wm, 1);
        freeNameset(bd, 1);
    }
    std::printf("%.3f %d %d\n", best, perfect, wild);
    return 0;
}
