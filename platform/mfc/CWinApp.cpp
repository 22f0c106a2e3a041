// Application object, profile, resource handle and message boxes.
#include "CWinApp.h"

#include <memory>

// Keeps the current application object and resource handle in function-level statics, and stores
// the profile in the current user's registry. The CWinApp constructor registers the object, and
// AfxGetApp makes a fallback when none is registered. Profile calls open a section key, read or
// write one value and close the key before they return. Message boxes take an empty title from the
// application name. The module handle is found from the address of a function in it, so code
// linked into a DLL gets the DLL and not the host program.
HINSTANCE afxThisModule() {
    static HINSTANCE self = [] {
        // The reference count is left unchanged, so this handle needs no FreeLibrary.
        HMODULE m = nullptr;
        ::GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(&afxThisModule), &m);
        return static_cast<HINSTANCE>(m);
    }();
    return self;
}

namespace {
// Returns a reference, through which callers both read and set the handle; null means that no
// override is set.
HINSTANCE& resourceHandle() {
    static HINSTANCE h = nullptr;
    return h;
}
CWinApp*& currentApp() {
    // The null is in place before constructors of globals run, so a global CWinApp in another file
    // can register itself at start-up.
    static CWinApp* app = nullptr;
    return app;
}
}  // namespace

HINSTANCE AfxGetResourceHandle() {
    HINSTANCE h = resourceHandle();
    return h ? h : afxThisModule();
}

void AfxSetResourceHandle(HINSTANCE instance) { resourceHandle() = instance; }

HINSTANCE AfxGetInstanceHandle() {
    CWinApp* app = currentApp();
    return app && app->m_hInstance ? app->m_hInstance : afxThisModule();
}

CWinApp::CWinApp(LPCWSTR appName) {
    m_hInstance = afxThisModule();
    m_strAppName = appName ? appName : L"ArxHost";
    m_strProfileName = m_strAppName;
    // These pointers refer to the CString buffers, so a change to one of the strings requires its
    // pointer to be set again, as SetRegistryKey does.
    m_pszAppName = m_strAppName;
    m_pszRegistryKey = m_strRegistryKey;
    m_pszProfileName = m_strProfileName;
    currentApp() = this;
}

CWinApp::~CWinApp() {
    // If A and then B were made, destroying A leaves B current.
    if (currentApp() == this) currentApp() = nullptr;
}

CWinApp* AfxGetApp() {
    if (!currentApp()) {
        static std::unique_ptr<CWinApp> fallback(new CWinApp());
        // The fallback is made once. If another application object has come and gone since, this
        // makes the fallback current again.
        currentApp() = fallback.get();
    }
    return currentApp();
}

CWnd* AfxGetMainWnd() {
    CWinApp* app = currentApp();
    // Reads the slot directly, so asking for the main window does not create the fallback
    // application.
    return app ? app->m_pMainWnd : nullptr;
}

BOOL CWinApp::PreTranslateMessage(MSG* msg) { return CWnd::WalkPreTranslateTree(nullptr, msg); }

BOOL CWinApp::PumpMessage() {
    MSG msg;
    if (!::GetMessageW(&msg, nullptr, 0, 0)) {
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        return FALSE;
    }
    // A message used here is not dispatched as well, or one key press would act twice.
    if (!PreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return TRUE;
}

void CWinApp::SetRegistryKey(LPCWSTR key) {
    m_strRegistryKey = key ? key : L"";
    m_pszRegistryKey = m_strRegistryKey;
}

HKEY CWinApp::openSection(LPCWSTR section, bool create) {
    // With the key "ArxHost" and the profile "Demo", the section "Window" gives
    // Software\ArxHost\Demo\Window.
    CString path = L"Software\\" + m_strRegistryKey + L"\\" + m_strProfileName + L"\\" + section;
    HKEY key = nullptr;
    // Reading opens without creating, so a query leaves no empty keys in the registry. The caller
    // closes the returned key.
    LONG r = create ? ::RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0,
                                        KEY_WRITE | KEY_READ, nullptr, &key, nullptr)
                    : ::RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key);
    return r == ERROR_SUCCESS ? key : nullptr;
}

UINT CWinApp::GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue) {
    HKEY key = openSection(section, false);
    if (!key) return static_cast<UINT>(defaultValue);
    // size limits the read to four bytes: a longer value fails with ERROR_MORE_DATA and the
    // default is returned.
    DWORD value = 0, size = sizeof(value), type = 0;
    LONG r =
        ::RegQueryValueExW(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    ::RegCloseKey(key);
    return r == ERROR_SUCCESS && type == REG_DWORD ? value : static_cast<UINT>(defaultValue);
}

BOOL CWinApp::WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value) {
    HKEY key = openSection(section, true);
    if (!key) return FALSE;
    DWORD v = static_cast<DWORD>(value);
    LONG r =
        ::RegSetValueExW(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof(v));
    ::RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue) {
    HKEY key = openSection(section, false);
    CString fallback(defaultValue);
    if (!key) return fallback;
    DWORD size = 0, type = 0;
    // This query passes no buffer and learns just the type and the size in bytes.
    LONG r = ::RegQueryValueExW(key, entry, nullptr, &type, nullptr, &size);
    CString value;
    if (r == ERROR_SUCCESS && type == REG_SZ) {
        // The registry may hold a string without its terminator, so one zero character is added:
        // 10 bytes give 5 + 1 characters.
        std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
        r = ::RegQueryValueExW(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(&buffer[0]),
                               &size);
        // Reading up to the first zero drops the terminator that size usually includes.
        value = CString(buffer.c_str());
    }
    ::RegCloseKey(key);
    // Tested again because the second query can fail or find a value changed in the meantime.
    return r == ERROR_SUCCESS && type == REG_SZ ? value : fallback;
}

BOOL CWinApp::WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value) {
    HKEY key = openSection(section, true);
    if (!key) return FALSE;
    LONG r;
    // A null value deletes the entry; if there was none, the deletion fails and the result is
    // FALSE.
    if (!value)
        r = ::RegDeleteValueW(key, entry);
    else
        r = ::RegSetValueExW(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                             static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

BOOL CWinApp::GetProfileBinary(LPCWSTR section, LPCWSTR entry, LPBYTE* data, UINT* bytes) {
    HKEY key = openSection(section, false);
    if (!key) return FALSE;
    DWORD size = 0, type = 0;
    LONG r = ::RegQueryValueExW(key, entry, nullptr, &type, nullptr, &size);
    BOOL ok = FALSE;
    if (r == ERROR_SUCCESS && type == REG_BINARY) {
        // At least one byte is allocated, so an empty value also gives the caller a buffer to
        // delete. unique_ptr frees it if the second query fails, and *data and *bytes then stay
        // untouched.
        std::unique_ptr<BYTE[]> buffer(new BYTE[size ? size : 1]);
        if (::RegQueryValueExW(key, entry, nullptr, &type, buffer.get(), &size) == ERROR_SUCCESS) {
            *data = buffer.release();
            *bytes = size;
            ok = TRUE;
        }
    }
    ::RegCloseKey(key);
    return ok;
}

BOOL CWinApp::WriteProfileBinary(LPCWSTR section, LPCWSTR entry, LPBYTE data, UINT bytes) {
    HKEY key = openSection(section, true);
    if (!key) return FALSE;
    LONG r = ::RegSetValueExW(key, entry, 0, REG_BINARY, data, bytes);
    ::RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

int afxMessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    CString title(caption);
    if (title.IsEmpty()) title = AfxGetApp()->m_strAppName;
    return ::MessageBoxW(owner, text ? text : L"", title, type);
}

int AfxMessageBox(LPCWSTR text, UINT type, UINT) {
    CWnd* owner = CWnd::GetSafeOwner(nullptr);
    return afxMessageBox(owner->GetSafeHwnd(), text, nullptr, type);
}

int AfxMessageBox(UINT textId, UINT type, UINT helpId) {
    CString text;
    text.LoadString(textId);
    return AfxMessageBox(text, type, helpId);
}

// Saves the raw slot, which may be null, and not the result of AfxGetResourceHandle, so that the
// destructor can restore the state of no override. Nested scopes must end in reverse order, as
// local variables do.
CAcModuleResourceOverride::CAcModuleResourceOverride(HINSTANCE resources)
    : m_previous(resourceHandle()) {
    AfxSetResourceHandle(resources ? resources : afxThisModule());
}

CAcModuleResourceOverride::~CAcModuleResourceOverride() { resourceHandle() = m_previous; }
