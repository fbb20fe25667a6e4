// The host programs' text: their console is a terminal, and their names
// are UTF-8 where the locale's character set is.
#include <langinfo.h>
#include <locale.h>
#include <string.h>

#include "platform/sys.h"

namespace sys {

bool terminal_console()
{
    return true;
}

bool names_ignore_case()
{
    return false;
}

bool utf8()
{
    static int known = -1;
    if (known < 0) {
        // Only the character type is taken from the environment: messages,
        // numbers and collation stay the C library's own.
        setlocale(LC_CTYPE, "");
        const char* set = nl_langinfo(CODESET);
        known = set && strcmp(set, "UTF-8") == 0;
    }
    return known;
}

}  // namespace sys
