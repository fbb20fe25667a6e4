// The tree data files: reading a tree-format file into a list, the stored
// path form of the current directory, appending it to a file, and removing
// a directory with its subtree from a list or a file.
#pragma once

#include "platform/sys.h"
#include "zux/database/lines.h"
#include "zux/zorq/nameset.h"

// Every non-empty line of `filename`, normalised, appended to `bd`; nothing
// when the file does not open.
void read_treefile(const char* filename, nameset bd);
// Drops one trailing '/' of a line of `len` characters longer than
// `minlength`, unless it follows a ':'.
void cleanPath(char* path, int len, int minlength);
// Cuts the drive prefix off a full path unless `use_HOME` is on.
void rmDriveLetter(char* path, int* use_HOME);
// The current directory in stored form; empty when the platform cannot
// report it.
void getCurPath(char* buffer, int size, int* use_HOME);
// Whether addCurPathToFile adds the directory alone or with its ancestors;
// a test's result converts (false, true).
enum Parents { pathOnly, withParents };
// Appends the current directory (and, with `parents`, its ancestors below
// the root, nearest first) to `filename`.
void addCurPathToFile(const char* filename, int* use_HOME, Parents parents);
// Overwrites `filename` with the elements of `n`, one a line.
void writeList(const char* filename, nameset n);
// Removes from `n` the directory `string` and every path below it, case
// ignored.
void rmDirFromList(const char* string, nameset n);
// Rewrites the tree file `filename` without those of `dir` and its subtree
// that are gone: a directory still there stays listed, whatever failed.
void cleanTreeFile(const char* filename, const char* dir);
// Whether no directory is there any more: nothing at all (not a failure of
// another kind, such as a drive not ready), or something else in its place.
bool path_gone(const char* path);

// How the lines of a tree file name directories: as full paths, or relative
// to the directory the file lists (the flag of the scan and the search).
enum TreeLines { fullPaths, relativePaths };
