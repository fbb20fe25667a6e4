// The fake platform's console: scripted keys and a virtual 80x25 screen.
#include "platform/fake/fake.h"
#include "platform/fake/parts.h"

namespace fake {

void reset_console()
{
}

}  // namespace fake
