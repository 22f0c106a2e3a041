// The module Morvane.arx loaded into the host as the editor loads it: first run, the settings
// files that cannot be read, the chooser of a defaults file, unloading and loading again.
#include <gtest/gtest.h>

#include <algorithm>

#include "AcEdHost.h"
#include "AppUtils.h"
#include "DialogDriver.h"
#include "HostExtensions.h"
#include "IniFile.h"
#include "TestFolders.h"
#include "arx.h"

namespace {
// A file that cannot be read gives an empty map and no failure of its own; the caller notices it
// because the key it looks up then has no value.
SettingsMap readIni(const std::wstring& path) {
    std::string bytes;
    SettingsMap map;
    if (readFileBytes(path, &bytes)) parseIniText(decodeSettingsText(bytes), map);
    return map;
}

// The host's command stack is asked afresh on every call, so the same helper shows a group added
// by a load and a group gone after an unload or a failed load.
bool hasGroup(const wchar_t* name) {
    const auto groups = acedHostCommandStack()->groupNames();
    return std::find(groups.begin(), groups.end(), name) != groups.end();
}

// The real user settings folder held for the test, the module unloaded at the end.
class ModuleStartupTest : public testing::Test {
protected:
    void SetUp() override {
        DialogDriver::reset();
        DialogDriver::setScripted(true);
    }
    void TearDown() override {
        std::wstring error;
        // The result is ignored on purpose: a test may end with the module already unloaded or
        // never loaded. The call stands in TearDown because the fixture's members are destroyed
        // after it, so the module is gone before the hold on the user settings folder ends.
        hostUnloadModule(L"Morvane.arx", error);
        DialogDriver::setScripted(false);
        DialogDriver::reset();
    }
    bool load(std::wstring* error) {
        return hostLoadModule(programFolder() + L"Morvane.arx", *error);
    }
    std::wstring userFile(const wchar_t* name) const { return getLocalAppDataFolder() + name; }
    // For tests that need a settings file before the module starts. The folder may exist already,
    // so the result of making it is not checked. A failed ASSERT_TRUE leaves this helper only; the
    // calling test is marked failed but runs on.
    void writeUserSettings(const std::string& defaultsLine) {
        CreateDirectoryW(getLocalAppDataFolder().c_str(), nullptr);
        ASSERT_TRUE(writeBytes(userFile(L"settings.ini"),
                               "[version]\r\nVERSION_NUMBER=7\r\n" + defaultsLine + "\r\n"));
    }
    // Looks for the text anywhere in a line, so "220" would also be found inside a longer number
    // such as 1220.
    bool logHas(const std::vector<CString>& log, const wchar_t* text) {
        for (const CString& line : log)
            if (line.Find(text) >= 0) return true;
        return false;
    }

    UserSettingsFolderScope m_userFolder;
    ScratchFolder m_scratch{L"mv_startup"};
};
}  // namespace

TEST_F(ModuleStartupTest, FirstRun_MakesTheFolderRegistersAndStoresTheDefaultsPath) {
    // The test means nothing if a folder is left from before: its files would be found and the
    // first-run path would not be taken.
    ASSERT_FALSE(fileExistsAt(getLocalAppDataFolder()));
    std::wstring error;
    ASSERT_TRUE(load(&error)) << error;
    EXPECT_TRUE(fileExistsAt(userFile(L"defaults.ini")));
    SettingsMap settings = readIni(userFile(L"settings.ini"));
    EXPECT_EQ(settings[DEFAULTS_INI_PATH], userFile(L"defaults.ini"));
    EXPECT_NE(settings[APP_POSTS_BASE_PATH].find(L"examples\\library"), std::wstring::npos);

    EXPECT_TRUE(hasGroup(L"KerblinesARX"));
    EXPECT_TRUE(hasGroup(L"TrfcMorvane2007"));
    struct Row {
        const wchar_t* local;
        const wchar_t* global;
        const wchar_t* group;
        // Rows that give three values take this default; the two pick-first rows override it with
        // both flags.
        Adesk::Int32 flags = ACRX_CMD_TRANSPARENT;
    };
    // The commands that act on the pre-selected object also keep the pick-first set.
    const Row rows[] = {
        {L"MVSCALEOFF", L"TrfcScaleOFF", L"KerblinesARX"},
        {L"MVSCALEON", L"TrfcScaleON", L"KerblinesARX"},
        {L"MVS", L"TrfcHelp", L"KerblinesARX"},
        {L"MVN", L"TrfcAbout", L"KerblinesARX"},
        {L"MVT", L"TrfcPostSettings", L"KerblinesARX", ACRX_CMD_TRANSPARENT | ACRX_CMD_USEPICKSET},
        {L"MVTS", L"TrfcCrossWalkSettings", L"KerblinesARX",
         ACRX_CMD_TRANSPARENT | ACRX_CMD_USEPICKSET},
        {L"MVK", L"TrfcPPair", L"KerblinesARX"},
        {L"MVG", L"TrfcCrossWalk", L"TrfcMorvane2007"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.local);
        AcEdCommand* command = acedHostCommandStack()->lookupLocalCmd(row.local);
        ASSERT_NE(command, nullptr);
        EXPECT_STREQ(command->globalName(), row.global);
        EXPECT_STREQ(command->groupName(), row.group);
        // The flags are compared as a whole, so an extra flag fails the row just as a missing one
        // does.
        EXPECT_EQ(command->commandFlags(), row.flags);
    }
    // A clean first start must not show a dialog, so nothing may have been logged since SetUp.
    EXPECT_TRUE(DialogDriver::takeLog().empty());
}

TEST_F(ModuleStartupTest, UnloadAndLoadAgain_LeavesNothingBehind) {
    std::wstring error;
    ASSERT_TRUE(load(&error)) << error;
    // Taken while the first load's settings are on disk, to be compared after the second start.
    const std::wstring settingsAfterFirst =
        decodeSettingsText(readBytes(userFile(L"settings.ini")));
    ASSERT_TRUE(hostUnloadModule(L"Morvane.arx", error)) << error;
    EXPECT_FALSE(hasGroup(L"KerblinesARX"));
    EXPECT_FALSE(hasGroup(L"TrfcMorvane2007"));
    EXPECT_EQ(acedHostCommandStack()->lookupLocalCmd(L"MVN"), nullptr);
    // The host warns about leftovers on the command line; there must be none.
    EXPECT_EQ(acedHostTranscript().find(L"left"), std::wstring::npos) << acedHostTranscript();

    // The same process loads the module a second time, so registrations that survived the unload
    // would get in the way here.
    ASSERT_TRUE(load(&error)) << error;
    EXPECT_NE(acedHostCommandStack()->lookupLocalCmd(L"MVN"), nullptr);
    // The second start found DEFAULTS_INI_PATH and did not rewrite the file.
    EXPECT_EQ(decodeSettingsText(readBytes(userFile(L"settings.ini"))), settingsAfterFirst);
}

TEST_F(ModuleStartupTest, SettingsUnreadable_WarnsFailsAndRegistersNothing) {
    // A folder in the place of "settings.ini": it exists, so nothing is copied, and it cannot
    // be read.
    CreateDirectoryW(getLocalAppDataFolder().c_str(), nullptr);
    ASSERT_TRUE(CreateDirectoryW(userFile(L"settings.ini").c_str(), nullptr));
    DialogDriver::queueStep(220, DialogStep::ok());
    // Cleared just before the load, so that the search for "left" below sees what this failed
    // start printed and nothing older.
    acedHostClearTranscript();
    std::wstring error;
    EXPECT_FALSE(load(&error));
    EXPECT_NE(error.find(L"failed to initialise"), std::wstring::npos) << error;
    EXPECT_EQ(acedHostTranscript().find(L"left"), std::wstring::npos) << acedHostTranscript();
    EXPECT_TRUE(logHas(DialogDriver::takeLog(), L"220"));
    // rfind with position 0 can match at the start of the name only. It returns 0 for a class
    // whose name begins with "Trfc" and npos for one that has it further on or not at all.
    for (AcRxClass* c : acrxRegisteredClasses())
        EXPECT_NE(std::wstring(c->name()).rfind(L"Trfc", 0), 0u) << c->name();
    EXPECT_FALSE(hasGroup(L"KerblinesARX"));
    EXPECT_FALSE(hasGroup(L"TrfcMorvane2007"));
    EXPECT_TRUE(hostLoadedModules().empty());
}

namespace {
// The answers are used in order, one for each time the chooser opens. {1, 0} picks the unreadable
// file first and cancels the second time, and the load is then expected to fail.
struct ChooserCase {
    const char* name;
    std::vector<int> answers;  // 0 cancel, 1 a file that cannot be read, 2 a good file
    bool loads;
};
}  // namespace

TEST_F(ModuleStartupTest, DefaultsMissing_WarningThenChooserUntilAGoodFileOrCancel) {
    const ChooserCase cases[] = {
        {"good pick", {2}, true},
        {"bad pick, then good pick", {1, 2}, true},
        {"bad pick, then Cancel", {1, 0}, false},
        {"Cancel at once", {0}, false},
    };
    const std::wstring good = m_scratch.file(L"j\u00f3 alap\u00e9rtelmez\u00e9s.ini");
    ASSERT_TRUE(writeBytes(good, "VERSION_NUMBER=7\r\nDOC_CURRENT_SCALE=500\r\n"));
    // This file is never written, and the scratch folder starts empty, so picking it gives a path
    // that cannot be read.
    const std::wstring bad = m_scratch.file(L"nincs.ini");
    for (const ChooserCase& row : cases) {
        SCOPED_TRACE(row.name);
        // A row that loads stores the picked path in "settings.ini". Left in place, it would give
        // the next row a good defaults file and the chooser would not be needed.
        removeTree(getLocalAppDataFolder());
        const std::string settings = "DEFAULTS_INI_PATH=Z:\\no\\such\\defaults.ini";
        writeUserSettings(settings);
        const std::string before = readBytes(userFile(L"settings.ini"));
        DialogDriver::reset();
        // One warning is queued however many times the chooser opens: {1, 2} needs this step once
        // and two file answers.
        DialogDriver::queueStep(220, DialogStep::ok());
        for (int answer : row.answers) {
            if (answer == 0)
                DialogDriver::queueFileCancel();
            else
                DialogDriver::queueFileAnswer(answer == 1 ? bad.c_str() : good.c_str());
        }
        std::wstring error;
        EXPECT_EQ(load(&error), row.loads) << error;
        EXPECT_TRUE(logHas(DialogDriver::takeLog(), L"220"));
        EXPECT_EQ(hasGroup(L"KerblinesARX"), row.loads);
        if (row.loads) {
            EXPECT_EQ(readIni(userFile(L"settings.ini"))[DEFAULTS_INI_PATH], good);
            // The next row must start with the module out of the host, otherwise its load would
            // not run the start again.
            ASSERT_TRUE(hostUnloadModule(L"Morvane.arx", error)) << error;
        } else {
            // After Cancel the settings must be the same byte for byte, so the missing defaults
            // path is still there and the next start can ask again.
            EXPECT_EQ(readBytes(userFile(L"settings.ini")), before);
        }
    }
}
