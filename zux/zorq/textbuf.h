// Numbered text buffers owned by the library: repeated patterns, runs of
// spaces and tab indents, for output that needs them only until the next call.
#pragma once

#include <stdint.h>
#include "zux/zorq/text.h"

// Each call overwrites the last result of the same buffer number; repeat,
// spaces and Tab share buffer 0.
constexpr int16_t tabSize = 3;
text repeatOnBuffer(const char* pattern, int16_t amount, int16_t bufferNr);
text repeat(const char* pattern, int16_t amount);
text spacesOnBuffer(int16_t amount, int16_t bufferNr);
text spaces(int16_t amount);
text TabOnBuffer(int16_t amount, int16_t bufferNr);
text Tab(int16_t amount);
