// The host's recorder of the shell's verbs, bound into a module's import table.
#include "HostShell.h"

#include <cstring>

#include "AcEdHost.h"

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
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return false;
    bool bound = false;
    for (auto* dll = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         dll->Name != 0; ++dll) {
        if (_stricmp(reinterpret_cast<const char*>(base + dll->Name), "shell32.dll") != 0 ||
            dll->OriginalFirstThunk == 0)
            continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (strcmp(reinterpret_cast<const char*>(byName->Name), "ShellExecuteW") != 0) continue;
            DWORD old = 0;
            if (!VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), PAGE_READWRITE,
                                &old))
                continue;
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(&recordShellExecute);
            VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), old, &old);
            bound = true;
        }
    }
    return bound;
}

std::vector<HostShellRequest> hostShellRequests() { return requests(); }
void hostClearShellRequests() { requests().clear(); }
