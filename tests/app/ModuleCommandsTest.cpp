// The module's commands run from the host's command line: the about box, the trusted-path
// prologue, the outside crossing command, and the ribbon expressions of a new drawing.
#include <gtest/gtest.h>

#include <algorithm>

#include "AcEdHost.h"
#include "AcEdSysVar.h"
#include "DialogDriver.h"
#include "HostExtensions.h"
#include "TestFolders.h"
#include "arx.h"

namespace {
std::wstring trustedPaths() {
    std::wstring text;
    acedHostSysVarText(L"TRUSTEDPATHS", text);
    return text;
}

// A failed assertion here leaves only this helper, not the test that called it; the test is still
// marked as failed.
void setTrustedPaths(const std::wstring& value) {
    std::wstring error;
    ASSERT_TRUE(acedHostSetSysVarFromText(L"TRUSTEDPATHS", value, error)) << error;
}

bool logHas(const wchar_t* text) {
    for (const CString& line : DialogDriver::takeLog())
        if (line.Find(text) >= 0) return true;
    return false;
}

// Drives the real module through the host. Loading is left to each test and not done in SetUp(),
// so that a test can set TRUSTEDPATHS before the module comes in.
class ModuleCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        DialogDriver::reset();
        DialogDriver::setScripted(true);
    }
    // The module is unloaded while the dialogs are still scripted, so the driver is switched off
    // only after the module is gone.
    void TearDown() override {
        std::wstring error;
        hostUnloadModule(L"Morvane.arx", error);
        DialogDriver::setScripted(false);
        DialogDriver::reset();
    }
    void load() {
        std::wstring error;
        ASSERT_TRUE(hostLoadModule(programFolder() + L"Morvane.arx", error)) << error;
    }

    // As a member it is built before SetUp() and destroyed after TearDown(), so it covers the
    // whole time the module is loaded.
    UserSettingsFolderScope m_userFolder;
};
}  // namespace

TEST_F(ModuleCommandsTest, MVN_ShowsTheAboutBox) {
    load();
    // Queued before the command, because the dialog opens and is answered while the command runs.
    DialogDriver::queueStep(221, DialogStep::click(IDOK));
    EXPECT_EQ(acedHostRunCommand(L"MVN"), AcEdRunResult::kRan);
    EXPECT_TRUE(logHas(L"dialog 221 opened"));
    // The global name reaches the same command.
    DialogDriver::queueStep(221, DialogStep::key(VK_ESCAPE));
    EXPECT_EQ(acedHostRunCommand(L"_TrfcAbout"), AcEdRunResult::kRan);
    EXPECT_TRUE(logHas(L"dialog 221 opened"));
}

TEST_F(ModuleCommandsTest, TrustedPath_AddedByTheFirstCommandWithThePrologueOnly) {
    setTrustedPaths(L"C:\\other");
    load();
    // MVSCALEON has no trusted-path prologue.
    EXPECT_EQ(acedHostRunCommand(L"MVSCALEON"), AcEdRunResult::kRan);
    EXPECT_EQ(trustedPaths(), L"C:\\other");

    DialogDriver::queueStep(221, DialogStep::click(IDOK));
    EXPECT_EQ(acedHostRunCommand(L"MVN"), AcEdRunResult::kRan);
    // The folder is appended after a semicolon and the existing entry stays in front.
    // programFolder() ends with a separator, as the module path built in load() shows, and the
    // entry keeps it.
    EXPECT_EQ(trustedPaths(), L"C:\\other;" + programFolder());

    // Found there now: a later change of the variable is left alone.
    setTrustedPaths(L"C:\\other");
    DialogDriver::queueStep(221, DialogStep::click(IDOK));
    EXPECT_EQ(acedHostRunCommand(L"MVN"), AcEdRunResult::kRan);
    EXPECT_EQ(trustedPaths(), L"C:\\other");
}

TEST_F(ModuleCommandsTest, TrustedPath_PresentInOtherCaseIsNotAddedAgain) {
    std::wstring upper = programFolder();
    // Changes the text in place, so only the case differs from the real folder name.
    CharUpperW(&upper[0]);
    setTrustedPaths(L"D:\\x;" + upper);
    load();
    DialogDriver::queueStep(221, DialogStep::click(IDOK));
    EXPECT_EQ(acedHostRunCommand(L"MVN"), AcEdRunResult::kRan);
    EXPECT_EQ(trustedPaths(), L"D:\\x;" + upper);
}

TEST_F(ModuleCommandsTest, MVG_RunsTheOutsideCrossingCommand) {
    load();
    // Cleared so that the name found below can only come from this command.
    acedHostClearNotAvailable();
    EXPECT_EQ(acedHostRunCommand(L"MVG"), AcEdRunResult::kRan);
    const auto missing = acedHostNotAvailable();
    EXPECT_TRUE(std::any_of(missing.begin(), missing.end(), [](const std::wstring& what) {
        return what.find(L"MorvaneCW") != std::wstring::npos;
    }));
}

// The missing file does not make the command fail: it still counts as run, and the command line
// names the file.
TEST_F(ModuleCommandsTest, MVS_ReportsAMissingHelpFile) {
    load();
    acedHostClearTranscript();
    EXPECT_EQ(acedHostRunCommand(L"MVS"), AcEdRunResult::kRan);
    EXPECT_NE(acedHostTranscript().find(L"Morvane.chm"), std::wstring::npos)
        << acedHostTranscript();
}

TEST_F(ModuleCommandsTest, NewDrawing_QueuesTheRibbonExpressions) {
    load();
    acedHostClearNotAvailable();
    hostDrawingLoaded(L"Rajz1.dwg");
    // The expressions do not run while the drawing loads; the host runs them here, and what it
    // cannot carry out is listed in order.
    acedHostRunQueuedExpressions();
    const auto missing = acedHostNotAvailable();
    std::wstring all;
    for (const auto& what : missing) all += what + L"|";
    const size_t ribbon = all.find(L"_RIBBON");
    const size_t netload = all.find(L"MorvaneRibbon.dll");
    EXPECT_NE(ribbon, std::wstring::npos) << all;
    EXPECT_NE(netload, std::wstring::npos) << all;
    // The ribbon has to be there before the library is loaded into it. The two checks above are
    // needed, since a missing library would also give a larger position.
    EXPECT_LT(ribbon, netload) << all;
    hostDrawingUnloading(L"Rajz1.dwg");
}
