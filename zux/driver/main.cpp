// Placeholder entry point of zux until the command driver is written.
#include "platform/sys.h"

int main(int, char**)
{
    sys::printf("zux: not yet built\n");
    return 0;
}
