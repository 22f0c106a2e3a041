// MVEXP over a drawing of every kind of object: the prompts answered as a person answers
// them, a new database with its workbook, an area replaced in an existing one, Cancel and
// database errors that leave the files as they were. The rows themselves are checked by
// export_check.py from the files and facts that these tests leave in the output folder.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "AcEdCommandLine.h"
#include "AcEdInput.h"
#include "AppUtils.h"
#include "CKerblinesARXApp.h"
#include "DialogDriver.h"
#include "DocSettings.h"
#include "ExchangeDatabase.h"
#include "ExchangeTestSupport.h"
#include "ExportRows.h"
#include "PairTestSupport.h"
#include "ProgressResource.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "SurfaceTestSupport.h"
#include "TrfcBlockEnt.h"

namespace {
// A layer name, a text and a material that no statement may take for its own syntax.
const wchar_t* const kAwkwardText =
    L"\u00c1rv\u00edzt\u0171r\u0151 'T\u00fck\u00f6rf\u00far\u00f3g\u00e9p', \"x\"; y";
// Holds an apostrophe as well as accented letters, so it tests the quoting of SQL text. The layer
// has to exist before post() moves an entity onto it, which SetUp takes care of.
const wchar_t* const kAwkwardLayer = L"R\u00e9teg '\u0151' \u00c1rok";

// File names are given as narrow text relative to MV_OUTPUT_DIR. The joined path goes through
// winePath, so the export, the Win32 calls and the database driver are handed the same wide path.
std::wstring output(const char* name) {
    return winePath((std::string(MV_OUTPUT_DIR "/") + name).c_str());
}

// Converts in two passes: the first call with no buffer returns the byte count, the second fills a
// string of that size. The length is passed explicitly, so no terminating null is counted. Empty
// text returns early because WideCharToMultiByte treats a source length of zero as an error.
std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n,
                        nullptr, nullptr);
    return out;
}

// Returns the text as a quoted JSON string in UTF-8. Quotes and backslashes alone are escaped, so
// the texts given to it must hold no control characters such as line breaks.
std::string json(const std::wstring& text) {
    std::string out = "\"";
    for (char c : utf8(text)) {
        // Looking at single bytes is enough: each byte of a multi-byte UTF-8 character is 0x80 or
        // above and cannot be mistaken for a quote or a backslash.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The handle is written as quoted hexadecimal text, the same form that idOf in the area test looks
// for in the HANDLE column.
std::string handleOf(AcDbObjectId id) {
    ACHAR hex[32] = {};
    id.handle().getIntoAsciiBuffer(hex, 32);
    return json(hex);
}

// The temporary files of a run on the database of that name.
std::vector<std::wstring> leftovers(const char* stem) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    // For the stem "cancel" the pattern is "~cancel*" in the output folder. The finished database
    // and workbook do not begin with a tilde, so they do not match.
    const std::wstring pattern = output((std::string("~") + stem + "*").c_str());
    HANDLE h = FindFirstFileW(pattern.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileW has already filled in the first match, so the name is stored before the next
    // one is asked for.
    do names.push_back(found.cFileName);
    while (FindNextFileW(h, &found));
    FindClose(h);
    return names;
}

// A test builds its drawing with the helpers below, runs the command through mvexp with a list of
// answers, then queries the written database or compares file bytes. Dialogs are answered from the
// queues of DialogDriver, which must be filled before the run that shows them.
class DatabaseExportTest : public PairTest {
protected:
    void SetUp() override {
        PairTest::SetUp();
        DialogDriver::reset();
        // Comes after the reset, so that a run starts in scripted mode with no answers queued by
        // an earlier test.
        DialogDriver::setScripted(true);
        ASSERT_EQ(Acad::eOk, setDocReal(DOC_POST_OVERLAP_ERR, 0.001));
        // The call fails when the folder is already there, which is the usual case after the first
        // test, so its result is not looked at.
        CreateDirectoryW(winePath(MV_OUTPUT_DIR).c_str(), nullptr);
        ensureLayer(kAwkwardLayer);
        setSetting(APP_BLOCK_BASE_PATH, libraryFolder(L"Burkolati jelek").c_str());
        setSetting(APP_TABLES_BASE_PATH, libraryFolder(L"T\u00e1blat\u00e1r").c_str());
        setSetting(APP_LAMPS_BASE_PATH, libraryFolder(L"L\u00e1mpat\u00e1r").c_str());
    }
    void TearDown() override {
        // Needed even though a test may clear its own hook: a failed ASSERT returns from the test
        // early, and the hook could then still refer to local variables that are gone.
        ExportRowWriter::setStatementHook(nullptr);
        DialogDriver::setScripted(false);
        DialogDriver::reset();
        PairTest::TearDown();
    }
    // MVEXP's handler with the answers; the transcript.
    std::wstring mvexp(std::vector<std::wstring> answers) {
        // Without this the returned text would also hold the output of earlier runs, and the
        // searches for "Database error" would find old messages.
        acedHostClearTranscript();
        AcEdItemInput input(std::move(answers));
        // The scope is built on the input, so the input must be declared first and outlive it.
        // Answers are used up in order; a prompt reached after the last one behaves as if Escape
        // was pressed, which is how the prompts test ends a run early.
        AcEdInputScope scope(input);
        // Makes the module's own resources current while the handler runs, as AutoCAD needs for
        // the dialogs and strings of an ARX module. It is undone when the function returns.
        CAcModuleResourceOverride resources;
        CKerblinesARXApp::OnTrfcExport();
        return acedHostTranscript();
    }
    // Types the path at the command line ("b") instead of using the file dialog, and turns down
    // the selection with "N". If the file exists already, the caller must first queue an answer to
    // the overwrite question.
    std::wstring exportWhole(const std::wstring& path) { return mvexp({L"", L"b", path, L"N"}); }

    // A sign post at x with two tables (one complementary), a lamp chain, and its layout
    // also at 1 : 500.
    AcDbObjectId post(double x, double y, double length, const wchar_t* text = L"K1") {
        auto p = placed(AcGePoint3d(x, y, 0), AcGePoint3d(x, y + 5, 0),
                        AcGePoint3d(x + 3, y + 8, 0), text);
        p->setPostBlock(defaultPost());
        p->postData().length = length;
        p->postData().material = kAwkwardText;
        // Larger than 2147483647, the top of a signed 32-bit integer. Handled as signed it would
        // come out as -1294967296, so the value shows whether the id stays unsigned on its way to
        // the database.
        p->setExternalId(3000000000u);
        TrfcBlock* town = table(
            L"T\u00e1j\u00e9koztat\u00f3 t\u00e1bl\u00e1k\\J04 Helys\u00e9gn\u00e9v "
            L"t\u00e1bla.dwg");
        town->setAttributeText(0, kAwkwardText);
        town->setUserParam(L"Ir\u00e1ny", L"Balra");
        EXPECT_EQ(Acad::eOk, p->tableChain().appendBlockUpward(town));
        EXPECT_EQ(Acad::eOk,
                  p->tableChain().appendBlockUpward(table(
                      L"Kieg\u00e9sz\u00edt\u0151 t\u00e1bl\u00e1k\\K01 T\u00e1vols\u00e1g.dwg")));
        EXPECT_EQ(Acad::eOk, p->tableChain().appendBlockUpward(table()));
        // The new chain is reached by the index that addLampChain returns, not by a fixed number.
        const int chain = p->addLampChain(AcGePoint3d(x + 1, y, 0));
        EXPECT_EQ(Acad::eOk, p->lampChainAt(chain)->appendBlockUpward(lamp()));
        // Going to 500 and back leaves the post at 1 : 1000 with a stored snapshot of the 1 : 500
        // layout, which the export has to write as well.
        switchScale(*p, 500);
        switchScale(*p, 1000);
        // Ownership passes on here and p must not be used afterwards. The layer is therefore set
        // through the id, by opening the entity again for write.
        const AcDbObjectId id = append(std::move(p));
        AcDbEntity* e = nullptr;
        EXPECT_EQ(Acad::eOk, acdbOpenObject(e, id, AcDb::kForWrite));
        EXPECT_EQ(Acad::eOk, e->setLayer(kAwkwardLayer));
        // An entity left open for write could not be opened by the export, so it must be closed
        // before the id is handed out.
        e->close();
        return id;
    }
    AcDbObjectId pair(const AcGePoint3d& a, const AcGePoint3d& b, int type, int missing) {
        // The third point lies 10 above the middle of the two posts: for (10,0) and (20,0) it is
        // (15,10). The area test chooses its coordinates by a and b alone.
        auto p = equippedPair(a, b, a + (b - a) * 0.5 + AcGeVector3d(0, 10, 0), type);
        switchPairScale(*p, 500);
        switchPairScale(*p, 1000);
        if (missing) p->setMissingPost(missing);
        return appendPair(std::move(p));
    }
    AcDbObjectId marking(const AcGePoint3d& at) {
        auto* m = new TrfcBlockEnt(
            libraryBlock(L"Burkolati jelek", L"Jelek\\Buszs\u00e1v felirat.dwg"), at, 0.25, 1.0);
        // Guards the index, since a block without attributes has no text 0 to set.
        if (m->attributeCount() > 0) m->setAttributeText(0, kAwkwardText);
        m->setUserParam(L"Anyag", L"Hideg plasztik");
        m->setType(kTrfcBlockEntPlanned);
        return appendEntity(m);
    }
    // The crossing runs 6 units along x from the given point, with its angle point 3 units up.
    // Placed at (1,1) it spans x from 1 to 7 and y from 1 to 4, well inside the 10 by 10 area used
    // later.
    AcDbObjectId crossing(const AcGePoint3d& at, bool cycle) {
        CrossingPlan plan;
        plan.start = at;
        plan.end = at + AcGeVector3d(6, 0, 0);
        plan.angle = at + AcGeVector3d(0, 3, 0);
        plan.place = at;
        plan.cyclePath = cycle;
        TrfcCrossWalk* c = placeCrossing(plan);
        c->setCornerOffset(1, AcGeVector3d(0.2, 0.1, 0));  // a dragged corner
        return appendCrossing(db, c);
    }

    // Every kind of object; two sign posts on one spot, the second one longer.
    void everyKind() {
        marking(AcGePoint3d(40, 0, 0));
        post(0, 0, 3);
        // Same spot as the post before it, which gives the export an overlap to deal with. The
        // text holds quotes, a comma and a semicolon.
        post(0, 0, 5, kAwkwardText);
        pair(AcGePoint3d(10, 0, 0), AcGePoint3d(20, 0, 0), kTrfcPairPortal, 0);
        // The last argument differs between the three pairs: 0 leaves both posts, while 1 and 2
        // each name the post that is missing.
        pair(AcGePoint3d(10, 30, 0), AcGePoint3d(20, 30, 0), kTrfcPairLongReach, 1);
        pair(AcGePoint3d(10, 60, 0), AcGePoint3d(20, 60, 0), kTrfcPairConsole, 2);
        crossing(AcGePoint3d(60, 0, 0), false);
        crossing(AcGePoint3d(60, 20, 0), true);
    }

    // What the checker compares the rows with, in model-space order.
    void writeFacts(const char* name) {
        std::ostringstream out;
        out << "{\"current_scale\": " << getDocInt(DOC_CURRENT_SCALE) << ", \"objects\": [";
        // Turns false when an object has really been written, not at each turn of the loop.
        // Skipped entities such as the area's polyline therefore leave no stray comma in the list.
        bool first = true;
        for (AcDbObjectId id : modelSpace()) {
            AcDbEntity* e = nullptr;
            if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk) continue;
            ACHAR* layer = e->layer();
            std::ostringstream o;
            o << "{\"handle\": " << handleOf(id) << ", \"layer\": " << json(layer);
            // AcDbEntity::layer returns a string allocated for the caller, who has to free it. The
            // text has already been copied into the stream by now.
            acutDelString(layer);
            // Each cast gives null for an entity of another class, so the chain of branches picks
            // the kind. What falls through to the last branch is left out of the facts.
            if (const TrfcPost* p = TrfcPost::cast(e)) {
                o << ", \"kind\": \"post\", \"a\": [" << p->ptA().x << ", " << p->ptA().y
                  << "], \"text\": " << json(p->annotationText().GetString())
                  << ", \"material\": " << json(p->postData().material.GetString())
                  << ", \"tables\": " << p->tableChain().size() << ", \"lamps\": [";
                for (int k = 0; k < p->lampChainCount(); ++k)
                    o << (k ? ", " : "") << p->lampChainAt(k)->size();
                o << "], \"scales\": [";
                // Each scale is followed by a comma and the list is closed with a 0, which keeps
                // the JSON valid without a test for the first item. Scales 500 and 1000 give [500,
                // 1000, 0]; a post with no snapshots gives [0].
                for (int s : p->snapshotScales()) o << s << ", ";
                o << "0]";
            } else if (const TrfcPostPair* p = TrfcPostPair::cast(e)) {
                o << ", \"kind\": \"pair\", \"a\": [" << p->ptA().x << ", " << p->ptA().y
                  << "], \"missing\": " << p->missingPost() << ", \"chains\": [";
                for (int k = 0; k < p->chainCount(); ++k)
                    o << (k ? ", " : "") << "[" << p->chainAt(k)->upSize() << ", "
                      << p->chainAt(k)->downSize() << "]";
                o << "], \"scales\": [";
                for (int s : p->snapshotScales()) o << s << ", ";
                o << "0]";
            } else if (const TrfcBlockEnt* m = TrfcBlockEnt::cast(e)) {
                const AcGePoint3d at = m->blockReference().position();
                o << ", \"kind\": \"marking\", \"a\": [" << at.x << ", " << at.y
                  << "], \"texts\": " << m->attributeCount();
            } else if (const TrfcCrossWalk* c = TrfcCrossWalk::cast(e)) {
                // Stripe corners come as one flat array with four to a stripe, so 24 corners are
                // written as 6 stripes.
                o << ", \"kind\": \"crossing\", \"a\": [" << c->startPoint().x << ", "
                  << c->startPoint().y << "], \"stripes\": " << c->stripeCorners().length() / 4
                  << ", \"cycle\": " << (c->onCyclePath() ? "true" : "false");
            } else {
                // The entity must be closed on this path too, because continue skips the close
                // below.
                e->close();
                continue;
            }
            e->close();
            out << (first ? "" : ", ") << o.str() << "}";
            first = false;
        }
        out << "]}";
        std::ofstream(MV_OUTPUT_DIR "/" + std::string(name), std::ios::binary) << out.str();
    }

    std::vector<AcDbObjectId> modelSpace() {
        AcDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(Acad::eOk, acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead));
        // The ids are copied and the record is closed before returning. Callers can then append to
        // or erase from model space while they walk the list.
        std::vector<AcDbObjectId> ids = ms->entityIds();
        ms->close();
        return ids;
    }

    // Uses a connection of its own and closes it again, so the file is free for the next export. A
    // statement that fails throws a CDBException out of the calling test.
    void execute(const std::wstring& path, const wchar_t* sql) {
        CDatabase connection;
        openExchangeConnection(connection, findAccessOdbcDriver(), path.c_str(), false);
        connection.ExecuteSQL(sql);
        connection.Close();
    }
    // A failed ASSERT here returns from this helper only; the calling test records the failure and
    // goes on.
    void erase(AcDbObjectId id) {
        AcDbEntity* e = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(e, id, AcDb::kForWrite));
        ASSERT_EQ(Acad::eOk, e->erase());
        e->close();
    }
    // The boundary of an area to replace, from (0,0) to (size,size). The tests pick it at "5,0",
    // which for size 10 lies in the middle of its bottom edge.
    AcDbObjectId square(double size) {
        auto* pl = new AcDbPolyline();
        const AcGePoint2d corners[] = {{0, 0}, {size, 0}, {size, size}, {0, size}};
        for (const AcGePoint2d& c : corners)
            EXPECT_EQ(Acad::eOk, pl->addVertexAt(pl->numVerts(), c));
        pl->setClosed(true);
        return appendEntity(pl);
    }
};
}  // namespace

TEST_F(DatabaseExportTest, WholeDrawing_NewDatabaseAndWorkbookBesideIt) {
    everyKind();
    const std::wstring path = output("every_kind.mdb");
    // Both files go first, because an existing one would bring up the overwrite question, for
    // which no answer has been queued yet.
    DeleteFileW(path.c_str());
    DeleteFileW(output("every_kind.xls").c_str());
    const std::wstring out = exportWhole(path);
    EXPECT_EQ(out.find(L"Database error"), std::wstring::npos) << utf8(out);
    EXPECT_TRUE(fileExistsAt(path));
    EXPECT_TRUE(fileExistsAt(output("every_kind.xls")));
    EXPECT_TRUE(leftovers("every_kind").empty());
    writeFacts("every_kind.json");
    // The table counts posts and pairs: two posts and three pairs make 5. The marking and the two
    // crossings of the drawing are not in it.
    EXPECT_EQ(queryColumn(path, L"SELECT COUNT(*) FROM MORVANE_OBJ"), std::vector<CString>{L"5"});

    // A second run over the same name asks before it replaces the files.
    DialogDriver::queueMessageBoxAnswer(IDCANCEL);
    exportWhole(path);
    EXPECT_EQ(queryColumn(path, L"SELECT COUNT(*) FROM MORVANE_OBJ"), std::vector<CString>{L"5"});
}

// The painted areas of crossings that were not drawn since they were placed or last changed:
// the export writes what their stripes cover, as the drawing would.
TEST_F(DatabaseExportTest, Crossings_NeverDrawn_AreasOfTheirStripes) {
    struct Row {
        const char* name;
        bool cyclePath;
        bool rebuiltThenDragged;  // stripes rebuilt (import, conversion), then a corner dragged
        int stripes;
        // Worked for the third row: six stripes of 0.5 by 3 make 6 x 1.5 = 9. Moving one corner by
        // (0.2, 0.1) adds half the cross product with the diagonal (0.5, 3), that is (0.2 x 3 -
        // 0.1 x 0.5) / 2 = 0.275.
        double total;
    };
    // A corner of the first stripe 0.2 further along and 0.1 off the kerb line widens that
    // stripe by a triangle.
    const Row rows[] = {
        {"placed by its setters as the jig does", false, false, 6, 9.0},
        {"on a cycle path", true, false, 10, 9.0},
        {"rebuilt, then a corner dragged", false, true, 6, 9.0 + 0.275},
    };
    // Crossings are 6 long and start 20 apart, so they never touch and each area stands for one
    // crossing alone.
    double x = 0.0;
    for (const Row& row : rows) {
        TrfcCrossWalk* c = nullptr;
        if (row.rebuiltThenDragged) {
            CrossingPlan plan;
            plan.start = AcGePoint3d(x, 0, 0);
            plan.end = plan.start + AcGeVector3d(6, 0, 0);
            plan.angle = plan.start + AcGeVector3d(0, 3, 0);
            plan.place = plan.start;
            c = placeCrossing(plan);
            c->setCornerOffset(1, AcGeVector3d(0.2, 0.1, 0));
        } else {
            // Built through the setters directly instead of placeCrossing, ending with the input
            // step of a placed crossing. The export then has to work out the stripes without an
            // earlier draw.
            c = new TrfcCrossWalk();
            c->setOnCyclePath(row.cyclePath);
            const AcGePoint3d start(x, 0, 0);
            c->setStartPoint(start);
            c->setEndPoint(start + AcGeVector3d(6, 0, 0));
            c->setAnglePoint(start + AcGeVector3d(0, 3, 0));
            c->setWidthPoint(start + AcGeVector3d(3, 0, 0));
            c->setPlacePoint(start);
            c->setInputStep(kCrossWalkPlaced);
        }
        appendCrossing(db, c);
        x += 20.0;
    }
    const std::wstring path = output("crossing_areas.mdb");
    DeleteFileW(path.c_str());
    DeleteFileW(output("crossing_areas.xls").c_str());
    const std::wstring out = exportWhole(path);
    EXPECT_EQ(out.find(L"Database error"), std::wstring::npos) << utf8(out);

    // This query and the two below are ordered by the crossing's id, and crossings were appended
    // in the order of rows, so index i means the same crossing in all three results.
    const std::vector<CString> totals =
        queryColumn(path, L"SELECT TERULET FROM GYALOGATKELO ORDER BY ID");
    const std::vector<CString> stripes =
        queryColumn(path,
                    L"SELECT COUNT(*) FROM GYALOGATKELO_ELEMEK GROUP BY GYALOGATKELO_ID "
                    L"ORDER BY GYALOGATKELO_ID");
    const std::vector<CString> sums =
        queryColumn(path,
                    L"SELECT SUM(ELEM_TERULET) FROM GYALOGATKELO_ELEMEK GROUP BY GYALOGATKELO_ID "
                    L"ORDER BY GYALOGATKELO_ID");
    // Sizes are asserted before indexing: a crossing without stripes would form no group, and the
    // later results would shift or run out.
    ASSERT_EQ(totals.size(), std::size(rows));
    ASSERT_EQ(stripes.size(), std::size(rows));
    ASSERT_EQ(sums.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_NEAR(_wtof(totals[i]), rows[i].total, 1e-9);
        EXPECT_EQ(_wtoi(stripes[i]), rows[i].stripes);
        // The stripe areas must add up to the total stored with the crossing, so the two tables
        // are held to the same expected number.
        EXPECT_NEAR(_wtof(sums[i]), rows[i].total, 1e-9);
    }
}

// Each row is a list of answers that either runs to an export or stops at a named prompt. The rows
// also fix how the last question is read: "i" opens a selection, while the full word "Igen"
// exports everything.
TEST_F(DatabaseExportTest, Prompts_WrongAnswersAskAgain_EscapeEndsWithNothingWritten) {
    post(0, 0, 3);
    post(30, 0, 3);
    const std::wstring path = output("prompts.mdb");
    struct Row {
        const char* name;
        std::vector<std::wstring> answers;
        const wchar_t* printed;  // expected in the transcript
        int objects;             // rows in MORVANE_OBJ; -1 when no file is written
    };
    const std::wstring askedAgain = L"Export eg\u00e9sz rajzb\u00f3l";
    const Row rows[] = {
        {"wrong answers, then Igen exports everything",
         {L"x", L"Eg", L"q", L"B", path, L"Igen"},
         L"[Tall\u00f3z/Beg\u00e9pel]",
         2},
        {"a selection of the last object", {L"E", L"b", path, L"", L"L", L""}, L"", 1},
        {"an empty selection exports nothing", {L"E", L"b", path, L"i", L""}, L"", 0},
        {"not an .mdb name",
         {L"", L"b", output("prompts.txt")},
         L".mdb kiterjeszt\u00e9s\u0171",
         -1},
        {"Escape at the extent", {}, L"", -1},
        {"Escape at the target", {L""}, L"", -1},
        {"Escape at the path", {L"", L"b"}, L"", -1},
        {"Escape at the selection question", {L"", L"b", path}, L"", -1},
        {"Escape in the selection", {L"", L"b", path, L"I"}, L"", -1},
        {"Cancel in the file dialog", {L"", L"t"}, L"", -1},
    };
    // Files are removed at the start of each turn, so a file found afterwards was written by this
    // row's run.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DeleteFileW(path.c_str());
        DeleteFileW(output("prompts.xls").c_str());
        const std::wstring out = mvexp(row.answers);
        EXPECT_NE(out.find(row.printed), std::wstring::npos) << utf8(out);
        EXPECT_EQ(out.find(L"Database error"), std::wstring::npos) << utf8(out);
        // Rows that end early are finished here, as there is no database to query.
        if (row.objects < 0) {
            EXPECT_FALSE(fileExistsAt(path));
            EXPECT_FALSE(fileExistsAt(output("prompts.xls")));
            continue;
        }
        CString count;
        count.Format(L"%d", row.objects);
        EXPECT_EQ(queryColumn(path, L"SELECT COUNT(*) FROM MORVANE_OBJ"),
                  std::vector<CString>{count});
    }
    // The file dialog starts from the last path given, a refused one too.
    DialogDriver::queueFileAnswer(path.c_str());
    // The queued file name takes the place of a typed path, so the list has one answer fewer than
    // in exportWhole.
    mvexp({L"", L"", L"N"});
    EXPECT_EQ(queryColumn(path, L"SELECT COUNT(*) FROM MORVANE_OBJ"), std::vector<CString>{L"2"});
}

// Runs a whole export first, changes the drawing, then replaces the rows of one area in the same
// file. The order in which objects are drawn matters: ids are given from 1 in that order, first to
// the three posts and then to the two pairs, and the checks at the end rely on it.
TEST_F(DatabaseExportTest, AreaReplaced_RowsInsideGoOutsideAndOnTheBorderStay) {
    // The area is the square 0..10; the pairs straddle its right border.
    const AcDbObjectId inside = post(5, 5, 3);
    const AcDbObjectId outside = post(30, 5, 3);
    post(10, 2, 3);  // on the border: inside
    const AcDbObjectId gone = marking(AcGePoint3d(2, 8, 0));
    marking(AcGePoint3d(40, 8, 0));
    // A pair belongs to the area by its post A. Here A is at x = 8 and B at x = 18, so the rows of
    // this pair are replaced; the next pair is the opposite case and its rows stay.
    pair(AcGePoint3d(8, 4, 0), AcGePoint3d(18, 4, 0), kTrfcPairPortal, 0);  // A inside
    const AcDbObjectId straddling =
        pair(AcGePoint3d(-8, 6, 0), AcGePoint3d(3, 6, 0), kTrfcPairPortal, 0);  // A outside
    crossing(AcGePoint3d(1, 1, 0), true);
    crossing(AcGePoint3d(1, 40, 0), false);
    const std::wstring path = output("area.mdb");
    DeleteFileW(path.c_str());
    DeleteFileW(output("area.xls").c_str());
    exportWhole(path);
    // A row that comes from no object of the drawing. It is expected to be the single row of ZEBRA
    // after the replacement, which shows that the area run does not empty that table.
    execute(path, L"INSERT INTO [ZEBRA] ([ID],[TIPUS]) VALUES (7,1)");
    const std::string workbook = readBytes(output("area.xls"));

    // The drawing changes inside the area: a marking erased, a post moved within it, one added.
    erase(gone);
    {
        TrfcPost* p = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(p, inside, AcDb::kForWrite));
        // The post keeps its position and changes its length from 3 to 9. The other posts drawn
        // here are 3 or 4 long, so HOSSZ>8 finds this one.
        p->postData().length = 9;
        p->close();
    }
    post(6, 8, 4);
    // Drawn after the first export, so that the whole drawing was written before the boundary
    // existed. writeFacts skips it.
    square(10);
    DialogDriver::queueFileAnswer(path.c_str());
    const std::wstring out = mvexp({L"k", L"5,0", L"T", L"m"});
    EXPECT_EQ(out.find(L"Database error"), std::wstring::npos) << utf8(out);
    EXPECT_EQ(readBytes(output("area.xls")), workbook) << "the workbook is left alone";
    EXPECT_EQ(queryColumn(path, L"SELECT ID FROM ZEBRA"), std::vector<CString>{L"7"});
    EXPECT_EQ(queryColumn(path, L"SELECT COUNT(*) FROM SETTINGS"), std::vector<CString>{L"29"});
    const std::vector<CString> moved = queryColumn(path, L"SELECT HOSSZ FROM OSZLOP WHERE HOSSZ>8");
    ASSERT_EQ(moved.size(), 1u) << "the changed post was written anew, once";
    EXPECT_EQ(_wtof(moved[0]), 9.0);
    // Rows outside keep their ids; new ones follow the largest id left (posts 2, pair 5).
    auto idOf = [&](AcDbObjectId id) {
        ACHAR hex[32] = {};
        id.handle().getIntoAsciiBuffer(hex, 32);
        return queryColumn(
            path, (CString(L"SELECT ID FROM MORVANE_OBJ WHERE HANDLE='") + hex + L"'").GetString());
    };
    EXPECT_EQ(idOf(outside), std::vector<CString>{L"2"});
    EXPECT_EQ(idOf(straddling), std::vector<CString>{L"5"});
    // Posts 1 and 3 and pair 4 were deleted with the area, leaving 2 and 5. The next free id is
    // therefore 6, and it goes to this post as the first one in model-space order.
    EXPECT_EQ(idOf(inside), std::vector<CString>{L"6"});
    writeFacts("area.json");
}

// Each row leaves one kind of object in the drawing, so that the click on Cancel in the progress
// dialog falls in the phase that exports that kind.
TEST_F(DatabaseExportTest, CancelAtEachPhase_LeavesTheFilesAsTheyWere) {
    const std::wstring path = output("cancel.mdb");
    const std::string oldBytes = "an old file that a cancelled run must keep";
    struct Row {
        const char* name;
        std::function<void()> draw;
        bool existing;
    };
    const Row rows[] = {
        {"at a marking, new database", [this] { marking(AcGePoint3d(1, 1, 0)); }, false},
        {"at a post, new database", [this] { post(1, 1, 3); }, false},
        {"at a pair, new database",
         [this] { pair(AcGePoint3d(1, 1, 0), AcGePoint3d(5, 1, 0), kTrfcPairConsole, 0); }, false},
        {"at a crossing, new database", [this] { crossing(AcGePoint3d(1, 1, 0), false); }, false},
        {"at a post, area of an existing database", [this] { post(1, 1, 3); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears what earlier rows drew. The loop runs over a copy of the ids, so erasing does not
        // disturb it, and an entity already erased does not open and is passed over.
        for (AcDbObjectId id : modelSpace()) {
            AcDbEntity* e = nullptr;
            if (acdbOpenObject(e, id, AcDb::kForWrite) != Acad::eOk) continue;
            EXPECT_EQ(Acad::eOk, e->erase());
            e->close();
        }
        row.draw();
        DeleteFileW(path.c_str());
        DeleteFileW(output("cancel.xls").c_str());
        std::string before;
        // This row needs a real database to replace an area in, so one is exported first. The
        // boundary is drawn after that.
        if (row.existing) {
            exportWhole(path);
            square(10);
            DialogDriver::queueFileAnswer(path.c_str());
        } else {
            // Any bytes will do as the old file, since a new export replaces the file as a whole
            // instead of opening it. The queued OK agrees to that replacement, so the run gets as
            // far as the progress dialog.
            ASSERT_TRUE(writeBytes(path, oldBytes));
            DialogDriver::queueMessageBoxAnswer(IDOK);
        }
        before = readBytes(path);
        // Queued after the preparing export above, which would otherwise be the one that is
        // cancelled.
        DialogDriver::queueStep(IDD_TASK_PROGRESS, DialogStep::click(IDCANCEL));
        const std::wstring out =
            row.existing ? mvexp({L"K", L"5,0", L"", L"M"}) : exportWhole(path);
        EXPECT_EQ(out.find(L"Database error"), std::wstring::npos) << utf8(out);
        EXPECT_EQ(readBytes(path), before);
        // A workbook is there just when the preparing export made one; a cancelled new export must
        // not leave its own behind.
        EXPECT_EQ(fileExistsAt(output("cancel.xls")), row.existing);
        EXPECT_TRUE(leftovers("cancel").empty());
    }
}

TEST_F(DatabaseExportTest, DatabaseErrors_TheMessage_TheOldFilesKept) {
    post(1, 1, 3);
    marking(AcGePoint3d(3, 3, 0));
    const std::wstring path = output("error.mdb");
    const std::string oldBytes = "an old file that a failed run must keep";
    struct Row {
        const char* name;
        int failAt;  // the statement of the rows that fails
    };
    const Row rows[] = {
        {"the first row", 1}, {"a table's text row", 12}, {"the overlap marks", 1000}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(writeBytes(path, oldBytes));
        DeleteFileW(output("error.xls").c_str());
        // Counts anew for each row. The hook keeps a reference to this variable, so it is
        // installed again in each turn and must not run once the loop has ended.
        int statements = 0;
        const int failAt = row.failAt;
        ExportRowWriter::setStatementHook(
            [&statements, failAt](const CString& sql, ExportRowWriter::Target) {
                // 1000 is a marker and not a count to be reached: with it the first statement that
                // begins with UPDATE fails, wherever it comes. The other rows fail at the exact
                // statement number.
                if (++statements == failAt || (failAt == 1000 && sql.Left(6) == L"UPDATE"))
                    AfxThrowDBException(SQL_ERROR, L"injected failure");
            });
        DialogDriver::queueMessageBoxAnswer(IDOK);
        post(1, 1, 4);  // a second post on the spot, so that there is an overlap to mark
        const std::wstring out = exportWhole(path);
        EXPECT_NE(out.find(L"Database error (dbExport): injected failure"), std::wstring::npos)
            << utf8(out);
        EXPECT_EQ(readBytes(path), oldBytes);
        EXPECT_FALSE(fileExistsAt(output("error.xls")));
        EXPECT_TRUE(leftovers("error").empty());
    }
    // The exports that follow must run undisturbed, and the variable counted by the last hook no
    // longer exists.
    ExportRowWriter::setStatementHook(nullptr);

    // An "existing database" that the driver cannot read.
    square(10);
    DialogDriver::queueFileAnswer(path.c_str());
    const std::wstring out = mvexp({L"K", L"5,0", L"T", L"M"});
    // Just the prefix is checked, because the rest of the message is the driver's own text.
    EXPECT_NE(out.find(L"Database error (dbExport): "), std::wstring::npos) << utf8(out);
    EXPECT_EQ(readBytes(path), oldBytes);

    // A failure after the area's rows were deleted and new ones written: nothing of it stays.
    ASSERT_TRUE(DeleteFileW(path.c_str()));
    // Replaces the unreadable file with a real database, written while no hook is set, to serve as
    // the state that the failing run must come back to.
    exportWhole(path);
    const std::string exported = readBytes(path);
    // Captures nothing, so it can stay set until TearDown removes it.
    ExportRowWriter::setStatementHook([](const CString& sql, ExportRowWriter::Target) {
        if (sql.Left(6) == L"UPDATE") AfxThrowDBException(SQL_ERROR, L"injected failure");
    });
    DialogDriver::queueFileAnswer(path.c_str());
    // Picks the square drawn for the unreadable file above, which is still in the drawing.
    const std::wstring failed = mvexp({L"K", L"5,0", L"T", L"M"});
    EXPECT_NE(failed.find(L"Database error (dbExport): injected failure"), std::wstring::npos)
        << utf8(failed);
    EXPECT_EQ(readBytes(path), exported) << "the replacement was rolled back";
}

TEST_F(DatabaseExportTest, OlderSnapshot_ReadInTheLayoutOfItsVersion) {
    // A 1 : 500 snapshot filed before posts kept their annotation point E.
    auto p = placed(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 5, 0), AcGePoint3d(3, 8, 0));
    p->setPostBlock(defaultPost());
    switchScale(*p, 500);
    switchScale(*p, 1000);
    // The filer belongs to the post and is rewritten in place. This has to happen before append,
    // which takes the post away.
    AcDbDeepCloneFiler* record = p->snapshot(500);
    ASSERT_NE(record, nullptr);
    record->seek(0, AcDb::kSeekFromStart);
    // One less than the version that brought in the annotation point, so the reader must take the
    // layout without it. The writes below follow the field order of that layout and must not be
    // rearranged.
    record->writeUInt32(kTrfcPostSinceAnnotation - 1);
    // Four points told apart by their x from 1 to 4. The fourth is expected back in DX as 4.0; a
    // reader that took the newer layout would be out of step from there on.
    for (double x : {1.0, 2.0, 3.0, 4.0}) record->writePoint3d(AcGePoint3d(x, 0, 0));
    record->writeVector3d(AcGeVector3d(0.25, 0.5, 0));
    // Angles are filed in radians and exported in degrees: pi/2 is expected as 90.0 in UTIRANY,
    // and pi/4 on the next line as 45.0 in SZOG.
    record->writeDouble(kPi / 2);
    record->writeDouble(kPi / 4);
    record->writeBool(false);
    // Back to the start, so that the next reader begins with the version number and not behind the
    // last value written.
    record->seek(0, AcDb::kSeekFromStart);
    append(std::move(p));
    const std::wstring path = output("older.mdb");
    DeleteFileW(path.c_str());
    DeleteFileW(output("older.xls").c_str());
    exportWhole(path);
    struct Row {
        const wchar_t* column;
        const wchar_t* value;
    };
    const Row rows[] = {{L"DX", L"4.0"},       {L"E0X", L""},      {L"VECY", L"0.5"},
                        {L"UTIRANY", L"90.0"}, {L"SZOG", L"45.0"}, {L"TORT", L"nem"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(utf8(row.column));
        const std::vector<CString> got = queryColumn(
            path, (CString(L"SELECT ") + row.column + L" FROM MORVANE_OBJ_SCALE").GetString());
        // One row is expected although the post was switched through two scales: the snapshot of 1
        // : 500 is in this table, the current layout is not.
        ASSERT_EQ(got.size(), 1u);
        // Numbers are compared by value, so the count of decimals does not matter. A word such as
        // "nem" reads as 0 in _wtof, as would any other word, so it is compared as text.
        if (*row.value && _wtof(row.value) != 0)
            EXPECT_EQ(_wtof(got[0]), _wtof(row.value));
        else
            EXPECT_EQ(got[0], CString(row.value));
    }
}

TEST(ExportRows, StatementBuilder) {
    CString c, v;
    clearColumnLists(c, v);
    addIntColumn(L"ID", 7, c, v);
    // The apostrophe must come out doubled, as SQL asks within quoted text, while the double
    // quotes and the comma stay as they are.
    addTextColumn(L"NEV", L"it's, \"x\"", c, v);
    addDoubleColumn(L"PX", -1.5, c, v);
    addExternalIdColumn(L"KULSO_ID", 3000000000u, c, v);
    EXPECT_EQ(makeInsertStatement(L"T", c, v),
              CString(L"INSERT INTO [T] ([ID],[NEV],[PX],[KULSO_ID]) VALUES "
                      L"(7,'it''s, \"x\"',-1.500000,3000000000)"));
    struct Row {
        // The ODBC type code of the target column. It decides the form of the value: 12 is quoted
        // with apostrophes doubled, 4 cuts 12.7 to 12, and 8 is written with six decimals.
        int sqlType;
        const wchar_t* text;
        const wchar_t* value;  // null: the column is left out
    };
    const Row rows[] = {{12, L"a'b", L"'a''b'"}, {-9, L"", L"''"},         {4, L"12.7", L"12"},
                        {2, L"", L"0"},          {8, L"2.5", L"2.500000"}, {8, L"", L"0.000000"},
                        {-7, L"1", nullptr}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sqlType);
        // The column functions append to both lists, so without this the columns of earlier rows
        // would still be there.
        clearColumnLists(c, v);
        addColumnBySqlType(L"C", row.text, row.sqlType, c, v);
        EXPECT_EQ(v, CString(row.value ? row.value : L""));
        // Names and values are checked together, because a type that is left out must add to
        // neither list; otherwise later values would fall under the wrong column.
        EXPECT_EQ(c, CString(row.value ? L"[C]" : L""));
    }
}
