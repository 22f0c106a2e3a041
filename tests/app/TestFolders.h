// Scratch folders for the tests, and the lock that serialises tests touching the real user
// settings folder (ctest runs test cases as parallel processes in one Wine prefix).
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

// Holds a machine-wide mutex while it lives, so that one test at a time owns the real
// "Morvane 2018" folder; it is removed on entry and on exit.
class UserSettingsFolderLock {
public:
    UserSettingsFolderLock();
    ~UserSettingsFolderLock();

private:
    HANDLE m_mutex;
};
