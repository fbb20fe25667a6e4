// Directory enumeration over the platform's find first / find next.
#include "zux/database/direnum.h"

const char default_mask[] = "*.*";

namespace {

// Shared by every enumeration; read only while one entry is filled in.
sys::Stat dd_sstat;

int dd_initstruct(dd_ffblk* fb)
{
    fb->dd_name = fb->dos_fb.name;
    // ".." would report the parent; the listed directory is what callers want.
    const char* name = sys::strcmp(fb->dd_name, "..") == 0 ? "." : fb->dd_name;
    if (sys::stat(name, &dd_sstat) != 0)
        return -1;
    fb->dd_time = dd_sstat.mtime;
    fb->dd_size = static_cast<int32_t>(fb->dos_fb.size);
    fb->dd_mode = static_cast<uint16_t>((fb->dos_fb.attrib & 0x3F) | (dd_sstat.mode & 0xFFC0));
    return 0;
}

}  // namespace

int dd_findfirst(const char* path, dd_ffblk* fb, int attrib)
{
    int r = sys::findfirst(path, &fb->dos_fb, attrib & 0x3F);
    if (r != 0)
        return r;
    if (dd_initstruct(fb) == 0)
        return 0;
    return dd_findnext(fb);
}

int dd_findnext(dd_ffblk* fb)
{
    for (;;) {
        int r = sys::findnext(&fb->dos_fb);
        if (r != 0)
            return r;
        if (dd_initstruct(fb) == 0)
            return 0;
    }
}
