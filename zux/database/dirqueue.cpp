// The directory-name queue: names back to back in blocks of far memory.
#include "zux/database/dirqueue.h"

#include "zux/database/lines.h"

namespace {

constexpr uint16_t queue_block = 1024;

// A spent block is kept for the next one: a walk takes and gives back a
// block for every directory, and each would be a system call on DOS.
sys::FarAddr spare_block;

sys::FarAddr take_block()
{
    sys::FarAddr block = spare_block;
    spare_block = 0;
    return block ? block : sys::far_alloc(queue_block);
}

void give_block(sys::FarAddr block)
{
    if (spare_block)
        sys::far_free(block);
    else
        spare_block = block;
}

uint8_t length_at(sys::FarAddr at)
{
    uint8_t n;
    sys::far_read(&n, at, 1);
    return n;
}

// After a name was taken out: the blocks read to their end are released,
// so that head is 0 or points at the next name.
void drop_spent(TDirList* list)
{
    sys::FarAddr spent = list->head;
    if (spent == list->tail) {
        if (list->taken == list->added) {
            give_block(spent);
            list->head = 0;
        }
        return;
    }
    if (length_at(spent + list->taken) != 0)
        return;
    TDirEntry e;
    sys::far_read(&e, spent, sizeof e);
    give_block(spent);
    list->head = e.next;
    list->taken = sizeof e;
}

}  // namespace

int q_insert(TDirList* list, const char* s)
{
    size_t n = sys::strlen(s);
    if (n == 0 || n >= DD_MAXDIR)
        return 0;
    // A block keeps room for the byte that ends it.
    if (!list->head || list->added + 1 + n + 1 > queue_block) {
        sys::FarAddr block = take_block();
        if (!block)
            return 0;
        TDirEntry e{0};
        sys::far_write(block, &e, sizeof e);
        if (list->head) {
            uint8_t end = 0;
            sys::far_write(list->tail + list->added, &end, 1);
            e.next = block;
            sys::far_write(list->tail, &e, sizeof e);
        } else {
            list->head = block;
            list->taken = sizeof e;
        }
        list->tail = block;
        list->added = sizeof e;
    }
    uint8_t length = static_cast<uint8_t>(n);
    sys::far_write(list->tail + list->added, &length, 1);
    sys::far_write(list->tail + list->added + 1, s, n);
    list->added = static_cast<uint16_t>(list->added + 1 + n);
    return 1;
}

int q_remove(TDirList* list, char* s)
{
    if (!list->head)
        return 0;
    uint8_t n = length_at(list->head + list->taken);
    sys::far_read(s, list->head + list->taken + 1, n);
    s[n] = 0;
    list->taken = static_cast<uint16_t>(list->taken + 1 + n);
    drop_spent(list);
    return 1;
}

int SpecialDir(const char* path)
{
    if (path[0] != '.')
        return 0;
    const char* p = path[1] == '.' ? path + 2 : path + 1;
    return *p == '/' || *p == 0;
}
