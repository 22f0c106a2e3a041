// The application settings and document defaults of the module: two maps that live while the
// module is loaded, the files they are read from and saved to, and the folders they live in.
#pragma once
#include <string>

#include "IniFile.h"
#include "StdAfx.h"

// The module's folder, up to and including its last backslash.
void initModuleFolder();
const std::wstring& applicationFolder();
void setApplicationFolder(const std::wstring& folder);

// Creates the user settings folder when missing, copies each shipped file that is missing there
// from the module's "bin" folder, and returns the path of the user's "settings.ini".
std::wstring prepareUserSettingsFolder();
// The shipped files, in the order they are copied.
extern const wchar_t* const kShippedSettingsFiles[6];

// A failed load keeps the map that was in force before; a failed save keeps the old file.
bool loadSettings(const std::wstring& path);
bool loadDefaults(const std::wstring& path);
bool saveSettings(const std::wstring& path);
bool saveDefaults(const std::wstring& path);

// An absent key is entered with an empty value. Texts are CString, as the dialogs and entities
// that read them format and join them.
CString getSetting(const wchar_t* key);
int getSettingInt(const wchar_t* key);
void setSetting(const wchar_t* key, const CString& value);
void setSettingInt(const wchar_t* key, int value);
CString getDefault(const wchar_t* key);
void setDefault(const wchar_t* key, const CString& value);

// The whole maps, for the tests and the settings dialog's passes.
const SettingsMap& applicationSettings();
const SettingsMap& documentDefaults();
