// Far memory: DOS memory blocks beyond the program (INT 21h 48h/49h),
// addressed linearly and reached through FS, so that DS = ES = SS holds for
// all compiled code.
#include "platform/dos/dos.h"

namespace sys {

namespace {

constexpr uint32_t conventional_top = 0xA0000;
// The most one copy moves with one segment: any offset below 16 plus this
// stays inside the 64 KB that a segment reaches.
constexpr size_t max_chunk = 0xFFF0;

uint16_t segment_of(FarAddr a)
{
    return static_cast<uint16_t>(a >> 4);
}

uint32_t offset_in(FarAddr a)
{
    return a & 15;
}

}  // namespace

FarAddr far_alloc(uint32_t n)
{
    if (n == 0 || n >= conventional_top)
        return 0;
    int32_t seg = dos::call(0x4800, 0, static_cast<uint16_t>((n + 15) >> 4));
    if (seg < 0)
        return 0;
    return static_cast<FarAddr>(seg) << 4;
}

void far_free(FarAddr block)
{
    if (!block)
        return;
    // Function 49h takes the block in ES; ES is put back before any compiled
    // code runs again.
    uint32_t ax = 0x4900;
    __asm__ volatile("pushw %%es\n\tmov %w1, %%es\n\tint $0x21\n\tpopw %%es"
                     : "+a"(ax)
                     : "r"(segment_of(block))
                     : "cc", "memory");
}

void far_read(void* d, FarAddr s, size_t n)
{
    auto to = reinterpret_cast<uintptr_t>(d);
    while (n > 0) {
        size_t chunk = n < max_chunk ? n : max_chunk;
        uint32_t si = offset_in(s), di = to, cx = chunk;
        __asm__ volatile("mov %w3, %%fs\n\trep movsb %%fs:(%%esi), %%es:(%%edi)"
                         : "+S"(si), "+D"(di), "+c"(cx)
                         : "r"(segment_of(s))
                         : "memory");
        to += chunk;
        s += chunk;
        n -= chunk;
    }
}

void far_write(FarAddr d, const void* s, size_t n)
{
    auto from = reinterpret_cast<uintptr_t>(s);
    while (n > 0) {
        size_t chunk = n < max_chunk ? n : max_chunk;
        uint32_t si = from, di = offset_in(d), cx = chunk;
        // A string store writes through ES: it holds the far segment for the
        // move alone, and no compiled code runs before it is put back.
        __asm__ volatile("pushw %%es\n\tmov %w3, %%es\n\trep movsb %%ds:(%%esi), %%es:(%%edi)\n\tpopw %%es"
                         : "+S"(si), "+D"(di), "+c"(cx)
                         : "r"(segment_of(d))
                         : "memory");
        from += chunk;
        d += chunk;
        n -= chunk;
    }
}

size_t far_read_string(char* d, FarAddr s)
{
    uint32_t si = offset_in(s);
    char* di = d;
    __asm__ volatile("mov %w2, %%fs\n"
                     "1:\n\t"
                     "lodsb %%fs:(%%esi), %%al\n\t"
                     "stosb %%al, %%es:(%%edi)\n\t"
                     "testb %%al, %%al\n\t"
                     "jnz 1b"
                     : "+S"(si), "+D"(di)
                     : "r"(segment_of(s))
                     : "eax", "cc", "memory");
    return static_cast<size_t>(di - d - 1);
}

uint32_t far_get32(FarAddr s)
{
    uint32_t v;
    __asm__ volatile("mov %w1, %%fs\n\tmovl %%fs:(%2), %0" : "=r"(v) : "r"(segment_of(s)), "r"(offset_in(s)) : "memory");
    return v;
}

void far_put32(FarAddr d, uint32_t v)
{
    __asm__ volatile("mov %w0, %%fs\n\tmovl %2, %%fs:(%1)" : : "r"(segment_of(d)), "r"(offset_in(d)), "r"(v) : "memory");
}

void far_move(FarAddr d, FarAddr s, size_t n)
{
    while (n > 0) {
        size_t chunk = n < max_chunk ? n : max_chunk;
        uint32_t si = offset_in(s), di = offset_in(d), cx = chunk;
        __asm__ volatile("pushw %%es\n\tmov %w3, %%fs\n\tmov %w4, %%es\n\t"
                         "rep movsb %%fs:(%%esi), %%es:(%%edi)\n\tpopw %%es"
                         : "+S"(si), "+D"(di), "+c"(cx)
                         : "r"(segment_of(s)), "r"(segment_of(d))
                         : "memory");
        s += chunk;
        d += chunk;
        n -= chunk;
    }
}

size_t far_same(FarAddr a, FarAddr b, size_t n)
{
    uint32_t si = offset_in(a), di = offset_in(b), cx = n;
    bool same;
    // The compare reads through ES, as far_write's move does.
    __asm__ volatile("pushw %%es\n\tmov %w4, %%fs\n\tmov %w5, %%es\n\t"
                     "repe cmpsl %%es:(%%edi), %%fs:(%%esi)\n\tpopw %%es"
                     : "+S"(si), "+D"(di), "+c"(cx), "=@ccz"(same)
                     : "r"(segment_of(a)), "r"(segment_of(b))
                     : "memory");
    return n - cx - !same;
}

}  // namespace sys
