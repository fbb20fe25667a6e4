// mkexe: writes a small-model DOS EXE from the linked ELF file (for its
// symbols) and its flat image (code, then data at a paragraph boundary).
//
//   mkexe PROGRAM.elf PROGRAM.bin OUT.EXE
//
// The header has one relocation, the data-segment immediate of the startup
// (__dos_fixup); SS is the data segment, SP FFFEh, and the minimum allocation
// gives the data segment its full 64 KB.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

bool read_file(const char* name, Bytes& out)
{
    std::ifstream f(name, std::ios::binary);
    if (!f)
        return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

uint32_t get32(const Bytes& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

uint16_t get16(const Bytes& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

void put16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The global symbols of an ELF32 little-endian file.
bool symbols(const Bytes& elf, std::map<std::string, uint32_t>& out)
{
    if (elf.size() < 52 || memcmp(elf.data(), "\177ELF\1\1", 6) != 0)
        return false;
    uint32_t shoff = get32(elf, 32);
    uint16_t shentsize = get16(elf, 46), shnum = get16(elf, 48);
    if (shoff + static_cast<uint64_t>(shentsize) * shnum > elf.size())
        return false;
    for (uint16_t i = 0; i < shnum; ++i) {
        size_t sh = shoff + static_cast<size_t>(i) * shentsize;
        if (get32(elf, sh + 4) != 2)    // SHT_SYMTAB
            continue;
        uint32_t off = get32(elf, sh + 16), size = get32(elf, sh + 20);
        uint32_t link = get32(elf, sh + 24), entsize = get32(elf, sh + 36);
        size_t strsh = shoff + static_cast<size_t>(link) * shentsize;
        uint32_t stroff = get32(elf, strsh + 16), strsize = get32(elf, strsh + 20);
        if (off + static_cast<uint64_t>(size) > elf.size() || stroff + static_cast<uint64_t>(strsize) > elf.size() ||
            entsize < 16)
            return false;
        for (uint32_t s = off; s + entsize <= off + size; s += entsize) {
            uint32_t name = get32(elf, s);
            if (name >= strsize)
                continue;
            const char* n = reinterpret_cast<const char*>(&elf[stroff + name]);
            out[std::string(n, strnlen(n, strsize - name))] = get32(elf, s + 4);
        }
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: mkexe PROGRAM.elf PROGRAM.bin OUT.EXE\n");
        return 2;
    }
    Bytes elf, image;
    std::map<std::string, uint32_t> sym;
    if (!read_file(argv[1], elf) || !symbols(elf, sym)) {
        fprintf(stderr, "mkexe: %s: not an ELF file with symbols\n", argv[1]);
        return 1;
    }
    if (!read_file(argv[2], image)) {
        fprintf(stderr, "mkexe: cannot read %s\n", argv[2]);
        return 1;
    }
    for (const char* need : {"_start", "__dos_fixup", "__data_paras", "__heap_start", "__heap_end"}) {
        if (!sym.count(need)) {
            fprintf(stderr, "mkexe: %s: symbol %s missing\n", argv[1], need);
            return 1;
        }
    }
    uint32_t data_paras = sym["__data_paras"];
    uint32_t fixup = sym["__dos_fixup"];
    if (data_paras > 0x1000 || fixup + 2 > data_paras * 16 || image.size() < data_paras * 16u) {
        fprintf(stderr, "mkexe: code of %u paragraphs does not fit one segment\n", data_paras);
        return 1;
    }
    if (sym["__heap_start"] > sym["__heap_end"]) {
        fprintf(stderr, "mkexe: data of %u bytes leaves no room for the stack\n", sym["__heap_start"]);
        return 1;
    }
    if (get16(image, fixup) != data_paras) {
        fprintf(stderr, "mkexe: __dos_fixup does not hold the data segment\n");
        return 1;
    }

    const uint32_t header_paras = 2;   // 28 bytes of header, one relocation
    uint32_t load_paras = static_cast<uint32_t>((image.size() + 15) / 16);
    uint32_t min_alloc = data_paras + 0x1000 - load_paras;
    uint32_t file_size = header_paras * 16 + static_cast<uint32_t>(image.size());
    Bytes h(header_paras * 16, 0);
    h[0] = 'M';
    h[1] = 'Z';
    put16(h, 2, file_size % 512);
    put16(h, 4, (file_size + 511) / 512);
    put16(h, 6, 1);                    // relocations
    put16(h, 8, header_paras);
    put16(h, 10, min_alloc);
    put16(h, 12, min_alloc);           // no more than that: leave the rest of memory free
    put16(h, 14, data_paras);          // SS
    put16(h, 16, 0xFFFE);              // SP
    put16(h, 20, sym["_start"]);       // IP
    put16(h, 22, 0);                   // CS
    put16(h, 24, 0x1C);                // relocation table
    put16(h, 28, fixup);               // the relocation: offset, segment 0
    put16(h, 30, 0);

    std::ofstream out(argv[3], std::ios::binary);
    out.write(reinterpret_cast<const char*>(h.data()), static_cast<std::streamsize>(h.size()));
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!out) {
        fprintf(stderr, "mkexe: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
