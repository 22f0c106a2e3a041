// Scratch folders for the tests, and the user settings folder of the test process: every test
// process gets a local application data folder of its own (LOCALAPPDATA, set before main), so
// the test cases that touch the user settings folder run in parallel in one Wine prefix.
#pragma once
#include <windows.h>

#include <string>

// A fresh empty folder under the temporary folder, removed with everything in it on
// destruction.
class ScratchFolder {
public:
    explicit ScratchFolder(const wchar_t* name);
    ~ScratchFolder();
    // The folder with a trailing backslash.
    const std::wstring& path() const { return m_path; }
    std::wstring file(const wchar_t* name) const { return m_path + name; }

private:
    std::wstring m_path;
};

void removeTree(const std::wstring& folder);
bool writeBytes(const std::wstring& path, const std::string& bytes);
std::string readBytes(const std::wstring& path);
bool fileExistsAt(const std::wstring& path);

// The folder of the running program, with its backslash.
std::wstring programFolder();

// The process's own local application data folder, with its backslash.
const std::wstring& processLocalAppDataFolder();

// Empties the process's local application data folder on entry and on exit, so that a test
// starts as a first run with no "Morvane 2018" folder.
class UserSettingsFolderScope {
public:
    UserSettingsFolderScope();
    ~UserSettingsFolderScope();
};
// The name from when the folder was shared by every process and held behind a mutex.
using UserSettingsFolderLock = UserSettingsFolderScope;
