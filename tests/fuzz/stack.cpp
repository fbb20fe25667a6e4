// The stack file, read whatever it holds, then pushes, pops, adds and
// writes in any order: no fault, every index stays inside the ring, and what
// is written reads back the same. Input: a byte for the maximum size (-8 to
// 23), the stack file up to a 0xFF byte, then operations of two bytes each
// (kind, count).
#include <string.h>

#include "fuzz.h"
#include "zux/stack/stack.h"

namespace {

const char stack_name[] = "C:/STACK.ZUX";

void check_ring(ZuxStack ws)
{
    FUZZ_CHECK(ws->size >= 0);
    FUZZ_CHECK(ws->size <= (ws->maxsize > 0 ? ws->maxsize : 1));
    if (ws->size == 0) {
        FUZZ_CHECK(ws->lastadded == -1 && ws->current == -1);
        return;
    }
    FUZZ_CHECK(ws->lastadded >= 0 && ws->lastadded < ws->size);
    FUZZ_CHECK(ws->current >= 0 && ws->current < ws->size);
    for (int16_t i = 0; i < ws->size; ++i)
        FUZZ_CHECK(ws->dir[i] != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fake::reset();
    FuzzInput in{data, size};
    int16_t maxsize = int16_t(in.byte() % 32 - 8);
    fake::put_file(stack_name, in.part(0xFF));
    ZuxStack ws = ZuxStackNew(maxsize);
    stack_read(ws, stack_name);
    check_ring(ws);
    for (int op = 0; !in.empty(); ++op) {
        uint8_t kind = in.byte();
        uint8_t b = in.byte();
        int16_t n = int16_t(kind & 0x80 ? b * 129 : b % 30);
        switch (kind % 4) {
        case 0: {
            char d[16];
            snprintf(d, sizeof d, "/D%d", op);
            stack_add(ws, d);
            FUZZ_CHECK(strcmp(ws->dir[ws->lastadded], d) == 0);
            break;
        }
        case 1:
        case 2: {
            text t = kind % 4 == 1 ? stack_push(ws, n) : stack_pop(ws, n);
            FUZZ_CHECK((t != nullptr) == (ws->size > 0 && ws->size <= ws->maxsize));
            FUZZ_CHECK(!t || t == ws->dir[ws->current]);
            break;
        }
        default: {
            stack_write(ws, stack_name);
            ZuxStack again = ZuxStackNew(maxsize);
            stack_read(again, stack_name);
            check_ring(again);
            if (maxsize > 0 && ws->size > 0) {
                FUZZ_CHECK(again->size == ws->size);
                FUZZ_CHECK(again->lastadded == ws->lastadded);
                FUZZ_CHECK(again->current == ws->current);
            }
            freeZuxStack(again, withTexts);
            break;
        }
        }
        check_ring(ws);
    }
    freeZuxStack(ws, withTexts);
    return 0;
}
