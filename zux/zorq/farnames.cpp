// The far storage of a nameset: a slot array that grows by doubling, strings
// packed into blocks of far memory, and a hash index of the strings.
#include "zux/zorq/farnames.h"

#include "zux/zorq/error.h"
#include "zux/zorq/slots.h"

namespace zorq {

namespace {

using sys::FarAddr;

constexpr uint32_t slot_bytes = sizeof(FarAddr);
constexpr int32_t first_room = 16;
constexpr int32_t max_room = list_slot_bytes ? 0xFFFF / text_slot_bytes : INT32_MAX / 16;   // the slot limit
constexpr uint32_t block_bytes = 16384;
// 1,024 buckets hold the 16-bit program's 16,383 strings at 16 a bucket; on
// the hosts a list may hold hundreds of thousands.
constexpr int bucket_bits = sizeof(FarAddr) > 4 ? 16 : 10;
constexpr uint32_t bucket_count = 1u << bucket_bits;
constexpr int first_view_room = 128;
// A string ends in four zero bytes, its NUL and three more, so that the
// four bytes read from any place up to its NUL hold nothing after it.
constexpr uint32_t end_bytes = 4;

// A string in far memory: this header, then its bytes and a NUL.
struct FarString {
    FarAddr next;        // the next string of its bucket, or 0
    uint32_t hash;       // its folded hash
    uint16_t length;
};

}  // namespace

struct FarNames {
    FarAddr slots;       // `room` slots
    int32_t room;
    FarAddr buckets;     // bucket_count heads; made with the first string
    FarAddr block;       // strings are added here; its first word links the
                         // block filled before it
    uint32_t block_used;
    uint32_t block_size;
    text view[2];
    FarAddr viewed[2];   // the string each view holds, or 0
    int view_room;       // bytes each view holds: the longest string and NUL
    int last_view;
};

namespace {

// A hash that names equal with or without regard to case get alike: the
// 0x20 bit of every byte is set first, which A-Z and a-z differ in alone.
// Four bytes a step.
uint32_t folded_hash(const char* s, size_t n)
{
    constexpr uint32_t odd = 0x9E3779B1u;
    uint32_t h = 0;
    for (; n >= 4; n -= 4, s += 4) {
        uint32_t w;
        __builtin_memcpy(&w, s, sizeof w);
        h = (h ^ (w | 0x20202020u)) * odd;
    }
    for (; n; --n, ++s)
        h = (h ^ (static_cast<unsigned char>(*s) | 0x20u)) * odd;
    return h;
}

// The hash's top bits are its best mixed.
FarAddr bucket_of(const FarNames* f, uint32_t hash)
{
    return f->buckets + (hash >> (32 - bucket_bits)) * slot_bytes;
}

FarAddr read_addr(FarAddr at)
{
    if (sizeof(FarAddr) == 4)
        return sys::far_get32(at);
    FarAddr v;
    sys::far_read(&v, at, sizeof v);
    return v;
}

void write_addr(FarAddr at, FarAddr v)
{
    if (sizeof(FarAddr) == 4)
        sys::far_put32(at, uint32_t(v));
    else
        sys::far_write(at, &v, sizeof v);
}

uint32_t hash_of(FarAddr s)
{
    return sys::far_get32(s + offsetof(FarString, hash));
}

// The string's length: the 4 bytes read there reach into its text, which
// has room for them, its NUL included.
uint16_t length_of(FarAddr s)
{
    return uint16_t(sys::far_get32(s + offsetof(FarString, length)));
}

// `n` null slots or bucket heads from `at` on. Out of line, as the far
// stores in its loop are long.
__attribute__((noinline)) void clear_addrs(FarAddr at, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        write_addr(at + i * slot_bytes, 0);
}

// Out of line: every far allocation of the set comes here.
__attribute__((noinline)) FarAddr far_or_fail(uint32_t n, const char* name)
{
    FarAddr a = sys::far_alloc(n);
    if (!a)
        malloc_error(name);
    return a;
}

void free_blocks(FarAddr block)
{
    while (block) {
        FarAddr before = read_addr(block);
        sys::far_free(block);
        block = before;
    }
}

// Views that hold a string of `length` characters.
void fit_views(FarNames* f, int length, const char* name)
{
    if (length < f->view_room)
        return;
    int room = length + 1;
    for (text& v : f->view) {
        text grown = static_cast<text>(sys::realloc(v, size_t(room)));
        if (!grown)
            malloc_error(name);
        v = grown;
    }
    f->view_room = room;
}

// Room for `n` more bytes of strings.
void fit_block(FarNames* f, uint32_t n, const char* name)
{
    if (f->block && f->block_used + n <= f->block_size)
        return;
    uint32_t size = n + slot_bytes > block_bytes ? n + slot_bytes : block_bytes;
    FarAddr block = far_or_fail(size, name);
    write_addr(block, f->block);
    f->block = block;
    f->block_used = slot_bytes;
    f->block_size = size;
}

}  // namespace

FarNames* far_names(const char* name)
{
    FarNames* f = static_cast<FarNames*>(sys::malloc(sizeof(FarNames)));
    if (!f)
        malloc_error(name);
    *f = FarNames{};
    fit_views(f, first_view_room - 1, name);
    return f;
}

void release_far_names(FarNames* f)
{
    if (!f)
        return;
    sys::far_free(f->slots);
    sys::far_free(f->buckets);
    free_blocks(f->block);
    sys::free(f->view[0]);
    sys::free(f->view[1]);
    sys::free(f);
}

FarAddr far_slot(const FarNames* f, int32_t k)
{
    return read_addr(f->slots + uint32_t(k) * slot_bytes);
}

void set_far_slot(FarNames* f, int32_t k, FarAddr s)
{
    write_addr(f->slots + uint32_t(k) * slot_bytes, s);
}

void far_resize(FarNames* f, sys::slot_t& size, int32_t want, const char* name)
{
    if (want < 0)
        want = 0;
    if (want == size)
        return;
    if (want > 0 && !fits(want, list_slot_bytes)) {
        size = 0;
        malloc_error(name);
    }
    for (int32_t k = want; k < size; ++k)
        release_far_string(f, far_slot(f, k));
    if (want > f->room) {
        int32_t room = f->room ? f->room * 2 : first_room;
        if (room > max_room)
            room = max_room;
        if (room < want)
            room = want;
        FarAddr slots = far_or_fail(uint32_t(room) * slot_bytes, name);
        sys::far_move(slots, f->slots, uint32_t(size) * slot_bytes);
        sys::far_free(f->slots);
        f->slots = slots;
        f->room = room;
    }
    if (want > size)
        clear_addrs(f->slots + uint32_t(size) * slot_bytes, uint32_t(want - size));
    if (want == 0) {
        sys::far_free(f->slots);
        f->slots = 0;
        f->room = 0;
    }
    size = sys::slot_t(want);
}

namespace {

// Whether a string of the set names the directory `t`, of that length and
// hash.
bool holds(FarNames* f, const char* t, size_t length, uint32_t hash)
{
    for (FarAddr s = f->buckets ? read_addr(bucket_of(f, hash)) : 0; s; s = read_addr(s)) {
        if (hash_of(s) == hash && length_of(s) == length && eqPath(t, far_view(f, s)))
            return true;
    }
    return false;
}

FarAddr add_string(FarNames* f, const char* t, size_t length, uint32_t hash, const char* name)
{
    if (length > UINT16_MAX - sizeof(FarString) - end_bytes)
        malloc_error(name);
    if (!f->buckets) {
        f->buckets = far_or_fail(bucket_count * slot_bytes, name);
        clear_addrs(f->buckets, bucket_count);
    }
    fit_views(f, int(length), name);
    uint32_t bytes = uint32_t(sizeof(FarString) + length + end_bytes);
    fit_block(f, bytes, name);
    FarAddr s = f->block + f->block_used;
    f->block_used += bytes;
    FarAddr bucket = bucket_of(f, hash);
    FarString h{read_addr(bucket), hash, uint16_t(length)};
    sys::far_write(s, &h, sizeof h);
    sys::far_write(s + sizeof h, t, length);
    sys::far_put32(s + sizeof h + length, 0);
    write_addr(bucket, s);
    return s;
}

}  // namespace

FarAddr far_string(FarNames* f, const char* t, const char* name)
{
    if (!t)
        return 0;
    size_t length = sys::strlen(t);
    return add_string(f, t, length, folded_hash(t, length), name);
}

bool far_add_unique(FarNames* f, sys::slot_t& size, const char* t, size_t length, const char* name)
{
    uint32_t hash = folded_hash(t, length);
    if (holds(f, t, length, hash))
        return false;
    sys::slot_t at = size;
    // A slot within the room needs no clearing: it is written at once.
    if (at < f->room)
        ++size;
    else
        far_resize(f, size, int32_t(at) + 1, name);
    set_far_slot(f, at, add_string(f, t, length, hash, name));
    return true;
}

void release_far_string(FarNames* f, FarAddr s)
{
    if (!s)
        return;
    FarAddr link = bucket_of(f, hash_of(s));
    for (FarAddr at = read_addr(link); at; at = read_addr(link)) {
        if (at == s) {
            write_addr(link, read_addr(s));
            return;
        }
        link = at + offsetof(FarString, next);
    }
}

int far_length(FarAddr s)
{
    return s ? length_of(s) : 0;
}

// A string's bytes never change and are never reused while the set lives,
// so a view that holds the string asked for is its copy still.
text far_view(FarNames* f, FarAddr s)
{
    if (!s)
        return nullptr;
    if (f->viewed[f->last_view] != s) {
        f->last_view ^= 1;
        if (f->viewed[f->last_view] != s) {
            sys::far_read(f->view[f->last_view], s + sizeof(FarString), length_of(s) + 1u);
            f->viewed[f->last_view] = s;
        }
    }
    return f->view[f->last_view];
}

namespace {

// The sort: a three-way radix quicksort. Its keys are the four bytes of
// each string from a depth that the strings of a range share, as one
// number in the order of the bytes, which holds nothing after the
// string's NUL. A range whose keys are all the same has its common part measured at
// once, in one compare of each string with the first. A range that the work
// buffer in the heap holds is sorted there, each string with its key beside
// it; a longer one is split in far memory, its keys read from the strings.
struct Keyed {
    uint32_t key;
    FarAddr s;
};

// The list being sorted, and the work buffer: `w` while it holds the range
// being sorted, null while the range is split in far memory.
struct Sorter {
    FarNames* f;
    Keyed* w;
    Keyed* buffer;
    int32_t room;     // how many the work buffer holds
} sorter;

uint32_t key_of(FarAddr s, uint32_t depth)
{
    if (!s)
        return 0;
    return __builtin_bswap32(sys::far_get32(s + sizeof(FarString) + depth));
}

FarAddr string_at(int32_t k)
{
    return sorter.w ? sorter.w[k].s : far_slot(sorter.f, k);
}

// The keys of [lo, hi) in the work buffer are taken anew at `depth`.
void rekey(int32_t lo, int32_t hi, uint32_t depth)
{
    if (Keyed* w = sorter.w) {
        for (int32_t k = lo; k < hi; ++k)
            w[k].key = key_of(w[k].s, depth);
    }
}

// Puts the strings of [i, j) whose keys are below `bound` before the
// others; where the others begin.
int32_t split(int32_t i, int32_t j, uint32_t bound, uint32_t depth)
{
    if (Keyed* w = sorter.w) {
        Keyed* a = w + i;
        Keyed* b = w + j;
        for (;;) {
            while (a < b && a->key < bound)
                ++a;
            while (a < b && b[-1].key >= bound)
                --b;
            if (a == b)
                return int32_t(a - w);
            --b;
            Keyed x = *a;
            *a++ = *b;
            *b = x;
        }
    }
    FarNames* f = sorter.f;
    for (;;) {
        while (i < j && key_of(far_slot(f, i), depth) < bound)
            ++i;
        while (i < j && key_of(far_slot(f, j - 1), depth) >= bound)
            --j;
        if (i == j)
            return i;
        --j;
        FarAddr s = far_slot(f, i);
        set_far_slot(f, i++, far_slot(f, j));
        set_far_slot(f, j, s);
    }
}

// How far beyond `depth` the strings of [lo, hi), whose keys there are the
// same, all agree, in steps of four bytes; 0 when they are the same to
// their end.
uint32_t common_part(int32_t lo, int32_t hi, uint32_t depth)
{
    FarAddr first = string_at(lo) + sizeof(FarString) + depth;
    size_t whole = (length_of(string_at(lo)) + end_bytes - depth) / 4;
    size_t same = whole;
    while (++lo < hi)
        same = sys::far_same(first, string_at(lo) + sizeof(FarString) + depth, same);
    return same == whole ? 0 : uint32_t(same) * 4;
}

void sort_range(int32_t lo, int32_t hi, uint32_t depth);

// The slots [lo, hi), which the work buffer holds, sorted there.
void sort_near(int32_t lo, int32_t hi, uint32_t depth)
{
    Keyed* w = sorter.w = sorter.buffer;
    for (int32_t k = lo; k < hi; ++k)
        w[k - lo].s = far_slot(sorter.f, k);
    rekey(0, hi - lo, depth);
    sort_range(0, hi - lo, depth);
    for (int32_t k = lo; k < hi; ++k)
        set_far_slot(sorter.f, k, w[k - lo].s);
    sorter.w = nullptr;
}

// The equal part goes deeper by recursion, and so does the shorter of the
// other two, while the longer takes the loop: each recursion halves the
// count or takes 4 more bytes of every string, so that it stays shallow.
void sort_range(int32_t lo, int32_t hi, uint32_t depth)
{
    while (hi - lo > 1) {
        if (!sorter.w && hi - lo <= sorter.room) {
            sort_near(lo, hi, depth);
            return;
        }
        int32_t mid = lo + (hi - lo) / 2;
        uint32_t pivot = sorter.w ? sorter.w[mid].key : key_of(far_slot(sorter.f, mid), depth);
        int32_t lt = split(lo, hi, pivot, depth);
        int32_t gt = pivot == UINT32_MAX ? hi : split(lt, hi, pivot + 1, depth);
        // A key that holds its string's NUL: the strings equal in it end
        // there.
        if ((pivot & 0xFF) && gt - lt > 1) {
            if (gt - lt == hi - lo) {
                uint32_t step = common_part(lo, hi, depth);
                if (step == 0)
                    return;
                depth += step;
                rekey(lo, hi, depth);
                continue;
            }
            rekey(lt, gt, depth + 4);
            sort_range(lt, gt, depth + 4);
        }
        if (lt - lo < hi - gt) {
            sort_range(lo, lt, depth);
            lo = gt;
        } else {
            sort_range(gt, hi, depth);
            hi = lt;
        }
    }
}

}  // namespace

void far_sort(FarNames* f, int32_t lo, int32_t hi)
{
    sorter = Sorter{f, nullptr, nullptr, hi - lo};
    while (sorter.room > 1 && !(sorter.buffer = static_cast<Keyed*>(sys::malloc(size_t(sorter.room) * sizeof(Keyed)))))
        sorter.room /= 2;
    if (!sorter.buffer)
        sorter.room = 0;
    sort_range(lo, hi, 0);
    sys::free(sorter.buffer);
}

bool far_holds_path(FarNames* f, const char* name)
{
    if (!name)
        return false;
    size_t length = sys::strlen(name);
    return holds(f, name, length, folded_hash(name, length));
}

}  // namespace zorq
