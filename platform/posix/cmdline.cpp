// The command line's FCBs, the DOS version and print string on the host. The
// FCBs come from the first two arguments, parsed as DOS parses file names
// into an FCB; a drive letter without an image (images.h) is a drive that
// does not exist.
#include "platform/posix/images.h"
#include "platform/sys.h"

namespace sys {

namespace {

int saved_argc;
char** saved_argv;

// glibc calls the functions of .init_array with main's arguments.
void keep_arguments(int argc, char** argv, char**)
{
    saved_argc = argc;
    saved_argv = argv;
}
__attribute__((section(".init_array"), used)) void (*const keep_arguments_entry)(int, char**, char**) =
    keep_arguments;

const char* argument(int n)
{
    return n < saved_argc && saved_argv ? saved_argv[n] : "";
}

bool ends_name(char c)
{
    return static_cast<unsigned char>(c) <= ' ' || strchr(".\"/\\[]:|<>+=;,", c) != nullptr;
}

// Fills `count` bytes of `field` from `s` up to a character that ends a name;
// '*' fills the rest with '?', characters beyond the field are skipped.
const char* take_name(const char* s, char* field, int count)
{
    int n = 0;
    for (; *s && !ends_name(*s); ++s) {
        if (*s == '*') {
            while (n < count)
                field[n++] = '?';
        } else if (n < count) {
            field[n++] = static_cast<char>(toupper(static_cast<unsigned char>(*s)));
        }
    }
    return s;
}

struct Parsed {
    CommandFcb fcb;
    bool drive_missing;
};

Parsed parse(const char* s)
{
    Parsed p{{0, {}}, false};
    memset(p.fcb.name, ' ', sizeof p.fcb.name);
    while (*s == ' ' || *s == '\t')
        ++s;
    if (isalpha(s[0]) && s[1] == ':') {
        p.fcb.drive = static_cast<uint8_t>(toupper(s[0]) - 'A' + 1);
        p.drive_missing = images::drive_path(p.fcb.drive - 1) == nullptr;
        s += 2;
    }
    s = take_name(s, p.fcb.name, 8);
    if (*s == '.')
        take_name(s + 1, p.fcb.name + 8, 3);
    return p;
}

CommandFcb fcbs[2];

}  // namespace

void print_dollar(const char* s)
{
    const char* end = strchr(s, '$');
    fwrite(s, static_cast<int>(end ? end - s : static_cast<long>(strlen(s))), out);
}

// The host is no DOS; it offers what DOS 4 and later do.
int dos_major_version()
{
    return 5;
}

const CommandFcb* fcb1()
{
    fcbs[0] = parse(argument(1)).fcb;
    return &fcbs[0];
}

const CommandFcb* fcb2()
{
    fcbs[1] = parse(argument(2)).fcb;
    return &fcbs[1];
}

uint8_t drive_invalid()
{
    return parse(argument(1)).drive_missing ? no_such_drive : 0;
}

}  // namespace sys
