// A whole run, its start-up and its end: defaults, the home directory and
// the data-file names, the collections and the ban list; zux_exit.
#include "platform/sys.h"
#include "zux/database/lines.h"
#include "zux/database/pathnorm.h"
#include "zux/database/treefile.h"
#include "zux/driver/commands.h"
#include "zux/driver/run.h"
#include "zux/driver/util.h"
#include "zux/zorq/error.h"

static const char tree_suffix[] = "/treedata.zux";
static const char extra_suffix[] = "/extra.zux";
static const char ban_suffix[] = "/ban.zux";
static const char alias_suffix[] = "/alias.zux";
static const char stack_suffix[] = "/stack.zux";

static void setDefaults(RunState* run)
{
    sys::memset(run, 0, sizeof *run);
    run->quiet = 1;
    run->use_default_treedata = 1;
    run->ignore_case = 1;
}

// The home directory from "ZUXHOME", else "HOME", normalised into rootdir.
// A value that cannot hold the longest data-file name is refused: the run
// goes on as one without a home directory.
static void findHome(RunState* run)
{
    const char* name = "ZUXHOME";
    const char* home = sys::getenv(name);
    if (!home) {
        name = "HOME";
        home = sys::getenv(name);
    }
    if (!home)
        return;
    if (copyPath(run->rootdir, home)) {
        zux_fixpath(run->rootdir, DD_MAXDIR);
        char probe[DD_MAXDIR];
        if (joinPath(probe, run->rootdir, tree_suffix)) {
            run->use_HOME = 1;
            return;
        }
    }
    zux_warn("%s is too long (at most %d characters); going on without a home "
             "directory.\n",
             name, DD_MAXDIR - 1 - int(sizeof tree_suffix - 1));
    run->rootdir[0] = '\0';
}

void zux_startup(RunState* run)
{
    setDefaults(run);
    findHome(run);
    // Without a home directory the data files are in the root of the current
    // drive, the stack file in that of drive C.
    const char* home = run->use_HOME ? run->rootdir : "";
    joinPath(run->treefile, home, tree_suffix);
    joinPath(run->extratreefile, home, extra_suffix);
    joinPath(run->banfile, home, ban_suffix);
    joinPath(run->aliasfile, home, alias_suffix);
    joinPath(run->stackfile, run->use_HOME ? run->rootdir : "c:", stack_suffix);
    if (!run->use_HOME)
        sys::strcpy(run->rootdir, "/");
    sys::strcpy(run->scandir, run->rootdir);

    // The match lists may grow past what the data segment holds.
    run->perfect_list = namesetNewFar();
    run->wild_list = namesetNewFar();
    run->extra_files = namesetNew();
    run->banned_dirs = namesetNew();
    run->relative_files = namesetNew();
    run->DirStack = ZuxStackNew(default_stack_size);

    read_treefile(run->banfile, run->banned_dirs);
}

int zux_exit(RunState* run)
{
    freeNameset(run->perfect_list, withTexts);
    freeNameset(run->wild_list, withTexts);
    freeNameset(run->extra_files, withTexts);
    freeNameset(run->banned_dirs, withTexts);
    freeNameset(run->relative_files, withTexts);
    freeZuxStack(run->DirStack, withTexts);
    return 0;
}

int zux_run(int argc, char** argv)
{
    static RunState run;
    zux_startup(&run);
    if (!zux_arguments(&run, argc, argv)) {
        ensureStackRead(&run);
        zux_flow(&run);
    }
    return zux_exit(&run);
}
