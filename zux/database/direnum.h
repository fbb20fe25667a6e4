// Directory enumeration: find first / find next over the current directory,
// each entry with its name, time, size and a mode word that merges the DOS
// attribute bits with the file-type bits of the status query.
#pragma once

#include <stdint.h>
#include "platform/sys.h"

struct dd_ffblk {
    char* dd_name;          // points into dos_fb.name
    int32_t dd_time;        // seconds since 1970, from the status query
    int32_t dd_size;        // from the find record
    uint16_t dd_mode;       // bits 0-5 DOS attributes, bits 6-15 status mode
    sys::FindRecord dos_fb;
};

// "*.*": every entry of the directory searched.
extern const char default_mask[];

// The attribute mask of a walk: every kind of entry.
constexpr int dd_all_entries = 0x7F;

// An entry is a directory when the DOS directory bit or the status type says so.
inline bool dd_isdir(const dd_ffblk& fb)
{
    return (fb.dd_mode & 0x4010) != 0;
}

// 0 when `fb` describes an entry; else the platform's find result. Entries
// whose status cannot be read are passed over. `path` must search the
// current directory, since the status is asked by bare name.
int dd_findfirst(const char* path, dd_ffblk* fb, int attrib);
int dd_findnext(dd_ffblk* fb);
