// The tree-file search: sorts the lines of a tree file that fit the user's
// argument into the perfect and the wild list, leaving out banned and
// already collected paths; and the alias search.
#pragma once

#include "zux/database/treefile.h"
#include "zux/zorq/nameset.h"

// Appends the hits of one tree file to `pm` (last component equals the
// argument's) or `wm` (it only begins with it, or the argument is a
// pattern; only while `pm` is empty). `relative` puts the file's own
// directory in front of each line; `quiet` zero prints every hit.
// `relative` is fullPaths or relativePaths (treefile.h); the other flags
// take the names below.
void scanfile(const char* org_dir, const char* filename, int ignore_case, nameset pm,
              nameset wm, nameset bd, TreeLines relative, int quiet, int wildOnly);
constexpr int exactCase = 0;      // ignore_case
constexpr int ignoreCase = 1;
constexpr int printHits = 0;      // quiet
constexpr int quietHits = 1;
constexpr int perfectHits = 0;    // wildOnly: off, or every hit a wild one
constexpr int wildHitsOnly = 1;
// 1 when an entry of `bd` is a prefix of `dir`, ASCII case ignored where
// names ignore case (sys::names_ignore_case()).
int checkban(const char* dir, nameset bd);
// 1 when `dir` is already in `pm` (perfect non-zero) or `wm`, ASCII case
// ignored where names ignore case.
int check_double_match(const char* dir, int perfect, nameset pm, nameset wm);
// Appends to `names` each name of a directory of the tree file `filename`
// that begins with `word` (case ignored, wildcards as in a search) and is
// not banned by `bd`, once: a name of the word's last component, after the
// part of the word up to its last '/', which the directory's path must
// hold. What the shells complete a word with: at most complete_max names
// in all, the first found.
constexpr int16_t complete_max = 10000;
void completeNames(const char* word, const char* filename, nameset bd, nameset names);
// Appends the directory of every alias equal to the argument (exact case)
// to `pm`, or to `wm` with `wildOnly`.
void scanaliasfile(const char* org_dir, const char* filename, nameset pm, nameset wm,
                   int quiet, int wildOnly);
