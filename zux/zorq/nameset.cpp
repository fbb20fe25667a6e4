// nameset: a growable, exactly-sized array of text slots, and the searches
// over it.
#include "zux/zorq/nameset.h"

#include "zux/zorq/error.h"
#include "zux/zorq/slots.h"

static const char resize_name[] = "setSizeOfNamesetArray(n, size)";

static nameset newRecord(const char* name)
{
    nameset n = static_cast<nameset>(sys::malloc(sizeof(nameset_struct)));
    if (!n)
        malloc_error(name);
    n->array = nullptr;
    n->size = 0;
    return n;
}

nameset namesetNew()
{
    return newRecord("namesetNew()");
}

nameset copyNameset(nameset src, int16_t Deep)
{
    if (!src)
        return nullptr;
    nameset copy = newRecord("copyNameset()");
    if (Deep == 1)
        deepExtendNamesetArray(src, copy);
    else
        extendNamesetArray(src, copy);
    return copy;
}

text* namesetGetArray(nameset n)
{
    return n ? n->array : nullptr;
}

int16_t namesetHasArray(nameset n)
{
    return n && n->size > 0;
}

int16_t getSizeOfNamesetArray(nameset n)
{
    return n ? n->size : 0;
}

void setSizeOfNamesetArray(nameset n, int16_t size)
{
    if (n)
        zorq::resize<text>(n->array, n->size, size, zorq::text_slot_bytes, nullptr, resize_name);
}

int16_t isEmptyNamesetArray(nameset n)
{
    return !n || n->size <= 0;
}

void addToNamesetArray(text t, nameset set)
{
    if (set)
        zorq::put<text>(t, set->size, set->array, set->size, zorq::text_slot_bytes, nullptr,
                        resize_name);
}

void putElementAtNamesetArray(text t, int16_t position, nameset set)
{
    if (set)
        zorq::put<text>(t, position, set->array, set->size, zorq::text_slot_bytes, nullptr,
                        resize_name);
}

void insertElementAtNamesetArray(text t, int16_t position, nameset set)
{
    if (set)
        zorq::insert<text>(t, position, set->array, set->size, zorq::text_slot_bytes, nullptr,
                           resize_name);
}

void removeElementAtNamesetArray(int16_t position, nameset set, int16_t FreeAtPos)
{
    if (!set || !zorq::in_range(position, set->size))
        return;
    if (FreeAtPos == 1)
        sys::free(set->array[position]);
    zorq::remove<text>(position, set->array, set->size, zorq::text_slot_bytes, nullptr,
                       resize_name);
}

text elementAtNamesetArray(int16_t position, nameset set)
{
    return set && zorq::in_range(position, set->size) ? set->array[position] : nullptr;
}

void extendNamesetArray(nameset src, nameset dest)
{
    if (!src || !dest)
        return;
    // The count is taken first, so extending a set into itself doubles it.
    int16_t count = src->size;
    for (int16_t k = 0; k < count; ++k)
        addToNamesetArray(src->array[k], dest);
}

void deepExtendNamesetArray(nameset src, nameset dest)
{
    if (!src || !dest)
        return;
    int16_t count = src->size;
    for (int16_t k = 0; k < count; ++k)
        addToNamesetArray(textNew(src->array[k]), dest);
}

void printNameset(const char* Offset, nameset n, sys::File* fp, int16_t showEmpty)
{
    text inner = concat(Offset, " ");
    if (!n) {
        if (showEmpty == 1)
            sys::fprintf(fp, "%s{\n%sNULL\n%s}\n", Offset, inner, Offset);
        sys::free(inner);
        return;
    }
    sys::fprintf(fp, "%s{\n", Offset);
    if (!n->array) {
        if (showEmpty == 1)
            sys::fprintf(fp, "%stext array : NULL\n", inner);
    } else {
        sys::fprintf(fp, "%sint size : %d\n", inner, int(n->size));
        for (int16_t k = 0; k < n->size; ++k) {
            if (n->array[k])
                sys::fprintf(fp, "%stext array[%d] : %s\n", inner, int(k), n->array[k]);
            else if (showEmpty == 1)
                sys::fprintf(fp, "%stext array[%d] : NULL\n", inner, int(k));
        }
    }
    sys::fprintf(fp, "%s}\n", Offset);
    sys::free(inner);
}

void freeNameset(nameset n, int16_t Deep)
{
    if (!n)
        return;
    if (Deep == 1)
        for (int16_t k = 0; k < n->size; ++k)
            sys::free(n->array[k]);
    sys::free(n->array);
    sys::free(n);
}

int16_t inNameset(const char* name, nameset set)
{
    if (!name || !set)
        return -1;
    for (int16_t k = 0; k < set->size; ++k)
        if (eqText(name, set->array[k]))
            return k;
    return -1;
}

// The one result set of matchNameset, kept for the run.
static intset i_set = nullptr;

intset matchNameset(const char* name, nameset set)
{
    if (!i_set)
        i_set = intsetNew();
    else
        setSizeOfIntset(i_set, 0);
    for (int16_t k = 0; k < getSizeOfNamesetArray(set); ++k)
        if (eqText(name, set->array[k]))
            addToIntset(k, i_set);
    return i_set;
}

int16_t matchCountNameset(const char* name, nameset set)
{
    int16_t count = 0;
    for (int16_t k = 0; k < getSizeOfNamesetArray(set); ++k)
        if (eqText(name, set->array[k]))
            ++count;
    return count;
}
