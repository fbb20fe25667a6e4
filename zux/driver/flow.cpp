// The search-and-change flow: the target from a stack command, direct CD
// mode or the search, then the change of drive and directory and the stack.
#include "platform/sys.h"
#include "zux/database/curdir.h"
#include "zux/database/datafile.h"
#include "zux/database/lines.h"
#include "zux/database/pathnorm.h"
#include "zux/database/scanner.h"
#include "zux/database/treefile.h"
#include "zux/display/chooser.h"
#include "zux/display/sort.h"
#include "zux/driver/run.h"
#include "zux/match/search.h"
#include "zux/stack/stack.h"
#include "zux/zorq/error.h"

static int fileOpens(const char* name)
{
    sys::File* f = data_open(name);
    if (!f)
        return 0;
    sys::fclose(f);
    return 1;
}

static void echo(RunState* run)
{
    if (!run->quieter && !run->justGo)
        sys::printf("-> %s\n", run->best_match);
}

// A target known without a search: said, and its drive made current.
static void announce(RunState* run, const char* target)
{
    sys::strcpy(run->best_match, target);
    echo(run);
    changeDisk(run->best_match, &run->use_HOME);
}

// The directory now current, as the system reports it, goes on the stack
// where the stack file can hold it; best_match becomes that full path.
static void recordCurrent(RunState* run)
{
    if (!sys::getcwd(run->tmp, DD_MAXDIR))
        return;
    zux_fixpath(run->tmp, DD_MAXDIR);
    if (sys::strchr(run->tmp, '/')) {
        sys::strcpy(run->best_match, run->tmp);
        if (!storable_path(run->tmp, run->stackfile))
            return;
        stack_add(run->DirStack, run->tmp);
        stack_write(run->DirStack, run->stackfile);
    }
}

// The last change of a run; the caller learns of it when it took.
static void changeFinally(RunState* run)
{
    if (sys::chdir(run->best_match) == 0)
        sys::hand_over_dir(run->best_match);
}

int pickDir(nameset list, int* use_HOME)
{
    if (!list)
        return 0;
    sort_list(list);
    char curDir[DD_MAXDIR];
    getCurPath(curDir, DD_MAXDIR, use_HOME);
    sys::slot_t found = inNameset(curDir, list);
    if (found < 0)
        return 1;
    return found + 1 < getSizeOfNamesetArray(list) ? found + 2 : 1;
}

// The entry to go to among several; 0 when the user picked nothing.
static int choose(RunState* run, nameset list, MatchKind perfect)
{
    int n = run->justGo ? pickDir(list, &run->use_HOME)
                        : display_list(list, perfect, run->use_numbers, run->use_stdout);
    return n >= 1 && n <= getSizeOfNamesetArray(list) ? n : 0;
}

// One tree file searched for run->dir, its lines full or relative paths.
static void searchTree(RunState* run, const char* treefile, TreeLines relative)
{
    scanfile(run->dir, treefile, run->ignore_case, run->perfect_list, run->wild_list,
             run->banned_dirs, relative, run->quiet, run->wildOnly);
}

static void searchEach(RunState* run, nameset treefiles, TreeLines relative)
{
    for (sys::slot_t k = 0; k < getSizeOfNamesetArray(treefiles); ++k)
        searchTree(run, treefiles->array[k], relative);
}

static void search(RunState* run)
{
    if (run->use_default_treedata)
        searchTree(run, run->treefile, run->treefile_relative);
    if (fileOpens(run->extratreefile))
        searchTree(run, run->extratreefile, fullPaths);
    searchEach(run, run->extra_files, fullPaths);
    searchEach(run, run->relative_files, relativePaths);
    scanaliasfile(run->dir, run->aliasfile, run->perfect_list, run->wild_list, run->quiet,
                  run->wildOnly);
}

void zux_flow(RunState* run)
{
    if (run->dir[0] == '\0')
        addToNamesetArray(textNew(run->rootdir), run->perfect_list);

    if (run->stack_hit && run->stackptr) {
        announce(run, run->stackptr);
        changeFinally(run);
        stack_write(run->DirStack, run->stackfile);
        return;
    }

    if (run->cd && run->dir[0] != '\0' && sys::diropens(run->dir_path)) {
        announce(run, run->dir_path);
        sys::chdir(run->dir_path);
        recordCurrent(run);
        changeFinally(run);
        return;
    }

    // Makes run->dir's drive current and, unless use_HOME, cuts it off run->dir.
    changeDisk(run->dir, &run->use_HOME);

    // The scan may leave a TEMP path in run->treefile, where it wrote instead.
    if (run->use_default_treedata && !fileOpens(run->treefile))
        scanDisk(run->rootdir, run->treefile, fullPaths, writeTree, &run->use_HOME);

    if (run->dir[0] == '\0' && run->scan_mk_rm)
        return;

    if (run->dir[0] != '\0')
        search(run);

    nameset pm = run->perfect_list;
    nameset wm = run->wild_list;
    bool none = isEmptyNamesetArray(pm) && isEmptyNamesetArray(wm);
    if (none && !run->cd) {
        changeDisk(run->dir_path, &run->use_HOME);
        if (sys::diropens(run->dir_path)) {
            addToNamesetArray(textNew(run->dir_path), pm);
            none = false;
        }
    }

    if (none) {
        zux_warn("No directory found matching %s\n"
                 "Zux: Perhaps you need to rescan the disk or path is banned.\n",
                 run->dir);
        return;
    }

    nameset from = isEmptyNamesetArray(pm) ? wm : pm;
    int n = 1;
    if (getSizeOfNamesetArray(from) > 1) {
        n = choose(run, from, MatchKind(from == pm));
        if (n == 0)
            return;
    }
    sys::strcpy(run->best_match, elementAtNamesetArray(n - 1, from));

    sys::strcpy(run->tmp, run->best_match);
    echo(run);
    // The drive is made current only when the change took: a run that
    // changes nothing leaves no other drive current (one without a
    // diskette, say). A directory still there (no permission, a drive not
    // ready) is not forgotten.
    if (sys::chdir(run->best_match) != 0) {
        zux_warn("Cannot change to %s\n", run->best_match);
        if (path_gone(run->tmp))
            cleanTreeFile(run->treefile, run->tmp);
        return;
    }
    changeDisk(run->tmp, &run->use_HOME);
    recordCurrent(run);
    changeFinally(run);
}
