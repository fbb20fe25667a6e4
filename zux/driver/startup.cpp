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

// A variable of the environment that names a directory; an empty one
// names none and counts as not set.
static const char* dirVariable(const char* name)
{
    const char* value = sys::getenv(name);
    return value && *value ? value : nullptr;
}

// The home directory from "ZUXHOME", else "HOME", else the system's record
// of the user's (the hosts'), normalised into rootdir. Without any (DOS)
// the data files lie in the root of each drive. A home directory that
// cannot hold the longest data-file name, or none where the system should
// know one, is refused: the run ends, having touched nothing, rather than
// put its files elsewhere.
static bool findHome(RunState* run)
{
    const char* name = "ZUXHOME";
    const char* home = dirVariable(name);
    if (!home) {
        name = "HOME";
        home = dirVariable(name);
    }
    if (!home) {
        home = sys::home_dir();
        if (!home)
            return true;
        if (!*home) {
            zux_warn("no home directory: set HOME or ZUXHOME; nothing done.\n");
            return false;
        }
    }
    if (copyPath(run->rootdir, home)) {
        zux_fixpath(run->rootdir, DD_MAXDIR);
        char probe[DD_MAXDIR];
        if (joinPath(probe, run->rootdir, tree_suffix)) {
            run->use_HOME = 1;
            return true;
        }
    }
    zux_warn("%s is too long (at most %d characters); nothing done.\n", name,
             DD_MAXDIR - 1 - int(sizeof tree_suffix - 1));
    return false;
}

// The directory of the data files of a home directory: the platform's own
// where it has one, unless ZUXHOME names it, or its name would not fit.
static const char* dataDir(RunState* run)
{
    static const char* const names[] = {tree_suffix, extra_suffix, ban_suffix, alias_suffix, stack_suffix};
    if (!sys::own_data_dir || dirVariable("ZUXHOME"))
        return run->rootdir;
    const char* dir = sys::data_dir(run->rootdir, names, int(sizeof names / sizeof names[0]));
    char probe[DD_MAXDIR];
    return joinPath(probe, dir, tree_suffix) ? dir : run->rootdir;
}

// The collections of the run, the match lists (in far memory) first.
static nameset RunState::*const lists[] = {
    &RunState::perfect_list, &RunState::wild_list, &RunState::extra_files, &RunState::banned_dirs,
    &RunState::relative_files,
};
constexpr int list_count = int(sizeof lists / sizeof lists[0]);
constexpr int far_lists = 2;

bool zux_startup(RunState* run)
{
    setDefaults(run);
    if (!findHome(run))
        return false;
    // Without a home directory the data files are in the root of the current
    // drive, the stack file in that of drive C.
    const char* home = run->use_HOME ? dataDir(run) : "";
    joinPath(run->treefile, home, tree_suffix);
    joinPath(run->extratreefile, home, extra_suffix);
    joinPath(run->banfile, home, ban_suffix);
    joinPath(run->aliasfile, home, alias_suffix);
    joinPath(run->stackfile, run->use_HOME ? (sys::own_data_dir ? home : run->rootdir) : "c:", stack_suffix);
    if (!run->use_HOME)
        sys::strcpy(run->rootdir, "/");
    sys::strcpy(run->scandir, run->rootdir);

    // The match lists may grow past what the data segment holds.
    for (int k = 0; k < list_count; ++k)
        run->*lists[k] = k < far_lists ? namesetNewFar() : namesetNew();
    run->DirStack = ZuxStackNew(default_stack_size);

    read_treefile(run->banfile, run->banned_dirs);
    return true;
}

int zux_exit(RunState* run)
{
    for (nameset RunState::*list : lists)
        freeNameset(run->*list, withTexts);
    freeZuxStack(run->DirStack, withTexts);
    return 0;
}

int zux_run(int argc, char** argv)
{
    static RunState run;
    if (zux_startup(&run) && !zux_arguments(&run, argc, argv)) {
        ensureStackRead(&run);
        zux_flow(&run);
    }
    return zux_exit(&run);
}
