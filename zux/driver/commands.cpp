// The immediate maintenance, alias and stack commands.
#include "zux/driver/commands.h"

#include "platform/sys.h"
#include "zux/database/curdir.h"
#include "zux/database/datafile.h"
#include "zux/database/mkrmdir.h"
#include "zux/database/lines.h"
#include "zux/database/pathnorm.h"
#include "zux/database/scanner.h"
#include "zux/database/treefile.h"
#include "zux/display/sort.h"
#include "zux/driver/util.h"
#include "zux/match/search.h"
#include "zux/stack/stack.h"
#include "zux/zorq/error.h"

static const char relative_suffix[] = "/rtdata.zux";
// The alias file being written, in static storage, which code reaches in
// fewer bytes than the stack.
static DataFile alias_out;

int refuseLong(const char* arg)
{
    zux_warn("argument too long (at most %d characters): %s\n", DD_MAXDIR - 1, arg);
    return 1;
}

// ------------------------------------------------------------------ stack

void ensureStackRead(RunState* run)
{
    if (!run->stack_is_read) {
        stack_read(run->DirStack, run->stackfile);
        run->stack_is_read = 1;
    }
}

static void stackMoved(RunState* run)
{
    if (run->stackptr) {
        run->stack_hit = 1;
        stack_write(run->DirStack, run->stackfile);
    }
}

int stackMove(RunState* run, const char* arg, StackWay way)
{
    // The count is the leading digits after the sign (atoi stops at the
    // first other character).
    int count = arg[1] == '\0' ? 1 : sys::atoi(arg + 1);
    if (count > INT16_MAX) {
        zux_warn("stack count %s too large (at most %d); ignored.\n", arg, int(INT16_MAX));
        return 0;
    }
    ensureStackRead(run);
    int16_t by = int16_t(count);
    run->stackptr = way == stackPush ? stack_push(run->DirStack, by) : stack_pop(run->DirStack, by);
    stackMoved(run);
    return 0;
}

int stackShow(RunState* run)
{
    ensureStackRead(run);
    int16_t picked = int16_t(stack_print(run->DirStack, run->use_numbers, run->use_stdout));
    if (picked < 0)
        return 1;
    run->stackptr = elementAtZuxStackDir(picked, run->DirStack);
    stackMoved(run);
    return 0;
}

static void stackDrive(RunState* run, const char* arg)
{
    if (run->stack_is_read)
        return;
    // Only a drive letter can take the place of the stack file's drive.
    if (!sys::isalpha(arg[0]) || run->stackfile[1] != ':') {
        zux_warn("cannot put the stack file %s on drive %s.\n", run->stackfile, arg);
        return;
    }
    run->stackfile[0] = arg[0];
}

// ------------------------------------------------------------ maintenance

// -s and -S write the tree file anew with full paths, whatever +S made it.
void commandScan(RunState* run)
{
    run->treefile_relative = fullPaths;
    scanDisk(run->rootdir, run->treefile, fullPaths, writeTree, &run->use_HOME);
}

void commandAdd(RunState* run, char* filename, Parents parents)
{
    addCurPathToFile(filename, &run->use_HOME, parents);
}

// The relative tree file of the directory `dir` into `dest`; false, said,
// when its name does not fit.
static bool relativeTreeFile(char* dest, const char* dir)
{
    if (joinPath(dest, dir, relative_suffix))
        return true;
    zux_warn("relative tree file name too long: %s%s\n", dir, relative_suffix);
    return false;
}

// -S writes the tree file anew with full paths, +S with paths relative to
// the scanned directory, whose own relative tree file it becomes; -A and -E
// add to a tree file.
static void scan(RunState* run, const OptionWord& w, const char* arg)
{
    TreeLines lines = w.mode & relativeLines ? relativePaths : fullPaths;
    if (lines == relativePaths && !relativeTreeFile(run->treefile, arg))
        return;
    sys::strcpy(run->scandir, arg);
    if (!(w.mode & appendLines))
        run->treefile_relative = lines;
    scanDisk(run->scandir, w.mode & onExtra ? run->extratreefile : run->treefile, lines,
             w.mode & appendLines ? appendTree : writeTree, &run->use_HOME);
}

static void makeOrRemove(RunState* run, const OptionWord& w, const char* arg)
{
    sys::strcpy(run->tmp, arg);
    char* treefile = w.mode & onExtra ? run->extratreefile : run->treefile;
    if (w.mode & makeIt)
        makeDir(run->tmp, treefile, &run->use_HOME);
    else
        deleteDir(run->tmp, treefile, w.mode & wholeTree ? removeTree : removeOne, &run->use_HOME);
}

// A directory stands for the relative tree file inside it; anything else
// is the file's own name.
static void addRelativeFile(RunState* run, const char* arg)
{
    sys::strcpy(run->tmp, arg);
    zux_fixpath(run->tmp, DD_MAXDIR);
    changeDisk(run->tmp, &run->use_HOME);
    if (sys::diropens(run->tmp)) {
        if (!relativeTreeFile(run->tmp, run->tmp))
            return;
        zux_fixpath(run->tmp, DD_MAXDIR);
    }
    addToNamesetArray(textNew(run->tmp), run->relative_files);
}

// ---------------------------------------------------------- option words

void takeValue(RunState* run, const OptionWord& w, const char* arg)
{
    switch (w.take) {
    case Take::TreeFile:
        if (w.mode & onlyThese)
            run->use_default_treedata = 0;
        if (w.mode & relativeLines)
            addRelativeFile(run, arg);
        else
            addToNamesetArray(textNew(arg), run->extra_files);
        return;
    case Take::StackDrive:
        stackDrive(run, arg);
        return;
    case Take::StackSize:
        if (!run->stack_is_read)
            ZuxStackSetMaxsize(int16_t(sys::atoi(arg)), run->DirStack);
        return;
    case Take::Scan:
        scan(run, w, arg);
        return;
    case Take::Dir:
        makeOrRemove(run, w, arg);
        return;
    }
}

// ------------------------------------------------------------- completion

void commandComplete(RunState* run, const char* word)
{
    nameset names = namesetNewFar();
    completeNames(word, run->treefile, run->banned_dirs, names);
    completeNames(word, run->extratreefile, run->banned_dirs, names);
    sort_list(names);
    for (int16_t k = 0; k < getSizeOfNamesetArray(names); ++k)
        sys::printf("%s\n", elementAtNamesetArray(k, names));
    freeNameset(names, withTexts);
}

// ------------------------------------------------------------------ alias

void commandAlias(RunState* run)
{
    sys::fputs("Zux: Enter alias for current directory: ", sys::out);
    sys::fflush(sys::out);
    char* line = sys::fgets(run->string, alias_size, sys::in);
    sys::fpurge(sys::in);
    if (!line)
        return;
    // A full buffer without a line end holds only the start of a longer
    // line. The line end is LF, CR LF or, at the end of the input, a lone CR;
    // a CR in the last place of a full buffer is a CR LF cut in half.
    char* end = line + sys::strlen(line);
    bool fits = end < line + alias_size - 1;
    static const char line_ends[] = {'\n', '\r'};
    for (char line_end : line_ends) {
        if (end > line && end[-1] == line_end) {
            *--end = '\0';
            fits = true;
        }
    }
    if (end == line)
        return;
    // The reader takes the first word of a line for the alias: no blank or
    // control character, Ctrl-Z (the end of a DOS text file) among them.
    for (const char* p = line; p < end; ++p) {
        if (static_cast<unsigned char>(*p) <= ' ')
            fits = false;
    }
    if (!fits) {
        zux_warn("an alias is one word of at most %d characters; nothing stored.\n", alias_size - 2);
        return;
    }
    if (!sys::getcwd(run->tmp, DD_MAXDIR)) {
        zux_warn("cannot read the current directory.\n");
        return;
    }
    zux_fixpath(run->tmp, DD_MAXDIR);
    rmDriveLetter(run->tmp, &run->use_HOME);
    if (!storable_path(run->tmp, run->aliasfile))
        return;
    DataFile* d = &alias_out;
    if (!data_append(d, run->aliasfile)) {
        data_refused(d, "error opening file %s for write.\n");
        return;
    }
    sys::fprintf(d->f, "%s %s\n", run->string, run->tmp);
    if (data_commit(d))
        sys::printf("Zux: %s added to aliasfile %s\n", run->tmp, run->aliasfile);
}
