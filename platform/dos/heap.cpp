// The heap: the part of the data segment between the end of the BSS and the
// stack. Blocks carry a 4-byte header; free blocks form a list in address
// order, so that neighbours merge, and a free block that reaches the top gives
// its space back to the top. Above `top` nothing is allocated.
#include "platform/dos/dos.h"

extern "C" char __heap_start[];

namespace sys {

namespace {

struct Block {
    uint16_t size;    // the whole block, header included, a multiple of 4
    uint16_t next;    // a free block: offset of the next free one, or 0
};
constexpr uint16_t in_use = 1;    // `next` of an allocated block
constexpr uint16_t header = sizeof(Block);
constexpr uint16_t min_block = 8;
constexpr size_t max_request = 0xFFE0;
constexpr uint16_t not_enough_memory = 8;

uintptr_t top;
uint16_t free_list;

Block* at(uintptr_t off)
{
    return reinterpret_cast<Block*>(off);
}

uintptr_t off(const Block* b)
{
    return reinterpret_cast<uintptr_t>(b);
}

uint16_t block_size(size_t n)
{
    size_t need = (n + header + 3) & ~static_cast<size_t>(3);
    return static_cast<uint16_t>(need < min_block ? min_block : need);
}

void* fail()
{
    dos::last_error = not_enough_memory;
    return nullptr;
}

void unlink_free(Block* b)
{
    for (uint16_t* p = &free_list; *p; p = &at(*p)->next) {
        if (*p == off(b)) {
            *p = b->next;
            return;
        }
    }
}

void release(Block* b)
{
    uint16_t* link = &free_list;
    Block* prev = nullptr;
    while (*link && *link < off(b)) {
        prev = at(*link);
        link = &prev->next;
    }
    b->next = *link;
    *link = static_cast<uint16_t>(off(b));
    if (b->next && off(b) + b->size == b->next) {
        b->size = static_cast<uint16_t>(b->size + at(b->next)->size);
        b->next = at(b->next)->next;
    }
    if (prev && off(prev) + prev->size == off(b)) {
        prev->size = static_cast<uint16_t>(prev->size + b->size);
        prev->next = b->next;
        b = prev;
    }
    if (off(b) + b->size == top) {
        unlink_free(b);
        top = off(b);
    }
}

// Cuts `b` down to `size` bytes and frees the rest, if the rest can be a block.
void trim(Block* b, uint16_t size)
{
    if (b->size - size < min_block)
        return;
    Block* rest = at(off(b) + size);
    rest->size = static_cast<uint16_t>(b->size - size);
    rest->next = in_use;
    b->size = size;
    release(rest);
}

}  // namespace

void* malloc(size_t n)
{
    if (n > max_request)
        return fail();
    if (!top)
        top = reinterpret_cast<uintptr_t>(__heap_start);
    uint16_t size = block_size(n);
    for (uint16_t* p = &free_list; *p; p = &at(*p)->next) {
        Block* b = at(*p);
        if (b->size < size)
            continue;
        *p = b->next;
        b->next = in_use;
        trim(b, size);
        return b + 1;
    }
    if (top + size > dos::heap_end)
        return fail();
    Block* b = at(top);
    top += size;
    b->size = size;
    b->next = in_use;
    return b + 1;
}

void free(void* p)
{
    if (!p)
        return;
    Block* b = static_cast<Block*>(p) - 1;
    if (b->next != in_use)
        return;
    release(b);
}

void* realloc(void* p, size_t n)
{
    if (!p)
        return malloc(n);
    if (n > max_request)
        return fail();
    Block* b = static_cast<Block*>(p) - 1;
    uint16_t size = block_size(n);
    if (size <= b->size) {
        trim(b, size);
        return p;
    }
    uintptr_t end = off(b) + b->size;
    if (end == top && off(b) + size <= dos::heap_end) {
        top = off(b) + size;
        b->size = size;
        return p;
    }
    if (end < top) {
        Block* next = at(end);
        if (next->next != in_use && b->size + next->size >= size) {
            unlink_free(next);
            b->size = static_cast<uint16_t>(b->size + next->size);
            trim(b, size);
            return p;
        }
    }
    void* q = malloc(n);
    if (!q)
        return nullptr;
    memcpy(q, p, b->size - header);
    free(p);
    return q;
}

}  // namespace sys
