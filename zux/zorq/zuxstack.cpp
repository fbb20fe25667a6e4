// ZuxStack: the directory-stack record and its exactly-sized dir array. The
// ring fields are stored, copied and printed here; of their meaning only the
// ring arithmetic is kept here, for the stack moves and the chooser alike.
#include "zux/zorq/zuxstack.h"

#include "zux/zorq/error.h"
#include "zux/zorq/slots.h"

// Creates, copies, edits, prints and frees a record of three ring numbers and an array of text
// slots. Edits go through the shared slot helpers, which reallocate to the exact new count, so a
// pointer taken earlier from ZuxStackGetDir may be stale after the size changes. Slots keep the
// pointer they are given; only the deep variants duplicate strings. Array edits leave maxsize,
// lastadded and current alone, so the caller must keep them in step. A null record is accepted and
// reads as empty or zero.
static const char resize_name[] = "setSizeOfZuxStackDir(w, size)";

static ZuxStack newRecord(int16_t maxsize, const char* name)
{
    ZuxStack w = static_cast<ZuxStack>(sys::malloc(sizeof(ZuxStack_struct)));
    if (!w)
        malloc_error(name);
    w->maxsize = maxsize;
    w->lastadded = 0;
    w->current = 0;
    w->dir = nullptr;
    w->size = 0;
    return w;
}

ZuxStack ZuxStackNew(int16_t maxsize)
{
    return newRecord(maxsize, "ZuxStackNew()");
}

ZuxStack copyZuxStack(ZuxStack src, int16_t Deep)
{
    if (!src)
        return nullptr;
    ZuxStack copy = newRecord(src->maxsize, "copyZuxStack()");
    copy->lastadded = src->lastadded;
    copy->current = src->current;
    // Any Deep value other than 1 shares the strings between both records, so at most one of them
    // may later be freed with Deep 1.
    if (Deep == 1)
        deepExtendZuxStackDir(src, copy);
    else
        extendZuxStackDir(src, copy);
    return copy;
}

text* ZuxStackGetDir(ZuxStack w)
{
    return w ? w->dir : nullptr;
}

int16_t ZuxStackHasDir(ZuxStack w)
{
    return w && w->size > 0;
}

int16_t getSizeOfZuxStackDir(ZuxStack w)
{
    return w ? w->size : 0;
}

// Shrinking drops slots without freeing their strings, and a size of 0 or less frees the array
// itself. Growing from 3 to 5 leaves slots 3 and 4 null.
void setSizeOfZuxStackDir(ZuxStack w, int16_t size)
{
    if (w)
        zorq::resize<text>(w->dir, w->size, size, zorq::text_slot_bytes, nullptr, resize_name);
}

int16_t isEmptyZuxStackDir(ZuxStack w)
{
    return !w || w->size <= 0;
}

void addToZuxStackDir(text t, ZuxStack w)
{
    if (w)
        zorq::put<text>(t, w->size, w->dir, w->size, zorq::text_slot_bytes, nullptr, resize_name);
}

// The string previously in the slot is not released. A position past the end grows the array: with
// size 2, position 4 gives size 5 and null slots 2 and 3.
void putElementAtZuxStackDir(text t, int16_t position, ZuxStack w)
{
    if (w)
        zorq::put<text>(t, position, w->dir, w->size, zorq::text_slot_bytes, nullptr, resize_name);
}

void insertElementAtZuxStackDir(text t, int16_t position, ZuxStack w)
{
    if (w)
        zorq::insert<text>(t, position, w->dir, w->size, zorq::text_slot_bytes, nullptr,
                           resize_name);
}

void removeElementAtZuxStackDir(int16_t position, ZuxStack w, int16_t FreeAtPos)
{
    // The range check must come first, because the remove helper shrinks the array by one even
    // when the position matches no slot.
    if (!w || !zorq::in_range(position, w->size))
        return;
    // Freed before the removal, which moves the later slots down over this pointer.
    if (FreeAtPos == 1)
        sys::free(w->dir[position]);
    zorq::remove<text>(position, w->dir, w->size, zorq::text_slot_bytes, nullptr, resize_name);
}

text elementAtZuxStackDir(int16_t position, ZuxStack w)
{
    return w && zorq::in_range(position, w->size) ? w->dir[position] : nullptr;
}

void extendZuxStackDir(ZuxStack src, ZuxStack dest)
{
    if (!src || !dest)
        return;
    // The count is taken first, so extending a stack into itself doubles it.
    int16_t count = src->size;
    // src->dir is read afresh on each pass, since adding may move the array when src and dest are
    // the same stack.
    for (int16_t k = 0; k < count; ++k)
        addToZuxStackDir(src->dir[k], dest);
}

void deepExtendZuxStackDir(ZuxStack src, ZuxStack dest)
{
    if (!src || !dest)
        return;
    int16_t count = src->size;
    // textNew returns null for null, so empty slots are carried over and the order is kept.
    for (int16_t k = 0; k < count; ++k)
        addToZuxStackDir(textNew(src->dir[k]), dest);
}

void printZuxStack(const char* Offset, ZuxStack w, sys::File* fp, int16_t showEmpty)
{
    text inner = concat(Offset, " ");
    if (!w) {
        if (showEmpty == 1)
            sys::fprintf(fp, "%s{\n%sNULL\n%s}\n", Offset, inner, Offset);
        sys::free(inner);
        return;
    }
    sys::fprintf(fp, "%s{\n", Offset);
    sys::fprintf(fp, "%sint maxsize : %d\n", inner, int(w->maxsize));
    sys::fprintf(fp, "%sint lastadded : %d\n", inner, int(w->lastadded));
    sys::fprintf(fp, "%sint current : %d\n", inner, int(w->current));
    if (!w->dir) {
        if (showEmpty == 1)
            sys::fprintf(fp, "%stext dir : NULL\n", inner);
    } else {
        sys::fprintf(fp, "%sint size : %d\n", inner, int(w->size));
        for (int16_t k = 0; k < w->size; ++k) {
            if (w->dir[k])
                sys::fprintf(fp, "%stext dir[%d] : %s\n", inner, int(k), w->dir[k]);
            else if (showEmpty == 1)
                sys::fprintf(fp, "%stext dir[%d] : NULL\n", inner, int(k));
        }
    }
    sys::fprintf(fp, "%s}\n", Offset);
    sys::free(inner);
}

// With Deep 1, no string may sit in two slots, as after a shallow extend of a stack into itself,
// or it would be freed twice.
void freeZuxStack(ZuxStack w, int16_t Deep)
{
    if (!w)
        return;
    if (Deep == 1)
        for (int16_t k = 0; k < w->size; ++k)
            sys::free(w->dir[k]);
    sys::free(w->dir);
    sys::free(w);
}

int16_t ZuxStackGetMaxsize(ZuxStack w)
{
    return w ? w->maxsize : 0;
}

int16_t ZuxStackGetLastadded(ZuxStack w)
{
    return w ? w->lastadded : 0;
}

int16_t ZuxStackGetCurrent(ZuxStack w)
{
    return w ? w->current : 0;
}

// Slots are not trimmed to a smaller maxsize: with 4 slots, setting 3 makes ZuxStackUsable return
// 0.
ZuxStack ZuxStackSetMaxsize(int16_t maxsize, ZuxStack w)
{
    if (w)
        w->maxsize = maxsize;
    return w;
}

ZuxStack ZuxStackSetLastadded(int16_t lastadded, ZuxStack w)
{
    if (w)
        w->lastadded = lastadded;
    return w;
}

ZuxStack ZuxStackSetCurrent(int16_t current, ZuxStack w)
{
    if (w)
        w->current = current;
    return w;
}

int16_t ZuxStackUsable(ZuxStack w)
{
    return w && w->size > 0 && w->size <= w->maxsize;
}

// Out of line: the stack moves and the chooser share one copy of the division.
__attribute__((noinline)) int16_t ZuxStackRingSlot(int32_t x, int16_t size)
{
    // The remainder takes the sign of x, so a step back from slot 0 needs size added: with size 5,
    // -1 gives -1 and then 4, while 5 gives 0.
    int32_t r = x % size;
    return int16_t(r < 0 ? r + size : r);
}
