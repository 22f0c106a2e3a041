// Under Wine on an X server without a window manager, hiding a managed top-level window waits
// two seconds for the manager that never answers; this program's windows are made unmanaged
// before its first window exists.
#include <windows.h>

#include <string>

namespace {
struct UnmanagedWindows {
    UnmanagedWindows() {
        if (!::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version")) return;
        wchar_t path[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring name(path);
        name = name.substr(name.find_last_of(L"\\/") + 1);
        std::wstring key = L"Software\\Wine\\AppDefaults\\" + name + L"\\X11 Driver";
        HKEY h = nullptr;
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h,
                              nullptr) != ERROR_SUCCESS)
            return;
        ::RegSetValueExW(h, L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"N"),
                         2 * sizeof(wchar_t));
        ::RegCloseKey(h);
    }
} unmanagedWindows;
}  // namespace
