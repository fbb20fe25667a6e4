// The command driver of zux: the run state that main owns for one run, the
// start-up, the argument loop with its commands, the search-and-change flow
// and the end of the run.
#pragma once

#include <stdint.h>

#include "zux/database/lines.h"
#include "zux/database/treefile.h"
#include "zux/zorq/nameset.h"
#include "zux/zorq/zuxstack.h"

constexpr const char zux_version[] = "3.0.3";
// The help text's date; the version and licence texts carry the date of
// this release.
constexpr const char zux_date[] = "Nov 25 2001";
constexpr const char zux_release_date[] = "Jan  1 2027";
constexpr int16_t default_stack_size = 10;
constexpr int alias_size = 256;

struct RunState {
    // Flags are bytes: a byte store or test is the shorter instruction.
    uint8_t quiet;
    uint8_t quieter;
    uint8_t use_default_treedata;
    uint8_t use_numbers;
    uint8_t use_stdout;
    uint8_t ignore_case;
    uint8_t wildOnly;
    uint8_t justGo;
    uint8_t cd;
    uint8_t scan_mk_rm;
    uint8_t stack_is_read;
    uint8_t stack_hit;
    // treefile holds what +S wrote (lines relative to its directory), until
    // a later -s or -S writes it anew.
    TreeLines treefile_relative;
    int use_HOME;
    text stackptr;          // belongs to DirStack

    char rootdir[DD_MAXDIR];
    char treefile[DD_MAXDIR];
    char extratreefile[DD_MAXDIR];
    char banfile[DD_MAXDIR];
    char aliasfile[DD_MAXDIR];
    char stackfile[DD_MAXDIR];
    char scandir[DD_MAXDIR];
    // The directory argument as the search takes it ("d:src": src on drive
    // d:), and as a directory of its own, where "d:src" is src in the
    // current directory of drive d:.
    char dir[DD_MAXDIR];
    char dir_path[DD_MAXDIR];
    char best_match[DD_MAXDIR];
    char tmp[DD_MAXDIR];
    char string[alias_size];

    nameset perfect_list;
    nameset wild_list;
    nameset extra_files;
    nameset banned_dirs;
    nameset relative_files;
    ZuxStack DirStack;
};

// One whole run over the command line (argv[0] is the program's name): start-up,
// the argument loop, the stack read, the flow, zux_exit. The exit status.
int zux_run(int argc, char** argv);

// Defaults, the home directory and data-file names from the environment, the
// collections, the ban list. False, said, when the home directory cannot be
// used: the run ends with nothing done.
bool zux_startup(RunState* run);
// Takes the arguments after the program name once, left to right, each
// option acting when met. 1 when an entry ended the run (no flow follows).
int zux_arguments(RunState* run, int argc, char** argv);
// The search-and-change flow, after the loop has run to its end.
void zux_flow(RunState* run);
// Frees the collections with their strings; the exit status, 0.
int zux_exit(RunState* run);

// The entry, counted from 1, to go to in just-go mode; 0 for no list.
int pickDir(nameset list, int* use_HOME);

void printhelp();
void printversion();
void printlicense();
