// Weak stand-ins for callees whose modules have not landed yet, so that zux
// links; the real definitions take their place as they arrive. They do
// nothing and find nothing.
#include "zux/driver/pending.h"

#define PENDING __attribute__((weak))

PENDING int stack_add(ZuxStack, const char*)
{
    return 0;
}
PENDING int stack_read(ZuxStack, const char*)
{
    return 0;
}
PENDING int stack_write(ZuxStack, const char*)
{
    return 0;
}
PENDING text stack_push(ZuxStack, int16_t)
{
    return nullptr;
}
PENDING text stack_pop(ZuxStack, int16_t)
{
    return nullptr;
}
PENDING int stack_print(ZuxStack, int, int)
{
    return -1;
}
