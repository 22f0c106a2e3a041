// The installer side of the exchange database's drivers: Wine's SQLConfigDataSourceW loads this
// DLL by the driver's registry entry and calls ConfigDSNW. "CREATE_DB=" makes a new, empty
// database file (an empty file is an empty SQLite database); data sources are not kept.
// clang-format off
#include <windows.h>
#include <odbcinst.h>
// clang-format on

#include <cwctype>
#include <string>

namespace {

bool startsWithNoCase(const wchar_t* s, const wchar_t* prefix) {
    for (; *prefix; ++s, ++prefix)
        if (std::towupper(*s) != std::towupper(*prefix)) return false;
    return true;
}

// `"C:\path\file.mdb" General` or a bare path: the part in quotes, else up to the first blank.
std::wstring pathOfCreateValue(const wchar_t* value) {
    while (*value == L' ') ++value;
    if (*value == L'"') {
        const wchar_t* end = wcschr(value + 1, L'"');
        return end ? std::wstring(value + 1, end) : std::wstring();
    }
    const wchar_t* end = wcschr(value, L' ');
    return end ? std::wstring(value, end) : std::wstring(value);
}

bool createDatabaseFile(const std::wstring& path) {
    if (path.empty()) return false;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

}  // namespace

extern "C" BOOL WINAPI ConfigDSNW(HWND, WORD request, LPCWSTR, LPCWSTR attributes) {
    if (request != ODBC_ADD_DSN || !attributes) return FALSE;
    bool created = false;
    for (const wchar_t* p = attributes; *p; p += wcslen(p) + 1) {
        if (!startsWithNoCase(p, L"CREATE_DB=")) return FALSE;
        if (!createDatabaseFile(pathOfCreateValue(p + 10))) return FALSE;
        created = true;
    }
    return created;
}
