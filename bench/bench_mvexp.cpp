// bench_mvexp.exe: MVEXP of a drawing of 10,000 sign posts (three tables and a lamp chain each)
// into a new exchange database and its workbook, against the same statements run raw through
// the same database layer in the same run; prints both times and their ratio. The blocks carry
// their texts; their parameter lists are left out so that no sheet of the workbook overflows.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "AcEdInput.h"
#include "BlockLoader.h"
#include "CKerblinesARXApp.h"
#include "ClassTable.h"
#include "DialogDriver.h"
#include "DocSettings.h"
#include "ExchangeDatabase.h"
#include "ExportRows.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "TrfcLamp.h"
#include "TrfcPost.h"
#include "TrfcTable.h"

namespace {
// The grid in placePosts has 100 columns, so this count fills 100 rows exactly. It also sizes the
// statement list in wmain, at 30 statements a post.
constexpr int kPosts = 10000;

// Seconds since an arbitrary start on a clock that never runs backwards, so only the difference of
// two calls means anything.
double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The document settings take no database argument, so wmain makes db the working database before
// it calls this.
void placePosts(AcDbDatabase* db) {
    const std::wstring root = MV_EXAMPLE_LIBRARY;
    setSetting(APP_SYMBOL_BASE_PATH, (root + L"\\Szimb\u00f3lumok").c_str());
    setSetting(APP_POSTS_BASE_PATH, (root + L"\\Oszlopt\u00e1r").c_str());
    setSetting(APP_TABLES_BASE_PATH, (root + L"\\T\u00e1blat\u00e1r").c_str());
    setSetting(APP_LAMPS_BASE_PATH, (root + L"\\L\u00e1mpat\u00e1r").c_str());
    setDocInt(DOC_CURRENT_SCALE, 1000);
    setDocReal(DOC_BASEPOINTD, 0.002);
    setDocReal(DOC_POST_ALPHA0, 1.570796);
    setDocReal(DOC_POST_OVERLAP_ERR, 0.001);
    // Each block file is loaded once here and its descriptor reused for all the posts, so the loop
    // below reads no library files.
    const S_BLOCK_DESCRIPTOR post = loadBlockDefinition((root + L"\\Oszlopt\u00e1r").c_str(),
                                                        L"Oszlopok\\Jelz\u0151oszlop.dwg");
    const std::wstring tables = root + L"\\T\u00e1blat\u00e1r";
    const wchar_t* files[3] = {
        L"Tilalmi t\u00e1bl\u00e1k\\T01 Behajtani tilos.dwg",
        L"Tilalmi t\u00e1bl\u00e1k\\T03 Sebess\u00e9gkorl\u00e1toz\u00e1s.dwg",
        L"T\u00e1j\u00e9koztat\u00f3 t\u00e1bl\u00e1k\\J04 Helys\u00e9gn\u00e9v t\u00e1bla.dwg"};
    S_BLOCK_DESCRIPTOR table[3];
    for (int i = 0; i < 3; ++i) table[i] = loadBlockDefinition(tables.c_str(), files[i]);
    const S_BLOCK_DESCRIPTOR lamp = loadBlockDefinition(
        (root + L"\\L\u00e1mpat\u00e1r").c_str(), L"L\u00e1mp\u00e1k\\S\u00e1rga villog\u00f3.dwg");
    AcDbBlockTableRecord* ms = nullptr;
    if (acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return;
    for (int i = 0; i < kPosts; ++i) {
        // Posts run along rows of 100, 40 apart, with the rows 60 apart: post 257 stands in column
        // 57 of row 2, at (2280, 120).
        const AcGePoint3d a((i % 100) * 40.0, (i / 100) * 60.0, 0);
        auto* p = new TrfcPost();
        p->setInsertionPoint(a);
        p->setPostBlock(post);
        p->setRotationPoint(a + AcGeVector3d(0, 10, 0));
        p->setTablesPoint(a + AcGeVector3d(4, 20, 0), true);
        wchar_t text[32];
        // The apostrophes are there on purpose: every annotation makes the export put a quote
        // character into an SQL text. The longest, "O-9999 'k'", fits the buffer easily.
        swprintf(text, 32, L"O-%d 'k'", i);
        p->setAnnotationText(text);
        p->resetAnnotationPoint();
        for (const S_BLOCK_DESCRIPTOR& d : table) {
            auto* t = new TrfcTable(d);
            // The chain takes the table over only when the append succeeds; a refused one still
            // belongs to this loop.
            if (p->tableChain().appendBlockUpward(t) != Acad::eOk) delete t;
        }
        p->addLampChain(a + AcGeVector3d(-10, 0, 0));
        auto* l = new TrfcLamp(lamp);
        // The post is new and has had one chain added, so index 0 is that chain. Ownership of the
        // lamp follows the same rule as for the tables.
        if (p->lampChainAt(0)->appendBlockDownward(l) != Acad::eOk) delete l;
        p->setInputStep(kTrfcPostStepPlaced);
        AcDbObjectId id;
        // After a successful append the database owns the post and it only has to be closed;
        // otherwise nobody else will free it.
        if (ms->appendAcDbEntity(id, p) == Acad::eOk)
            p->close();
        else
            delete p;
    }
    ms->close();
    // Tables and lamps without parameter lists: with the lists every block's parameters would
    // pass the 65,535 rows that one sheet of the workbook holds.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring empty = std::wstring(temp) + L"mv_bench_mvexp_nolists";
    // The result is ignored because the folder may remain from an earlier run. The settings move
    // to it only now, after the blocks were loaded from the real library.
    CreateDirectoryW(empty.c_str(), nullptr);
    setSetting(APP_TABLES_BASE_PATH, empty.c_str());
    setSetting(APP_LAMPS_BASE_PATH, empty.c_str());
}

// A failed attribute query counts as absent.
bool fileExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
}  // namespace

int wmain() {
    registerCustomClasses();
    auto* db = new AcDbDatabase(true, false);
    acdbHostApplicationServices()->setWorkingDatabase(db);
    placePosts(db);

    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"mv_bench_mvexp";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring exported = folder + L"\\export.mdb", raw = folder + L"\\raw.mdb";
    // A database left by an earlier run would pass the check after the export even if this export
    // wrote nothing.
    for (const wchar_t* ext : {L".mdb", L".xls"}) {
        DeleteFileW((folder + L"\\export" + ext).c_str());
        DeleteFileW((folder + L"\\raw" + ext).c_str());
    }

    std::vector<std::pair<CString, ExportRowWriter::Target>> statements;
    // Room for 300,000 statements, so that the list seldom or never has to grow while the export
    // is being timed.
    statements.reserve(kPosts * 30);
    // The hook copies each statement together with where it goes, which the raw run needs to
    // repeat it. The copying happens inside the timed export and is part of its figure.
    ExportRowWriter::setStatementHook([&](const CString& sql, ExportRowWriter::Target target) {
        statements.emplace_back(sql, target);
    });
    DialogDriver::setScripted(true);
    const double t0 = now();
    {
        // The answers stand in the order in which the command asks for them. The block ends before
        // the second time is taken, so that the input and resource overrides are undone by then.
        AcEdItemInput input({L"", L"b", exported, L"N"});
        AcEdInputScope scope(input);
        CAcModuleResourceOverride resources;
        CKerblinesARXApp::OnTrfcExport();
    }
    const double t1 = now();
    // The hook holds a reference to the local list, so it is removed as soon as the command has
    // returned.
    ExportRowWriter::setStatementHook(nullptr);
    if (!fileExists(exported)) {
        std::printf("bench_mvexp: the export wrote no database\n");
        return 1;
    }

    // The same rows raw: the new database made alike, then each statement executed.
    CString access, excel;
    // Looked up before the clock starts, so that finding the drivers does not count against the
    // raw run.
    if (!findExchangeDrivers(access, excel)) return 1;
    const double t2 = now();
    try {
        ExchangeDatabase target;
        target.createNew(access, excel, raw.c_str());
        for (const auto& [sql, where] : statements) {
            // The two tests exclude rather than select: a kDatabase statement runs once, a
            // kWorkbook statement runs once, and one with another target runs in both places.
            if (where != ExportRowWriter::kWorkbook) target.database().ExecuteSQL(sql);
            if (where != ExportRowWriter::kDatabase) target.workbook().ExecuteSQL(sql);
        }
        // Finishing belongs to the timed work, and target is also destroyed before the end time is
        // taken.
        target.finish();
    } catch (CException* e) {
        wchar_t text[256] = {};
        e->GetErrorMessage(text, 256);
        std::printf("bench_mvexp: raw inserts failed: %ls\n", text);
        // MFC exceptions caught by pointer are released with Delete, after the message has been
        // copied out.
        e->Delete();
        return 1;
    }
    const double t3 = now();

    const double exportTime = t1 - t0, rawTime = t3 - t2;
    std::printf("bench_mvexp: %d posts, %zu statements\n", kPosts, statements.size());
    std::printf("  MVEXP (drawing walk, rows, overlap, workbook copy): %8.2f s\n", exportTime);
    std::printf("  the same statements raw through the same layer:     %8.2f s\n", rawTime);
    // An export of 12 s against 8 s raw prints 1.50; a raw time of zero prints 0.00 instead of
    // dividing by it.
    std::printf("  ratio: %.2f\n", rawTime > 0 ? exportTime / rawTime : 0.0);
    // Cleared first, so that the host services do not keep a pointer to a deleted database.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    delete db;
    return 0;
}
