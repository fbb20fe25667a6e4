// The entry point of zux: one invocation is one run.
#include "zux/driver/run.h"

int main(int argc, char** argv)
{
    return zux_run(argc, argv);
}
