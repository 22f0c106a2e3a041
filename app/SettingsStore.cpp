// The settings maps and their files.
#include "SettingsStore.h"

#include "AppUtils.h"
#include "StdAfx.h"

namespace {
// Holds the application settings, the document defaults and the module folder for the whole
// module. The folder must be set before prepareUserSettingsFolder, which supplies the user's
// copies of the files and returns the settings path to load. Loads replace a whole map, getters
// and setters work on the maps in memory, and changes reach the disk only through the two save
// functions.
std::wstring g_applicationFolder;
SettingsMap g_settings;
SettingsMap g_defaults;

// Parses and migrates into a fresh map and swaps it in last. A failed read therefore keeps the old
// values, and keys that the new file lacks do not linger.
bool loadInto(const std::wstring& path, SettingsMap& target, void (*migrate)(SettingsMap&)) {
    std::string bytes;
    if (!readFileBytes(path, &bytes)) return false;
    SettingsMap fresh;
    parseIniText(decodeSettingsText(bytes), fresh);
    migrate(fresh);
    target.swap(fresh);
    return true;
}

bool isMissing(const std::wstring& path, bool folderToo) {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    // Must directly follow the failed call, before another call changes the error. Access denied,
    // for example, doesn't count as missing, so such a file is not copied over.
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || (folderToo && error == ERROR_PATH_NOT_FOUND);
}
}  // namespace

const wchar_t* const kShippedSettingsFiles[6] = {L"settings.ini", L"defaults.ini", L"Ostrel.dll",
                                                 L"Ostrel.mnu",   L"Ostrel.mnl",   L"morvane.sdf"};

void initModuleFolder() {
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameW(afxThisModule(), path, MAX_PATH);
    // A result of MAX_PATH means that the path was cut off; the folder is then left empty instead
    // of wrong.
    std::wstring full = (n > 0 && n < MAX_PATH) ? std::wstring(path, n) : std::wstring();
    const size_t slash = full.find_last_of(L'\\');
    // The trailing backslash is kept because callers append names directly: "C:\App\m.arx" gives
    // "C:\App\".
    g_applicationFolder = slash == std::wstring::npos ? std::wstring() : full.substr(0, slash + 1);
}

const std::wstring& applicationFolder() { return g_applicationFolder; }

void setApplicationFolder(const std::wstring& folder) { g_applicationFolder = folder; }

std::wstring prepareUserSettingsFolder() {
    const std::wstring shipped = g_applicationFolder + L"bin\\";
    const std::wstring user = getLocalAppDataFolder();
    if (isMissing(user, true)) CreateDirectoryW(user.c_str(), nullptr);
    for (const wchar_t* name : kShippedSettingsFiles) {
        const std::wstring target = user + name;
        // The final TRUE makes the copy fail if the target exists, so a user's edited file is
        // never overwritten.
        if (isMissing(target, false)) CopyFileW((shipped + name).c_str(), target.c_str(), TRUE);
    }
    return user + L"settings.ini";
}

bool loadSettings(const std::wstring& path) {
    return loadInto(path, g_settings, &migrateApplicationSettings);
}

bool loadDefaults(const std::wstring& path) {
    return loadInto(path, g_defaults, &migrateDocumentDefaults);
}

bool saveSettings(const std::wstring& path) {
    // The interface chosen in the dialog takes effect at the next start, through the file.
    SettingsMap written = g_settings;
    // Done on a copy, so the running session keeps its current interface type. The twin itself is
    // not written, having no section.
    written[USER_INTERFACE_TYPE] = written[USER_INTERFACE_TYPE_TEMP];
    return writeFileReplacing(path, encodeSettingsText(formatIniText(applicationKeys(), written)));
}

bool saveDefaults(const std::wstring& path) {
    return writeFileReplacing(path, encodeSettingsText(formatIniText(documentKeys(), g_defaults)));
}

// Looking up an unknown key adds it to the map with an empty value and returns that.
CString getSetting(const wchar_t* key) { return CString(g_settings[key]); }

// Gives 0 for a missing key and for text without a leading number.
int getSettingInt(const wchar_t* key) { return parseLeadingInt(g_settings[key]); }

void setSetting(const wchar_t* key, const CString& value) { g_settings[key] = value.str(); }

void setSettingInt(const wchar_t* key, int value) { g_settings[key] = std::to_wstring(value); }

CString getDefault(const wchar_t* key) { return CString(g_defaults[key]); }

void setDefault(const wchar_t* key, const CString& value) { g_defaults[key] = value.str(); }

// A live view, not a snapshot: later sets and loads show through it, but iterators into it don't
// survive a load.
const SettingsMap& applicationSettings() { return g_settings; }

const SettingsMap& documentDefaults() { return g_defaults; }
