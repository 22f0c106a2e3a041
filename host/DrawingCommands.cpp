// The host's drawings: one current drawing database, the commands NEW, OPEN, SAVEAS and
// PICTURE, and the open, create and save hooks behind the /i and /o options.
#include <windows.h>

#include <memory>

#include "AcApDocManager.h"
#include "AcEdHost.h"
#include "AcGiRecordingWorldDraw.h"
#include "AcGiSvg.h"
#include "DxfFile.h"
#include "HostExtensions.h"
#include "acedads.h"
#include "acutads.h"
#include "db.h"

namespace {

// Keeps the current drawing in one shared object that commands and hooks change through the same
// helpers. A new or opened drawing is complete before install swaps it in, so a failed read leaves
// the current one in place. The commands go through replaceDocument, which also announces the
// unloading and the loading, while the open and create hooks call install directly. Saving and
// picture writing use the current database and report an error when there is none.
struct Current {
    std::unique_ptr<AcDbDatabase> db;
    std::wstring name;
    int untitled = 0;
};

// A function-local static is built on the first call, so it can be used whatever the order in
// which source files are initialized.
Current& current() {
    static Current c;
    return c;
}

// Makes the database the working one before the old one goes, so that nothing ever points at
// a freed database.
void install(std::unique_ptr<AcDbDatabase> db, const std::wstring& name) {
    Current& c = current();
    if (c.db) acedHostCloseDocument(c.db.get());
    acedHostActivateDocument(db.get(), name);
    // This assignment deletes the previous database, so it has to follow the activation above. It
    // also leaves `db` null, which is why db.get() is read before it.
    c.db = std::move(db);
    c.name = name;
}

std::wstring statusMessage(Acad::ErrorStatus es) {
    // The drawing file message wins over the status number, which is used only when that message
    // is empty: status 3 then reads "error status 3". Call this straight after the failed
    // operation, as the message is not tied to `es`.
    std::wstring m = acdbDrawingFileErrorMessage();
    return m.empty() ? L"error status " + std::to_wstring(static_cast<int>(es)) : m;
}

bool readDrawing(const std::wstring& path, std::unique_ptr<AcDbDatabase>& out,
                 std::wstring& error) {
    // The first argument asks for no default contents, since readDwgFile is to fill the database;
    // newCommand passes true to get a usable empty drawing.
    auto db = std::make_unique<AcDbDatabase>(false, true);
    Acad::ErrorStatus es = db->readDwgFile(path.c_str());
    if (es != Acad::eOk) {
        error = statusMessage(es);
        return false;
    }
    // `out` changes only on success; after a failed read the half-filled database is freed here.
    out = std::move(db);
    return true;
}

bool saveDrawing(const std::wstring& path, std::wstring& error) {
    Current& c = current();
    if (!c.db) {
        error = L"there is no drawing to save";
        return false;
    }
    Acad::ErrorStatus es = c.db->saveAs(path.c_str());
    if (es != Acad::eOk) {
        error = statusMessage(es);
        return false;
    }
    return true;
}

// Counts up before use, so the first names are Drawing1.dwg and Drawing2.dwg. NEW and the create
// hook share the counter, and closing a drawing does not reset it.
std::wstring untitledName() { return L"Drawing" + std::to_wstring(++current().untitled) + L".dwg"; }

// A file name answered on the command line: blanks around it and quotes removed.
bool askFileName(const wchar_t* prompt, std::wstring& name) {
    wchar_t buf[MAX_PATH * 2] = {};
    // The 1 lets the answer contain blanks, so only Enter ends it; paths with spaces need this.
    if (acedGetString(1, prompt, buf) != RTNORM) return false;
    name = buf;
    while (!name.empty() && name.back() == L' ') name.pop_back();
    while (!name.empty() && name.front() == L' ') name.erase(name.begin());
    // The size test keeps a lone quote from counting as both ends, where size() - 2 would wrap
    // around. Blanks inside the quotes stay, and a pair of quotes with nothing between gives an
    // empty name.
    if (name.size() >= 2 && name.front() == L'"' && name.back() == L'"')
        name = name.substr(1, name.size() - 2);
    return true;
}

void replaceDocument(std::unique_ptr<AcDbDatabase> db, const std::wstring& name) {
    std::vector<std::wstring> docs = hostDrawings();
    // The last listed drawing is told first: A, B are unloaded as B, A. This runs before install,
    // while the old database still exists, and the loaded call comes once the new one is current.
    for (auto it = docs.rbegin(); it != docs.rend(); ++it) hostDrawingUnloading(*it);
    install(std::move(db), name);
    hostDrawingLoaded(name);
}

void newCommand() { replaceDocument(std::make_unique<AcDbDatabase>(true), untitledName()); }

void openCommand() {
    std::wstring path, error;
    if (!askFileName(L"Enter name of drawing to open: ", path) || path.empty()) return;
    std::unique_ptr<AcDbDatabase> db;
    if (!readDrawing(path, db, error)) {
        acutPrintf(L"\nCannot open \"%ls\": %ls\n", path.c_str(), error.c_str());
        return;
    }
    replaceDocument(std::move(db), path);
}

void saveAsCommand() {
    std::wstring prompt = L"Save drawing as <" + current().name + L">: ";
    std::wstring path, error;
    if (!askFileName(prompt.c_str(), path)) return;
    // Enter alone accepts the name shown in the prompt.
    if (path.empty()) path = current().name;
    if (!saveDrawing(path, error)) {
        acutPrintf(L"\nCannot save \"%ls\": %ls\n", path.c_str(), error.c_str());
        return;
    }
    // The name follows only a successful save. The save hook calls saveDrawing directly and so
    // leaves the name as it is.
    current().name = path;
}

// Model space as the host shows it: every entity's world drawing, recorded.
Acad::ErrorStatus recordModelSpace(std::vector<AcGiRecord>& records) {
    AcDbDatabase* db = current().db.get();
    if (!db) return Acad::eNoDatabase;
    AcDbBlockTableRecord* ms = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead);
    if (es != Acad::eOk) return es;
    // The ids are collected first so that the block table record is closed before any entity is
    // opened and drawn.
    std::vector<AcDbObjectId> ids = ms->entityIds();
    ms->close();
    AcGiRecordingWorldDraw draw;
    for (AcDbObjectId id : ids) {
        AcDbEntity* ent = nullptr;
        // An entity that cannot be opened is left out; the picture is still made from the others.
        if (acdbOpenObject(ent, id, AcDb::kForRead) != Acad::eOk) continue;
        draw.drawTopLevel(ent);
        ent->close();
    }
    records = draw.records();
    return Acad::eOk;
}

// Writes base.svg and, where the machine has an SVG converter, base.png.
bool writePicture(std::wstring path, std::wstring& written, std::wstring& error) {
    // Each ending is tried once, in this order: "plan.svg" becomes "plan", and "plan.png.svg"
    // loses both. A name that is nothing but ".svg" is kept, because more than four characters are
    // required.
    for (const wchar_t* ext : {L".svg", L".png", L".SVG", L".PNG"})
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ext) == 0)
            path.resize(path.size() - 4);
    std::vector<AcGiRecord> records;
    Acad::ErrorStatus es = recordModelSpace(records);
    if (es == Acad::eOk) es = acgiWriteSvgFile(records, (path + L".svg").c_str());
    if (es != Acad::eOk) {
        error = L"the picture cannot be written (status " + std::to_wstring(static_cast<int>(es)) +
                L")";
        return false;
    }
    written = path + L".svg";
    // A failed PNG is no error: the SVG is already written, and `written` then names just that
    // file.
    if (acgiWritePngFile(records, (path + L".png").c_str()) == Acad::eOk)
        written += L", " + path + L".png";
    return true;
}

void pictureCommand() {
    std::wstring path, written, error;
    if (!askFileName(L"Picture file name: ", path) || path.empty()) return;
    if (writePicture(path, written, error))
        acutPrintf(L"\nPicture: %ls\n", written.c_str());
    else
        acutPrintf(L"\n%ls\n", error.c_str());
}

HostRegistration drawingCommands([] {
    HostDrawingHooks hooks;
    hooks.open = [](const std::wstring& path, std::wstring& error) {
        std::unique_ptr<AcDbDatabase> db;
        if (!readDrawing(path, db, error)) return false;
        install(std::move(db), path);
        return true;
    };
    hooks.create = [](std::wstring&) {
        install(std::make_unique<AcDbDatabase>(true), untitledName());
        return true;
    };
    hooks.save = saveDrawing;
    hooks.close = [] {
        Current& c = current();
        // The host lets go of the document while the pointer is still valid. After the reset a
        // save reports that there is no drawing.
        if (c.db) acedHostCloseDocument(c.db.get());
        c.db.reset();
    };
    registerDrawingHooks(hooks);
    registerHostCommand(L"NEW", newCommand);
    registerHostCommand(L"OPEN", openCommand);
    registerHostCommand(L"SAVEAS", saveAsCommand);
    registerHostCommand(L"PICTURE", pictureCommand);
    registerHostExpression(L"drawing-picture", [](const std::vector<std::wstring>& args,
                                                  std::wstring& result, std::wstring& error) {
        if (args.size() != 1) {
            error = L"(drawing-picture \"file\") takes one file name";
            return false;
        }
        return writePicture(args[0], result, error);
    });
});

}  // namespace
