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
constexpr int32_t max_room = 0xFFFF / text_slot_bytes;   // the slot limit
constexpr uint32_t block_bytes = 16384;
constexpr uint32_t bucket_count = 1024;    // a power of two
constexpr int first_view_room = 128;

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

// FNV-1a of the string folded as eqTextIgnoreCase folds it, so that names
// equal with or without regard to case hash alike.
uint32_t folded_hash(const char* s)
{
    uint32_t h = 2166136261u;
    for (; *s; ++s) {
        h ^= static_cast<uint32_t>(foldCase(*s));
        h *= 16777619u;
    }
    return h;
}

FarAddr bucket_of(const FarNames* f, uint32_t hash)
{
    return f->buckets + (hash & (bucket_count - 1)) * slot_bytes;
}

FarAddr read_addr(FarAddr at)
{
    FarAddr v;
    sys::far_read(&v, at, sizeof v);
    return v;
}

void write_addr(FarAddr at, FarAddr v)
{
    sys::far_write(at, &v, sizeof v);
}

FarString header(FarAddr s)
{
    FarString h;
    sys::far_read(&h, s, sizeof h);
    return h;
}

// `n` null slots or bucket heads from `at` on.
void clear_addrs(FarAddr at, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        write_addr(at + i * slot_bytes, 0);
}

FarAddr far_or_fail(uint32_t n, const char* name)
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

void far_resize(FarNames* f, int16_t& size, int32_t want, const char* name)
{
    if (want < 0)
        want = 0;
    if (want == size)
        return;
    if (want > 0 && !fits16(want, text_slot_bytes)) {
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
        for (int32_t k = 0; k < size; ++k)
            write_addr(slots + uint32_t(k) * slot_bytes, far_slot(f, k));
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
    size = int16_t(want);
}

FarAddr far_string(FarNames* f, text t, const char* name)
{
    if (!t)
        return 0;
    size_t length = sys::strlen(t);
    if (length > UINT16_MAX - sizeof(FarString) - 1)
        malloc_error(name);
    if (!f->buckets) {
        f->buckets = far_or_fail(bucket_count * slot_bytes, name);
        clear_addrs(f->buckets, bucket_count);
    }
    fit_views(f, int(length), name);
    uint32_t bytes = uint32_t(sizeof(FarString) + length + 1);
    fit_block(f, bytes, name);
    FarAddr s = f->block + f->block_used;
    f->block_used += bytes;
    uint32_t hash = folded_hash(t);
    FarAddr bucket = bucket_of(f, hash);
    FarString h{read_addr(bucket), hash, uint16_t(length)};
    sys::far_write(s, &h, sizeof h);
    sys::far_write(s + sizeof h, t, length + 1);
    write_addr(bucket, s);
    sys::free(t);
    return s;
}

void release_far_string(FarNames* f, FarAddr s)
{
    if (!s)
        return;
    FarString gone = header(s);
    FarAddr link = bucket_of(f, gone.hash);
    for (FarAddr at = read_addr(link); at; at = read_addr(link)) {
        if (at == s) {
            write_addr(link, gone.next);
            return;
        }
        link = at + offsetof(FarString, next);
    }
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
            sys::far_read(f->view[f->last_view], s + sizeof(FarString), header(s).length + 1u);
            f->viewed[f->last_view] = s;
        }
    }
    return f->view[f->last_view];
}

bool far_holds_path(FarNames* f, const char* name)
{
    if (!name || !f->buckets)
        return false;
    uint32_t hash = folded_hash(name);
    size_t length = sys::strlen(name);
    for (FarAddr s = read_addr(bucket_of(f, hash)); s;) {
        FarString h = header(s);
        if (h.hash == hash && h.length == length && eqPath(name, far_view(f, s)))
            return true;
        s = h.next;
    }
    return false;
}

}  // namespace zorq
