// Directory enumeration over the platform's find first / find next.
#include "zux/database/direnum.h"

namespace {

// Everything comes from the find record: a status query per entry would cost
// a second search of the directory for every entry.
void dd_initstruct(dd_ffblk* fb)
{
    fb->dd_name = fb->dos_fb.name;
    fb->dd_time = sys::find_mtime(&fb->dos_fb);
    fb->dd_size = static_cast<int32_t>(fb->dos_fb.size);
    fb->dd_mode = static_cast<uint16_t>((fb->dos_fb.attrib & dd_attr_bits) | (sys::attrib_mode(fb->dos_fb.attrib) & ~dd_attr_bits));
}

}  // namespace

int dd_findfirst(const char* path, dd_ffblk* fb, int attrib)
{
    int r = sys::findfirst(path, &fb->dos_fb, attrib & dd_attr_bits);
    if (r == 0)
        dd_initstruct(fb);
    return r;
}

int dd_findnext(dd_ffblk* fb)
{
    int r = sys::findnext(&fb->dos_fb);
    if (r == 0)
        dd_initstruct(fb);
    return r;
}
