// The host programs' text: their console is a terminal, and their names
// are UTF-8 where the locale's character set is.
#include <langinfo.h>
#include <locale.h>
#include <string.h>
#include <wctype.h>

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

uint32_t towlower(uint32_t c)
{
    return utf8() ? static_cast<uint32_t>(::towlower(static_cast<wint_t>(c))) : c;
}

uint32_t towupper(uint32_t c)
{
    return utf8() ? static_cast<uint32_t>(::towupper(static_cast<wint_t>(c))) : c;
}

}  // namespace sys
