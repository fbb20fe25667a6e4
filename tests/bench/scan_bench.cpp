// Times the disk scanner over one directory tree on the host: the best of
// several runs, in milliseconds, and the number of lines written.
//     scan_bench DIR TREEFILE RUNS
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zux/database/pathnorm.h"
#include "zux/database/scanner.h"

int main(int argc, char** argv)
{
    if (argc != 4 || std::strlen(argv[1]) >= DD_MAXDIR || std::strlen(argv[2]) >= DD_MAXDIR) {
        std::fprintf(stderr, "usage: scan_bench DIR TREEFILE RUNS\n");
        return 2;
    }
    int runs = std::atoi(argv[3]);
    int use_HOME = 0;
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        char path[DD_MAXDIR], treefile[DD_MAXDIR];
        std::strcpy(path, argv[1]);
        std::strcpy(treefile, argv[2]);
        auto t0 = std::chrono::steady_clock::now();
        scanDisk(path, treefile, 0, 0, &use_HOME);
        auto t1 = std::chrono::steady_clock::now();
        double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        if (ms < best)
            best = ms;
    }
    int lines = 0;
    if (FILE* f = std::fopen(argv[2], "r")) {
        for (int c; (c = std::fgetc(f)) != EOF;)
            lines += c == '\n';
        std::fclose(f);
    }
    std::fprintf(stderr, "%.3f %d\n", best, lines);
    return 0;
}
