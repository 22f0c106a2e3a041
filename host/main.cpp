// Entry of the host program.
#include <cstdio>

#include "rx.h"

int wmain(int, wchar_t**)
{
    std::printf("arxhost: %d classes\n", static_cast<int>(acrxRegisteredClasses().size()));
    return 0;
}
