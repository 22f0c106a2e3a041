// Files and model-space contents for the drawing-file tests.
#pragma once
#include <string>
#include <vector>

#include "DxfFile.h"
#include "db.h"
#include "dxf.h"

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

inline std::vector<AcDbObjectId> modelSpace(AcDbDatabase* db) {
    AcDbBlockTableRecord* ms = nullptr;
    std::vector<AcDbObjectId> ids;
    if (acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk) return ids;
    ids = ms->entityIds();
    ms->close();
    return ids;
}
