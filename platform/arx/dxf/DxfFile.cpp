// Installs the DXF reader and writer behind readDwgFile and saveAs, and keeps the message of
// the last failure for the host's reports.
#include "DxfFile.h"

#include "AcDbProxyEntity.h"

namespace {

// A static object registers readFile and writeFile while the program's statics are initialized.
// Both start with a fresh Error, turn bad_alloc into eOutOfMemory so that it does not reach the
// caller, and end in note, which sets or clears the one message string of the process.
std::wstring& lastMessage() {
    static std::wstring message;
    return message;
}

Acad::ErrorStatus note(const dxf::Error& err, const ACHAR* path) {
    std::wstring where = path ? path : L"";
    // A null path gives an empty where, which is found in any message, so no prefix is added.
    if (err.status == Acad::eOk)
        lastMessage().clear();
    else if (err.message.find(where) != std::wstring::npos)
        lastMessage() = err.message;
    else
        lastMessage() = where + L": " + err.message;
    return err.status;
}

Acad::ErrorStatus readFile(AcDbDatabase* db, const ACHAR* path) {
    dxf::Error err;
    try {
        dxf::readDatabase(db, path, err);
    } catch (const std::bad_alloc&) {
        err.set(Acad::eOutOfMemory, 0, L"out of memory while reading");
    }
    return note(err, path);
}

Acad::ErrorStatus writeFile(const AcDbDatabase* db, const ACHAR* path) {
    dxf::Error err;
    try {
        dxf::saveDatabase(db, path, err);
    } catch (const std::bad_alloc&) {
        err.set(Acad::eOutOfMemory, 0, L"out of memory while saving");
    }
    return note(err, path);
}

struct Install {
    Install() {
        AcDbProxyEntity::rxInit();
        AcDbProxyObject::rxInit();
        acdbSetDrawingFileIo(&readFile, &writeFile);
    }
} install;

}  // namespace

// The pointer leads into the shared string: copy the text before the next read or save.
const ACHAR* acdbDrawingFileErrorMessage() { return lastMessage().c_str(); }
