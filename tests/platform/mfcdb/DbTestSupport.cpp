// Scratch folders and the ODBC installer calls of the database tests.
#include "DbTestSupport.h"

// clang-format off
#include <windows.h>
#include <odbcinst.h>
#include <shellapi.h>
// clang-format on

#include "DbConnectString.h"
#include "afxdb.h"

// Gives each database test its own scratch folder and wraps the installer functions and connection
// strings it needs. Folder names combine the process id with a counter, so parallel processes and
// repeated calls with the same name don't collide. The installer functions are looked up at run
// time in a library that is loaded once, and a missing function shows up as an empty list or
// false.
std::wstring makeTestFolder(const std::wstring& name) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static int serial = 0;
    std::wstring folder = std::wstring(temp) + L"mvdb_" + std::to_wstring(GetCurrentProcessId()) +
                          L"_" + std::to_wstring(++serial) + L"_" + name;
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

void removeTestFolder(const std::wstring& folder) {
    // SHFileOperation reads a list of paths that ends with an empty one, so a second null must
    // follow the terminator of c_str().
    std::wstring from = folder + L'\0';
    SHFILEOPSTRUCTW op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NO_UI;
    SHFileOperationW(&op);
}

bool fileExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace {
HMODULE installer() {
    // Loaded on the first call and kept for the life of the process, so function pointers taken
    // from it stay valid.
    static HMODULE h = LoadLibraryW(L"odbccp32.dll");
    return h;
}
}  // namespace

std::vector<std::wstring> installedDrivers() {
    using Fn = BOOL(WINAPI*)(LPWSTR, WORD, WORD*);
    auto fn = reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(installer(), "SQLGetInstalledDriversW")));
    std::vector<std::wstring> out;
    wchar_t buf[2000];
    WORD used = 0;
    if (!fn || !fn(buf, 2000, &used)) return out;
    // The names lie end to end and an empty one closes the list: "A\0BC\0\0" yields A and BC.
    for (const wchar_t* p = buf; *p; p += wcslen(p) + 1) out.push_back(p);
    return out;
}

bool createAccessFile(const std::wstring& path) {
    using Fn = BOOL(WINAPI*)(HWND, WORD, LPCWSTR, LPCWSTR);
    auto fn = reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(installer(), "SQLConfigDataSourceW")));
    std::wstring attributes = L"CREATE_DB=\"" + path + L"\" General";
    // The attribute list also needs a double null at its end, and c_str() supplies the second one.
    attributes += L'\0';
    return fn && fn(nullptr, ODBC_ADD_DSN, AFX_DB_ACCESS_DRIVER, attributes.c_str());
}

std::wstring accessConnectString(const std::wstring& path) {
    // The path goes through joinConnectString because it may contain semicolons or braces, which
    // would otherwise end the DBQ value early.
    return L"ODBC;DRIVER={" AFX_DB_ACCESS_DRIVER L"};DSN='';READONLY=FALSE;" +
           afx_detail::joinConnectString({{L"DBQ", path}});
}

std::wstring workbookConnectString(const std::wstring& path) {
    return L"ODBC;DRIVER={" AFX_DB_WORKBOOK_DRIVER L"};DSN='';FIRSTROWHASNAMES=1;READONLY=FALSE;" +
           afx_detail::joinConnectString({{L"DBQ", path}});
}
