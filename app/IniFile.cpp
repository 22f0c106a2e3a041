// Settings file text: decoding, line format, migrations and the replacing save.
#include "IniFile.h"

#include <climits>
#include <cstdlib>
#include <cwchar>
#include <locale>
#include <sstream>

#include "StdAfx.h"

namespace {
// Turns settings files into key-value maps and back. Reading goes from readFileBytes through
// decodeSettingsText and parseIniText into a map, which a migration then brings up to date using
// the version found in it. Saving runs the other way: formatIniText lays out the table's keys,
// encodeSettingsText makes the bytes, and writeFileReplacing swaps the file in. Section names
// matter only in the output; the parser ignores them, so a key must be unique across the whole
// file.
std::wstring decodeWith(UINT codePage, DWORD flags, const std::string& bytes, bool* ok) {
    *ok = true;
    // MultiByteToWideChar fails on a length of zero, so an empty file is answered here as a
    // success.
    if (bytes.empty()) return std::wstring();
    const int n = MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()),
                                      nullptr, 0);
    // With MB_ERR_INVALID_CHARS an invalid sequence ends here, which is how the caller learns that
    // the bytes are not UTF-8.
    if (n <= 0) {
        *ok = false;
        return std::wstring();
    }
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), &out[0], n);
    return out;
}

void processLine(const std::wstring& raw, SettingsMap& map) {
    // Comments and section headings are recognised by the first character of the untrimmed line.
    if (raw.empty() || raw[0] == L';' || raw[0] == L'[') return;
    const size_t first = raw.find_first_not_of(L' ');
    if (first == std::wstring::npos) return;
    const size_t last = raw.find_last_not_of(L' ');
    const std::wstring line = raw.substr(first, last - first + 1);
    // A line needs three characters after trimming: "A=1" is kept, "A=" is dropped.
    if (line.size() <= 2) return;
    const size_t eq = line.find(L'=');
    if (eq == std::wstring::npos || eq == 0) return;
    // The split is at the first equals sign, so "A=b=c" stores "b=c" under "A". Spaces beside the
    // sign stay part of the key or the value.
    map[line.substr(0, eq)] = line.substr(eq + 1);
}

void applyMigrations(const SettingKeyTable& keys, SettingsMap& map) {
    // A file without a version counts as 0 and gets every migration value. A version 5 file gets
    // the rows marked 6 or 7 but keeps its values in rows marked 5.
    const int version = settingsVersion(map);
    for (const SettingKey& key : keys)
        if (key.migrateValue != nullptr && version < key.migrateBelow)
            map[key.name] = key.migrateValue;
}
}  // namespace

std::wstring decodeSettingsText(const std::string& bytes) {
    std::string body = bytes;
    const bool bom = body.size() >= 3 && static_cast<unsigned char>(body[0]) == 0xEF &&
                     static_cast<unsigned char>(body[1]) == 0xBB &&
                     static_cast<unsigned char>(body[2]) == 0xBF;
    if (bom) body.erase(0, 3);
    bool ok = false;
    std::wstring text = decodeWith(CP_UTF8, MB_ERR_INVALID_CHARS, body, &ok);
    // Reached only when the strict UTF-8 pass failed; the ANSI pass uses no strict flag.
    if (!ok) text = decodeWith(CP_ACP, 0, body, &ok);
    return text;
}

std::string encodeSettingsText(const std::wstring& text) {
    std::wstring crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (wchar_t c : text) {
        // Expects bare line feeds, as formatIniText writes them.
        if (c == L'\n') crlf += L'\r';
        crlf += c;
    }
    if (crlf.empty()) return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, crlf.data(), static_cast<int>(crlf.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, crlf.data(), static_cast<int>(crlf.size()), &out[0], n,
                            nullptr, nullptr);
    return out;
}

void parseIniText(const std::wstring& text, SettingsMap& map) {
    size_t start = 0;
    // Skips a byte-order mark that is still present as a character in the text.
    if (!text.empty() && text[0] == L'\xFEFF') start = 1;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        // Takes off the CR of a CR LF ending, so both line-ending styles parse alike.
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        processLine(line, map);
        start = end + 1;
    }
}

std::wstring formatIniText(const SettingKeyTable& keys, const SettingsMap& map) {
    std::wstring out = L"[version]\n";
    out += std::wstring(VERSION_NUMBER) + L"=" + std::to_wstring(kSettingsFileVersion) + L"\n";
    // A heading is written whenever the section differs from the previous row's, so rows of one
    // section must be adjacent in the table or the heading repeats.
    const wchar_t* section = nullptr;
    for (const SettingKey& key : keys) {
        if (key.section == nullptr) continue;
        if (section == nullptr || std::wcscmp(section, key.section) != 0) {
            section = key.section;
            out += std::wstring(L"\n[") + section + L"]\n";
        }
        // A key absent from the map is still written, with an empty value, so the file lists all
        // the table's sectioned keys.
        const auto it = map.find(key.name);
        out +=
            std::wstring(key.name) + L"=" + (it == map.end() ? std::wstring() : it->second) + L"\n";
    }
    return out;
}

int settingsVersion(const SettingsMap& map) {
    const auto it = map.find(VERSION_NUMBER);
    return it == map.end() ? 0 : parseLeadingInt(it->second);
}

void migrateApplicationSettings(SettingsMap& map) {
    applyMigrations(applicationKeys(), map);
    // Gives the in-memory twin its starting value, which saveSettings later writes back. If the
    // key is absent, both become empty.
    map[USER_INTERFACE_TYPE_TEMP] = map[USER_INTERFACE_TYPE];
}

void migrateDocumentDefaults(SettingsMap& map) { applyMigrations(documentKeys(), map); }

int parseLeadingInt(const std::wstring& text) {
    // Parsed as 64 bits and clamped, so that a huge value gives a bound, not wrapped garbage.
    long long v = std::wcstoll(text.c_str(), nullptr, 10);
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    return static_cast<int>(v);
}

double parseLeadingReal(const std::wstring& text) {
    std::wistringstream in(text);
    // The classic locale keeps "0.5" from being read as 0 where the decimal sign is a comma.
    in.imbue(std::locale::classic());
    double v = 0.0;
    if (!(in >> v)) return 0.0;
    return v;
}

// The output is assigned only after the whole file was read, so a failure leaves the caller's
// string unchanged.
bool readFileBytes(const std::wstring& path, std::string* bytes) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    std::string data;
    char buffer[8192];
    DWORD got = 0;
    bool ok = true;
    for (;;) {
        if (!ReadFile(h, buffer, sizeof buffer, &got, nullptr)) {
            ok = false;
            break;
        }
        // A successful read of zero bytes marks the end of the file.
        if (got == 0) break;
        data.append(buffer, got);
    }
    CloseHandle(h);
    if (ok) *bytes = std::move(data);
    return ok;
}

std::wstring replacementTempPath(const std::wstring& path) { return path + L".tmp"; }

bool writeFileReplacing(const std::wstring& path, const std::string& bytes) {
    const std::wstring temp = replacementTempPath(path);
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        DWORD wrote = 0;
        const DWORD chunk =
            static_cast<DWORD>(bytes.size() - done > 65536 ? 65536 : bytes.size() - done);
        // A short write counts as a failure, so the loop can't go on with a gap.
        ok = WriteFile(h, bytes.data() + done, chunk, &wrote, nullptr) && wrote == chunk;
        done += wrote;
    }
    // The call stands before "&& ok" here and below so that it runs even after an error; the
    // handle must be closed before the file can be moved or deleted.
    ok = FlushFileBuffers(h) && ok;
    ok = CloseHandle(h) && ok;
    if (ok)
        ok = MoveFileExW(temp.c_str(), path.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) DeleteFileW(temp.c_str());
    return ok;
}
