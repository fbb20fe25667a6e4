// Weak stand-ins for callees whose modules have not landed yet, so that zux
// links; the real definitions take their place as they arrive. They do
// nothing and find nothing.
#include "zux/driver/pending.h"

#define PENDING __attribute__((weak))

PENDING void read_treefile(const char*, nameset) {}
PENDING void rmDriveLetter(char*, int*) {}
PENDING void getCurPath(char* buffer, int, int*)
{
    buffer[0] = '\0';
}
PENDING void addCurPathToFile(const char*, int*, int) {}
PENDING void cleanTreeFile(const char*, const char*) {}

PENDING void scanfile(const char*, const char*, int, nameset, nameset, nameset, int, int, int) {}
PENDING void scanaliasfile(const char*, const char*, nameset, nameset, int, int) {}

PENDING int stack_add(ZuxStack, const char*)
{
    return 0;
}
PENDING int stack_read(ZuxStack, const char*)
{
    return 0;
}
PENDING int stack_write(ZuxStack, const char*)
{
    return 0;
}
PENDING text stack_push(ZuxStack, int16_t)
{
    return nullptr;
}
PENDING text stack_pop(ZuxStack, int16_t)
{
    return nullptr;
}
PENDING int stack_print(ZuxStack, int, int)
{
    return -1;
}

PENDING void scanDisk(char*, char*, int, int, int*) {}
PENDING void changeDisk(char*, int*) {}

PENDING void makeDir(char*, const char*, int*) {}
PENDING void deleteDir(char*, const char*, int, int*) {}

PENDING int display_list(nameset, int, int, int)
{
    return -1;
}
PENDING void sort_list(nameset) {}
