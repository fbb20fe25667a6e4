// The argument loop: tables of "-" options, "+" options and the option words
// whose value is the next argument.
#include "platform/sys.h"
#include "zux/database/lines.h"
#include "zux/database/pathnorm.h"
#include "zux/driver/commands.h"
#include "zux/driver/run.h"
#include "zux/driver/util.h"

static const char graphics_message[] =
    "Zux: Graphics mode only supported in curses version of zux.\n";

// A letter option that only sets a flag of the run.
struct Flag {
    char sign;
    char letter;
    uint8_t field;      // offset of the flag in RunState
    uint8_t value;
};

constexpr Flag flag(char sign, char letter, size_t field, uint8_t value)
{
    return {sign, letter, uint8_t(field), value};
}

// The maintenance letters also mark the run as one that may end without a
// directory to go to.
static const Flag flags[] = {
    flag('-', 'q', offsetof(RunState, quiet), 0),
    flag('-', 'Q', offsetof(RunState, quiet), 1),
    flag('-', 'Q', offsetof(RunState, quieter), 1),
    flag('-', 'i', offsetof(RunState, ignore_case), 1),
    flag('+', 'i', offsetof(RunState, ignore_case), 0),
    flag('-', 'w', offsetof(RunState, wildOnly), 1),
    flag('-', 'c', offsetof(RunState, cd), 1),
    flag('-', 'C', offsetof(RunState, cd), 1),
    flag('-', 'j', offsetof(RunState, justGo), 1),
    flag('-', 'N', offsetof(RunState, use_numbers), 1),
    flag('-', 'o', offsetof(RunState, use_stdout), 1),
    flag('-', 's', offsetof(RunState, scan_mk_rm), 1),
    flag('-', 'a', offsetof(RunState, scan_mk_rm), 1),
    flag('-', 'e', offsetof(RunState, scan_mk_rm), 1),
    flag('-', 'b', offsetof(RunState, scan_mk_rm), 1),
    flag('-', 'B', offsetof(RunState, scan_mk_rm), 1),
    flag('-', 'S', offsetof(RunState, scan_mk_rm), 1),
    flag('+', 'S', offsetof(RunState, scan_mk_rm), 1),
    flag('-', 'A', offsetof(RunState, scan_mk_rm), 1),
    flag('-', 'E', offsetof(RunState, scan_mk_rm), 1),
    flag('-', 'm', offsetof(RunState, scan_mk_rm), 1),
    flag('-', 'M', offsetof(RunState, scan_mk_rm), 1),
    flag('-', 'r', offsetof(RunState, scan_mk_rm), 1),
};

// An option of one sign and one letter (what follows the letter is ignored
// but by -a and -e); 1 when it ends the run. Options of the "+" sign never do.
static int letterOption(RunState* run, const char* arg)
{
    char sign = arg[0];
    char letter = arg[1];
    if (letter == '\0' || sys::isdigit(letter))
        return stackMove(run, arg, StackWay(sign == '-'));
    bool known = false;
    for (const Flag& f : flags) {
        if (f.sign == sign && f.letter == letter) {
            reinterpret_cast<uint8_t*>(run)[f.field] = f.value;
            known = true;
        }
    }
    if (sign == '+')
        return 0;
    switch (letter) {
    case 's':
        commandScan(run);
        return 0;
    case 'a':
        commandAdd(run, run->treefile, Parents(arg[2] == 'a'));
        return 0;
    case 'e':
        commandAdd(run, run->extratreefile, Parents(arg[2] == 'e'));
        return 0;
    case 'b':
    case 'B':
        commandAdd(run, run->banfile, pathOnly);
        return 0;
    case 'l':
        commandAlias(run);
        return 1;
    case 'v':
    case 'V':
        printversion();
        return 1;
    case 'L':
        printlicense();
        return 1;
    case 'g':
        sys::fputs(graphics_message, sys::err);
        return 0;
    }
    // The option words leave their letter alone; their value comes next.
    if (known || sys::strchr("fnzdG", letter))
        return 0;
    printhelp();
    return 1;
}

static const OptionWord words[] = {
    {"-f", Take::TreeFile, onlyThese},
    {"+f", Take::TreeFile, 0},
    {"-n", Take::TreeFile, onlyThese | relativeLines},
    {"+n", Take::TreeFile, relativeLines},
    {"-d", Take::StackDrive, 0},
    {"-S", Take::Scan, 0},
    {"+S", Take::Scan, relativeLines},
    {"-z", Take::StackSize, 0},
    {"-A", Take::Scan, appendLines},
    {"-E", Take::Scan, onExtra | appendLines},
    {"-m", Take::Dir, makeIt},
    {"-M", Take::Dir, onExtra | makeIt},
    {"-r", Take::Dir, 0},
    {"-rmtree", Take::Dir, wholeTree},
};

// The value `arg` of the option word `word`, a drive-relative name resolved
// as the value is met; 0 when `word` takes no value. *ended is set when the
// value ended the run.
static int optionValue(RunState* run, const char* word, const char* arg, int* ended)
{
    static char value[DD_MAXDIR];
    for (const OptionWord& w : words) {
        if (sys::strcmp(word, w.word) != 0)
            continue;
        if (!resolvePath(value, arg)) {
            refuseLong(arg);
            *ended = 1;
        } else {
            takeValue(run, w, value);
        }
        return 1;
    }
    return 0;
}

// A later directory argument replaces an earlier one.
static int directoryArgument(RunState* run, const char* arg)
{
    if (!copyPath(run->dir, arg) || !resolvePath(run->dir_path, arg))
        return refuseLong(arg);
    zux_fixpath(run->dir, DD_MAXDIR);
    zux_fixpath(run->dir_path, DD_MAXDIR);
    return 0;
}

// The long options of the platform's programs; 0 when argv[k] is none of
// them, which then counts as a letter option. "--complete WORD" lists the
// names that the shells complete WORD with.
static int longOption(RunState* run, int argc, char** argv, int k)
{
    const char* arg = argv[k];
    if (sys::strcmp(arg, "--help") == 0) {
        printhelp();
        return 1;
    }
    if (sys::strcmp(arg, "--version") == 0) {
        printversion();
        return 1;
    }
    if (sys::strcmp(arg, "--complete") == 0) {
        commandComplete(run, k + 1 < argc ? argv[k + 1] : "");
        return 1;
    }
    return 0;
}

int zux_arguments(RunState* run, int argc, char** argv)
{
    for (int k = 1; k < argc; ++k) {
        const char* arg = argv[k];
        int ended = 0;
        if (sys::long_options && longOption(run, argc, argv, k))
            return 1;
        if (arg[0] == '-' || arg[0] == '+')
            ended = letterOption(run, arg);
        else if (arg[0] == '=')
            ended = stackShow(run);
        else if (k == 1 || !optionValue(run, argv[k - 1], arg, &ended))
            ended = directoryArgument(run, arg);
        if (ended)
            return 1;
    }
    return 0;
}
