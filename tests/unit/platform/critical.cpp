// The critical-error handler that the DOS startup installs: DOS calls
// INT 24h with the kind of error in the low byte of DI and takes the answer
// from AL. The answer must be "fail" (3), so that the DOS service returns
// an error; a real critical error is made by FreeDOS (tests/freedos).
#include <gtest/gtest.h>

#ifdef SYS_DOS
#include "platform/dos/dos.h"

namespace {

TEST(CriticalError, TheHandlerAnswersFailAndKeepsTheKindOfError)
{
    const uint32_t kinds[] = {0x0002, 0x0100, 0x000C};
    for (uint32_t kind : kinds) {
        uint32_t ax = 0x1A00;   // AH: a write to the data area, with every answer allowed
        __asm__ volatile("int $0x24" : "+a"(ax) : "D"(kind) : "memory", "cc");
        EXPECT_EQ(3u, ax & 0xFF);
        EXPECT_EQ(0x1Au, ax >> 8);
        EXPECT_EQ(kind, uint32_t(sys::dos::critical_error));
    }
}

}  // namespace
#endif
