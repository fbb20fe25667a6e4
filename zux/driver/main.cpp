// The entry point of zux: one invocation is one run.
#include "zux/driver/run.h"
#include "zux/driver/pending.h"

int main(int argc, char** argv)
{
    RunState run;
    zux_startup(&run);
    if (!zux_arguments(&run, argc, argv)) {
        if (!run.stack_is_read)
            stack_read(run.DirStack, run.stackfile);
        zux_flow(&run);
    }
    return zux_exit(run.perfect_list, run.wild_list, run.extra_files, run.banned_dirs,
                    run.relative_files, run.DirStack);
}
