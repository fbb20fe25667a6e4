// Private to the support library: the element-array handling shared by the
// three collection families. Each family keeps its own record and names; these
// helpers work on its array pointer and count.
#pragma once

#include <stdint.h>
#include "platform/sys.h"
#include "zux/zorq/error.h"

namespace zorq {

// The byte size of an element array is a 16-bit quantity, counted with the
// slot widths of the 16-bit program (a text slot 4 bytes, an int slot 2)
// whatever the pointer size of the build: the slot limit is the same on every
// target. A size whose bytes do not fit 16 bits gets no memory. A nameset's
// array is the exception: its positions are sys::slot_t, and on the hosts
// memory alone limits it (its slot width then counts as 0).
constexpr uint16_t text_slot_bytes = 4;
constexpr uint16_t int_slot_bytes = 2;
constexpr uint16_t list_slot_bytes = sizeof(sys::slot_t) > 2 ? 0 : text_slot_bytes;

constexpr bool fits(int32_t slots, uint16_t slot_bytes)
{
    if (slot_bytes == 0)
        return slots > 0 && slots <= INT32_MAX / 16;
    return slots > 0 && slots <= INT16_MAX && slots <= 0xFFFF / slot_bytes;
}

// Exactly `want` slots; new ones hold `fill`. Dropped slots are not released.
template <class T, class N>
void resize(T*& array, N& size, int32_t want, uint16_t slot_bytes, T fill, const char* name)
{
    if (want <= 0) {
        if (size > 0) {
            sys::free(array);
            array = nullptr;
            size = 0;
        }
        return;
    }
    if (want == size)
        return;
    T* grown = nullptr;
    if (fits(want, slot_bytes)) {
        size_t bytes = size_t(want) * sizeof(T);
        grown = static_cast<T*>(size > 0 ? sys::realloc(array, bytes) : sys::malloc(bytes));
    }
    if (!grown) {
        size = 0;
        malloc_error(name);
    }
    array = grown;
    for (int32_t i = size; i < want; ++i)
        array[i] = fill;
    size = N(want);
}

// Positions at or beyond the end grow the array (gaps hold `fill`); a negative
// position is ignored.
template <class T, class N>
void put(T value, int32_t position, T*& array, N& size, uint16_t slot_bytes, T fill, const char* name)
{
    if (position < 0)
        return;
    if (position >= size)
        resize(array, size, position + 1, slot_bytes, fill, name);
    array[position] = value;
}

template <class T, class N>
void insert(T value, int32_t position, T*& array, N& size, uint16_t slot_bytes, T fill, const char* name)
{
    if (position < 0)
        return;
    if (position >= size) {
        put(value, position, array, size, slot_bytes, fill, name);
        return;
    }
    resize(array, size, int32_t(size) + 1, slot_bytes, fill, name);
    for (int32_t i = size - 1; i > position; --i)
        array[i] = array[i - 1];
    array[position] = value;
}

// The caller releases what the slot held before this drops it.
template <class T, class N>
void remove(int32_t position, T*& array, N& size, uint16_t slot_bytes, T fill, const char* name)
{
    for (int32_t i = position + 1; i < size; ++i)
        array[i - 1] = array[i];
    resize(array, size, int32_t(size) - 1, slot_bytes, fill, name);
}

constexpr bool in_range(int32_t position, int32_t size)
{
    return position >= 0 && position < size;
}

}  // namespace zorq
