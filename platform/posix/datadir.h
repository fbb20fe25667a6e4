// The host's data directory, as the writing of files sees it.
#pragma once

namespace sys::datadir {

// Makes the data directory that data_dir chose and that is not there yet,
// when `file` is to be written into it; true when it was made.
bool make_for(const char* file);

}  // namespace sys::datadir
