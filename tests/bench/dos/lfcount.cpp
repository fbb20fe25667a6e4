// LFCOUNT.EXE: the floor of reading a file on DOS: 4 KB blocks, each byte
// looked at once to count the line ends.
//     LFCOUNT FILE   print the number of line feeds
//     LFCOUNT        start and end without the work
#include "platform/common/raw.h"
#include "platform/sys.h"

namespace {

char block[4096];

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 0;
    int h = sys::raw::open(argv[1], sys::raw::Open::read);
    if (h < 0)
        return 1;
    int32_t lines = 0;
    for (int n; (n = sys::raw::read(h, block, sizeof block)) > 0;) {
        for (const char* p = block; p < block + n; ++p)
            lines += *p == '\n';
    }
    sys::raw::close(h);
    sys::printf("%ld\n", long(lines));
    return 0;
}
