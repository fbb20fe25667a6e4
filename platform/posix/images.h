// Internal to the posix backend: the drives of gorvex on the host. A drive
// letter names a disk-image file or a block device through the environment
// variable GORVEX_<letter> (GORVEX_A=floppy.img).
#pragma once

namespace sys::images {

// The image or device of a drive (0 for A:), null when it has none.
const char* drive_path(int drive);

}  // namespace sys::images
