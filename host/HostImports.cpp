// Import-table binding of the host's recorders.
#include "HostImports.h"

#include <cstring>

// Finds a function by name in a loaded module's import table and overwrites its address slot, so
// the module's later calls through that slot reach the replacement. It walks the library
// descriptors, then each library's name table and address table side by side. A slot's old address
// is handed out before it is overwritten.
bool hostBindImport(HMODULE module, const char* library, const char* function, void* replacement,
                    void** original) {
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return false;
    const auto target = reinterpret_cast<ULONG_PTR>(replacement);
    bool bound = false;
    for (auto* dll = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         dll->Name != 0; ++dll) {
        // After loading, the address table holds addresses, so names can only be read from the
        // original table; a library without one is passed over.
        if (_stricmp(reinterpret_cast<const char*>(base + dll->Name), library) != 0 ||
            dll->OriginalFirstThunk == 0)
            continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            // An import by ordinal has no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
            // *original is left untouched here, or it would receive the replacement itself.
            if (slots->u1.Function == target) {
                bound = true;
                continue;
            }
            DWORD old = 0;
            // The slot may lie in a read-only page, so it is made writable for the change and then
            // given its old protection back.
            if (!VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), PAGE_READWRITE,
                                &old))
                continue;
            if (original != nullptr) *original = reinterpret_cast<void*>(slots->u1.Function);
            slots->u1.Function = target;
            VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), old, &old);
            bound = true;
        }
    }
    return bound;
}
