// Files and model-space contents for the drawing-file tests.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "DxfFile.h"
#include "db.h"
#include "dxf.h"

// A file in a folder of the temporary folder, made when missing.
inline std::wstring testFolderFile(const wchar_t* folder, const wchar_t* name) {
    wchar_t buf[MAX_PATH];
    GetTempPathW(MAX_PATH, buf);
    // GetTempPathW ends its result with a backslash, so the folder name is appended directly. The
    // result of CreateDirectoryW is ignored because an existing folder is the normal case from the
    // second run on.
    std::wstring dir = std::wstring(buf) + folder;
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir + L"\\" + name;
}

inline std::string fileText(const std::wstring& path) {
    std::string s;
    dxf::Error err;
    dxf::readFileBytes(path, s, err);
    return s;
}

inline bool writeFileText(const std::wstring& path, const std::string& text) {
    dxf::Error err;
    return dxf::replaceFileAtomically(path, text, err) == Acad::eOk;
}

// The result is empty both for an empty model space and when the record cannot be opened. The ids
// are taken before close, since the record pointer must not be used after it.
inline std::vector<AcDbObjectId> modelSpace(AcDbDatabase* db) {
    AcDbBlockTableRecord* ms = nullptr;
    std::vector<AcDbObjectId> ids;
    if (acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk) return ids;
    ids = ms->entityIds();
    ms->close();
    return ids;
}

// Compares two drawing texts line by line, reporting the first difference only.
inline ::testing::AssertionResult sameText(const std::string& a, const std::string& b) {
    size_t line = 1, i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) {
        if (a[i] == '\n') ++line;
        ++i;
    }
    if (i == a.size() && i == b.size()) return ::testing::AssertionSuccess();
    auto around = [&](const std::string& s) {
        // Searching back from i - 1 finds the start of the differing line even when the difference
        // is at its line end. For "ab\ncd" against "ab\ncx", i is 4, the line end is found at 2
        // and the excerpt starts at 3 with "cd".
        size_t from = s.rfind('\n', i > 0 ? i - 1 : 0);
        from = from == std::string::npos ? 0 : from + 1;
        return s.substr(from, 60);
    };
    return ::testing::AssertionFailure() << "first difference at line " << line << ": \""
                                         << around(a) << "\" against \"" << around(b) << "\"";
}
