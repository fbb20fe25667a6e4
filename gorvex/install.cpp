// gorvex's one run: check the arguments, read the drive's sector 0, keep its
// disk-parameter block in the image, name the kernel, write the image back.
#include "gorvex/install.h"

#include "gorvex/image.h"
#include "platform/disk.h"
#include "platform/sys.h"

namespace {

// Message records: the exit code, then the text for the print-string service.
constexpr char invalid_parameters[] = "\1Invalid Parameters\r\n$";
constexpr char wildcard_kernel[] = "\1Wildcards not allowed in kernel name\r\n$";
constexpr char invalid_drive[] = "\2Invalid Drive\r\n$";
constexpr char illegal_kernel_name[] = "\3Illegal Kernel Name\r\n$";
constexpr char cant_read[] = "\4Can't read boot sector\r\n$";
constexpr char cant_write[] = "\5Can't write boot sector\r\n$";
constexpr char write_protected[] = "\6Attempting write to write-protected disk\r\n$";
constexpr char not_fat[] = "\7Not a FAT12 or FAT16 drive\r\n$";

constexpr char banner[] = "GORVEX 1.10 :  $";
constexpr char usage[] = "\n Usage:  gorvex  <drive>: <default.kernel>\r\n$";

// A failed write's result word: MS-DOS puts the BIOS status in its high byte,
// 3 for a write-protected disk; FreeDOS gives the driver's status word
// (8100h there). In both the low byte is the DOS error code, 0 for write
// protection.
constexpr uint8_t bios_write_protected = 3;
constexpr uint8_t dos_write_protected = 0;

bool write_protection(uint16_t status)
{
    return status >> 8 == bios_write_protected || (status & 0xFF) == dos_write_protected;
}

// Room for a drive with sectors larger than the image's, so that reading one
// cannot run past the buffer; such a drive is then refused.
constexpr int max_sector = 4096;
uint8_t read_buffer[max_sector];

[[noreturn]] void error_exit(const char* record, bool with_usage = false)
{
    sys::print_dollar(banner);
    sys::print_dollar(record + 1);
    if (with_usage)
        sys::print_dollar(usage);
    sys::exit(static_cast<uint8_t>(record[0]));
}

bool blank(const char* name)
{
    for (int i = 0; i < image::name_size; ++i) {
        if (name[i] != ' ')
            return false;
    }
    return true;
}

// DOS's parse leaves '?' for each '?' and fills with '?' from a '*'. The boot
// program compares names byte for byte: it would never find such a kernel.
bool wild(const char* name)
{
    return sys::memchr(name, '?', image::name_size) || sys::memchr(name, '*', image::name_size);
}

uint32_t le16(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0] | p[1] << 8);
}

uint32_t le32(const uint8_t* p)
{
    return le16(p) | le16(p + 2) << 16;
}

uint32_t total_sectors(const uint8_t* s)
{
    uint32_t total = le16(s + image::total_sectors16);
    return total ? total : le32(s + image::total_sectors32);
}

// FAT16 numbers its clusters up to 0xFFF4: a drive with more is FAT32, and
// the boot program, which reads a FAT12 or FAT16 root directory, could not
// start anything there. FAT32's sector 0 also has no root-directory count
// and no 16-bit FAT size, and its parameter block runs past the part that
// is copied: writing the image would wreck it.
constexpr uint32_t fat16_max_clusters = 0xFFF4;
constexpr uint32_t dir_entry_size = 32;

// Whether sector 0 describes a FAT12 or FAT16 drive of the image's sector
// size: every field the boot program computes with is sound, and the cluster
// count is FAT16's at most.
bool fat12_or_16(const uint8_t* s)
{
    uint32_t per_cluster = s[image::sectors_per_cluster];
    uint32_t fats = s[image::fat_count];
    uint32_t reserved = le16(s + image::reserved_sectors);
    uint32_t root = le16(s + image::root_entries);
    uint32_t fat_size = le16(s + image::sectors_per_fat);
    uint8_t media = s[image::media];
    if (le16(s + image::bytes_per_sector) != image::size || per_cluster == 0 || (per_cluster & (per_cluster - 1)) || reserved == 0 || fats == 0 ||
        root == 0 || fat_size == 0 || (media < 0xF8 && media != 0xF0))
        return false;
    uint32_t system = reserved + fats * fat_size + (root * dir_entry_size + image::size - 1) / image::size;
    uint32_t total = total_sectors(s);
    return total > system && (total - system) / per_cluster <= fat16_max_clusters;
}

// FAT12's cluster numbers stop below its bad-cluster mark 0xFF7, so a disk
// of more than 0xFF6 (4086) clusters is FAT16. A tenth of the sector count
// stands in for the cluster count: a rough figure, which the drive's own
// cluster size would make exact.
constexpr uint32_t fat12_last_cluster = 0xFF6;
constexpr uint32_t sectors_per_cluster_guess = 10;

// Without the extended fields the image would call every disk FAT12; a disk
// this large is taken to be FAT16. The sizes are the drive's own: the
// image's 32-bit total is not copied from a drive without the signature.
void mark_fat16_by_size(const uint8_t* drive_sector)
{
    if (total_sectors(drive_sector) / sectors_per_cluster_guess > fat12_last_cluster)
        gorvex_sector[image::fs_type_digit] = '6';
}

// The drive's OEM name stays with its parameters: MS-DOS 4.00 believes a
// hard-disk partition's parameter block only under a name that a DOS FORMAT
// writes, and at the next start lays a partition named otherwise out by a
// rule of its own, which need not be the disk's.
void copy_parameters(const uint8_t* drive_sector)
{
    bool extended = drive_sector[image::ext_signature] == image::ext_signature_value;
    int end = extended ? image::params_long_end : image::params_short_end;
    sys::memcpy(gorvex_sector + image::oem_name, drive_sector + image::oem_name,
                static_cast<size_t>(end - image::oem_name));
    if (!extended)
        mark_fat16_by_size(drive_sector);
}

}  // namespace

int gorvex_install()
{
    const sys::CommandFcb* arg1 = sys::fcb1();
    const sys::CommandFcb* arg2 = sys::fcb2();

    if (sys::drive_invalid() == sys::no_such_drive || arg1->drive == 0)
        error_exit(invalid_drive, true);

    const char* kernel = blank(arg1->name) ? arg2->name : arg1->name;
    if (blank(kernel))
        error_exit(invalid_parameters, true);
    if (wild(kernel))
        error_exit(wildcard_kernel, true);

    if (sys::memcmp(kernel, gorvex_sector + image::loader_slot, image::name_size) == 0)
        error_exit(illegal_kernel_name);

    sys::memcpy(gorvex_sector + image::kernel_slot, kernel, image::name_size);

    uint8_t drive = static_cast<uint8_t>(arg1->drive - 1);

    bool old_form = sys::dos_major_version() < 4;

    sys::log_in_drive(drive);
    uint16_t status;
    sys::DiskPacket read_packet{0, 1, read_buffer};
    if (!sys::absread(drive, read_packet, old_form, status))
        error_exit(cant_read);
    if (!fat12_or_16(read_buffer))
        error_exit(not_fat);

    copy_parameters(read_buffer);

    sys::DiskPacket write_packet{0, 1, gorvex_sector};
    if (!sys::abswrite(drive, write_packet, old_form, status))
        error_exit(write_protection(status) ? write_protected : cant_write);

    return 0;
}
