// Entry of gorvex: the command line reaches it through the default FCBs.
#include "gorvex/install.h"

int main(int, char**)
{
    return gorvex_install();
}
