// Start and end of a DOS program: the command line split into argv, the
// environment copied into the data segment, global constructors and the
// exit with a code.
#include "platform/common/raw.h"
#include "platform/dos/dos.h"

int main(int argc, char** argv);

extern "C" {
using Handler = void (*)();
extern Handler __init_array_start[];
extern Handler __init_array_end[];
// The start of the EXE programs: main gets the command tail split into argv,
// and getenv reads a copy of the environment.
[[noreturn]] void dos_start();
// The start of the .COM program, gorvex, which reads its command line from
// the default FCBs: main gets no arguments and getenv finds nothing, so that
// neither copy, nor the heap they are made in, takes room in the program.
[[noreturn]] void dos_start_com();
}

namespace sys {

namespace dos {
uint16_t psp;
uint16_t entry_ax;
uintptr_t heap_end;
}  // namespace dos

namespace {

constexpr uint16_t psp_env_segment = 0x2C;
constexpr uint16_t psp_tail_length = 0x80;
constexpr uint16_t psp_tail = 0x81;
constexpr int max_tail = 127;
constexpr int max_env = 0x8000;
constexpr int max_args = 64;     // a 127-byte tail holds at most 64 words

char tail[max_tail + 1];
char program[128];
char* args[max_args + 1];
int arg_count;
const char* environment = "";    // "NAME=value" strings, an empty one last

// Copies the environment block, and the program's path that DOS 3 and later
// put after it, into the data segment.
void copy_environment()
{
    uint16_t seg = dos::peek_word(dos::psp, psp_env_segment);
    if (seg == 0)
        return;
    int n = 0;
    while (n < max_env - 2 && dos::peek(seg, static_cast<uint16_t>(n)) != 0) {
        while (n < max_env - 2 && dos::peek(seg, static_cast<uint16_t>(n)) != 0)
            ++n;
        ++n;
    }
    // Here byte n is the empty string that ends the block.
    char* copy = static_cast<char*>(malloc(static_cast<size_t>(n) + 2));
    if (!copy)
        return;
    far_read(copy, static_cast<FarAddr>(seg) << 4, static_cast<size_t>(n));
    copy[n] = copy[n + 1] = 0;
    environment = n == 0 ? "" : copy;
    // The word count of the strings that follow; an empty block may have one
    // NUL or two before it.
    uint16_t at = static_cast<uint16_t>(n + 1);
    if (n == 0 && dos::peek_word(seg, at) != 1)
        at = 2;
    if (dos::peek_word(seg, at) == 0)
        return;
    at = static_cast<uint16_t>(at + 2);
    for (int i = 0; i < static_cast<int>(sizeof program) - 1; ++i) {
        char c = static_cast<char>(dos::peek(seg, static_cast<uint16_t>(at + i)));
        if (!c)
            break;
        program[i] = c;
    }
}

// Splits the command tail at blanks; double quotes group blanks into a word.
void split_tail()
{
    args[arg_count++] = program;
    int len = dos::peek(dos::psp, psp_tail_length);
    if (len > max_tail - 1)
        len = max_tail - 1;
    int n = 0;
    for (int i = 0; i < len; ++i) {
        char c = static_cast<char>(dos::peek(dos::psp, static_cast<uint16_t>(psp_tail + i)));
        if (c == '\r')
            break;
        tail[n++] = c;
    }
    tail[n] = 0;
    char* in = tail;
    while (arg_count < max_args) {
        while (*in == ' ' || *in == '\t')
            ++in;
        if (!*in)
            break;
        char* word = in;
        char* to = in;
        bool quoted = false;
        while (*in && (quoted || (*in != ' ' && *in != '\t'))) {
            if (*in == '"')
                quoted = !quoted;
            else
                *to++ = *in;
            ++in;
        }
        bool more = *in != 0;
        *to = 0;
        if (more)
            ++in;
        args[arg_count++] = word;
    }
    args[arg_count] = nullptr;
}

}  // namespace

const char* getenv(const char* name)
{
    size_t len = strlen(name);
    for (const char* e = environment; *e; e += strlen(e) + 1) {
        if (strncmp(e, name, len) == 0 && e[len] == '=')
            return e + len + 1;
    }
    return nullptr;
}

// The change of directory was DOS's own, already in force for the shell.
void hand_over_dir(const char*)
{
}

void exit(int status)
{
    flush_all();
    dos::int21(static_cast<uint16_t>(0x4C00 | (status & 0xFF)));
    __builtin_unreachable();
}

}  // namespace sys

namespace {

[[noreturn]] void run_main()
{
    for (Handler* f = __init_array_start; f < __init_array_end; ++f)
        (*f)();
    sys::exit(main(sys::arg_count, sys::args));
}

}  // namespace

void dos_start()
{
    sys::copy_environment();
    sys::split_tail();
    run_main();
}

void dos_start_com()
{
    run_main();
}
