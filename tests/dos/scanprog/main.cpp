// SCANPROG.EXE: runs one scanner or make/remove operation from its arguments,
// for tests/dos/cases/zux_scan*.py and zux_mkrm*.py.
// Usage: SCANPROG s PATH TREEFILE REL APPEND   scan (reports the tree file used)
//        SCANPROG m PATH TREEFILE              make a directory
//        SCANPROG r PATH TREEFILE RECURSIVE    remove a directory
// use_HOME is on when HOME is set, as in zux. "-" as TREEFILE is an empty name.
#include "platform/sys.h"
#include "zux/database/mkrmdir.h"
#include "zux/database/pathnorm.h"
#include "zux/database/scanner.h"

namespace {

int usage()
{
    sys::fputs("usage: SCANPROG s|m|r PATH TREEFILE [FLAGS]\n", sys::err);
    return 2;
}

void copy(char* to, const char* from)
{
    to[0] = 0;
    if (sys::strcmp(from, "-") != 0)
        sys::strncpy(to, from, DD_MAXDIR - 1);
    to[DD_MAXDIR - 1] = 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return usage();
    static char path[DD_MAXDIR];
    static char treefile[DD_MAXDIR];
    copy(path, argv[2]);
    copy(treefile, argv[3]);
    int use_HOME = sys::getenv("HOME") ? 1 : 0;
    int flag1 = argc > 4 ? sys::atoi(argv[4]) : 0;
    int flag2 = argc > 5 ? sys::atoi(argv[5]) : 0;
    switch (argv[1][0]) {
    case 's':
        scanDisk(path, treefile, flag1, flag2, &use_HOME);
        sys::printf("treefile: %s\n", treefile);
        break;
    case 'm':
        makeDir(path, treefile, &use_HOME);
        break;
    case 'r':
        deleteDir(path, treefile, flag1, &use_HOME);
        break;
    default:
        return usage();
    }
    sys::printf("done\n");
    return 0;
}
