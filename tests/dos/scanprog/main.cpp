// SCANPROG.EXE: runs one scanner or make/remove operation from its arguments,
// for tests/dos/cases/zux_scan*.py and zux_mkrm*.py, then reports the
// current directory of drives C: and D: ("cwd C:\X") and the most stack
// the operation took ("stack N", bytes below the stack top).
// Usage: SCANPROG s PATH TREEFILE REL APPEND   scan, and report the tree file used
//        SCANPROG m PATH TREEFILE              make a directory
//        SCANPROG r PATH TREEFILE RECURSIVE    remove a directory
//        SCANPROG l                            list the current directory
// use_HOME is on when HOME is set, as in zux.
#include "platform/sys.h"
#include "zux/database/direnum.h"
#include "zux/database/mkrmdir.h"
#include "zux/database/lines.h"
#include "zux/database/scanner.h"

// The stack lies between the end of the heap and the top of the segment.
extern "C" char __heap_end[];

namespace {

constexpr unsigned char unused_mark = 0x5A;
constexpr uintptr_t stack_top = 0x10000;

dd_ffblk fb;
char path[DD_MAXDIR];
char treefile[DD_MAXDIR];

int usage()
{
    sys::fputs("usage: SCANPROG s|m|r|l [PATH TREEFILE [FLAGS]]\n", sys::err);
    return 2;
}

void copy(char* to, const char* from)
{
    sys::strncpy(to, from, DD_MAXDIR - 1);
    to[DD_MAXDIR - 1] = 0;
}

void report_cwds()
{
    int drive = sys::getdisk();
    char cwd[DD_MAXDIR];
    for (int d = 2; d <= 3; ++d) {
        sys::setdisk(d);
        if (sys::getdisk() == d && sys::getcwd(cwd, DD_MAXDIR))
            sys::printf("cwd %s\n", cwd);
    }
    sys::setdisk(drive);
}

uintptr_t stack_pointer()
{
    uint32_t sp;
    asm volatile("movl %%esp, %0" : "=r"(sp));
    return sp & 0xFFFF;
}

// Marks the free stack below the caller's frame, so that stack_used() can
// tell the lowest byte written since.
void mark_stack()
{
    uintptr_t below = stack_pointer() - 256;
    for (auto* p = reinterpret_cast<volatile unsigned char*>(__heap_end); p < reinterpret_cast<volatile unsigned char*>(below); ++p)
        *p = unused_mark;
}

uintptr_t stack_used()
{
    auto* p = reinterpret_cast<volatile unsigned char*>(__heap_end);
    while (*p == unused_mark)
        ++p;
    return stack_top - reinterpret_cast<uintptr_t>(p);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || (argv[1][0] != 'l' && argc < 4))
        return usage();
    if (argc >= 4) {
        copy(path, argv[2]);
        copy(treefile, argv[3]);
    }
    int use_HOME = sys::getenv("HOME") ? 1 : 0;
    int flag1 = argc > 4 ? sys::atoi(argv[4]) : 0;
    int flag2 = argc > 5 ? sys::atoi(argv[5]) : 0;
    mark_stack();
    switch (argv[1][0]) {
    case 's':
        scanDisk(path, treefile, flag1 ? relativePaths : fullPaths, flag2 ? appendTree : writeTree, &use_HOME);
        sys::printf("treefile: %s\n", treefile);
        break;
    case 'm':
        makeDir(path, treefile, &use_HOME);
        break;
    case 'r':
        deleteDir(path, treefile, flag1 ? removeTree : removeOne, &use_HOME);
        break;
    case 'l':
        for (int r = dd_findfirst(default_mask, &fb, 0x7F); r == 0; r = dd_findnext(&fb))
            sys::printf("entry %s %x\n", fb.dd_name, fb.dd_mode);
        break;
    default:
        return usage();
    }
    sys::printf("stack %u\n", static_cast<unsigned>(stack_used()));
    report_cwds();
    return 0;
}
