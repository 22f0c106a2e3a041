// Reading and writing the two settings files: their text encoding, their line format, their
// migrations by version, and a save that never leaves a half-written file.
#pragma once
#include <map>
#include <string>

#include "SettingsKeys.h"

// Ordered by key, case-sensitive, one entry per key.
using SettingsMap = std::map<std::wstring, std::wstring>;

// UTF-8 (a byte-order mark allowed) when the bytes are valid UTF-8, else the ANSI code page.
std::wstring decodeSettingsText(const std::string& bytes);
// UTF-8 without a byte-order mark; every line feed becomes CR LF.
std::string encodeSettingsText(const std::wstring& text);

// Adds the key=value lines of the text to the map; a later line wins over an earlier one.
void parseIniText(const std::wstring& text, SettingsMap& map);
// "[version]", VERSION_NUMBER, then each section of the table with its keys in table order.
std::wstring formatIniText(const SettingKeyTable& keys, const SettingsMap& map);

// VERSION_NUMBER of a map read from a file: its leading integer, 0 when absent.
int settingsVersion(const SettingsMap& map);
void migrateApplicationSettings(SettingsMap& map);
void migrateDocumentDefaults(SettingsMap& map);

// The leading decimal integer (blanks, sign, digits) of a text; 0 when there is none.
int parseLeadingInt(const std::wstring& text);
// The leading decimal number of a text, with a decimal point whatever the locale; 0.0 when none.
double parseLeadingReal(const std::wstring& text);

bool readFileBytes(const std::wstring& path, std::string* bytes);
// Writes the bytes to a temporary file beside the path, then puts it in the file's place; on
// any failure the old file is left as it was, the temporary file is removed, and false returned.
bool writeFileReplacing(const std::wstring& path, const std::string& bytes);
// The name of the temporary file that writeFileReplacing writes first.
std::wstring replacementTempPath(const std::wstring& path);
