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

}  // namespace

int q_insert(TDirList* list, const char* s)
{
    size_t n = sys::strlen(s);
    if (n == 0 || n >= DD_MAXDIR)
        return 0;
    // A block keeps room for the empty name that ends it.
    if (!list->head || list->added + n + 1 + 1 > queue_block) {
        sys::FarAddr block = take_block();
        if (!block)
            return 0;
        // A block's header is written when a block is linked after it: the
        // last block's is never read.
        TDirEntry e{0};
        if (list->head) {
            sys::far_write(list->tail + list->added, "", 1);
            e.next = block;
            sys::far_write(list->tail, &e, sizeof e);
        } else {
            list->head = block;
            list->taken = sizeof e;
        }
        list->tail = block;
        list->added = sizeof e;
    }
    sys::far_write(list->tail + list->added, s, n + 1);
    list->added = static_cast<uint16_t>(list->added + n + 1);
    return 1;
}

int q_remove(TDirList* list, char* s)
{
    if (!list->head)
        return 0;
    size_t n = sys::far_read_string(s, list->head + list->taken);
    if (n == 0) {
        // The end of a block that is not the last: the names go on in the next.
        TDirEntry e;
        sys::far_read(&e, list->head, sizeof e);
        give_block(list->head);
        list->head = e.next;
        list->taken = sizeof e;
        n = sys::far_read_string(s, list->head + list->taken);
    }
    list->taken = static_cast<uint16_t>(list->taken + n + 1);
    // The last name out gives its block back at once.
    if (list->head == list->tail && list->taken == list->added) {
        give_block(list->head);
        list->head = 0;
    }
    return static_cast<int>(n);
}

int SpecialDir(const char* path)
{
    if (path[0] != '.')
        return 0;
    const char* p = path[1] == '.' ? path + 2 : path + 1;
    return *p == '/' || *p == 0;
}
