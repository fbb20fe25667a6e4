// gorvex's whole run over any two arguments, parsed as the host parses
// them into the default FCBs, on a disk image of any content: no fault; a
// refusal leaves the image byte for byte and ends with its message's code;
// an install changes only the parameter block, copied from the image's own,
// and the kernel slot, which then holds a name the boot program can find.
// Input: a flag byte (bit 0: the image is write-protected, 1: no image
// behind drive A:), the two arguments each ended by a NUL, then the image.
//
// The host backend reads the arguments from the program's argv: the target
// puts its own into libFuzzer's argv for the length of each run, so the
// fuzzer must be started with at least two arguments (a flag, a corpus).
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "fuzz.h"
#include "gorvex/image.h"
#include "gorvex/install.h"

namespace {

char** program_argv;
char image_path[] = "/tmp/gorvex-fuzz-XXXXXX";
uint8_t pristine[image::size];

std::vector<uint8_t> read_image()
{
    std::vector<uint8_t> data;
    int fd = open(image_path, O_RDONLY);
    uint8_t buf[4096];
    for (ssize_t n; fd >= 0 && (n = read(fd, buf, sizeof buf)) > 0;)
        data.insert(data.end(), buf, buf + n);
    if (fd >= 0)
        close(fd);
    return data;
}

void write_image(const uint8_t* p, size_t n, bool protect)
{
    chmod(image_path, 0644);
    int fd = open(image_path, O_WRONLY | O_TRUNC);
    FUZZ_CHECK(fd >= 0 && write(fd, p, n) == ssize_t(n) && close(fd) == 0);
    if (protect)
        chmod(image_path, 0444);
}

bool in_range(int i, int from, int to)
{
    return i >= from && i < to;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (*argc < 3) {
        fprintf(stderr, "fuzz_gorvex: give at least two arguments (for example -runs=N and a corpus)\n");
        exit(2);
    }
    program_argv = *argv;
    int fd = mkstemp(image_path);
    FUZZ_CHECK(fd >= 0 && close(fd) == 0);
    memcpy(pristine, gorvex_sector, sizeof pristine);
    atexit([] { unlink(image_path); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fake::reset();
    FuzzInput in{data, size};
    uint8_t flags = in.byte();
    std::string arg1 = in.part(0);
    std::string arg2 = in.part(0);
    size_t image_size = in.n < 1536 ? in.n : 1536;
    write_image(in.p, image_size, flags & 1);
    std::vector<uint8_t> before(in.p, in.p + image_size);
    if (flags & 2)
        unsetenv("GORVEX_A");
    else
        setenv("GORVEX_A", image_path, 1);
    memcpy(gorvex_sector, pristine, sizeof pristine);

    char* saved[2] = {program_argv[1], program_argv[2]};
    program_argv[1] = &arg1[0];
    program_argv[2] = &arg2[0];
    int status = -1;
    bool returned = returns([&] { status = gorvex_install(); }, &status);
    program_argv[1] = saved[0];
    program_argv[2] = saved[1];

    std::vector<uint8_t> after = read_image();
    std::string shown = fake::out();
    if (!returned) {
        FUZZ_CHECK(status >= 1 && status <= 7);
        FUZZ_CHECK(shown.rfind("GORVEX 1.10 :  ", 0) == 0);
        FUZZ_CHECK(after == before);
        return 0;
    }
    FUZZ_CHECK(status == 0 && shown.empty());
    FUZZ_CHECK(after.size() == before.size() && after.size() >= size_t(image::size));
    FUZZ_CHECK(memcmp(after.data() + image::size, before.data() + image::size, after.size() - image::size) == 0);
    bool extended = before[image::ext_signature] == image::ext_signature_value;
    int params_end = extended ? image::params_long_end : image::params_short_end;
    const uint8_t* kernel = after.data() + image::kernel_slot;
    for (int i = 0; i < image::size; ++i) {
        if (in_range(i, image::oem_name, params_end))
            FUZZ_CHECK(after[i] == before[i]);
        else if (!in_range(i, image::kernel_slot, image::kernel_slot + image::name_size) &&
                 i != image::fs_type_digit)
            FUZZ_CHECK(after[i] == pristine[i]);
    }
    if (!extended)
        FUZZ_CHECK(after[image::fs_type_digit] == pristine[image::fs_type_digit] ||
                   after[image::fs_type_digit] == '6');
    FUZZ_CHECK(!memchr(kernel, '?', image::name_size) && !memchr(kernel, '*', image::name_size));
    FUZZ_CHECK(memcmp(kernel, pristine + image::loader_slot, image::name_size) != 0);
    FUZZ_CHECK(memcmp(kernel, "           ", image::name_size) != 0);
    return 0;
}
