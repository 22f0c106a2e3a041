// Entry of the host program: the editor in the manner of a batch core console.
#include "HostExtensions.h"

int wmain(int argc, wchar_t** argv) {
    std::vector<std::wstring> args(argv + 1, argv + argc);
    return runHost(args);
}
