// Directory creation and removal that keep the tree files in step: a made
// directory is appended to a tree file, a removed one is cleaned out of it
// with everything below it.
#pragma once

// Makes one directory (its parent must exist) and appends its stored form to
// `treefile`. `path` is a path buffer, normalised in place.
void makeDir(char* path, const char* treefile, int* use_HOME);
// Removes an empty directory or, when `recursive` is removeTree and the user
// confirms, a whole subtree; then cleans it from `treefile`. `path` is a path
// buffer; it ends up holding the directory in stored form.
enum Removal { removeOne, removeTree };
void deleteDir(char* path, const char* treefile, Removal recursive, int* use_HOME);
// Deletes every file and directory below `dir`, leaving `dir` itself, and
// ends in the parent of `dir`. Nothing outside `dir` is ever removed: the
// walk confirms where it stands after every change of directory and stops
// removing once it cannot.
void rmTree(const char* dir);
