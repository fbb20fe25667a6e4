// Directory enumeration: find first / find next over the current directory,
// each entry with its name, time, size and a mode word that merges the DOS
// attribute bits with the file-type bits those attributes stand for. An
// enumeration must run to its end (a non-zero result): the platform's search
// holds something of the system's until then.
#pragma once

#include <stdint.h>
#include "platform/sys.h"

struct dd_ffblk {
    char* dd_name;          // points into dos_fb.name
    int32_t dd_time;        // seconds since 1970, from the find record
    int32_t dd_size;        // from the find record
    uint16_t dd_mode;       // bits 0-5 DOS attributes, bits 6-15 the mode
                            // word they stand for
    sys::FindRecord dos_fb;
};

// The six DOS attribute bits, which dd_mode keeps below the mode word's own.
constexpr uint16_t dd_attr_bits = sys::attr_readonly | sys::attr_hidden | sys::attr_system |
                                  sys::attr_volume | sys::attr_directory | sys::attr_archive;

// "*.*": every entry of the directory searched.
inline constexpr char default_mask[] = "*.*";

// The attribute mask of a walk: every kind of entry.
constexpr int dd_all_entries = dd_attr_bits;

// An entry is a directory when the DOS directory bit or the mode type says so.
inline bool dd_isdir(const dd_ffblk& fb)
{
    return (fb.dd_mode & (sys::mode_dir | sys::attr_directory)) != 0;
}

// 0 when `fb` describes an entry; else the platform's find result.
int dd_findfirst(const char* path, dd_ffblk* fb, int attrib);
int dd_findnext(dd_ffblk* fb);
