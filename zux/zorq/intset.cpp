// intset: a growable, exactly-sized array of signed 16-bit integers.
#include "zux/zorq/intset.h"

#include "zux/zorq/error.h"
#include "zux/zorq/slots.h"
#include "zux/zorq/text.h"

static const char resize_name[] = "setSizeOfIntset(i, size)";

static intset newRecord(const char* name)
{
    intset i = static_cast<intset>(sys::malloc(sizeof(intset_struct)));
    if (!i)
        malloc_error(name);
    i->array = nullptr;
    i->size = 0;
    return i;
}

intset intsetNew()
{
    return newRecord("intsetNew()");
}

intset copyIntset(intset src)
{
    if (!src)
        return nullptr;
    intset copy = newRecord("copyIntset()");
    extendIntset(src, copy);
    return copy;
}

int16_t* intsetGetArray(intset i)
{
    return i ? i->array : nullptr;
}

int16_t intsetHasArray(intset i)
{
    return i && i->size > 0;
}

int16_t getSizeOfIntset(intset i)
{
    return i ? i->size : 0;
}

void setSizeOfIntset(intset i, int16_t size)
{
    if (i)
        zorq::resize<int16_t>(i->array, i->size, size, zorq::int_slot_bytes, 0, resize_name);
}

int16_t isEmptyIntset(intset i)
{
    return !i || i->size <= 0;
}

void addToIntset(int16_t value, intset set)
{
    if (set)
        zorq::put<int16_t>(value, set->size, set->array, set->size, zorq::int_slot_bytes, 0,
                           resize_name);
}

void putElementAtIntset(int16_t value, int16_t position, intset set)
{
    if (set)
        zorq::put<int16_t>(value, position, set->array, set->size, zorq::int_slot_bytes, 0,
                           resize_name);
}

void insertElementAtIntset(int16_t value, int16_t position, intset set)
{
    if (set)
        zorq::insert<int16_t>(value, position, set->array, set->size, zorq::int_slot_bytes, 0,
                              resize_name);
}

void removeElementAtIntset(int16_t position, intset set)
{
    if (set && zorq::in_range(position, set->size))
        zorq::remove<int16_t>(position, set->array, set->size, zorq::int_slot_bytes, 0,
                              resize_name);
}

int16_t elementAtIntset(int16_t position, intset set)
{
    return set && zorq::in_range(position, set->size) ? set->array[position] : 0;
}

void extendIntset(intset src, intset dest)
{
    if (!src || !dest)
        return;
    // The count is taken first, so extending a set into itself doubles it.
    int16_t count = src->size;
    for (int16_t k = 0; k < count; ++k)
        addToIntset(src->array[k], dest);
}

void printIntset(const char* Offset, intset i, sys::File* fp, int16_t showEmpty)
{
    text inner = concat(Offset, " ");
    if (!i) {
        if (showEmpty == 1)
            sys::fprintf(fp, "%s{\n%sNULL\n%s}\n", Offset, inner, Offset);
        sys::free(inner);
        return;
    }
    sys::fprintf(fp, "%s{\n", Offset);
    if (!i->array) {
        if (showEmpty == 1)
            sys::fprintf(fp, "%sint array : NULL\n", inner);
    } else {
        sys::fprintf(fp, "%sint size : %d\n", inner, int(i->size));
        for (int16_t k = 0; k < i->size; ++k)
            sys::fprintf(fp, "%sint array[%d] : %d\n", inner, int(k), int(i->array[k]));
    }
    sys::fprintf(fp, "%s}\n", Offset);
    sys::free(inner);
}

void freeIntset(intset i)
{
    if (!i)
        return;
    sys::free(i->array);
    sys::free(i);
}
