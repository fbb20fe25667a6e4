// Whole runs of zux over any command line, on a small fake disk with its
// data files, with any typed input: no fault, no leak, status 0. Input: a
// flag byte (bit 0: HOME set, 1: no tree file, 2: drive D: current), the
// arguments each ended by a NUL, a 0xFF byte, then what is typed (standard
// input, and the keys of the pager).
#include <string.h>

#include <vector>

#include "fuzz.h"
#include "zux/driver/run.h"

namespace {

const char* const dirs[] = {"C:\\WORK\\SRC\\LIB", "C:\\WORK\\SUB\\DEEP", "C:\\WORK\\SRC2", "C:\\UTIL\\BIN",
                            "C:\\HOME", "D:\\PROJ\\SRC"};

void disk(uint8_t flags)
{
    fake::reset();
    fake::add_drive('D');
    for (const char* d : dirs)
        fake::make_dirs(d);
    fake::put_file("C:\\WORK\\SRC\\A.TXT", "a");
    const char* tree = "/\r\n/WORK\r\n/WORK/SRC\r\n/WORK/SRC/LIB\r\n/WORK/SUB\r\n/WORK/SUB/DEEP\r\n"
                       "/WORK/SRC2\r\n/UTIL\r\n/UTIL/BIN\r\n/GONE\r\n";
    const char* home = flags & 1 ? "C:\\HOME\\" : "C:\\";
    if (!(flags & 2))
        fake::put_file((std::string(home) + "TREEDATA.ZUX").c_str(), tree);
    fake::put_file((std::string(home) + "ALIAS.ZUX").c_str(), "w c:/WORK\r\nsrc /UTIL\r\n");
    fake::put_file((std::string(home) + "BAN.ZUX").c_str(), "/WORK/SRC2\r\n");
    fake::put_file("C:\\STACK.ZUX", "1 0\r\nc:/WORK/SRC\r\nc:/UTIL\r\n");
    if (flags & 1)
        fake::set_env("HOME", "C:\\HOME");
    if (flags & 4)
        sys::setdisk(3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    uint8_t flags = in.byte();
    disk(flags);
    std::vector<std::string> args{"zux"};
    while (!in.empty() && *in.p != 0xFF && args.size() < 16)
        args.push_back(in.part(0));
    in.part(0xFF);
    std::string typed(reinterpret_cast<const char*>(in.p), in.n);
    fake::set_stdin(typed);
    std::vector<int> keys;
    for (char c : typed)
        keys.push_back(static_cast<unsigned char>(c));
    fake::set_keys(keys);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int status = -1;
    bool returned = returns([&] { status = zux_run(int(args.size()), argv.data()); }, &status);
    FUZZ_CHECK(returned && status == 0);
    return 0;
}
