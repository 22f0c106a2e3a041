// The fixture of the command tests.
#include "CommandTestSupport.h"

#include "AcEdHost.h"
#include "AcEdInput.h"
#include "DialogDriver.h"
#include "HostExtensions.h"

std::wstring exeFolderOfTest() {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder = exe;
    // The + 1 keeps the trailing backslash, so callers append a bare file name. Without a
    // backslash in the path, npos + 1 wraps to 0 and the result is empty.
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

HWND threadWindowTitled(const wchar_t* title) {
    struct Search {
        const wchar_t* title;
        HWND found = nullptr;
    } search{title};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            wchar_t text[256] = {};
            GetWindowTextW(h, text, 256);
            // TRUE lets the enumeration go on and FALSE ends it, so the first matching window wins
            // and found stays null when none matches.
            if (wcscmp(text, s->title) != 0) return TRUE;
            s->found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void ModuleCommandTest::SetUp() {
    DialogDriver::reset();
    DialogDriver::setScripted(true);
    acedHostSetOutputSink([](const std::string&) {});
    previous = acdbHostApplicationServices()->workingDatabase();
    db = new AcDbDatabase(true, false);
    acdbHostApplicationServices()->setWorkingDatabase(db);
    acedHostActivateDocument(db, L"Module.dwg");
    std::wstring error;
    // A failed load ends SetUp and skips the test body, but TearDown still runs on the drawing
    // made above.
    ASSERT_TRUE(hostLoadModule(exeFolderOfTest() + L"Morvane.arx", error)) << error;
}

void ModuleCommandTest::TearDown() {
    // The entities' code lives in the module: the drawing goes before the module does.
    acedHostCloseDocument(db);
    // The previous drawing becomes current again before db is deleted, so the host is not left
    // with a working database that is gone.
    acdbHostApplicationServices()->setWorkingDatabase(previous);
    delete db;
    std::wstring error;
    hostUnloadModule(L"Morvane.arx", error);
    DialogDriver::setScripted(false);
    DialogDriver::reset();
}

std::wstring ModuleCommandTest::run(const std::wstring& script) {
    // Cleared first, so that the returned text covers this script and not the ones run before it
    // in the same test.
    acedHostClearTranscript();
    AcEdScriptInput input(script);
    acedHostRunCommandLoop(input);
    return acedHostTranscript();
}

std::vector<AcDbObjectId> ModuleCommandTest::entities(AcDbDatabase* in) {
    AcDbBlockTableRecord* ms = nullptr;
    EXPECT_EQ(Acad::eOk, acdbOpenObject(ms, (in ? in : db)->modelSpaceId(), AcDb::kForRead));
    std::vector<AcDbObjectId> ids = ms->entityIds();
    ms->close();
    return ids;
}
