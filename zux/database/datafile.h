// Writing the data files of zux without ever losing one. A data file is
// written whole into a work file beside it, made new (never over a file that
// is there), and only when every write and the close worked does the work
// file take the data file's place. An append is such a rewrite that begins
// with the file's old text. Any failure leaves the data file as it was, the
// work file removed, and says what failed.
#pragma once

#include "platform/sys.h"
#include "zux/database/lines.h"

struct DataFile {
    sys::File* f;            // the work file, in text mode
    const char* name;        // the data file
    char work[DD_MAXDIR];
};

// Starts writing `name` anew: true with `d->f` open. False, with nothing
// changed and nothing said, when `name` cannot be replaced (a directory, a
// read-only file) or no work file can be made beside it.
bool data_rewrite(DataFile* d, const char* name);
// Starts an append to `name`, which need not exist: the work file first gets
// the text of `name` as a reader sees it (on DOS up to a Ctrl-Z) and, after a
// last line without its line end, a line end. False as data_rewrite, also
// when `name` exists but cannot be read whole (a message then says so).
bool data_append(DataFile* d, const char* name);
// Ends the write: the work file takes the place of the data file. False when
// a write, the close or the replacing failed: the message is written, the
// data file is as it was and the work file is gone (unless the data file was
// already deleted, when the work file is kept for the next reader).
bool data_commit(DataFile* d);
// Drops a write: the work file goes, the data file stays as it was.
void data_abandon(DataFile* d);

// Closes a data file opened for reading. False, with a message, when reading
// it failed before its end: what was read is not the whole file.
bool data_close_read(sys::File* f, const char* name);
// Opens a data file for reading. A data file of zux (a name ending in ".zux")
// that is missing while its work file is there was being replaced when a run
// stopped: the work file is taken in its place.
sys::File* data_open(const char* name);
