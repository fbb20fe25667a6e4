// The immediate commands of the argument loop: maintenance, alias and stack
// commands, and the values of the option words that take the next argument.
// Those returning int give 1 when the command ended the run.
#pragma once

#include "zux/database/treefile.h"
#include "zux/driver/run.h"

// The stack file read, once in a run.
void ensureStackRead(RunState* run);
// "-" / "+" with an optional count: push (push 1) or pop (push 0).
// Which way a stack command moves along the ring; whether it is a push
// converts (false, true).
enum StackWay { stackPop, stackPush };
int stackMove(RunState* run, const char* arg, StackWay way);
// "=": show the stack and let the user pick an entry.
int stackShow(RunState* run);
void commandScan(RunState* run);
void commandAdd(RunState* run, char* filename, Parents parents);
void commandAlias(RunState* run);
// The names of the tree files' directories that begin with `word`, sorted,
// one a line.
void commandComplete(RunState* run, const char* word);
// A plain argument too long for its path buffer: the run ends.
int refuseLong(const char* arg);

// What an option word does with the argument after it.
enum class Take : uint8_t {
    TreeFile,     // a tree file to search, its lines full or relative paths
    StackDrive,
    StackSize,
    Scan,         // a scan from the value into a tree file
    Dir,          // a directory made or removed, and the tree file kept in step
};

// The bits of OptionWord::mode.
constexpr uint8_t onExtra = 1;          // Scan, Dir: the extra tree file, not the tree file
constexpr uint8_t relativeLines = 2;    // TreeFile, Scan: lines relative to the file's directory
constexpr uint8_t appendLines = 4;      // Scan: the lines added to what the file holds
constexpr uint8_t onlyThese = 8;        // TreeFile: the tree file is not searched
constexpr uint8_t makeIt = 16;          // Dir: made, not removed
constexpr uint8_t wholeTree = 32;       // Dir: removed with everything below it

struct OptionWord {
    char word[8];     // in place: no pointer to each name
    Take take;
    uint8_t mode;
};

// The value `arg` of the option word `w`, which fits a path buffer.
void takeValue(RunState* run, const OptionWord& w, const char* arg);
