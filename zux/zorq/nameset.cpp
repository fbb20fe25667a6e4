// nameset: a growable, exactly-sized array of text slots, in the heap or in
// far memory, and the searches over it.
#include "zux/zorq/nameset.h"

#include "zux/zorq/error.h"
#include "zux/zorq/farnames.h"
#include "zux/zorq/slots.h"

static const char resize_name[] = "setSizeOfNamesetArray(n, size)";

static nameset newRecord(const char* name, bool far)
{
    nameset n = static_cast<nameset>(sys::malloc(sizeof(nameset_struct)));
    if (!n)
        malloc_error(name);
    n->array = nullptr;
    n->size = 0;
    n->far = far ? zorq::far_names(name) : nullptr;
    return n;
}

// Out of line: the run makes its sets in many places.
__attribute__((noinline)) nameset namesetNew()
{
    return newRecord("namesetNew()", false);
}

nameset namesetNewFar()
{
    return newRecord("namesetNewFar()", true);
}

nameset copyNameset(nameset src, int16_t Deep)
{
    if (!src)
        return nullptr;
    nameset copy = newRecord("copyNameset()", src->far != nullptr);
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

sys::slot_t getSizeOfNamesetArray(nameset n)
{
    return n ? n->size : 0;
}

void setSizeOfNamesetArray(nameset n, sys::slot_t size)
{
    if (!n)
        return;
    if (n->far)
        zorq::far_resize(n->far, n->size, size, resize_name);
    else
        zorq::resize<text>(n->array, n->size, size, zorq::list_slot_bytes, nullptr, resize_name);
}

int16_t isEmptyNamesetArray(nameset n)
{
    return !n || n->size <= 0;
}

// The far form of putting: the slot's old string goes, a copy of `t` comes.
static void farPut(const char* t, int32_t position, nameset set)
{
    if (position < 0)
        return;
    // A slot the set grows by holds no string yet.
    sys::FarAddr old = 0;
    if (position < set->size)
        old = zorq::far_slot(set->far, position);
    else
        zorq::far_resize(set->far, set->size, position + 1, resize_name);
    sys::FarAddr s = zorq::far_string(set->far, t, resize_name);
    zorq::release_far_string(set->far, old);
    zorq::set_far_slot(set->far, position, s);
}

void addToNamesetArray(text t, nameset set)
{
    putElementAtNamesetArray(t, getSizeOfNamesetArray(set), set);
}

void addCopyToNamesetArray(const char* s, nameset set)
{
    if (set && set->far)
        farPut(s, set->size, set);
    else
        addToNamesetArray(textNew(s), set);
}

int16_t addUniqueToNamesetArray(const char* s, size_t n, nameset set)
{
    if (!set || !s)
        return 0;
    if (set->far)
        return zorq::far_add_unique(set->far, set->size, s, n, resize_name);
    if (inNamesetPath(s, set))
        return 0;
    addCopyToNamesetArray(s, set);
    return 1;
}

void putElementAtNamesetArray(text t, sys::slot_t position, nameset set)
{
    if (!set)
        return;
    if (set->far) {
        farPut(t, position, set);
        sys::free(t);
    } else
        zorq::put<text>(t, position, set->array, set->size, zorq::list_slot_bytes, nullptr,
                        resize_name);
}

void insertElementAtNamesetArray(text t, sys::slot_t position, nameset set)
{
    if (!set)
        return;
    if (!set->far) {
        zorq::insert<text>(t, position, set->array, set->size, zorq::list_slot_bytes, nullptr,
                           resize_name);
        return;
    }
    if (position < 0 || position >= set->size) {
        farPut(t, position, set);
    } else {
        zorq::far_resize(set->far, set->size, int32_t(set->size) + 1, resize_name);
        for (int32_t i = set->size - 1; i > position; --i)
            zorq::set_far_slot(set->far, i, zorq::far_slot(set->far, i - 1));
        zorq::set_far_slot(set->far, position, zorq::far_string(set->far, t, resize_name));
    }
    sys::free(t);
}

void removeElementAtNamesetArray(sys::slot_t position, nameset set, int16_t FreeAtPos)
{
    if (!set || !zorq::in_range(position, set->size))
        return;
    if (!set->far) {
        if (FreeAtPos == 1)
            sys::free(set->array[position]);
        zorq::remove<text>(position, set->array, set->size, zorq::list_slot_bytes, nullptr,
                           resize_name);
        return;
    }
    zorq::release_far_string(set->far, zorq::far_slot(set->far, position));
    for (int32_t i = position + 1; i < set->size; ++i)
        zorq::set_far_slot(set->far, i - 1, zorq::far_slot(set->far, i));
    // The last slot's string now lies one slot down: dropping it must not
    // release it.
    zorq::set_far_slot(set->far, set->size - 1, 0);
    zorq::far_resize(set->far, set->size, int32_t(set->size) - 1, resize_name);
}

text elementAtNamesetArray(sys::slot_t position, nameset set)
{
    if (!set || !zorq::in_range(position, set->size))
        return nullptr;
    if (set->far)
        return zorq::far_view(set->far, zorq::far_slot(set->far, position));
    return set->array[position];
}

int elementLengthAtNamesetArray(sys::slot_t position, nameset set)
{
    if (set && set->far && zorq::in_range(position, set->size))
        return zorq::far_length(zorq::far_slot(set->far, position));
    text t = elementAtNamesetArray(position, set);
    return t ? int(sys::strlen(t)) : 0;
}

void exchangeNamesetElements(sys::slot_t i, sys::slot_t j, nameset set)
{
    if (!set || !zorq::in_range(i, set->size) || !zorq::in_range(j, set->size))
        return;
    if (set->far) {
        sys::FarAddr s = zorq::far_slot(set->far, i);
        zorq::set_far_slot(set->far, i, zorq::far_slot(set->far, j));
        zorq::set_far_slot(set->far, j, s);
        return;
    }
    text t = set->array[i];
    set->array[i] = set->array[j];
    set->array[j] = t;
}

// A set in the heap holds few strings: an insertion sort.
static void nearSort(sys::slot_t left, sys::slot_t right, text* a)
{
    for (sys::slot_t k = left + 1; k <= right; ++k) {
        text t = a[k];
        sys::slot_t j = k;
        for (; j > left && sys::strcmp(t ? t : "", a[j - 1] ? a[j - 1] : "") < 0; --j)
            a[j] = a[j - 1];
        a[j] = t;
    }
}

void sortNamesetArray(sys::slot_t left, sys::slot_t right, nameset set)
{
    if (!set || left < 0 || right >= set->size || left >= right)
        return;
    if (set->far)
        zorq::far_sort(set->far, left, int32_t(right) + 1);
    else
        nearSort(left, right, set->array);
}

void extendNamesetArray(nameset src, nameset dest)
{
    if (!src || !dest)
        return;
    // Only two sets in the heap can share strings; any other pair copies.
    bool share = !src->far && !dest->far;
    // The count is taken first, so extending a set into itself doubles it.
    sys::slot_t count = src->size;
    for (sys::slot_t k = 0; k < count; ++k) {
        text t = elementAtNamesetArray(k, src);
        addToNamesetArray(share ? t : textNew(t), dest);
    }
}

void deepExtendNamesetArray(nameset src, nameset dest)
{
    if (!src || !dest)
        return;
    sys::slot_t count = src->size;
    for (sys::slot_t k = 0; k < count; ++k)
        addToNamesetArray(textNew(elementAtNamesetArray(k, src)), dest);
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
    if (n->size <= 0) {
        if (showEmpty == 1)
            sys::fprintf(fp, "%stext array : NULL\n", inner);
    } else {
        sys::fprintf(fp, "%sint size : %d\n", inner, int(n->size));
        for (sys::slot_t k = 0; k < n->size; ++k) {
            if (text t = elementAtNamesetArray(k, n))
                sys::fprintf(fp, "%stext array[%d] : %s\n", inner, int(k), t);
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
    if (Deep == 1 && !n->far)
        for (sys::slot_t k = 0; k < n->size; ++k)
            sys::free(n->array[k]);
    zorq::release_far_names(n->far);
    sys::free(n->array);
    sys::free(n);
}

sys::slot_t inNameset(const char* name, nameset set)
{
    if (!name || !set)
        return -1;
    for (sys::slot_t k = 0; k < set->size; ++k)
        if (eqText(name, elementAtNamesetArray(k, set)))
            return k;
    return -1;
}

int16_t inNamesetPath(const char* name, nameset set)
{
    if (!name || !set)
        return 0;
    if (set->far)
        return zorq::far_holds_path(set->far, name);
    for (sys::slot_t k = 0; k < set->size; ++k)
        if (eqPath(name, set->array[k]))
            return 1;
    return 0;
}

// The one result set of matchNameset, kept for the run.
static intset i_set = nullptr;

intset matchNameset(const char* name, nameset set)
{
    if (!i_set)
        i_set = intsetNew();
    else
        setSizeOfIntset(i_set, 0);
    for (sys::slot_t k = 0; k < getSizeOfNamesetArray(set); ++k)
        if (eqText(name, elementAtNamesetArray(k, set)))
            addToIntset(k, i_set);
    return i_set;
}

sys::slot_t matchCountNameset(const char* name, nameset set)
{
    sys::slot_t count = 0;
    for (sys::slot_t k = 0; k < getSizeOfNamesetArray(set); ++k)
        if (eqText(name, elementAtNamesetArray(k, set)))
            ++count;
    return count;
}
