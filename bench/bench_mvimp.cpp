// bench_mvimp.exe: MVIMP of an exchange database of 2,000 sign posts (two tables and a lamp
// each, with texts and a layout at a second scale) into an empty drawing, against reading the
// same rows raw through the same database layer; prints both times and their ratio, then the
// dependent rows read a table at a time against one statement per object and table.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "AcEdInput.h"
#include "CKerblinesARXApp.h"
#include "ClassTable.h"
#include "DependentRows.h"
#include "DialogDriver.h"
#include "DocSettings.h"
#include "ExchangeDatabase.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"

namespace {
// Also the number of model space objects that the import must produce, and the base of the
// one-tenth sample at the end.
constexpr int kPosts = 2000;

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Formats one statement and runs it; a database error leaves as an exception, which wmain catches.
// Values go into the text as they are, so a string argument must not contain an apostrophe.
void insert(CDatabase& db, const wchar_t* format, ...) {
    wchar_t sql[1024];
    va_list args;
    va_start(args, format);
    _vsnwprintf(sql, 1023, format, args);
    va_end(args);
    // _vsnwprintf writes no terminator when the text fills the count it was given, so the last
    // element is set by hand.
    sql[1023] = 0;
    db.ExecuteSQL(sql);
}

// Post i gets the number i in each table that holds one row per post, while the rows of TABLA are
// numbered through all posts. readDependent computes its keys from this numbering, so the two must
// change together.
void writeDatabase(const std::wstring& path) {
    CString access, excel;
    if (!findExchangeDrivers(access, excel)) return;
    ExchangeDatabase target;
    target.createNew(access, excel, path.c_str());
    CDatabase& db = target.database();
    int table = 0;
    for (int i = 1; i <= kPosts; ++i) {
        // Numbers start at 1, so the first row of the grid holds 99 posts: post 99 is at (3960, 0)
        // and post 100 at (0, 60).
        const double x = (i % 100) * 40.0, y = (i / 100) * 60.0;
        insert(db,
               L"INSERT INTO MORVANE_OBJ (ID,HANDLE,OBJ_TIP,AX,AY,BX,BY,CX,CY,DX,DY,UTIRANY,"
               L"FORG_KOVET,RETEG) VALUES (%d,'','oszlop',%f,%f,%f,%f,%f,%f,%f,%f,0,'igen','0')",
               i, x, y, x, y + 10, x + 4, y + 14, x + 4, y + 20);
        insert(db,
               L"INSERT INTO OSZLOP (ID,OBJ_ID,OSZLOP_SZAM,KIHELY_TIP,ANYAG,HOSSZ,KONYVTAR_TIP1,"
               L"KONYVTAR_TIP2) VALUES (%d,%d,1,'tervezett','ac\u00e9l',3.5,'Oszlopok',"
               L"'Jelz\u0151oszlop.dwg')",
               i, i);
        insert(db,
               L"INSERT INTO OSZLOP_FELIRAT (ID,OSZLOP_ID,ERTEK,BX,BY) VALUES (%d,%d,'O-%d',%f,%f)",
               i, i, i, x - 20, y);
        // The second layout keeps point A and halves the offsets of B, C and D from it: B goes
        // from 10 above A to 5, and D from (4, 20) to (2, 10). That matches LEPTEK 500 against the
        // drawing's scale of 1000.
        insert(db,
               L"INSERT INTO MORVANE_OBJ_SCALE (ID,OBJ_ID,AX,AY,BX,BY,CX,CY,DX,DY,UTIRANY,VECX,"
               L"VECY,E0X,E0Y,SZOG,TORT,LEPTEK) VALUES (%d,%d,%f,%f,%f,%f,%f,%f,%f,%f,0,0,5,%f,%f,"
               L"30,'igen',500)",
               i, i, x, y, x, y + 5, x + 2, y + 7, x + 2, y + 10, x - 10, y);
        // Type, folder and file of each block: two tables and then the lamp, all stored in TABLA
        // and told apart by the type text.
        const wchar_t* rows[3][3] = {
            {L"t\u00e1bla", L"Tilalmi t\u00e1bl\u00e1k", L"T01 Behajtani tilos.dwg"},
            {L"t\u00e1bla", L"T\u00e1j\u00e9koztat\u00f3 t\u00e1bl\u00e1k",
             L"J04 Helys\u00e9gn\u00e9v t\u00e1bla.dwg"},
            {L"l\u00e1mpa", L"L\u00e1mp\u00e1k", L"S\u00e1rga villog\u00f3.dwg"}};
        for (int k = 0; k < 3; ++k) {
            // The counter is raised in the argument list, so it goes from 1 to 6,000 without gaps.
            // Post 5 gets the rows 13, 14 and 15, with SORSZAM 1 to 3.
            insert(db,
                   L"INSERT INTO TABLA (ID,OBJ_ID,TIPUS,CSOPORT,SORSZAM,KONYVTAR_TIP1,"
                   L"KONYVTAR_TIP2,PX,PY,ELFORG,LEPTEK,KIHELY_TIP) VALUES (%d,%d,'%s',1,%d,'%s',"
                   L"'%s',%f,%f,0,1,'meglev\u0151')",
                   ++table, i, rows[k][0], k + 1, rows[k][1], rows[k][2], x + 1, y);
            // The counter was already raised by the insert above, so it names the row just
            // written. Each block has one text, whose own number equals that of its parent.
            insert(db,
                   L"INSERT INTO FELIRAT (ID,TABLA_ID,NEV,ERTEK) VALUES (%d,%d,'HELYSEG','V%d')",
                   table, table, i);
        }
    }
    // Called after the last insert, while the connections of target are still open.
    target.finish();
}

// The dependent rows of every post as the import reads them: each table once, grouped by
// parent; or, for the first `posts` posts, one statement per object and table as it did before.
// The number of rows.
long long readDependent(const std::wstring& path, int posts, bool perObject) {
    // Opening the connection is part of what the caller times, in both ways of reading.
    CDatabase db;
    openExchangeConnection(db, findAccessOdbcDriver(), path.c_str(), false);
    long long rows = 0;
    DependentRows whole;
    // Both ways return a number of rows, so that their totals mean the same thing. The grouped way
    // asks the one DependentRows object that lives through the whole call, which is what lets it
    // keep a table between posts.
    auto rowsOf = [&](const DependentTable& table, int id) {
        if (!perObject) return static_cast<long long>(whole.rowsOf(db, table, id).size());
        CString sql;
        sql.Format(L"SELECT * FROM %s WHERE (%s=?) ORDER BY %s", table.name, table.key,
                   table.order);
        // A new recordset for each call means one statement for each parent and table, which is
        // the cost to be shown. The key is bound as a parameter, so the statement text is the same
        // for every parent of a table.
        CRecordset rs(&db);
        rs.SetParamValue(1, static_cast<long>(id));
        rs.Open(CRecordset::forwardOnly, sql, CRecordset::readOnly);
        long long n = 0;
        for (; !rs.IsEOF(); rs.MoveNext())
            for (short f = 0; f < rs.GetODBCFieldCount(); ++f) {
                CDBVariant value;
                rs.GetFieldValue(f, value);
                // Every field is fetched, but only the first of a row is counted: 3 rows of 12
                // fields add 3, not 36.
                n += f == 0;
            }
        return n;
    };
    for (int i = 1; i <= posts; ++i) {
        // One number serves all five tables because writeDatabase gave an object and its OSZLOP
        // row the same ID.
        for (const DependentTable* table :
             {&kPostRowsOfPost, &kPostAnnoRows, &kPostParamRows, &kBlockRows, &kScaleRows})
            rows += rowsOf(*table, i);
        // The three blocks of post i, by the running number: 13 to 15 for post 5. With the five
        // tables above, the per-object way runs 5 + 3 * 2 = 11 statements a post.
        for (int k = 3 * i - 2; k <= 3 * i; ++k)
            rows += rowsOf(kTableTextRows, k) + rowsOf(kTableParamRows, k);
    }
    db.Close();
    return rows;
}

// Every row of the tables that the import reads, each field read once.
long long readRaw(const std::wstring& path) {
    // These are the six tables that writeDatabase fills. Each field is really fetched, since
    // stepping over the rows alone would leave out the conversion of the values.
    CDatabase db;
    openExchangeConnection(db, findAccessOdbcDriver(), path.c_str(), false);
    // Counts fields, unlike readDependent, which counts rows; the two printed numbers are not
    // comparable.
    long long fields = 0;
    for (const wchar_t* table : {L"MORVANE_OBJ", L"OSZLOP", L"OSZLOP_FELIRAT", L"MORVANE_OBJ_SCALE",
                                 L"TABLA", L"FELIRAT"}) {
        CRecordset rs(&db);
        rs.Open(CRecordset::forwardOnly, CString(L"SELECT * FROM ") + table, CRecordset::readOnly);
        for (; !rs.IsEOF(); rs.MoveNext())
            for (short f = 0; f < rs.GetODBCFieldCount(); ++f) {
                CDBVariant value;
                rs.GetFieldValue(f, value);
                ++fields;
            }
    }
    db.Close();
    return fields;
}
}  // namespace

int wmain() {
    registerCustomClasses();
    const std::wstring root = MV_EXAMPLE_LIBRARY;
    // The rows name their blocks by folder and file below these library folders, so the paths are
    // set before the import runs.
    setSetting(APP_SYMBOL_BASE_PATH, (root + L"\\Szimb\u00f3lumok").c_str());
    setSetting(APP_POSTS_BASE_PATH, (root + L"\\Oszlopt\u00e1r").c_str());
    setSetting(APP_TABLES_BASE_PATH, (root + L"\\T\u00e1blat\u00e1r").c_str());
    setSetting(APP_LAMPS_BASE_PATH, (root + L"\\L\u00e1mpat\u00e1r").c_str());
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"mv_bench_mvimp";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring path = folder + L"\\posts.mdb";
    // The database's SETTINGS come from this drawing; the import goes into another.
    auto* source = new AcDbDatabase(true, false);
    acdbHostApplicationServices()->setWorkingDatabase(source);
    (void)setDocInt(DOC_CURRENT_SCALE, 1000);
    // Files from an earlier run are removed, as the database is to be created new under the same
    // name.
    DeleteFileW(path.c_str());
    DeleteFileW((folder + L"\\posts.xls").c_str());
    try {
        writeDatabase(path);
    } catch (CException* e) {
        wchar_t text[256] = {};
        e->GetErrorMessage(text, 256);
        std::printf("bench_mvimp: the database could not be written: %ls\n", text);
        e->Delete();
        return 1;
    }

    // The new drawing becomes the working one before the old one is deleted, so the working
    // database is valid throughout.
    auto* db = new AcDbDatabase(true, false);
    acdbHostApplicationServices()->setWorkingDatabase(db);
    delete source;
    DialogDriver::setScripted(true);
    const double t0 = now();
    {
        // Answers in the order of the command's prompts; the path must be the file written above.
        AcEdItemInput input({L"", L"B", path, L"I", L"N"});
        AcEdInputScope scope(input);
        CAcModuleResourceOverride resources;
        CKerblinesARXApp::OnTrfcImport();
    }
    const double t1 = now();
    AcDbBlockTableRecord* ms = nullptr;
    size_t objects = 0;
    if (acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead) == Acad::eOk) {
        objects = ms->entityIds().size();
        ms->close();
    }
    // A new drawing's model space is empty, so the count must match exactly. If model space could
    // not be opened, the count stays 0 and the run fails here too, before a time for an incomplete
    // import is printed.
    if (objects != static_cast<size_t>(kPosts)) {
        std::printf("bench_mvimp: %zu objects imported of %d\n", objects, kPosts);
        return 1;
    }
    long long fields = 0;
    // Taken after the check, so that counting the objects belongs to neither figure.
    const double t2 = now();
    try {
        fields = readRaw(path);
    } catch (CException* e) {
        e->Delete();
        return 1;
    }
    const double t3 = now();
    // The reading of the dependent rows alone: as now, and as before for a tenth of the posts.
    constexpr int kSampled = kPosts / 10;
    long long wholeRows = 0, sampledRows = 0;
    try {
        // This span runs from the end of the raw reading to the next time stamp and covers all
        // 2,000 posts.
        wholeRows = readDependent(path, kPosts, false);
    } catch (CException* e) {
        e->Delete();
        return 1;
    }
    const double t4 = now();
    try {
        // Only 200 posts, because one statement per object and table is slow; the result is scaled
        // up when it is printed.
        sampledRows = readDependent(path, kSampled, true);
    } catch (CException* e) {
        e->Delete();
        return 1;
    }
    const double t5 = now();

    const double importTime = t1 - t0, rawTime = t3 - t2;
    std::printf("bench_mvimp: %d posts, %lld fields read raw\n", kPosts, fields);
    std::printf("  MVIMP (rows, readers, blocks, working copies, snapshots): %8.2f s\n",
                importTime);
    std::printf("  the same tables read raw through the same layer:         %8.2f s\n", rawTime);
    std::printf("  ratio: %.2f\n", rawTime > 0 ? importTime / rawTime : 0.0);
    // A separate reading made after the import, not a span measured within it, so it shows the
    // size of that share only approximately.
    std::printf("  of it, the dependent rows (%lld), each table read once:    %8.2f s\n", wholeRows,
                t4 - t3);
    // The sample is scaled to all posts: 1.5 s for 200 posts prints as 15.00 s. The time is
    // multiplied first, so the arithmetic stays in floating point. Opening the connection is
    // scaled along with the reading.
    std::printf(
        "  the same with one statement per object and table (%d of %d posts read, "
        "%lld rows, times %d): %.2f s\n",
        kSampled, kPosts, sampledRows, kPosts / kSampled, (t5 - t4) * kPosts / kSampled);
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    delete db;
    return 0;
}
