// The immediate commands of the argument loop: maintenance, alias and stack
// commands, and the values of the option words that take the next argument.
// Those returning int give 1 when the command ended the run.
#pragma once

#include "zux/driver/run.h"

// "-" / "+" with an optional count: push (push 1) or pop (push 0).
int stackMove(RunState* run, const char* arg, int push);
// "=": show the stack and let the user pick an entry.
int stackShow(RunState* run);
void commandScan(RunState* run);
void commandAdd(RunState* run, char* filename, int parents);
void commandAlias(RunState* run);
// A plain argument too long for its 128-byte buffer: the run ends.
int refuseLong(const char* arg);

void valueExtraFile(RunState* run, const char* arg);
void valueAddedExtraFile(RunState* run, const char* arg);
void valueRelativeFile(RunState* run, const char* arg);
void valueAddedRelativeFile(RunState* run, const char* arg);
void valueStackDrive(RunState* run, const char* arg);
void valueScan(RunState* run, const char* arg);
void valueScanRelative(RunState* run, const char* arg);
void valueStackSize(RunState* run, const char* arg);
void valueAppendTree(RunState* run, const char* arg);
void valueAppendExtraTree(RunState* run, const char* arg);
void valueMakeDir(RunState* run, const char* arg);
void valueMakeExtraDir(RunState* run, const char* arg);
void valueRemoveDir(RunState* run, const char* arg);
void valueRemoveTree(RunState* run, const char* arg);
