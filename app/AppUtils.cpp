// Shared routines that need only Windows.
#include "AppUtils.h"

#include <cwctype>

namespace {
std::wstring withoutTrailingBackslash(std::wstring path) {
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    return path;
}

bool equalNoCase(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}
}  // namespace

std::wstring getLocalAppDataFolder() {
    wchar_t path[MAX_PATH] = {};
    std::wstring base;
    // LOCALAPPDATA first: Windows sets it to the shell's folder, and a process that sets its own
    // keeps its settings apart from every other process of the user.
    const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", path, MAX_PATH);
    if (length > 0 && length < MAX_PATH) base = path;
    if (base.empty() && SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr,
                                                   SHGFP_TYPE_CURRENT, path)))
        base = path;
    if (base.empty()) {
        // No local application-data folder: the user's temporary folder still keeps the
        // settings apart per user.
        const DWORD n = GetTempPathW(MAX_PATH, path);
        if (n > 0 && n < MAX_PATH) base = path;
    }
    return withoutTrailingBackslash(base) + L"\\" + kProductName + L"\\";
}

bool trustedPathsContain(const std::wstring& trustedPaths, const std::wstring& folder) {
    const std::wstring wanted = withoutTrailingBackslash(folder);
    if (wanted.empty()) return false;
    size_t start = 0;
    while (start <= trustedPaths.size()) {
        size_t end = trustedPaths.find(L';', start);
        if (end == std::wstring::npos) end = trustedPaths.size();
        if (equalNoCase(withoutTrailingBackslash(trustedPaths.substr(start, end - start)), wanted))
            return true;
        start = end + 1;
    }
    return false;
}

void setDialogTitle(HWND window) {
    const int n = GetWindowTextLengthW(window);
    std::wstring old(static_cast<size_t>(n) + 1, L'\0');
    GetWindowTextW(window, &old[0], n + 1);
    old.resize(static_cast<size_t>(n));
    const std::wstring title = std::wstring(kProductWord) + L" - " + old;
    SetWindowTextW(window, title.c_str());
}

std::wstring alignmentName(int alignment) {
    static const wchar_t* const names[] = {L"left", L"center", L"right", L"align", L"mid", L"fit"};
    return alignment >= 0 && alignment < 6 ? names[alignment] : L"";
}

std::wstring yesNoText(bool value) { return value ? L"igen" : L"nem"; }

std::wstring pathDirectory(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring pathFileName(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

CString moduleString(UINT id) {
    CString text;
    text.LoadString(afxThisModule(), id);
    return text;
}
