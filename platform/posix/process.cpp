// Process, heap and environment of the host programs: the C library's own,
// and the home directory of the password database.
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/common/raw.h"

namespace sys {

void exit(int status)
{
    flush_all();
    ::exit(status);
}

const char* getenv(const char* name)
{
    return ::getenv(name);
}

const char* home_dir()
{
    const struct passwd* pw = getpwuid(getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "";
}

void* malloc(size_t n)
{
    return ::malloc(n ? n : 1);
}

void* realloc(void* p, size_t n)
{
    return ::realloc(p, n ? n : 1);
}

void free(void* p)
{
    ::free(p);
}

}  // namespace sys
