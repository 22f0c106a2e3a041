// The settings store over real files: loading, saving without half-written files, keeping the
// previous map on failure, the accessors, and the preparation of the user settings folder.
#include <gtest/gtest.h>

#include "AppUtils.h"
#include "SettingsStore.h"
#include "TestFolders.h"

namespace {
// Only the folder belongs to the fixture. The maps behind getSetting and getDefault are reached
// through free functions and are shared by the process, so a test loads the values it is going to
// check.
class SettingsStoreTest : public testing::Test {
protected:
    ScratchFolder m_folder{L"mv_store"};
};
}  // namespace

TEST_F(SettingsStoreTest, Load_ReadsFileAndMigrates) {
    const std::wstring path = m_folder.file(L"settings.ini");
    ASSERT_TRUE(writeBytes(path,
                           "[version]\r\nVERSION_NUMBER=7\r\n[ui]\r\n"
                           "USER_INTERFACE_TYPE=TOOLBAR\r\nAPP_POSTS_BASE_PATH=Z:\\p\\\r\n"));
    ASSERT_TRUE(loadSettings(path));
    EXPECT_EQ(getSetting(APP_POSTS_BASE_PATH), L"Z:\\p\\");
    // The file has no line for this key. Loading must fill it from USER_INTERFACE_TYPE, which is
    // the migration the test is named for.
    EXPECT_EQ(getSetting(USER_INTERFACE_TYPE_TEMP), L"TOOLBAR");
    EXPECT_EQ(getSettingInt(VERSION_NUMBER), 7);
}

TEST_F(SettingsStoreTest, Load_FailureKeepsThePreviousMap) {
    const std::wstring good = m_folder.file(L"good.ini");
    ASSERT_TRUE(writeBytes(good, "VERSION_NUMBER=7\nDOC_CURRENT_SCALE=500\n"));
    ASSERT_TRUE(loadDefaults(good));
    ASSERT_TRUE(writeBytes(good, "VERSION_NUMBER=7\nDOC_CURRENT_SCALE=500\n"));
    ASSERT_TRUE(
        writeBytes(m_folder.file(L"settings.ini"), "VERSION_NUMBER=7\nBLOCK_VIEW_SIZE=3\n"));
    ASSERT_TRUE(loadSettings(m_folder.file(L"settings.ini")));

    // "missing.ini" was never written. Settings and defaults are separate maps, so both loads are
    // tried and a value of each is checked afterwards.
    EXPECT_FALSE(loadDefaults(m_folder.file(L"missing.ini")));
    EXPECT_FALSE(loadSettings(m_folder.file(L"missing.ini")));
    EXPECT_EQ(getDefault(DOC_CURRENT_SCALE), L"500");
    EXPECT_EQ(getSettingInt(BLOCK_VIEW_SIZE), 3);
}

// The path exists but is a folder, so a check for existence alone would not be enough to reject
// it.
TEST_F(SettingsStoreTest, Load_OfAFolderFails) { EXPECT_FALSE(loadSettings(m_folder.path())); }

TEST_F(SettingsStoreTest, SaveThenLoad_GivesBackTheMapOfTheTable) {
    const std::wstring path = m_folder.file(L"settings.ini");
    // The literals are split after \xA1 because a hex escape takes every hex digit that follows:
    // "\xA1b" would be read as the single value 0xA1B. The two bytes C3 A1 are one accented letter
    // in UTF-8.
    ASSERT_TRUE(writeBytes(path,
                           "VERSION_NUMBER=7\nUSER_INTERFACE_TYPE=RIBBON\n"
                           "APP_TABLES_BASE_PATH=Z:\\T\xC3\xA1"
                           "bl\xC3\xA1k\\\n"
                           "EXTRA_KEY=dropped\n"));
    ASSERT_TRUE(loadSettings(path));
    // Only the temporary key is changed; the file still says RIBBON. Reading TOOLBAR back under
    // USER_INTERFACE_TYPE shows that saving writes the temporary value under the lasting key.
    setSetting(USER_INTERFACE_TYPE_TEMP, L"TOOLBAR");
    setSettingInt(BLOCK_VIEW_SIZE, -2);
    ASSERT_TRUE(saveSettings(path));
    const std::string bytes = readBytes(path);
    // rfind at position 0 tests the start of the file. The input had plain \n and no section line,
    // so both the section and the \r\n endings come from the save.
    EXPECT_EQ(bytes.rfind("[version]\r\nVERSION_NUMBER=7\r\n", 0), 0u);
    EXPECT_NE(bytes.find("APP_TABLES_BASE_PATH=Z:\\T\xC3\xA1"
                         "bl\xC3\xA1k\\\r\n"),
              std::string::npos);

    ASSERT_TRUE(loadSettings(path));
    EXPECT_EQ(getSetting(USER_INTERFACE_TYPE), L"TOOLBAR");
    EXPECT_EQ(getSetting(APP_TABLES_BASE_PATH), L"Z:\\T\u00e1bl\u00e1k\\");
    EXPECT_EQ(getSettingInt(BLOCK_VIEW_SIZE), -2);
    // The key is not in the key table, so the save leaves it out. count() is used because
    // getSetting would add the absent key to the map.
    EXPECT_EQ(applicationSettings().count(L"EXTRA_KEY"), 0u);
    EXPECT_FALSE(fileExistsAt(replacementTempPath(path)));
}

TEST_F(SettingsStoreTest, Save_FailingWriteLeavesTheOldFileIntact) {
    const std::wstring path = m_folder.file(L"defaults.ini");
    const std::string old = "VERSION_NUMBER=7\r\nDOC_CURRENT_SCALE=250\r\n";
    ASSERT_TRUE(writeBytes(path, old));
    ASSERT_TRUE(loadDefaults(path));
    // The map now says 999 while the file says 250, so even a partial write by one of the failing
    // saves below would show in the bytes.
    setDefault(DOC_CURRENT_SCALE, L"999");

    // The temporary file cannot be made: a folder holds its name.
    ASSERT_TRUE(CreateDirectoryW(replacementTempPath(path).c_str(), nullptr));
    EXPECT_FALSE(saveDefaults(path));
    EXPECT_EQ(readBytes(path), old);
    // Frees the temporary name, so that the next save gets past creating its file and fails at the
    // replacement instead.
    RemoveDirectoryW(replacementTempPath(path).c_str());

    // The temporary file is written but cannot take the old one's place: it is held open.
    HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // The handle was opened with share mode 0, so until it is closed nobody else can open, replace
    // or delete the file.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(saveDefaults(path));
    // Closed before the bytes are compared, because the exclusive handle would keep readBytes out
    // as well.
    CloseHandle(held);
    EXPECT_EQ(readBytes(path), old);
    // A failed replacement must also take its temporary file away.
    EXPECT_FALSE(fileExistsAt(replacementTempPath(path)));

    // Into a folder that does not exist.
    EXPECT_FALSE(saveDefaults(m_folder.file(L"no\\such\\defaults.ini")));

    // The failed saves must not have touched the map either: 999 is still there to be written.
    EXPECT_TRUE(saveDefaults(path));
    ASSERT_TRUE(loadDefaults(path));
    EXPECT_EQ(getDefault(DOC_CURRENT_SCALE), L"999");
}

TEST_F(SettingsStoreTest, Accessors_AbsentKeysAndIntegers) {
    ASSERT_TRUE(writeBytes(m_folder.file(L"s.ini"), "VERSION_NUMBER=7\nBLOCK_VIEW_SIZE=4x\n"));
    ASSERT_TRUE(loadSettings(m_folder.file(L"s.ini")));
    // "4x" gives 4: the digits at the front count and the rest is ignored.
    EXPECT_EQ(getSettingInt(BLOCK_VIEW_SIZE), 4);
    EXPECT_EQ(getSetting(L"NEVER_SET"), L"");
    // Reading an absent key adds it to the map with an empty value, so this count depends on the
    // getSetting call before it. The empty value then reads as the integer 0.
    EXPECT_EQ(applicationSettings().count(L"NEVER_SET"), 1u);
    EXPECT_EQ(getSettingInt(L"NEVER_SET"), 0);
    // One below the smallest 16-bit integer, -32768. A path through a short would turn it into
    // 32767.
    setSettingInt(BLOCK_VIEW_SIZE, -32769);
    EXPECT_EQ(getSetting(BLOCK_VIEW_SIZE), L"-32769");
}

namespace {
// A module folder with a shipped "bin" folder, and the real user settings folder held.
class UserFolderTest : public testing::Test {
protected:
    // The application folder is shared by the process, so the old value is kept before it is
    // replaced and put back in TearDown. The shipped files get short texts with plain \n, so a
    // byte comparison can tell a copied file from one written by the store.
    void SetUp() override {
        m_previousFolder = applicationFolder();
        setApplicationFolder(m_module.path());
        CreateDirectoryW(m_module.file(L"bin").c_str(), nullptr);
        writeBytes(m_module.file(L"bin\\settings.ini"), "VERSION_NUMBER=7\nBLOCK_VIEW_SIZE=1\n");
        writeBytes(m_module.file(L"bin\\defaults.ini"),
                   "VERSION_NUMBER=7\nDOC_CURRENT_SCALE=1000\n");
        writeBytes(m_module.file(L"bin\\Ostrel.mnu"), "menu");
    }
    void TearDown() override { setApplicationFolder(m_previousFolder); }

    UserSettingsFolderScope m_userFolder;
    ScratchFolder m_module{L"mv_module"};
    std::wstring m_previousFolder;
};
}  // namespace

TEST_F(UserFolderTest, Prepare_FirstRunCreatesFolderAndCopiesShippedFiles) {
    const std::wstring user = getLocalAppDataFolder();
    ASSERT_FALSE(fileExistsAt(user));
    const std::wstring settings = prepareUserSettingsFolder();
    EXPECT_EQ(settings, user + L"settings.ini");
    EXPECT_EQ(readBytes(settings), "VERSION_NUMBER=7\nBLOCK_VIEW_SIZE=1\n");
    EXPECT_EQ(readBytes(user + L"defaults.ini"), "VERSION_NUMBER=7\nDOC_CURRENT_SCALE=1000\n");
    EXPECT_EQ(readBytes(user + L"Ostrel.mnu"), "menu");
    // Companion files that are not shipped are skipped.
    EXPECT_FALSE(fileExistsAt(user + L"Ostrel.dll"));
    EXPECT_FALSE(fileExistsAt(user + L"morvane.sdf"));
}

TEST_F(UserFolderTest, Prepare_OnlyMissingFilesAreCopiedAgain) {
    const std::wstring settings = prepareUserSettingsFolder();
    const std::wstring user = getLocalAppDataFolder();
    // The shipped file says 1 and the user's now says 4, so a second copy over an existing file
    // would be seen.
    ASSERT_TRUE(writeBytes(settings, "VERSION_NUMBER=7\nBLOCK_VIEW_SIZE=4\n"));
    ASSERT_TRUE(DeleteFileW((user + L"defaults.ini").c_str()));
    EXPECT_EQ(prepareUserSettingsFolder(), settings);
    EXPECT_EQ(readBytes(settings), "VERSION_NUMBER=7\nBLOCK_VIEW_SIZE=4\n");
    EXPECT_EQ(readBytes(user + L"defaults.ini"), "VERSION_NUMBER=7\nDOC_CURRENT_SCALE=1000\n");
}

TEST_F(UserFolderTest, LocalAppDataFolder_EndsInProductFolder) {
    const std::wstring user = getLocalAppDataFolder();
    const std::wstring tail = L"\\Morvane 2018\\";
    // Without this check the subtraction below could wrap around for a short path, since sizes are
    // unsigned.
    ASSERT_GT(user.size(), tail.size());
    EXPECT_EQ(user.substr(user.size() - tail.size()), tail);
}

TEST_F(UserFolderTest, LocalAppDataFolder_FromTheEnvironmentElseTheShell) {
    EXPECT_EQ(getLocalAppDataFolder(), processLocalAppDataFolder() + L"Morvane 2018\\");

    // A null value removes the variable from the process, which leaves the shell as the source of
    // the folder.
    ASSERT_TRUE(SetEnvironmentVariableW(L"LOCALAPPDATA", nullptr));
    wchar_t shell[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(
        SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, shell)));
    const std::wstring fromShell = getLocalAppDataFolder();
    // Read while the variable is still removed, so the restore relies on this folder not being
    // taken from the environment at this moment.
    const std::wstring own = processLocalAppDataFolder();
    // The folder ends in a backslash and the variable is set without it. It is put back before the
    // comparison, so a mismatch cannot leave it unset for later tests.
    SetEnvironmentVariableW(L"LOCALAPPDATA", own.substr(0, own.size() - 1).c_str());
    EXPECT_EQ(fromShell, std::wstring(shell) + L"\\Morvane 2018\\");
}
