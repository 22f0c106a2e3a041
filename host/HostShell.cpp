// The host's recorder of the shell's verbs, bound into a module's import table.
#include "HostShell.h"

#include "AcEdHost.h"
#include "HostImports.h"

namespace {
std::vector<HostShellRequest>& requests() {
    static std::vector<HostShellRequest> list;
    return list;
}

HINSTANCE WINAPI recordShellExecute(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
    const HostShellRequest request = {verb ? verb : L"open", file ? file : L""};
    requests().push_back(request);
    acedHostWrite(L"Shell \"" + request.verb + L"\" (recorded, not run): " + request.file + L"\n");
    // Above 32: what the shell answers when it succeeds.
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}
}  // namespace

bool hostBindShell(HMODULE module) {
    return hostBindImport(module, "shell32.dll", "ShellExecuteW",
                          reinterpret_cast<void*>(&recordShellExecute));
}

std::vector<HostShellRequest> hostShellRequests() { return requests(); }
void hostClearShellRequests() { requests().clear(); }
