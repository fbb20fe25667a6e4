// What the fuzz targets share: taking an input apart, and a program end
// that returns to the target instead of ending the fuzzer.
#pragma once

#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "platform/fake/fake.h"

// The input, taken from the front: single bytes, and parts that end at a
// separator byte (dropped) or at the end of the input.
struct FuzzInput {
    const uint8_t* p;
    size_t n;

    uint8_t byte()
    {
        if (n == 0)
            return 0;
        --n;
        return *p++;
    }

    bool empty() const { return n == 0; }

    std::string part(uint8_t sep)
    {
        size_t k = 0;
        while (k < n && p[k] != sep)
            ++k;
        std::string s(reinterpret_cast<const char*>(p), k);
        size_t used = k < n ? k + 1 : k;
        p += used;
        n -= used;
        return s;
    }
};

// Runs `body`; true when it returned, false when the program ended through
// sys::exit inside it (its status in `status`). No frame between the two
// holds anything to destroy: the code under test is plain C-style code.
template <typename Body>
bool returns(Body body, int* status)
{
    static jmp_buf back;
    static int code;
    fake::set_exit([](int s) {
        code = s;
        longjmp(back, 1);
    });
    if (setjmp(back)) {
        fake::set_exit(nullptr);
        *status = code;
        return false;
    }
    body();
    fake::set_exit(nullptr);
    return true;
}

// A failed check: libFuzzer reports the abort with the input.
#define FUZZ_CHECK(cond)                                                        \
    do {                                                                        \
        if (!(cond)) {                                                          \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            abort();                                                            \
        }                                                                       \
    } while (0)
