// The numbered text buffers.
#include "zux/zorq/textbuf.h"

#include "platform/sys.h"
#include "zux/zorq/error.h"
#include "zux/zorq/nameset.h"

// Slot n holds numbered buffer n; created on first use, kept for the run.
static nameset buffers = nullptr;

// The count is wider than 16 bits so that a tab count can be multiplied out.
static text repeatCount(const char* pattern, int32_t amount, int16_t bufferNr)
{
    if (bufferNr < 0)
        bufferNr = 0;
    if (amount < 0)
        amount = 0;
    if (!buffers)
        buffers = namesetNew();
    size_t bytes = size_t(amount) * sys::strlen(pattern) + 1;
    text buffer = elementAtNamesetArray(bufferNr, buffers);
    if (buffer) {
        buffer = static_cast<text>(sys::realloc(buffer, bytes));
        if (!buffer)
            malloc_error("repeatOnBuffer()");
    } else {
        buffer = textNewSize(int(bytes));
    }
    putElementAtNamesetArray(buffer, bufferNr, buffers);
    buffer[0] = '\0';
    char* end = buffer;
    for (int32_t i = 0; i < amount; ++i) {
        sys::strcpy(end, pattern);
        end += sys::strlen(pattern);
    }
    return buffer;
}

text repeatOnBuffer(const char* pattern, int16_t amount, int16_t bufferNr)
{
    return repeatCount(pattern, amount, bufferNr);
}

text repeat(const char* pattern, int16_t amount)
{
    return repeatOnBuffer(pattern, amount, 0);
}

text spacesOnBuffer(int16_t amount, int16_t bufferNr)
{
    return repeatOnBuffer(" ", amount, bufferNr);
}

text spaces(int16_t amount)
{
    return spacesOnBuffer(amount, 0);
}

text TabOnBuffer(int16_t amount, int16_t bufferNr)
{
    return repeatCount(" ", int32_t(amount) * tabSize, bufferNr);
}

text Tab(int16_t amount)
{
    return TabOnBuffer(amount, 0);
}
