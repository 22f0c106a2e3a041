// Connection string attributes and the Access-to-SQLite translation of the ODBC layer.
#include "DbConnectString.h"

#include <windows.h>

#include <cwctype>

namespace afx_detail {
namespace {

// Converts connection strings and statements written for Access into the form the SQLite driver
// takes. parseConnectString splits a string into key and value pairs, translateAccessAttributes
// rewrites the DBQ entry in that list with the help of sqliteUriOfUnixPath, and joinConnectString
// writes the list back with braces where a value needs them. translateAccessStatement works on SQL
// text by itself. No state is shared except a function pointer looked up once.
bool equalsNoCase(const std::wstring& a, const wchar_t* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::towupper(a[i]) != std::towupper(b[i])) return false;
    return i == a.size() && !b[i];
}

std::wstring trimmed(const std::wstring& s) {
    size_t b = s.find_first_not_of(L" \t");
    if (b == std::wstring::npos) return std::wstring();
    size_t e = s.find_last_not_of(L" \t");
    return s.substr(b, e - b + 1);
}

// The parser ends an unbraced value at ";" and trims it, so values with such characters or outer
// spaces survive the way through joinConnectString and back just inside braces.
bool needsBraces(const std::wstring& value) {
    return value.find_first_of(L";{}") != std::wstring::npos ||
           (!value.empty() && (value.front() == L' ' || value.back() == L' '));
}

}  // namespace

std::vector<ConnectAttribute> parseConnectString(const std::wstring& text) {
    std::vector<ConnectAttribute> out;
    size_t i = 0;
    if (text.size() >= 5 && equalsNoCase(text.substr(0, 4), L"ODBC") && text[4] == L';') i = 5;
    while (i < text.size()) {
        size_t eq = text.find_first_of(L"=;", i);
        if (eq == std::wstring::npos || text[eq] == L';') {
            // A word without a value (such as a bare "ODBC") carries nothing.
            i = eq == std::wstring::npos ? text.size() : eq + 1;
            continue;
        }
        ConnectAttribute a;
        a.key = trimmed(text.substr(i, eq - i));
        size_t v = eq + 1;
        while (v < text.size() && text[v] == L' ') ++v;
        if (v < text.size() && text[v] == L'{') {
            // A doubled closing brace stands for one and a single one ends the value: {a;b}}c}
            // gives a;b}c. When the closing brace is missing, the value runs to the end of the
            // text.
            size_t j = v + 1;
            for (; j < text.size(); ++j) {
                if (text[j] == L'}') {
                    if (j + 1 < text.size() && text[j + 1] == L'}') {
                        a.value += L'}';
                        ++j;
                        continue;
                    }
                    break;
                }
                a.value += text[j];
            }
            // Text between the closing brace and the next semicolon is dropped.
            i = text.find(L';', j);
            i = i == std::wstring::npos ? text.size() : i + 1;
        } else {
            size_t end = text.find(L';', v);
            if (end == std::wstring::npos) end = text.size();
            a.value = trimmed(text.substr(v, end - v));
            // May be one past the end of the text when this was the last attribute; the loop
            // condition copes with that.
            i = end + 1;
        }
        if (!a.key.empty()) out.push_back(a);
    }
    return out;
}

std::wstring joinConnectString(const std::vector<ConnectAttribute>& attributes) {
    std::wstring out;
    for (const ConnectAttribute& a : attributes) {
        if (!out.empty()) out += L';';
        out += a.key;
        out += L'=';
        if (needsBraces(a.value)) {
            out += L'{';
            for (wchar_t c : a.value) {
                out += c;
                // Just the closing brace is doubled, matching the parser: a}b is written as
                // {a}}b}.
                if (c == L'}') out += L'}';
            }
            out += L'}';
        } else {
            out += a.value;
        }
    }
    return out;
}

// The first of several equal keys wins. The pointer refers into the vector, so it is valid until
// the vector changes; null means the key is absent.
const ConnectAttribute* findAttribute(const std::vector<ConnectAttribute>& attributes,
                                      const wchar_t* key) {
    for (const ConnectAttribute& a : attributes)
        if (equalsNoCase(a.key, key)) return &a;
    return nullptr;
}

std::wstring sqliteUriOfUnixPath(const std::string& utf8Path) {
    static const wchar_t hex[] = L"0123456789ABCDEF";
    std::wstring out = L"file:";
    // Read as unsigned so that a byte above 127 gives a table index from 0 to 15 for each half:
    // the bytes C3 A9 become %C3%A9. Characters with a meaning in a URI, such as "?", "#" and "%",
    // are escaped as well.
    for (unsigned char c : utf8Path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '/' || c == '.' || c == '_' || c == '-' || c == '~';
        if (plain) {
            out += static_cast<wchar_t>(c);
        } else {
            out += L'%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool translateAccessAttributes(std::vector<ConnectAttribute>& attributes, std::wstring& error) {
    using UnixName = char*(CDECL*)(const wchar_t*);
    for (ConnectAttribute& a : attributes) {
        if (!equalsNoCase(a.key, L"DBQ")) continue;
        // This export exists in Wine's kernel32; where it is absent the pointer is null and the
        // path is reported as having no Unix name.
        static UnixName unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
        char* path = unixName ? unixName(a.value.c_str()) : nullptr;
        if (!path) {
            error = L"The database path has no Unix name: " + a.value;
            return false;
        }
        a.key = L"Database";
        a.value = sqliteUriOfUnixPath(path);
        // The name was allocated on the process heap for the caller, so it is freed here, after
        // its last use.
        HeapFree(GetProcessHeap(), 0, path);
        // Growing the vector can invalidate the loop's reference and iterators, so the function
        // has to return right after this. Just the first DBQ is translated.
        attributes.push_back({L"NoCreat", L"1"});
        return true;
    }
    return true;
}

std::wstring translateAccessStatement(const std::wstring& sql) {
    size_t i = sql.find_first_not_of(L" \t\r\n");
    if (i == std::wstring::npos || sql.size() - i < 6 || !equalsNoCase(sql.substr(i, 6), L"DELETE"))
        return sql;
    size_t star = sql.find_first_not_of(L" \t\r\n", i + 6);
    // Requires white space between DELETE and the star, so "DELETE* FROM t" passes unchanged,
    // while "DELETE *FROM t" becomes "DELETE FROM t".
    if (star == std::wstring::npos || sql[star] != L'*' || star == i + 6) return sql;
    size_t from = sql.find_first_not_of(L" \t\r\n", star + 1);
    if (from == std::wstring::npos || sql.size() - from < 4 ||
        !equalsNoCase(sql.substr(from, 4), L"FROM"))
        return sql;
    return sql.substr(0, i + 6) + L" " + sql.substr(from);
}

}  // namespace afx_detail
