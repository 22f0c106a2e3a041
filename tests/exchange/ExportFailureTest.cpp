// MVSDF and MVQ when their file cannot be written: an old file that cannot be deleted keeps
// its bytes and the command says why; a folder that takes no file and a write that fails part
// way leave no file and say so; MVSDF still hands over to its outside command.
#include <gtest/gtest.h>

#include <functional>

#include "AcEdCommandLine.h"
#include "AcEdInput.h"
#include "AppUtils.h"
#include "CKerblinesARXApp.h"
#include "DialogDriver.h"
#include "DocSettings.h"
#include "ExportScope.h"
#include "HostShell.h"
#include "PairTestSupport.h"
#include "SettingsKeys.h"

namespace {
const wchar_t* const kCannotDelete =
    L"A c\u00e9lf\u00e1jl nem \u00edrhat\u00f3, \nmert m\u00e1sik szem\u00e9ly vagy program "
    L"haszn\u00e1lja.";

// A full disk: of a write above 100 bytes (the XML in one piece, the page's document type line)
// only half gets through.
size_t partWayWriter(const void* data, size_t size, FILE* file) {
    return fwrite(data, 1, size > 100 ? size / 2 : size, file);
}

struct Command {
    const char* name;
    void (*handler)();
    const wchar_t* file;
    const wchar_t* operation;
};

class ExportFailureTest : public PairTest {
protected:
    void SetUp() override {
        PairTest::SetUp();
        DialogDriver::reset();
        DialogDriver::setScripted(true);
        hostBindShell(GetModuleHandleW(nullptr));
        acedHostRegisterCommand(L"MVSDFEXP", [this] { ++m_outsideRuns; });
        auto p = placed(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 5, 0), AcGePoint3d(3, 8, 0));
        p->setPostBlock(defaultPost());
        append(std::move(p));
    }
    void TearDown() override {
        setExportFileWriter(nullptr);
        DialogDriver::setScripted(false);
        DialogDriver::reset();
        PairTest::TearDown();
    }
    // The command answered "N" (whole drawing); its command-line text.
    std::wstring runCommand(const Command& command) {
        hostClearShellRequests();
        acedHostClearTranscript();
        AcEdItemInput input({L"N"});
        AcEdInputScope scope(input);
        CAcModuleResourceOverride resources;
        command.handler();
        return acedHostTranscript();
    }
    int m_outsideRuns = 0;
};
}  // namespace

TEST_F(ExportFailureTest, FileThatCannotBeWritten_NothingPartialIsLeftAndTheCommandSaysSo) {
    const Command commands[] = {
        {"MVSDF", &CKerblinesARXApp::OnTrfcXMLExport, L"morvane.xml", L"dbXMLExport"},
        {"MVQ", &CKerblinesARXApp::OnTrfcQuantityExport, L"morvane_report.xhtml",
         L"dbQuantityExport"},
    };
    const std::wstring folder = getLocalAppDataFolder();
    struct Case {
        const char* name;
        // Prepares the fault for the file's path; returns what undoes it.
        std::function<std::function<void()>(const std::wstring& path)> arrange;
        bool oldFileStays;
    };
    const Case cases[] = {
        {"an old file that is read-only",
         [](const std::wstring& path) -> std::function<void()> {
             writeBytes(path, "old");
             SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
             return [path] { SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL); };
         },
         true},
        {"an old file that another program holds open",
         [](const std::wstring& path) -> std::function<void()> {
             writeBytes(path, "old");
             HANDLE held =
                 CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
             EXPECT_NE(held, INVALID_HANDLE_VALUE);
             return [held] { CloseHandle(held); };
         },
         true},
        // Under Wine as root no folder is read-only to the process: a file in place of the
        // settings folder takes nothing either.
        {"a settings folder that takes no file",
         [folder](const std::wstring&) -> std::function<void()> {
             removeTree(folder);
             writeBytes(folder.substr(0, folder.size() - 1), "not a folder");
             return [folder] {
                 DeleteFileW(folder.substr(0, folder.size() - 1).c_str());
                 CreateDirectoryW(folder.c_str(), nullptr);
             };
         },
         false},
        {"a write that fails part way",
         [](const std::wstring&) -> std::function<void()> {
             setExportFileWriter(partWayWriter);
             return [] { setExportFileWriter(nullptr); };
         },
         false},
    };
    for (const Command& command : commands) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command.name) + ": " + c.name);
            const std::wstring path = folder + command.file;
            CreateDirectoryW(folder.c_str(), nullptr);
            DeleteFileW(path.c_str());
            m_outsideRuns = 0;
            const std::function<void()> undo = c.arrange(path);
            const std::wstring out = runCommand(command);
            const bool exists = fileExistsAt(path);
            undo();
            const std::string left = readBytes(path);
            EXPECT_TRUE(hostShellRequests().empty()) << "nothing is opened";
            if (command.handler == &CKerblinesARXApp::OnTrfcXMLExport)
                EXPECT_EQ(m_outsideRuns, 1) << "the outside command still runs";
            if (c.oldFileStays) {
                EXPECT_NE(out.find(kCannotDelete), std::wstring::npos) << out;
                EXPECT_EQ(left, "old");
            } else {
                EXPECT_NE(out.find(std::wstring(L"Database error (") + command.operation +
                                   L"): A c\u00e9lf\u00e1jl nem \u00edrhat\u00f3: " + path),
                          std::wstring::npos)
                    << out;
                EXPECT_FALSE(exists) << "no partial file";
            }
            DeleteFileW(path.c_str());
        }
    }
}
