// Scratch folders and the per-process user settings folder of the tests.
#include "TestFolders.h"

namespace {
// Gives the tests scratch folders, a LOCALAPPDATA of their own and small file helpers over the
// Win32 API. Folder names end in the process id, so test processes running side by side stay
// apart, and each folder is emptied before use in case an earlier process with the same id left
// files. A static object sets the variable before main, and UserSettingsFolderScope later empties
// that same folder around a test. GetTempPathW ends its result with a backslash, so names are
// appended directly.
std::wstring tempFolder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return temp;
}

// Made before main and removed at exit; the module reads LOCALAPPDATA before the shell's folder.
struct ProcessLocalAppData {
    ProcessLocalAppData()
        : path(tempFolder() + L"mv_localappdata_" + std::to_wstring(GetCurrentProcessId()) +
               L"\\") {
        removeTree(path);
        CreateDirectoryW(path.c_str(), nullptr);
        // The variable gets the path without its last backslash, while path keeps it for appending
        // names.
        SetEnvironmentVariableW(L"LOCALAPPDATA", path.substr(0, path.size() - 1).c_str());
    }
    ~ProcessLocalAppData() { removeTree(path); }
    std::wstring path;
} g_processLocalAppData;
}  // namespace

std::wstring programFolder() {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    const std::wstring path = exe;
    // C:\bin\t.exe gives C:\bin\. With no backslash, npos + 1 wraps to 0 and the result is empty.
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

const std::wstring& processLocalAppDataFolder() { return g_processLocalAppData.path; }

// Two live objects with the same name in one process would share a folder, and the second would
// empty it on construction.
ScratchFolder::ScratchFolder(const wchar_t* name) {
    m_path = tempFolder() + name + L"_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    removeTree(m_path);
    CreateDirectoryW(m_path.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder() { removeTree(m_path); }

// Works depth first, because RemoveDirectoryW removes only an empty folder. A folder that does not
// exist is passed over silently.
void removeTree(const std::wstring& folder) {
    std::wstring base = folder;
    if (!base.empty() && base.back() != L'\\') base += L'\\';
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((base + L"*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            // Following these two would recurse into the same folder without end or climb into its
            // parent.
            if (name == L"." || name == L"..") continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(base + name);
            } else {
                // DeleteFileW refuses a read-only file, so the attribute is cleared first.
                SetFileAttributesW((base + name).c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW((base + name).c_str());
            }
        } while (FindNextFileW(find, &data));
        // The open search holds the folder, so it is closed before the removal below.
        FindClose(find);
    }
    RemoveDirectoryW(base.c_str());
}

bool writeBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD wrote = 0;
    const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr) &&
                    wrote == bytes.size();
    CloseHandle(h);
    return ok;
}

// A file that cannot be opened and an empty file both give an empty string; fileExistsAt tells a
// missing file from an empty one.
std::string readBytes(const std::wstring& path) {
    std::string out;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return out;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
    CloseHandle(h);
    return out;
}

bool fileExistsAt(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

UserSettingsFolderScope::UserSettingsFolderScope() {
    removeTree(processLocalAppDataFolder());
    // Made again at once, because LOCALAPPDATA still names this folder.
    CreateDirectoryW(processLocalAppDataFolder().c_str(), nullptr);
}

UserSettingsFolderScope::~UserSettingsFolderScope() {
    removeTree(processLocalAppDataFolder());
    CreateDirectoryW(processLocalAppDataFolder().c_str(), nullptr);
}
