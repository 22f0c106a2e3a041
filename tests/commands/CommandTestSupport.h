// A fixture for the module's commands run from a host script: a fresh drawing made current in
// the host, the module loaded as arxhost.exe loads it, and dialogs answered from a script.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestFolders.h"
#include "arx.h"

// The folder of the test executable, where the module is built.
std::wstring exeFolderOfTest();
// The window of this thread with exactly that title, or null: a window of another test process
// on the shared display is never taken for it.
HWND threadWindowTitled(const wchar_t* title);

class ModuleCommandTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The transcript of the command loop run on the script.
    std::wstring run(const std::wstring& script);
    // The model space of the fixture's drawing, or of another one.
    std::vector<AcDbObjectId> entities(AcDbDatabase* in = nullptr);

    AcDbDatabase* db = nullptr;
    AcDbDatabase* previous = nullptr;
    UserSettingsFolderLock m_lock;
};
