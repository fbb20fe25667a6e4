// PROOF.EXE: exercises the DOS runtime and reports each result as a line
// "name: value" on standard output, for tests/dos/cases/proof.py to check.
// Usage: PROOF [args...]; reads keys from standard input until its end.
#include "platform/sys.h"

namespace {

struct Constructed {
    int value;
    Constructed() : value(1234) {}
};
Constructed constructed;

bool filled(const char* p, int n, char c)
{
    for (int i = 0; i < n; ++i) {
        if (p[i] != c)
            return false;
    }
    return true;
}

void report_heap()
{
    // Growth of the top block in place, then growth past a neighbour by copy.
    char* a = static_cast<char*>(sys::malloc(100));
    sys::memset(a, 'a', 100);
    char* a2 = static_cast<char*>(sys::realloc(a, 3000));
    sys::printf("realloc-in-place: %s\n", a2 == a && filled(a2, 100, 'a') ? "ok" : "bad");
    char* b = static_cast<char*>(sys::malloc(10));
    sys::memset(a2, 'b', 3000);
    char* a3 = static_cast<char*>(sys::realloc(a2, 6000));
    sys::printf("realloc-copy: %s\n", a3 != a2 && filled(a3, 3000, 'b') ? "ok" : "bad");
    sys::printf("malloc-huge: %s\n", sys::malloc(60000) == nullptr ? "null" : "not null");
    sys::perror("malloc");
    char* a4 = static_cast<char*>(sys::realloc(a3, 60000));
    sys::printf("realloc-huge: %s\n", a4 == nullptr && filled(a3, 3000, 'b') ? "null, kept" : "bad");

    // Fill the heap with small blocks until it refuses, then give it all back.
    void* blocks[2000];
    int n = 0;
    while (n < 2000 && (blocks[n] = sys::malloc(40)) != nullptr) {
        sys::memset(blocks[n], n & 0x7F, 40);
        ++n;
    }
    bool intact = true;
    for (int i = 0; i < n; ++i)
        intact = intact && filled(static_cast<char*>(blocks[i]), 40, static_cast<char>(i & 0x7F));
    sys::printf("exhausted: %s after %s blocks\n", n < 2000 && intact ? "null" : "bad", n > 500 ? "many" : "few");
    for (int i = 0; i < n; i += 2)
        sys::free(blocks[i]);
    for (int i = 1; i < n; i += 2)
        sys::free(blocks[i]);
    sys::free(a3);
    sys::free(b);
    void* big = sys::malloc(30000);
    sys::printf("merged-after-free: %s\n", big ? "ok" : "bad");
    sys::free(big);
}

// Random allocations, frees and reallocations over a few slots, each block
// filled with its own byte: any overlap or lost content shows as a mismatch.
void report_heap_stress()
{
    constexpr int slots = 40;
    char* p[slots] = {};
    int size[slots] = {};
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    bool ok = true;
    int nulls = 0;
    for (int step = 0; step < 4000 && ok; ++step) {
        int i = static_cast<int>(next(slots));
        int n = static_cast<int>(next(4) == 0 ? next(3000) : next(200));
        if (p[i] && !filled(p[i], size[i], static_cast<char>(i + 1)))
            ok = false;
        switch (next(3)) {
        case 0:
            sys::free(p[i]);
            p[i] = static_cast<char*>(sys::malloc(static_cast<size_t>(n)));
            size[i] = p[i] ? n : 0;
            break;
        case 1: {
            char* q = static_cast<char*>(sys::realloc(p[i], static_cast<size_t>(n)));
            if (q) {
                p[i] = q;
                size[i] = size[i] < n ? size[i] : n;
            }
            break;
        }
        default:
            sys::free(p[i]);
            p[i] = nullptr;
            size[i] = 0;
            continue;
        }
        if (!p[i] && n > 0)
            ++nulls;
        if (p[i]) {
            sys::memset(p[i], i + 1, static_cast<size_t>(n));
            size[i] = n;
        }
    }
    for (int i = 0; i < slots; ++i) {
        ok = ok && (!p[i] || filled(p[i], size[i], static_cast<char>(i + 1)));
        sys::free(p[i]);
    }
    void* big = sys::malloc(40000);
    sys::printf("heap-stress: %s\n", ok && big ? "ok" : "bad");
    sys::free(big);
}

void report_file()
{
    sys::File* f = sys::fopen("C:\\PROOF.TXT", "w");
    sys::fprintf(f, "line %d\n", 1);
    sys::fputs("line two\n", f);
    sys::fclose(f);
    f = sys::fopen("C:\\PROOF.TXT", "a");
    sys::fputs("appended\n", f);
    sys::fclose(f);
    f = sys::fopen("C:\\PROOF.TXT", "r");
    char line[64];
    int lines = 0;
    while (sys::fgets(line, sizeof line, f)) {
        ++lines;
        sys::printf("read:");
        for (const char* p = line; *p; ++p)
            sys::printf(*p == '\r' ? "<CR>" : *p == '\n' ? "<LF>" : "%c", *p);
        sys::printf("\n");
    }
    sys::printf("lines: %d eof: %d\n", lines, sys::feof(f) ? 1 : 0);
    sys::fclose(f);
    sys::printf("open-missing: %s\n", sys::fopen("C:\\NOFILE.TXT", "r") ? "opened" : "null");
    sys::perror("open");
}

void report_dirs()
{
    char cwd[80];
    sys::getcwd(cwd, sizeof cwd);
    sys::printf("cwd: %s\n", cwd);
    sys::printf("getcwd-small: %d\n", sys::getcwd(cwd, 3) ? 1 : 0);
    sys::printf("mkdir: %d\n", sys::mkdir("C:\\PROOFDIR"));
    sys::printf("mkdir-again: %d\n", sys::mkdir("C:\\PROOFDIR"));
    const char* names[] = {"C:\\", "C:\\PROOFDIR", ".", "..", "C:\\PROOF.TXT", "D:\\", "D:\\STAMP.TXT",
                           "C:\\NOTHERE", "Q:\\", "c:/proofdir", "c:/", "d:stamp.txt"};
    for (const char* name : names) {
        sys::Stat st{};
        int r = sys::stat(name, &st);
        sys::printf("stat %s: %d mode %04x diropens %d\n", name, r, r == 0 ? st.mode : 0,
                    sys::diropens(name) ? 1 : 0);
    }
    sys::Stat st{};
    sys::stat("C:\\PROOF.TXT", &st);
    sys::printf("size: %ld\n", static_cast<long>(st.size));
    sys::stat("D:\\STAMP.TXT", &st);
    sys::printf("mtime: %ld\n", static_cast<long>(st.mtime));
    sys::FindRecord rec;
    for (int r = sys::findfirst("D:\\*.*", &rec, sys::attr_directory); r == 0; r = sys::findnext(&rec))
        sys::printf("find: %s %02x %ld\n", rec.name, rec.attrib,
                    static_cast<long>(rec.attrib & sys::attr_directory ? 0 : rec.size));
    sys::printf("find-end: %d\n", sys::findnext(&rec));
    int first = sys::unlink("D:\\GONE.TXT");
    sys::printf("unlink: %d %d\n", first, sys::unlink("D:\\GONE.TXT"));
    first = sys::rmdir("D:\\EMPTY");
    sys::printf("rmdir: %d %d\n", first, sys::rmdir("D:\\EMPTY"));
}

}  // namespace

int main(int argc, char** argv)
{
    sys::printf("constructor: %d\n", constructed.value);
    sys::printf("argc: %d\n", argc);
    for (int i = 0; i < argc; ++i)
        sys::printf("argv[%d]: %s\n", i, argv[i]);
    const char* home = sys::getenv("HOME");
    sys::printf("HOME: %d %s\n", home ? static_cast<int>(sys::strlen(home)) : -1, home ? home : "(null)");
    sys::printf("UNSET: %s\n", sys::getenv("UNSET") ? "set" : "null");
    report_heap();
    report_heap_stress();
    report_file();
    report_dirs();
    sys::printf("keys:");
    for (int c; (c = sys::getch()) != -1;)
        sys::printf(" %d", c);
    sys::printf("\n");
    sys::fputs("to stderr\n", sys::err);
    sys::setdisk(3);
    sys::chdir("D:\\SUB");
    sys::printf("disk: %d\n", sys::getdisk());
    return 3;
}
