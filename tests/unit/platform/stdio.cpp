// Streams on whichever backend the test program is built with (the DOS one
// when it runs in DOSBox).
#include <gtest/gtest.h>

#include "platform/sys.h"

namespace {

// A file read takes a large buffer where the heap has room for one, and the
// small one of a written file where it has not: it reads the same.
TEST(Streams, ReadsWholeWithoutRoomForALargeBuffer)
{
    const char name[] = "HEAPTEST.TXT";
    sys::File* f = sys::fopen(name, "w");
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 400; ++i)
        sys::fprintf(f, "/dir/%d\n", i);
    ASSERT_EQ(sys::fclose(f), 0);
    // The heap taken in blocks of 4 KB, then one of them given back.
    void* taken[40];
    int n = 0;
    while (n < 40 && (taken[n] = sys::malloc(4096)) != nullptr)
        ++n;
    ASSERT_GT(n, 0);
    sys::free(taken[--n]);
    f = sys::fopen(name, "r");
    char line[32], want[32];
    int lines = 0;
    bool same = f != nullptr;
    while (same && sys::fgets(line, sizeof line, f)) {
        sys::snprintf(want, sizeof want, "/dir/%d", lines++);
        size_t k = sys::strlen(want);
        const char* end = line + k;
        same = sys::strncmp(line, want, k) == 0 && (sys::strcmp(end, "\n") == 0 || sys::strcmp(end, "\r\n") == 0);
    }
    if (f)
        sys::fclose(f);
    while (n > 0)
        sys::free(taken[--n]);
    sys::unlink(name);
    EXPECT_TRUE(same);
    EXPECT_EQ(lines, 400);
}

}  // namespace
