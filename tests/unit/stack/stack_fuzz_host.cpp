// Damaged and hand-edited stack files, generated at random: whatever the
// file says, reading it and every later operation keep each slot index
// inside the ring. Run it under the sanitizers (-DSANITIZE=ON) as well.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/sys.h"
#include "zux/stack/stack.h"

namespace {

// Feeds random stack files to `stack_read` and then runs twelve random adds, moves and write-outs
// on the stack, testing the ring's invariants after the read and after each step. `random_file`
// builds the text with `number` for its header, `put` stores it under this one name, and `check`
// judges the result. Write-out steps replace the same file and read it into a second stack, so
// both directions of the format are covered.
const char stack_name[] = "STKFUZZ.ZUX";

// Covers four kinds of header field: -40000 to 40000, which passes the 16-bit range at both ends;
// -10 to 19, close to real slot indexes; malformed text; and one digit repeated up to twelve
// times, which can exceed 32 bits as well.
std::string number(std::mt19937& rng)
{
    static const char* const odd[] = {"", "-", "+", "x", "--1", "1e3", "0x10", "007", " "};
    switch (rng() % 4) {
    case 0:
        return std::to_string(int(rng() % 80001) - 40000);
    case 1:
        return std::to_string(int(rng() % 30) - 10);
    case 2:
        return odd[rng() % (sizeof odd / sizeof *odd)];
    default:
        return std::string(rng() % 12 + 1, char('0' + rng() % 10));
    }
}

std::string random_file(std::mt19937& rng)
{
    std::string s;
    // One file in eight has no numbers at all, and in a fifth of the others a line break parts the
    // two numbers.
    if (rng() % 8)
        s = number(rng) + std::string(rng() % 3, ' ') + (rng() % 5 ? " " : "\r\n") + number(rng);
    s += rng() % 4 ? "\r\n" : " tail\n";
    // Up to 24 entries, twice the largest ring used below, so a file can hold more than fits.
    int lines = int(rng() % 25);
    for (int i = 0; i < lines; ++i) {
        int len = rng() % 6 == 0 ? int(rng() % 300) : int(rng() % 20);
        for (int k = 0; k < len; ++k) {
            unsigned r = rng() % 10;
            // The one-in-ten raw byte can be a NUL or a line feed, so an entry may be cut or split
            // at an unexpected place.
            s += r == 0 ? '\r' : r == 1 ? ' ' : r == 2 ? char(rng() % 256) : char('A' + rng() % 26);
        }
        s += rng() % 3 ? "\r\n" : "\n";
    }
    return s;
}

void put(const std::string& content)
{
    sys::File* f = sys::fopen(stack_name, "w");
    ASSERT_NE(f, nullptr);
    sys::fwrite(content.data(), int(content.size()), f);
    sys::fclose(f);
}

// The ring's invariants; `what` says which step left the stack so.
void check(ZuxStack ws, const std::string& what)
{
    ASSERT_GE(ws->size, 0) << what;
    // A stack made with a maxsize of zero or less may still hold one entry.
    ASSERT_LE(ws->size, ws->maxsize > 0 ? ws->maxsize : 1) << what;
    if (ws->size == 0) {
        ASSERT_EQ(ws->lastadded, -1) << what;
        ASSERT_EQ(ws->current, -1) << what;
        return;
    }
    ASSERT_GE(ws->lastadded, 0) << what;
    ASSERT_LT(ws->lastadded, ws->size) << what;
    ASSERT_GE(ws->current, 0) << what;
    ASSERT_LT(ws->current, ws->size) << what;
    for (int16_t i = 0; i < ws->size; ++i)
        ASSERT_NE(ws->dir[i], nullptr) << what << ", slot " << i;
}

TEST(StackFuzz, RandomFilesStayInsideTheRing)
{
    // A fixed seed repeats the same engine output in each run, so the round number in a failure
    // message leads back to its file.
    std::mt19937 rng(20240611);
    for (int round = 0; round < 3000; ++round) {
        std::string file = random_file(rng);
        put(file);
        // Gives -2 to 12, which includes capacities that are no use as a ring size.
        int16_t maxsize = int16_t(int(rng() % 15) - 2);
        ZuxStack ws = ZuxStackNew(maxsize);
        stack_read(ws, stack_name);
        std::string what = "round " + std::to_string(round) + ", maxsize " + std::to_string(maxsize);
        check(ws, what + " after reading");
        for (int op = 0; op < 12; ++op) {
            // Two thirds of the distances are 0 to 24; the rest are any 16-bit value, negative
            // ones included.
            int16_t n = int16_t(rng() % 3 ? rng() % 25 : rng());
            switch (rng() % 5) {
            case 0: {
                std::string d = "/D" + std::to_string(op);
                stack_add(ws, d.c_str());
                ASSERT_STREQ(ws->dir[ws->lastadded], d.c_str());
                break;
            }
            case 1:
            case 2: {
                bool push = rng() % 2;
                text t = push ? stack_push(ws, n) : stack_pop(ws, n);
                // A move gives a string just when the ring has entries and they fit maxsize. With
                // maxsize 0 and one entry, null is expected.
                bool movable = ws->size > 0 && ws->size <= ws->maxsize;
                ASSERT_EQ(t != nullptr, movable) << what;
                if (t) {
                    // The string returned is the slot's own pointer, so the stack keeps ownership
                    // and it is not freed here.
                    ASSERT_EQ(t, ws->dir[ws->current]) << what;
                }
                break;
            }
            default: {
                stack_write(ws, stack_name);
                ZuxStack again = ZuxStackNew(maxsize);
                stack_read(again, stack_name);
                check(again, what + " read back");
                // With no entries or no usable capacity the two stacks need not agree, so there
                // only the invariants are tested.
                if (maxsize > 0 && ws->size > 0) {
                    ASSERT_EQ(again->size, ws->size) << what;
                    ASSERT_EQ(again->lastadded, ws->lastadded) << what;
                    ASSERT_EQ(again->current, ws->current) << what;
                }
                freeZuxStack(again, withTexts);
                break;
            }
            }
            check(ws, what + " after step " + std::to_string(op));
        }
        freeZuxStack(ws, withTexts);
    }
    sys::unlink(stack_name);
}

}  // namespace
