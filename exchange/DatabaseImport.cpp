// MVIMP's run: the prompts, the checks, the connection and the database's own
// check, the clearing of the area, the settings and scales, the four phases and
// their failures.
#include "DatabaseImport.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "AppUtils.h"
#include "AreaSelection.h"
#include "CTaskProgressReportDialog.h"
#include "DocSettings.h"
#include "DrawingUtils.h"
#include "ExchangeDatabase.h"
#include "ImportReaders.h"
#include "LegacyCrossWalks.h"
#include "TrfcBlockEnt.h"
#include "TrfcCrossWalk.h"
#include "TrfcPost.h"
#include "TrfcPostPair.h"

namespace {
// The connection and the remembered path live as long as the module.
CDatabase& importDatabase() {
    // Built at the first call and kept afterwards. Each import opens this same object again, so
    // closeImportDatabase must have closed it before the next run.
    static CDatabase database;
    return database;
}
CString& importDatabasePath() {
    static CString path;
    return path;
}
// Owns the window of the latest import, which is modeless and stays on the screen with its report
// after dbImport has returned. The next import that gets as far as showing its window replaces it.
std::unique_ptr<CTaskProgressReportDialog>& lastDialog() {
    static std::unique_ptr<CTaskProgressReportDialog> dialog;
    return dialog;
}

// Asks until the answer is empty or begins with one of `accepted`; false on
// Escape.
bool askChoice(const wchar_t* prompt, const wchar_t* accepted, wchar_t* first) {
    for (;;) {
        wchar_t answer[10] = {};
        const int rc = acedGetString(0, prompt, answer, 10);
        // Ten characters are room enough for a keyword. A longer answer comes back as truncated
        // and is asked for again, where other results than RTNORM end the question.
        if (rc == RTINPUTTRUNCATED) continue;  // said by the editor; no answer yet
        if (rc != RTNORM) return false;
        if (answer[0] == 0 || wcschr(accepted, answer[0]) != nullptr) {
            *first = answer[0];
            return true;
        }
    }
}

// Empty, "I" or "i" is yes, anything else no; false on Escape.
bool askYesNo(const wchar_t* prompt, bool* yes) {
    wchar_t first = 0;
    // Repeats for a truncated answer alone. Unlike askChoice it accepts any letter, so "x" ends
    // the loop and counts as no.
    for (;;) {
        wchar_t answer[10] = {};
        const int rc = acedGetString(0, prompt, answer, 10);
        if (rc == RTINPUTTRUNCATED) continue;
        if (rc != RTNORM) return false;
        first = answer[0];
        break;
    }
    *yes = first == 0 || first == L'I' || first == L'i';
    return true;
}

// The database file from the file dialog or typed; false when the user gave
// none.
bool askDatabasePath(CString* path) {
    wchar_t how = 0;
    if (!askChoice(L"MS Access f\u00e1jl [Tall\u00f3z/Beg\u00e9pel] <Tall\u00f3z>: ", L"TtBb",
                   &how))
        return false;
    if (how == L'B' || how == L'b') {
        for (;;) {
            // Static, so that the 2048 characters do not lie on the stack. It keeps its content
            // between calls and is therefore emptied before each prompt.
            static wchar_t typed[2048];
            typed[0] = 0;
            const int rc = acedGetString(
                0, L"MS Access f\u00e1jl teljes el\u00e9r\u00e9si \u00fatja [?]: ", typed, 2048);
            if (rc == RTINPUTTRUNCATED) continue;
            if (rc != RTNORM) return false;
            *path = typed;
            return true;
        }
    }
    // Starts from the path of the previous import in this session, which is empty the first time.
    // On Cancel the caller's path is left alone.
    CFileDialog dialog(TRUE, L"mdb", importDatabasePath(), OFN_HIDEREADONLY,
                       L"Access adatb\u00e1zis (*.mdb)|*.mdb||");
    if (dialog.DoModal() != IDOK) return false;
    *path = dialog.GetPathName();
    return true;
}

// The tables that the import reads, with the columns it reads of each.
struct ReadTable {
    const wchar_t* name;
    // Names parted by blanks, as checkDatabase splits them. A column that a reader begins to use
    // must be added here, or its absence shows up only after the area has been emptied.
    const wchar_t* columns;
};
const ReadTable kReadTables[] = {
    {L"SETTINGS", L"NEV ERTEK"},
    {L"MORVANE_OBJ",
     L"ID HANDLE OBJ_TIP AX AY BX BY CX CY DX DY UTIRANY "
     L"FORG_KOVET KULSO_ID RETEG"},
    {L"MORVANE_OBJ_SCALE",
     L"ID OBJ_ID AX AY BX BY CX CY DX DY UTIRANY VECX "
     L"VECY E0X E0Y E1X E1Y SZOG TORT LEPTEK"},
    {L"OSZLOP",
     L"ID OBJ_ID OSZLOP_SZAM KIHELY_TIP ANYAG HOSSZ KONYVTAR_TIP1 "
     L"KONYVTAR_TIP2"},
    {L"OSZLOP_FELIRAT", L"ID OSZLOP_ID ERTEK BX BY"},
    {L"OSZLOP_ATTRIBUTUM", L"ID OSZLOP_ID NEV ERTEK"},
    {L"TABLA",
     L"ID OBJ_ID TIPUS CSOPORT SORSZAM KIEG_SORSZAM KONYVTAR_TIP1 "
     L"KONYVTAR_TIP2 PX PY "
     L"ELFORG LEPTEK KIHELY_TIP"},
    {L"BLOKK",
     L"ID HANDLE KONYVTAR_TIP1 KONYVTAR_TIP2 PX PY MAGASSAG ELFORG "
     L"KULSO_ID RETEG "
     L"KIHELY_TIP"},
    {L"FELIRAT", L"ID TABLA_ID NEV ERTEK"},
    {L"ATTRIBUTUM", L"ID TABLA_ID NEV ERTEK"},
    {L"BLOKK_FELIRAT", L"ID BLOKK_ID NEV ERTEK"},
    {L"BLOKK_ATTRIBUTUM", L"ID BLOKK_ID NEV ERTEK"},
    {L"ZEBRA", L"ID TIPUS HOSSZ SZELESSEG BX BY ELFORG KULSO_ID"},
    {L"ZEBRA_ELEMEK", L"ID ZEBRA_ID"},
    {L"ZEBRA_PONTOK", L"ID ELEM_ID PX PY"},
    {L"GYALOGATKELO",
     L"ID HANDLE KIHELY_TIP SZELESSEG AX AY BX BY CX CY EX EY "
     L"RETEG KULSO_ID KEREKPAROS"},
    {L"GYALOGATKELO_PONTOK", L"ID GYALOGATKELO_ID PX PY"},
};

// Every table and column that the import reads is there, else false after
// saying what is missing: a database that cannot be read whole changes nothing.
bool checkDatabase(CDatabase& db) {
    for (const ReadTable& table : kReadTables) {
        CRecordset rs(&db);
        CString sql;
        // The condition is never true, so no rows are fetched, yet the driver still describes the
        // columns. The check costs the same for a large table as for an empty one.
        sql.Format(L"SELECT * FROM %s WHERE (1=0)", table.name);
        try {
            // A missing table makes Open throw, and that is turned into a message and false here.
            // An error in the column queries further down is not caught and goes to dbImport's
            // handler.
            rs.Open(CRecordset::forwardOnly, sql, CRecordset::readOnly);
        } catch (CDBException* e) {
            wchar_t message[256] = {};
            e->GetErrorMessage(message, 255);
            e->Delete();
            acutPrintf(
                L"Az adatb\u00e1zis %s t\u00e1bl\u00e1ja hi\u00e1nyzik vagy nem "
                L"olvashat\u00f3: %s\n",
                table.name, message);
            return false;
        }
        std::vector<CString> present;
        for (short i = 0; i < rs.GetODBCFieldCount(); ++i) {
            CODBCFieldInfo info;
            rs.GetODBCFieldInfo(i, info);
            present.push_back(info.m_strName);
        }
        CString columns = table.columns;
        int at = 0;
        // Tokenize moves `at` forward and gives an empty string at the end: "NEV ERTEK" yields
        // NEV, then ERTEK, then the empty string that stops the loop.
        for (CString column = columns.Tokenize(L" ", at); !column.IsEmpty();
             column = columns.Tokenize(L" ", at)) {
            bool found = false;
            // Case does not matter in the comparison. Columns that the table has beyond the list
            // are no obstacle.
            for (const CString& name : present) found = found || name.CompareNoCase(column) == 0;
            if (!found) {
                acutPrintf(
                    L"Az adatb\u00e1zis %s t\u00e1bl\u00e1j\u00e1b\u00f3l "
                    L"hi\u00e1nyzik a(z) "
                    L"%s oszlop.\n",
                    table.name, column.GetString());
                return false;
            }
        }
    }
    return true;
}

// The point by which the emptying of an area tests an entity; false for other
// entities.
bool clearingPoint(const AcDbEntity* entity, AcGePoint3d* point) {
    // The points are those by which the export assigns an object to an area: point A of a post or
    // pair, the position of a marking, the start point of a crossing. An area exported and read
    // back thus clears the same objects.
    if (const TrfcPost* post = TrfcPost::cast(entity)) {
        *point = post->ptA();
    } else if (const TrfcPostPair* pair = TrfcPostPair::cast(entity)) {
        *point = pair->ptA();
    } else if (const TrfcBlockEnt* marking = TrfcBlockEnt::cast(entity)) {
        *point = marking->blockReference().position();
    } else if (const TrfcCrossWalk* crossing = TrfcCrossWalk::cast(entity)) {
        *point = crossing->startPoint();
    } else {
        // Older crossings have no class of their own to cast to. They are known by their extended
        // data, and an entity without it is not touched by the clearing.
        CWData data;
        if (!readCrossWalkXData(entity, data)) return false;
        *point = data.m_basePoint;
    }
    return true;
}

// The walk opens the entities for writing because those inside are erased during it. An entity
// counts by its one point, so an object that merely reaches into the area stays.
void clearArea(const ImportArea& area) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    (void)forEachModelSpaceEntity(db, AcDb::kForWrite, [&area](AcDbEntity* entity) {
        AcGePoint3d point;
        if (clearingPoint(entity, &point) && isInImportArea(area, point)) eraseOrSay(entity);
    });
}

// Gives 0 when the setting is missing or its text is no number, as _wtoi does. If the name occurs
// more than once, the last row read counts.
int readCurrentScale(CDatabase& db) {
    int scale = 0;
    CRecordset rs(&db);
    rs.Open(CRecordset::forwardOnly, L"SELECT * FROM SETTINGS", CRecordset::readOnly);
    for (; !rs.IsEOF(); rs.MoveNext())
        if (importText(rs, L"NEV") == L"CURRENT_SCALE") scale = _wtoi(importText(rs, L"ERTEK"));
    return scale;
}

std::vector<int> readScaleList(CDatabase& db) {
    std::vector<int> scales;
    CRecordset rs(&db);
    // DISTINCT gives each scale once, however many objects use it. A database without scale rows
    // gives an empty list.
    rs.Open(CRecordset::forwardOnly, L"SELECT DISTINCT LEPTEK FROM MORVANE_OBJ_SCALE",
            CRecordset::readOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) scales.push_back(importInt(rs, L"LEPTEK"));
    return scales;
}

void copySettings(CDatabase& db) {
    DocSettingsWriter writer;
    CRecordset rs(&db);
    rs.Open(CRecordset::forwardOnly, L"SELECT * FROM SETTINGS", CRecordset::readOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const CString name = importText(rs, L"NEV"), value = importText(rs, L"ERTEK");
        for (const ExchangeSetting& setting : exchangeSettings()) {
            // The database stores the names without the first four characters of the drawing's
            // key, so these are cut off before comparing; case matters. A row that fits no known
            // setting is passed over.
            if (name != CString(setting.key).Mid(4)) continue;
            switch (setting.kind) {
                case ExchangeSetting::Kind::Text:
                    writer.setString(setting.key, value);
                    break;
                case ExchangeSetting::Kind::Int:
                    // The drawing's scale comes from its annotation scales; none is
                    // below 1.
                    if (name != L"CURRENT_SCALE" || _wtoi(value) >= 1)
                        writer.setInt(setting.key, _wtoi(value));
                    // For CURRENT_SCALE a value such as "0", or a text without a number, fails the
                    // test above and writes nothing. The other whole-number settings take 0 as it
                    // comes.
                    break;
                case ExchangeSetting::Kind::Real:
                    writer.setReal(setting.key, settingsReal(value));
                    break;
            }
        }
    }
}

// The caller owns the result. Null means that the drawing has no current annotation scale to
// return to, or that there is no working database to ask.
std::unique_ptr<AcDbAnnotationScale> currentAnnotationScale() {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbObjectContextManager* manager = db ? db->objectContextManager() : nullptr;
    AcDbObjectContextCollection* scales =
        manager ? manager->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION) : nullptr;
    if (scales == nullptr) return nullptr;
    std::unique_ptr<AcDbObjectContext> current(scales->currentContext(nullptr));
    if (AcDbAnnotationScale::cast(current.get()) == nullptr) return nullptr;
    // The type is tested before release(): a context of another kind is still owned by `current`
    // and deleted with it. After release() the new pointer is the one owner.
    return std::unique_ptr<AcDbAnnotationScale>(
        static_cast<AcDbAnnotationScale*>(current.release()));
}

// Read only: nothing was written, so the transaction is rolled back and the
// file left as it was.
void closeImportDatabase() {
    // May be called in any state, also when opening failed or no transaction was begun. An error
    // of the rollback is swallowed, because the handlers call this while they are still reporting
    // the error that brought them here.
    CDatabase& db = importDatabase();
    try {
        if (db.InTransaction()) db.Rollback();
    } catch (CException* e) {
        e->Delete();
    }
    if (db.IsOpen()) db.Close();
}

// The order must match the list of phases in dbImport: posts with pairs, markings, older
// crossings, crossings.
CStringArray importTasks() {
    CStringArray tasks;
    tasks.Add(
        L"\"Morvane Oszlop / Bef\u00fcggeszt\u00e9s / Konzol\" -ok "
        L"import\u00e1l\u00e1sa");
    tasks.Add(L"\"Morvane Blokk\" -ok import\u00e1l\u00e1sa");
    tasks.Add(L"R\u00e9gi gyalog\u00e1tkel\u0151helyek import\u00e1l\u00e1sa");
    tasks.Add(L"Gyalog\u00e1tkel\u0151helyek import\u00e1l\u00e1sa");
    return tasks;
}
}  // namespace

// Null until an import has shown its window. The pointer must not be kept across a further import,
// which deletes the dialog behind it.
CTaskProgressReportDialog* lastImportDialog() { return lastDialog().get(); }

// False means that a question was cancelled, a check failed or Cancel stopped a phase. True means
// that the phases ran to the end, or that a database error was caught and printed.
bool dbImport() {
    auto dialog = std::make_unique<CTaskProgressReportDialog>();
    wchar_t mode = 0;
    if (!askChoice(L"Import eg\u00e9sz rajzba/kijel\u00f6lt ter\u00fcletre "
                   L"[Eg\u00e9sz/Kijel\u00f6lt] "
                   L"<Eg\u00e9sz>: ",
                   L"EeKk", &mode))
        return false;
    ImportArea area;
    if (mode == L'K' || mode == L'k') area = makeImportArea(selectBoundaryPolyline());

    CString path;
    if (!askDatabasePath(&path)) return false;
    importDatabasePath() = path;
    if (!isExchangeDatabasePath(path)) {
        acutPrintf(
            L"A f\u00e1jln\u00e9v nem megfelel\u0151. Adjon meg egy .mdb "
            L"kiterjeszt\u00e9s\u0171 f\u00e1jlnevet!\n");
        return false;
    }
    // A probe for reading, before any connection is tried. The file is closed at once, so the
    // driver does not find it held by this program.
    if (FILE* file = _wfopen(path, L"rb")) {
        fclose(file);
    } else {
        acutPrintf(L"A f\u00e1jl nem olvashat\u00f3.\n");
        return false;
    }
    // With an area the first question is left out and the flag stays false, since the area is
    // emptied before the phases begin.
    bool overwriteObjects = false, overwriteSettings = false;
    if (!area.active && !askYesNo(L"L\u00e9tez\u0151 Morvane objektumok "
                                  L"fel\u00fcl\u00edr\u00e1sa [I/N] <I>: ",
                                  &overwriteObjects))
        return false;
    if (!askYesNo(L"Morvane be\u00e1ll\u00edt\u00e1sok fel\u00fcl\u00edr\u00e1sa "
                  L"[I/N] <I>: ",
                  &overwriteSettings))
        return false;

    // Taken before the import touches the scales. It is set again after a complete run and after a
    // database error.
    std::unique_ptr<AcDbAnnotationScale> startScale = currentAnnotationScale();
    const CString driver = findAccessOdbcDriver();
    if (driver.IsEmpty()) {
        acutPrintf(
            L"Az export\u00e1l\u00e1shoz Access ODBC driver "
            L"sz\u00fcks\u00e9ges.\n");
        return false;
    }

    CDatabase& db = importDatabase();
    // Declared outside the try block so that the handlers can close it. It is still null when the
    // failure came before the phases.
    std::unique_ptr<DatabaseImportRun> run;
    // Tells the handlers whether there is a window to abort. Until then the dialog is a plain
    // local object that goes away with the function.
    bool shown = false;
    try {
        // The database is opened and checked before the area is emptied, so that a
        // file that cannot be read leaves the drawing as it was.
        openExchangeConnection(db, driver, path, false);
        db.BeginTrans();
        if (!checkDatabase(db)) {
            closeImportDatabase();
            return false;
        }
        if (area.active) clearArea(area);
        // The scales are added ahead of the phases, whose MORVANE_OBJ_SCALE rows refer to them
        // through LEPTEK.
        addImportScales(readCurrentScale(db), readScaleList(db));
        if (overwriteSettings) copySettings(db);

        run = std::make_unique<DatabaseImportRun>(db, area, overwriteObjects, *dialog);
        run->modelSpace();
        dialog->SetTasks(importTasks());
        dialog->SetSelectCurrentRow(FALSE);
        dialog->SetStep(1);
        {
            // Directs the resource lookup to this module while the dialog template is loaded. The
            // braces end the override right after Create, so later lookups are not affected.
            CAcModuleResourceOverride resources;
            dialog->Create(nullptr);
        }
        dialog->ShowWindow(SW_SHOW);
        dialog->CheckCancelButton();
        shown = true;
        // The move below empties `dialog`, so the calls after the phases need this plain pointer.
        // It stays valid because lastDialog() then owns the same object.
        CTaskProgressReportDialog* progress = dialog.get();
        // The window of the previous import is destroyed before its object is replaced. The handle
        // is null if that window is already gone.
        if (lastDialog() && lastDialog()->GetSafeHwnd() != nullptr) lastDialog()->DestroyWindow();
        lastDialog() = std::move(dialog);

        bool done = true;
        // A phase answers false on Cancel, and the ones after it are then not started. Its
        // dependent rows are released in that case too, before the connection is closed.
        for (bool (*phase)(ImportRun&) :
             {importPostsAndPairs, importRoadMarkings, importOlderCrossings, importCrossWalks}) {
            done = phase(*run);
            // No phase reads the dependent tables of another.
            run->releaseDependentRows();
            if (!done) break;
        }
        closeImportDatabase();
        run->close();
        if (!done) {
            // Cancel: what was imported stays, and so does the database's scale.
            progress->Abort();
            return false;
        }
        progress->Finish();
        setImportCurrentScale(startScale.get());
        return true;
    } catch (CException* e) {
        // The message is copied out before Delete, because the exception object is gone afterwards
        // and the text is printed last.
        wchar_t message[256] = {};
        e->GetErrorMessage(message, 255);
        e->Delete();
        if (shown) lastDialog()->Abort();
        closeImportDatabase();
        if (run) run->close();
        acutPrintf(L"Database error (dbImport): %s", message);
        setImportCurrentScale(startScale.get());
        return true;
    } catch (...) {
        // Anything else goes on to the command's dispatcher, with nothing left open.
        if (shown) lastDialog()->Abort();
        closeImportDatabase();
        if (run) run->close();
        throw;
    }
}
