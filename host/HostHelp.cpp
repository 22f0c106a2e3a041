// The host's recorder of HTML Help requests. The module loads the help viewer at run time, so
// the recorder is handed out where the module asks for the viewer's entry by name.
#include "HostHelp.h"

#include <cstring>

#include "AcEdHost.h"
#include "HostImports.h"

namespace {
using GetProcAddressFn = FARPROC(WINAPI*)(HMODULE, LPCSTR);
GetProcAddressFn g_getProcAddress = nullptr;

std::vector<HostHelpRequest>& requests() {
    static std::vector<HostHelpRequest> list;
    return list;
}

HWND WINAPI recordHtmlHelp(HWND owner, LPCWSTR target, UINT command, DWORD_PTR) {
    requests().push_back({owner, target ? target : L"", command});
    acedHostWrite(L"Help (recorded, not shown): " + requests().back().target + L"\n");
    // No help window exists to hand back.
    return nullptr;
}

bool isHelpViewer(HMODULE module) {
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
    const wchar_t* name = wcsrchr(path, L'\\');
    return n > 0 && _wcsicmp(name ? name + 1 : path, L"hhctrl.ocx") == 0;
}

FARPROC WINAPI lookUp(HMODULE module, LPCSTR name) {
    if (!IS_INTRESOURCE(name) && strcmp(name, "HtmlHelpW") == 0 && isHelpViewer(module))
        return reinterpret_cast<FARPROC>(&recordHtmlHelp);
    return g_getProcAddress(module, name);
}
}  // namespace

bool hostBindHelp(HMODULE module) {
    void* original = nullptr;
    const bool bound = hostBindImport(module, "kernel32.dll", "GetProcAddress",
                                      reinterpret_cast<void*>(&lookUp), &original);
    if (original != nullptr && g_getProcAddress == nullptr)
        g_getProcAddress = reinterpret_cast<GetProcAddressFn>(original);
    return bound;
}

std::vector<HostHelpRequest> hostHelpRequests() { return requests(); }
void hostClearHelpRequests() { requests().clear(); }
