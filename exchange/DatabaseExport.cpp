// The database export run: the questions, the files, the replacement of an area, the phases
// with their progress and Cancel, and the one handler of database errors.
#include "DatabaseExport.h"

#include <cwchar>
#include <memory>
#include <vector>

#include "AreaSelection.h"
#include "CTaskProgressDialog.h"
#include "DocSettings.h"
#include "DrawingUtils.h"
#include "ExchangeDatabase.h"
#include "ExportRows.h"
#include "ExportScope.h"
#include "PostOverlap.h"
#include "SettingsKeys.h"
#include "TrfcBlockEnt.h"
#include "TrfcCrossWalk.h"
#include "TrfcPost.h"
#include "TrfcPostPair.h"

namespace {
// The starting name of every later file dialog, set to each path the user gives.
CString g_lastDatabasePath;
// Emptied at the start of dbExport and handed to the row writer of that run, so its lists serve
// one export and do not outlive the drawing's state at that moment.
AttributeListCache g_attributeLists;

// A CFileDialog filter: the shown text and its pattern are parted by a bar, and two bars end the
// list.
const wchar_t* const kFilter = L"Access adatb\u00e1zis (*.mdb)|*.mdb||";

// Asks until the answer is empty or begins with one of `letters`; false on Escape. `first` is
// the answer's first character, 0 for an empty answer.
bool askKeyword(const wchar_t* prompt, const wchar_t* letters, wchar_t& first) {
    for (;;) {
        ACHAR answer[133] = L"Z";
        if (acedGetString(0, prompt, answer, 133) != RTNORM) return false;
        // An empty answer takes the default of the prompt. The callers test for the letters of the
        // other choice, so 0 needs no case of its own: after the first question Enter, "e" and "E"
        // all leave the area inactive.
        if (answer[0] == 0 || std::wcschr(letters, answer[0])) {
            first = answer[0];
            return true;
        }
    }
}

// The same flags serve both kinds of dialog, because OFN_OVERWRITEPROMPT has an effect in the Save
// As form alone. On Cancel `path` keeps its value. The remembered path is read here but set by
// dbExport.
bool chooseFile(bool open, CString& path) {
    CFileDialog dialog(open ? TRUE : FALSE, L"mdb", g_lastDatabasePath,
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter);
    if (dialog.DoModal() != IDOK) return false;
    path = dialog.GetPathName();
    return true;
}

// A file that another program holds open cannot be replaced.
bool replaceable(const CString& path) {
    if (!fileExists(path)) return true;
    // A share mode of 0 asks for the file exclusively, so the open fails while another handle to
    // it exists; asking for write access makes a read-only file fail too. OPEN_EXISTING leaves the
    // content as it is.
    HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // The handle was a probe. It has to be closed here, or this program would itself block the
    // replacement of the file.
    CloseHandle(file);
    return true;
}

// The driver chooses the variant's type by the column's type, so one caller can meet several of
// them. A NULL field, like a type not listed, comes out as 0.
double numberOf(const CDBVariant& value) {
    switch (value.m_dwType) {
        case DBVT_DOUBLE:
            return value.m_dblVal;
        case DBVT_SINGLE:
            return value.m_fltVal;
        case DBVT_LONG:
            return value.m_lVal;
        case DBVT_SHORT:
            return value.m_iVal;
        case DBVT_UCHAR:
            return value.m_chVal;
        case DBVT_STRING:
            return value.m_pstring ? AfxDbParseReal(*value.m_pstring) : 0.0;
        default:
            return 0.0;
    }
}

// Serves coordinates and ids alike: a double holds each 32-bit integer exactly, so casting an id
// back to int loses nothing. A column that the row lacks makes GetFieldValue throw, which ends in
// dbExport's handler.
double fieldNumber(CRecordset& rows, const wchar_t* column) {
    CDBVariant value;
    rows.GetFieldValue(column, value);
    return numberOf(value);
}

// The filter of a run. While inactive it accepts every point; when `active` is set, `boundary`
// must be a closed vertex list and `box` the box of the same list, because contains() relies on
// both.
struct ExportArea {
    bool active = false;
    AcGePoint3dArray boundary;
    BoundaryBox box;

    // The box with its borders, then the polygon with its boundary.
    bool contains(const AcGePoint3d& p) const {
        if (!active) return true;
        // The cheap test spares the walk over the edges. For a polygon between 0 and 10 on both
        // axes, the point (11, 5) is refused here without looking at the boundary.
        if (p.x < box.minX || p.x > box.maxX || p.y < box.minY || p.y > box.maxY) return false;
        return isInsideBoundary(p, boundary);
    }
    // The box condition of an area query, a little wider than the box so that six decimals
    // never leave a row on the border out; the polygon decides.
    CString condition(const wchar_t* x, const wchar_t* y) const {
        // Rounding to six decimals moves a coordinate by at most 0.0000005, which is less than
        // this margin. A box that begins at x = 100 is therefore queried from 99.999999. Rows that
        // the margin lets in wrongly are dropped by contains().
        const double margin = 1e-6;
        CString s;
        // The temporary strings of sqlReal live until the end of this statement, so their pointers
        // are valid while Format reads them. They must not be passed on beyond it.
        s.Format(L"(%s>=%s AND %s<=%s AND %s>=%s AND %s<=%s)", x,
                 sqlReal(box.minX - margin).GetString(), x, sqlReal(box.maxX + margin).GetString(),
                 y, sqlReal(box.minY - margin).GetString(), y,
                 sqlReal(box.maxY + margin).GetString());
        return s;
    }
};

// One export into a database that is already open. For an existing database replaceArea comes
// first, then the counters are seeded anew, then run() writes. The database, the area and the
// selection are held by reference or pointer and must outlive the object.
class ExportRun {
public:
    ExportRun(ExchangeDatabase& db, const ExportArea& area, const ExportSelection* selection,
              double tolerance)
        : m_db(db),
          m_area(area),
          m_selection(selection),
          m_tolerance(tolerance),
          m_rows(db, g_attributeLists) {}

    // The rows of the area in an existing database go first, every row of one object with
    // it: posts, tables and scale rows follow their object's point A, as the export does.
    void replaceArea() {
        // The deletions are gathered first and executed after the last query is closed. Dependent
        // rows are found through their parents' ids, so nothing may be deleted while those lookups
        // are still going on.
        std::vector<CString> statements;
        // Runs one query and hands each row to the callback. If the callback or the driver throws,
        // the destructor of the recordset closes it on the way out.
        auto each = [&](const CString& sql, const std::function<void(CRecordset&)>& row) {
            CRecordset rows(&m_db.database());
            rows.Open(CRecordset::forwardOnly, sql, CRecordset::readOnly);
            for (; !rows.IsEOF(); rows.MoveNext()) row(rows);
            rows.Close();
        };
        auto byId = [](const wchar_t* form, int id) {
            CString s;
            s.Format(form, id);
            return s;
        };
        // Selects in two steps: the query narrows the table to the box, then contains() decides on
        // the polygon. In an L-shaped area a row in the empty corner passes the query and is
        // refused here. The ids are returned as a list, so this recordset is closed before the
        // caller queries the dependent tables.
        auto insideRows = [&](const wchar_t* table, const wchar_t* x, const wchar_t* y) {
            std::vector<int> ids;
            each(CString(L"SELECT * FROM ") + table + L" WHERE " + m_area.condition(x, y),
                 [&](CRecordset& rows) {
                     const AcGePoint3d p(fieldNumber(rows, x), fieldNumber(rows, y), 0);
                     if (m_area.contains(p))
                         ids.push_back(static_cast<int>(fieldNumber(rows, L"ID")));
                 });
            return ids;
        };
        for (int object : insideRows(L"MORVANE_OBJ", L"AX", L"AY")) {
            statements.push_back(byId(L"DELETE * FROM MORVANE_OBJ WHERE (ID=%d)", object));
            statements.push_back(
                byId(L"DELETE * FROM MORVANE_OBJ_SCALE WHERE (OBJ_ID=%d)", object));
            // The attribute and label rows of a post refer to the post's id and not to the
            // object's, so the posts have to be read to learn those ids.
            each(byId(L"SELECT * FROM OSZLOP WHERE (OBJ_ID=%d)", object), [&](CRecordset& rows) {
                const int post = static_cast<int>(fieldNumber(rows, L"ID"));
                statements.push_back(byId(L"DELETE * FROM OSZLOP WHERE (ID=%d)", post));
                statements.push_back(
                    byId(L"DELETE * FROM OSZLOP_ATTRIBUTUM WHERE (OSZLOP_ID=%d)", post));
                statements.push_back(
                    byId(L"DELETE * FROM OSZLOP_FELIRAT WHERE (OSZLOP_ID=%d)", post));
            });
            // The same detour for tables: FELIRAT and ATTRIBUTUM know the TABLA row alone. A table
            // goes with its object even when its own position lies outside the area.
            each(byId(L"SELECT * FROM TABLA WHERE (OBJ_ID=%d)", object), [&](CRecordset& rows) {
                const int block = static_cast<int>(fieldNumber(rows, L"ID"));
                statements.push_back(byId(L"DELETE * FROM FELIRAT WHERE (TABLA_ID=%d)", block));
                statements.push_back(byId(L"DELETE * FROM ATTRIBUTUM WHERE (TABLA_ID=%d)", block));
                statements.push_back(byId(L"DELETE * FROM TABLA WHERE (ID=%d)", block));
            });
        }
        // Road markings have no row in MORVANE_OBJ; they are judged by their own position, which
        // is the point phase 1 tests as well. Their dependent rows carry BLOKK_ID, so no further
        // query is needed.
        for (int marking : insideRows(L"BLOKK", L"PX", L"PY")) {
            statements.push_back(
                byId(L"DELETE * FROM BLOKK_ATTRIBUTUM WHERE (BLOKK_ID=%d)", marking));
            statements.push_back(byId(L"DELETE * FROM BLOKK_FELIRAT WHERE (BLOKK_ID=%d)", marking));
            statements.push_back(byId(L"DELETE * FROM BLOKK WHERE (ID=%d)", marking));
        }
        // A crossing belongs to the area by one point, its A. Phase 4 applies the same rule to the
        // start point, so a crossing that merely reaches into the area is neither removed nor
        // written.
        for (int crossing : insideRows(L"GYALOGATKELO", L"AX", L"AY")) {
            statements.push_back(
                byId(L"DELETE * FROM GYALOGATKELO_PONTOK WHERE (GYALOGATKELO_ID=%d)", crossing));
            statements.push_back(
                byId(L"DELETE * FROM GYALOGATKELO_ELEMEK WHERE (GYALOGATKELO_ID=%d)", crossing));
            statements.push_back(byId(L"DELETE * FROM GYALOGATKELO WHERE (ID=%d)", crossing));
        }
        // The list runs from last to first. For object 7 with post 12 this deletes the label and
        // attribute rows of 12, then post 12, then the scale rows of 7 and at last object 7. Each
        // statement names its rows by fixed ids, so none depends on what an earlier one removed.
        for (auto it = statements.rbegin(); it != statements.rend(); ++it)
            m_rows.executeOnDatabase(*it);
    }

    // False when the user cancelled; a database error is thrown as CException*.
    bool run(CTaskProgressDialog& progress) {
        m_progress = &progress;
        // The first walk counts per class. The counts set the ranges of the progress bar and let a
        // phase without objects be skipped. They ignore the area, and so does the stepping in
        // phase(), so the two agree.
        int markings = 0, posts = 0, pairs = 0, crossings = 0;
        progress.SetCurrentTask(0);
        forEachModelSpaceEntity(m_selection, [&](AcDbEntity* e) {
            if (TrfcBlockEnt::cast(e)) ++markings;
            if (TrfcPost::cast(e)) ++posts;
            if (TrfcPostPair::cast(e)) ++pairs;
            if (TrfcCrossWalk::cast(e)) ++crossings;
            return true;
        });
        if (markings > 0 && !phase(1, markings, [this](AcDbEntity* e) {
                const TrfcBlockEnt* marking = TrfcBlockEnt::cast(e);
                if (!marking) return false;
                if (m_area.contains(marking->blockReference().position()))
                    m_rows.writeBlockRow(marking);
                return true;
            }))
            return false;
        if (posts > 0 && !phase(2, posts, [this](AcDbEntity* e) {
                const TrfcPost* post = TrfcPost::cast(e);
                if (!post) return false;
                if (m_area.contains(post->ptA())) {
                    // The rows are written before the entry is made, because objectId() reads the
                    // current counter: only then is it the number of this post's object.
                    // markOverlaps later finds the row by that number and by post index 1.
                    m_rows.writePostRows(post);
                    m_entries.push_back(std::make_unique<PostOverlapData>(
                        objectId(), post->ptA(), false, 1, post->postData().length));
                }
                return true;
            }))
            return false;
        if (pairs > 0 && !phase(3, pairs, [this](AcDbEntity* e) {
                const TrfcPostPair* pair = TrfcPostPair::cast(e);
                if (!pair) return false;
                if (m_area.contains(pair->ptA())) {
                    m_rows.writePostPairRows(pair);
                    for (int post = 0; post < 2; ++post)
                        if (pair->missingPost() != post + 1)
                            m_entries.push_back(std::make_unique<PostOverlapData>(
                                objectId(), pair->postPoint(post), true, post + 1,
                                pair->postData(post).length));
                }
                return true;
            }))
            return false;
        if (crossings > 0 && !phase(4, crossings, [this](AcDbEntity* e) {
                const TrfcCrossWalk* crossing = TrfcCrossWalk::cast(e);
                if (!crossing) return false;
                if (m_area.contains(crossing->startPoint())) m_rows.writeCrossWalkRows(crossing);
                return true;
            }))
            return false;
        // This waits for both post phases, since a single post may share its spot with a post of a
        // pair and the search needs them in one list.
        if (!m_entries.empty()) markOverlaps();
        if (posts > 0 || pairs > 0) {
            progress.SetCurrentTask(6);
            // A pair counts for two posts: 3 posts and 2 pairs give a range of 7. Posts outside
            // the area or missing from a pair are counted too, so this is an upper limit of the
            // posts copied. Past the four phases run() no longer answers false.
            progress.SetRange(0, posts + 2 * pairs);
            progress.SetPos(0);
            m_rows.copyPostsToWorkbook([&] {
                progress.StepIt();
                return true;
            });
        }
        return true;
    }

private:
    // The number given to the object written last. It is right for an overlap entry between the
    // writing of that object's rows and those of the next.
    Adesk::Int32 objectId() const { return m_db.counters().current(ExchangeCounter::MorvaneObj); }

    // One walk of model space for a phase: per object of the phase's class a step and a
    // Cancel poll, then `write`, which answers false for an entity of another class. A
    // database error leaves the walk first, so that nothing stays open, and is thrown again.
    bool phase(int task, int count, const std::function<bool(AcDbEntity*)>& write) {
        // The task numbers are indexes into the list that dbExport gives to makeExportProgress: 0
        // counts, 1 to 4 are these phases, 5 seeks overlaps and 6 fills the workbook. A change in
        // one place needs the same change in the other.
        m_progress->SetCurrentTask(task);
        m_progress->SetRange(0, count);
        m_progress->SetPos(0);
        CException* failure = nullptr;
        bool cancelled = false;
        forEachModelSpaceEntity(m_selection, [&](AcDbEntity* e) {
            if (!classOfPhase(task, e)) return true;
            m_progress->StepIt();
            // Cancel is polled before the write, so it falls between two objects and not in the
            // middle of one object's rows.
            if (m_progress->CheckCancelButton()) {
                cancelled = true;
                return false;
            }
            try {
                write(e);
            } catch (CException* error) {
                // MFC exceptions are thrown as pointers, so the object survives the end of this
                // handler. It is not deleted here, because dbExport still reads its message and
                // then deletes it.
                failure = error;
                return false;
            }
            return true;
        });
        if (failure) throw failure;
        return !cancelled;
    }

    // Must agree with the task numbers that run() passes. It filters before the step, so entities
    // of other classes do not move the bar; the last case stands for task 4.
    static bool classOfPhase(int task, AcDbEntity* e) {
        switch (task) {
            case 1:
                return TrfcBlockEnt::cast(e) != nullptr;
            case 2:
                return TrfcPost::cast(e) != nullptr;
            case 3:
                return TrfcPostPair::cast(e) != nullptr;
            default:
                return TrfcCrossWalk::cast(e) != nullptr;
        }
    }

    // Every post that stands for another on one spot is named in that post's row.
    void markOverlaps() {
        m_progress->SetCurrentTask(5);
        findPostOverlaps(m_entries, m_tolerance, m_progress, false);
        for (const auto& entry : m_entries) {
            m_progress->StepIt();
            // A negative `rep` marks a post that stands for itself, and its row stays as written.
            // Otherwise `rep` is the index of the winning entry in the same list.
            if (entry->rep < 0) continue;
            const PostOverlapData& winner = *m_entries[static_cast<size_t>(entry->rep)];
            CString sql;
            // If the single post of object 9 stands on post 2 of object 4, the row with OBJ_ID=9
            // and OSZLOP_SZAM=1 gets OSZLOPEGYEZES=4 and OSZLOPE_SZAM=2.
            sql.Format(
                L"UPDATE OSZLOP SET OSZLOPEGYEZES=%d, OSZLOPE_SZAM=%d WHERE OBJ_ID=%d AND "
                L"OSZLOP_SZAM=%d",
                winner.objectNumber, winner.postIndex, entry->objectNumber, entry->postIndex);
            m_rows.executeOnDatabase(sql);
        }
    }

    ExchangeDatabase& m_db;
    const ExportArea& m_area;
    // Null stands for the whole model space, as dbExport passes it when no selection was asked
    // for.
    const ExportSelection* m_selection;
    double m_tolerance;
    ExportRowWriter m_rows;
    CTaskProgressDialog* m_progress = nullptr;
    // Filled by phases 2 and 3. Its order must not change after the search, because `rep` holds
    // positions in it.
    PostOverlapEntries m_entries;
};

// The exception's message, at most 255 characters.
CString messageOf(CException* e) {
    wchar_t text[256] = {};
    if (!e->GetErrorMessage(text, 256)) text[0] = 0;
    return text;
}
}  // namespace

// The questions and checks come first, and a return from any of them leaves the files unchanged.
// Work on the database begins inside the try block, where each way out ends with finish() or
// abandon().
void dbExport() {
    g_attributeLists.clear();
    ExportArea area;

    wchar_t extent = 0;
    if (!askKeyword(L"Export eg\u00e9sz rajzb\u00f3l/kijel\u00f6lt ter\u00fcletr\u0151l "
                    L"[Eg\u00e9sz/Kijel\u00f6lt] <Eg\u00e9sz>: ",
                    L"eEkK", extent))
        return;
    if (extent == L'k' || extent == L'K') {
        area.boundary = selectBoundaryPolyline();
        // A cancelled pick gives an empty list. The run then goes on as an export of the whole
        // drawing, which is what the message of the pick announces.
        area.active = area.boundary.length() > 0;
        if (area.active) area.box = boundaryBox(area.boundary);
    }

    wchar_t target = 0;
    if (!askKeyword(L"MS Access f\u00e1jl [Tall\u00f3z/Beg\u00e9pel] <Tall\u00f3z>: ", L"tTbB",
                    target))
        return;
    CString path;
    // Cleared in one place: when an area is active, the path comes from a dialog and the user
    // answers that the database exists. A typed path therefore means a new database, even with an
    // area.
    bool isNew = true;
    bool confirmed = false;  // the Save As dialog asks about an existing file itself
    if (target == L'b' || target == L'B') {
        // A full path may hold blanks: this one answer takes the whole line.
        ACHAR typed[2049] = L"Z";
        if (acedGetString(1, L"MS Access f\u00e1jl teljes el\u00e9r\u00e9si \u00fatja [?]: ", typed,
                          2049) != RTNORM)
            return;
        path = typed;
    } else if (!area.active) {
        // This is the Open dialog although a new database will be made. It does not ask about
        // overwriting, so `confirmed` stays false and the question comes further down.
        if (!chooseFile(true, path)) return;
    } else {
        wchar_t which = 0;
        if (!askKeyword(L"\u00daj vagy megl\u00e9v\u0151 adatb\u00e1zisba szeretne \u00edrni? "
                        L"[\u00daj/Megl\u00e9v\u0151] <\u00daj>: ",
                        L"\u00fa\u00damM", which))
            return;
        if (which == L'm' || which == L'M') {
            isNew = false;
            if (!chooseFile(true, path)) return;
        } else {
            if (!chooseFile(false, path)) return;
            confirmed = true;
        }
    }

    // Remembered before the checks, so that after a refused name the next dialog starts from it.
    g_lastDatabasePath = path;
    if (!isExchangeDatabasePath(path)) {
        acutPrintf(
            L"A f\u00e1jln\u00e9v nem megfelel\u0151. Adjon meg egy .mdb "
            L"kiterjeszt\u00e9s\u0171 f\u00e1jlnevet!");
        return;
    }
    const CString workbookPath = exchangeWorkbookPath(path);
    const double tolerance = getDocLength(DOC_POST_OVERLAP_ERR, kUnitWcs);

    CString accessDriver, excelDriver;
    if (!findExchangeDrivers(accessDriver, excelDriver)) return;
    if (isNew) {
        // Both files are probed before either is touched, so a workbook open elsewhere does not
        // leave a new database beside an old workbook.
        if (!replaceable(path) || !replaceable(workbookPath)) {
            acutPrintf(
                L"A c\u00e9lf\u00e1jlok egyike nem \u00edrhat\u00f3, \nmert m\u00e1sik "
                L"szem\u00e9ly vagy program haszn\u00e1lja.");
            return;
        }
        const bool exists = fileExists(path) || fileExists(workbookPath);
        if (exists && !confirmed) {
            CString question;
            question.Format(L"A c\u00e9lf\u00e1jl m\u00e1r l\u00e9tezik:\n%s\nFel\u00fcl\u00edrja?",
                            path.GetString());
            if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
        }
    } else if (!fileExists(path)) {
        acutPrintf(L"Az adatb\u00e1zis nem tal\u00e1lhat\u00f3: %s\n", path.GetString());
        return;
    }

    ExportSelection selection;
    bool allObjects = true;
    // With an area the question is left out: the polygon already chooses the objects, and the walk
    // covers the whole model space.
    if (!area.active) {
        const ExportScopeAnswer scope = askExportScope();
        if (scope == ExportScopeAnswer::kCancelled) return;
        if (scope == ExportScopeAnswer::kSelection) {
            allObjects = false;
            if (selection.make() == RTCAN) return;
        }
    }

    // The database and the dialog are declared outside the try block, because the handler has to
    // abandon the one and abort the other.
    ExchangeDatabase db;
    std::unique_ptr<CTaskProgressDialog> progress;
    try {
        if (isNew)
            db.createNew(accessDriver, excelDriver, path);
        else
            db.openExisting(accessDriver, path);
        progress = makeExportProgress(
            {L"Modellt\u00e9r analiz\u00e1l\u00e1sa",
             L"\"Morvane Blokk\" -ok export\u00e1l\u00e1sa",
             L"\"Morvane Oszlop\" -ok export\u00e1l\u00e1sa",
             L"\"Morvane Bef\u00fcggeszt\u00e9s / Konzol\" -ok export\u00e1l\u00e1sa",
             L"Gyalog\u00e1tkel\u0151helyek export\u00e1l\u00e1sa",
             L"Oszlop egyez\u00e9sek keres\u00e9se",
             L"Adatt\u00e1bl\u00e1k szinkroniz\u00e1l\u00e1sa"});
        ExportRun run(db, area, allObjects ? nullptr : &selection, tolerance);
        if (!isNew) {
            // This has to come before run(): afterwards the new rows would lie in the area too and
            // would be deleted with the old ones.
            run.replaceArea();
            // New rows follow the largest ids that the area's rows left.
            db.counters().reset();
            db.counters().seedFromDatabase(db.database());
        }
        if (!run.run(*progress)) {
            progress->Abort();
            db.abandon();
            return;
        }
        // The database is finished first. If that throws, the dialog is aborted by the handler and
        // does not report success.
        db.finish();
        progress->Finish();
    } catch (CException* e) {
        // The dialog does not exist yet when opening or creating the database failed.
        if (progress) progress->Abort();
        db.abandon();
        acutPrintf(L"Database error (dbExport): %s", messageOf(e).GetString());
        e->Delete();
    }
}
