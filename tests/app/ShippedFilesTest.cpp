// The settings files shipped in the module's "bin" folder hold every key of the key tables and
// read back without migration changes.
#include <gtest/gtest.h>
#include <windows.h>

#include "IniFile.h"
#include "TestFolders.h"

namespace {
std::wstring shippedFolder() { return programFolder() + L"bin\\"; }

// EXPECT_TRUE is used because the ASSERT macros return without a value and cannot stand in a
// function that returns a map. A missing file is reported here and then gives an empty map.
SettingsMap readShipped(const wchar_t* name) {
    std::string bytes;
    EXPECT_TRUE(readFileBytes(shippedFolder() + name, &bytes)) << "missing shipped " << name;
    SettingsMap map;
    parseIniText(decodeSettingsText(bytes), map);
    return map;
}
}  // namespace

TEST(ShippedFiles, EveryKeyOfTheTablesIsThere) {
    struct File {
        const wchar_t* name;
        const SettingKeyTable& keys;
    };
    for (const File& file :
         {File{L"settings.ini", applicationKeys()}, File{L"defaults.ini", documentKeys()}}) {
        SCOPED_TRACE(testing::Message() << file.name);
        const SettingsMap map = readShipped(file.name);
        EXPECT_EQ(settingsVersion(map), kSettingsFileVersion);
        for (const SettingKey& key : file.keys) {
            // Table keys without a section are not looked for in the file.
            if (key.section == nullptr) continue;
            EXPECT_EQ(map.count(key.name), 1u) << key.name;
        }
    }
}

TEST(ShippedFiles, DefaultsNeedNoMigrationAndSuitOneToThousand) {
    SettingsMap map = readShipped(L"defaults.ini");
    // Migration changes the map in place, so the values as read are copied first.
    const SettingsMap read = map;
    migrateDocumentDefaults(map);
    EXPECT_EQ(map, read);
    EXPECT_EQ(parseLeadingInt(map[DOC_CURRENT_SCALE]), 1000);
    EXPECT_DOUBLE_EQ(parseLeadingReal(map[DOC_BASEPOINTD]), 0.002);
    EXPECT_EQ(map[DOC_POST_DEFAULT_DWG], L"Oszlopok\\Jelz\u0151oszlop.dwg");
}

TEST(ShippedFiles, LibraryFoldersPointAtTheExampleLibrary) {
    SettingsMap map = readShipped(L"settings.ini");
    for (const wchar_t* key : {APP_SYMBOL_BASE_PATH, APP_POSTS_BASE_PATH, APP_TABLES_BASE_PATH,
                               APP_LAMPS_BASE_PATH, APP_BLOCK_BASE_PATH}) {
        SCOPED_TRACE(testing::Message() << key);
        const std::wstring& folder = map[key];
        EXPECT_NE(folder.find(L"\\examples\\library"), std::wstring::npos) << folder;
        // Library folders are stored without a closing backslash; code that joins a file name adds
        // it, as the lines below do.
        EXPECT_NE(folder.back(), L'\\');
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit among them, so a missing
        // path would pass as a folder if it were not ruled out first.
        EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES &&
                    (attributes & FILE_ATTRIBUTE_DIRECTORY))
            << "no folder " << folder;
    }
    const std::wstring tables = map[APP_TABLES_BASE_PATH] + L"\\";
    for (const wchar_t* key : {APP_TABLES_COMPL_DIR, APP_TABLES_UNIQ_DIR}) {
        SCOPED_TRACE(testing::Message() << key);
        EXPECT_NE(GetFileAttributesW((tables + map[key]).c_str()), INVALID_FILE_ATTRIBUTES);
    }
    // This is the default post named in "defaults.ini": its relative path joined to the posts
    // folder must lead to a real file.
    const std::wstring post = map[APP_POSTS_BASE_PATH] + L"\\Oszlopok\\Jelz\u0151oszlop.dwg";
    EXPECT_NE(GetFileAttributesW(post.c_str()), INVALID_FILE_ATTRIBUTES) << post;
    // Shipped empty: the first start stores the path of the user's own "defaults.ini" here.
    EXPECT_EQ(map[DEFAULTS_INI_PATH], L"");
}
