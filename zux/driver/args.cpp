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

// An option of the "-" table; 1 when it ends the run.
static int minusOption(RunState* run, const char* arg)
{
    switch (arg[1]) {
    case '\0':
        return stackMove(run, arg, 1);
    case 'q':
        run->quiet = 0;
        return 0;
    case 'Q':
        run->quiet = 1;
        run->quieter = 1;
        return 0;
    case 'i':
        run->ignore_case = 1;
        return 0;
    case 'w':
        run->wildOnly = 1;
        return 0;
    case 'c':
    case 'C':
        run->cd = 1;
        return 0;
    case 'j':
        run->justGo = 1;
        return 0;
    case 'N':
        run->use_numbers = 1;
        return 0;
    case 'o':
        run->use_stdout = 1;
        return 0;
    case 's':
        run->scan_mk_rm = 1;
        commandScan(run);
        return 0;
    case 'a':
        run->scan_mk_rm = 1;
        commandAdd(run, run->treefile, arg[2] == 'a');
        return 0;
    case 'e':
        run->scan_mk_rm = 1;
        commandAdd(run, run->extratreefile, arg[2] == 'e');
        return 0;
    case 'b':
    case 'B':
        run->scan_mk_rm = 1;
        commandAdd(run, run->banfile, 0);
        return 0;
    case 'S':
    case 'A':
    case 'E':
    case 'm':
    case 'M':
    case 'r':
        run->scan_mk_rm = 1;
        return 0;
    case 'f':
    case 'n':
    case 'z':
    case 'd':
    case 'G':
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
    default:
        if (sys::isdigit(arg[1]))
            return stackMove(run, arg, 1);
        printhelp();
        return 1;
    }
}

// An option of the "+" table; none ends the run.
static int plusOption(RunState* run, const char* arg)
{
    switch (arg[1]) {
    case '\0':
        return stackMove(run, arg, 0);
    case 'S':
        run->scan_mk_rm = 1;
        return 0;
    case 'i':
        run->ignore_case = 0;
        return 0;
    default:
        if (sys::isdigit(arg[1]))
            return stackMove(run, arg, 0);
        return 0;
    }
}

// The value `arg` of the option word `word`; 0 when `word` takes no value.
// *ended is set when the value ended the run.
static int optionValue(RunState* run, const char* word, const char* arg, int* ended)
{
    struct Word {
        const char* word;
        void (*take)(RunState*, const char*);
    };
    static const Word words[] = {
        {"-f", valueExtraFile},      {"+f", valueAddedExtraFile}, {"-n", valueRelativeFile},
        {"+n", valueAddedRelativeFile}, {"-d", valueStackDrive},  {"-S", valueScan},
        {"+S", valueScanRelative},   {"-z", valueStackSize},      {"-A", valueAppendTree},
        {"-E", valueAppendExtraTree}, {"-m", valueMakeDir},       {"-M", valueMakeExtraDir},
        {"-r", valueRemoveDir},      {"-rmtree", valueRemoveTree},
    };
    for (const Word& w : words) {
        if (sys::strcmp(word, w.word) != 0)
            continue;
        if (sys::strlen(arg) > size_t(DD_MAXDIR - 1)) {
            refuseLong(arg);
            *ended = 1;
        } else {
            w.take(run, arg);
        }
        return 1;
    }
    return 0;
}

// A later directory argument replaces an earlier one.
static int directoryArgument(RunState* run, const char* arg)
{
    if (!copyPath(run->dir, arg))
        return refuseLong(arg);
    zux_fixpath(run->dir, DD_MAXDIR);
    return 0;
}

int zux_arguments(RunState* run, int argc, char** argv)
{
    for (int k = 1; k < argc; ++k) {
        const char* arg = argv[k];
        int ended = 0;
        if (arg[0] == '-')
            ended = minusOption(run, arg);
        else if (arg[0] == '+')
            ended = plusOption(run, arg);
        else if (arg[0] == '=')
            ended = stackShow(run);
        else if (k == 1 || !optionValue(run, argv[k - 1], arg, &ended))
            ended = directoryArgument(run, arg);
        if (ended)
            return 1;
    }
    return 0;
}
