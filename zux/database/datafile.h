// Writing the data files of zux without ever losing one. A data file
// NAME.zux is written whole into its work file NAME.zu$, made new, and only
// when every write and the close worked is that renamed NAME.zu!, its
// complete file, which then takes the data file's place (on DOS, whose
// rename cannot replace a file, the data file is deleted first). An append
// is such a rewrite that begins with the file's old text. Any failure
// leaves the data file as it was, the work file removed, and says what
// failed.
//
// Both names are zux's own: whoever opens or rewrites a data file first
// settles what a run that stopped half way left beside it. A work file is
// a leftover and goes; a complete file is the newest whole content and takes
// the data file's place, or, where it cannot, is read in its stead. On the
// hosts, where runs overlap, a file that a run under way holds is neither
// taken nor removed, and a rewrite that meets one writes nothing. Through a
// symbolic link, the file it leads to is rewritten and the link stays.
#pragma once

#include "platform/sys.h"
#include "zux/database/lines.h"

struct DataFile {
    sys::File* f;              // the work file, in text mode
    const char* name;          // the data file, as named
    const char* target;        // the file whose place the new one takes
    bool busy;                 // refused: another run is writing it
    char link[DD_MAXDIR];      // the target, when `name` is a symbolic link
    char work[DD_MAXDIR];
    char complete[DD_MAXDIR];
};

// Starts writing `name` anew, which names the file until the write ends:
// true with `d->f` open. False, with nothing
// changed and nothing said, when `name` cannot be replaced (a directory, a
// read-only file), no work file can be made beside it, or another run is
// writing it (`busy`, which is said).
bool data_rewrite(DataFile* d, const char* name);
// Starts an append to `name`, which need not exist: the work file first gets
// the text of `name` as a reader sees it (on DOS up to a Ctrl-Z) and, after a
// last line without its line end, a line end. False as data_rewrite, also
// when `name` exists but cannot be read whole (a message then says so).
bool data_append(DataFile* d, const char* name);
// Says why a rewrite or append of `d` could not start, with `fmt` and the
// data file's name, unless that is said already.
void data_refused(const DataFile* d, const char* fmt);
// Ends the write: the work file takes the place of the data file. False when
// a write, the close or the replacing failed: the message is written, the
// data file is as it was and the work file is gone (unless the data file was
// already deleted, when the complete file is kept for the next reader).
bool data_commit(DataFile* d);
// Drops a write: the work file goes, the data file stays as it was.
void data_abandon(DataFile* d);

// Closes a data file opened for reading. False, with a message, when reading
// it failed before its end: what was read is not the whole file.
bool data_close_read(sys::File* f, const char* name);
// Opens a file for reading. A data file of zux (a name ending in ".zux") is
// settled first, and its complete file read where one is left.
sys::File* data_open(const char* name);
