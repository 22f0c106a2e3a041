// The road-surface phases of the import on the fixtures of make_import_fixtures.py, through the
// real ODBC stack, with a small run that imports every row as the import's flow does: markings
// with their blocks, scale and states, crossings with their corners, older crossings with their
// hatches, symbols and groups.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "AcEdHost.h"
#include "BlockLoader.h"
#include "CTaskProgressReportDialog.h"
#include "DialogDriver.h"
#include "DrawingUtils.h"
#include "ExchangeDatabase.h"
#include "ImportSurface.h"
#include "LegacyCrossWalks.h"
#include "SettingsKeys.h"
#include "SettingsStore.h"
#include "SignsTestSupport.h"
#include "TrfcBlockEnt.h"
#include "TrfcCrossWalk.h"
#include "resource.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

std::wstring fixture(const wchar_t* name) {
    return winePath(MV_SURFACE_FIXTURES) + L"\\" + name + L".mdb";
}

// The flow's procedure in its plainest form: every row of the phase, an object of the row's
// handle updated in place through a working copy when overwriting, else a new one appended.
class FakeRun : public ImportRun {
public:
    // Opens the database and gives the progress dialog its task list. A phase names its task by
    // number when it calls runPhase, so the order of these texts matters.
    explicit FakeRun(const std::wstring& path) {
        openExchangeConnection(m_db, findAccessOdbcDriver(), path.c_str(), false);
        CStringArray tasks;
        for (const wchar_t* t :
             {L"\"Morvane Oszlop / Bef\u00fcggeszt\u00e9s / Konzol\" -ok import\u00e1l\u00e1sa",
              L"\"Morvane Blokk\" -ok import\u00e1l\u00e1sa",
              L"R\u00e9gi gyalog\u00e1tkel\u0151helyek import\u00e1l\u00e1sa",
              L"Gyalog\u00e1tkel\u0151helyek import\u00e1l\u00e1sa"})
            tasks.Add(t);
        m_progress.SetTasks(tasks);
    }
    // Closes model space if a phase left it open. A test that opens it itself, or starts another
    // run, relies on this or on closeModelSpace() having been called.
    ~FakeRun() override {
        if (m_ms) m_ms->close();
        m_db.Close();
    }
    CDatabase& database() override { return m_db; }
    const ImportArea& area() const override { return m_area; }
    bool overwriteObjects() const override { return overwrite; }
    CTaskProgressReportDialog& progress() override { return m_progress; }
    // Reads the whole table forward once and hands each row to the phase. The unnamed texts are
    // not used here. A table that does not exist makes Open throw a CDBException, which passes
    // through the phase to the test.
    bool runPhase(int task, const wchar_t* table, const wchar_t*, const wchar_t*,
                  const std::function<void(CRecordset&)>& importRow) override {
        m_progress.SetCurrentTask(task);
        CRecordset rs(&m_db);
        rs.Open(CRecordset::forwardOnly, CString(L"SELECT * FROM ") + table, CRecordset::readOnly);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            // Asked before the row is imported, so the row that meets the Cancel is not touched.
            // Rows imported earlier stay.
            if (!stepRow()) return false;
            importRow(rs);
        }
        return true;
    }
    // A negative cancelAfter never cancels and, through the short circuit, leaves steps at 0. With
    // cancelAfter = 3 the first three calls return true, and the fourth returns false with steps
    // at 4.
    bool stepRow() override { return cancelAfter < 0 || ++steps <= cancelAfter; }
    // Works in a fixed order: find or make the target, build on a copy, copy back, run the
    // optional last step, append a new object, then report its handle. The object's id joins
    // imported, so tests can address objects by row order.
    void importObject(CRecordset& row, AcRxClass* cls, const std::function<AcDbEntity*()>& make,
                      const std::function<void(AcDbEntity&)>& build,
                      const std::function<void(AcDbEntity&)>& afterCopyBack) override {
        AcDbEntity* target = nullptr;
        const CString handle = importText(row, L"HANDLE");
        AcDbObjectId found;
        AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
        // The handle is stored as hexadecimal text. An object is updated only if overwriting is
        // on, the handle exists in this drawing, the object opens and it is of the wanted class.
        // In every other case a new one is made.
        if (overwrite && !handle.IsEmpty() &&
            db->getAcDbObjectId(found, false, AcDbHandle(std::wcstoull(handle, nullptr, 16))) ==
                Acad::eOk &&
            acdbOpenObject(target, found, AcDb::kForWrite) == Acad::eOk && !target->isKindOf(cls)) {
            // The handle belongs to an object of another class. It is closed unchanged, and the
            // row gets a new object.
            target->close();
            target = nullptr;
        }
        const bool fresh = target == nullptr;
        if (fresh) target = make();
        // The row is applied to a copy that is not in the drawing, and the target gets the result
        // in one step through the filer.
        AcDbEntity* copy = AcDbEntity::cast(cloneViaFiler(target));
        build(*copy);
        EXPECT_EQ(Acad::eOk, copyViaFiler(target, copy));
        delete copy;
        if (afterCopyBack) afterCopyBack(*target);
        AcDbObjectId id = target->objectId();
        if (fresh) {
            EXPECT_EQ(Acad::eOk, appendToModelSpace(target, id));
        }
        target->close();
        CString text;
        text.Format(L"%llX", static_cast<unsigned long long>(id.handle().value()));
        // Problems met while building were reported before a new object had a handle. Only now,
        // after the append, can those waiting rows be given it.
        m_progress.FillPendingReportIds(text);
        imported.push_back(id);
    }
    // Every new object goes through here, both those of importObject and those a phase appends
    // itself, so failAtAppend can break either.
    Acad::ErrorStatus appendToModelSpace(AcDbEntity* entity, AcDbObjectId& id) override {
        // The failure is chosen by the number of successful appends: 2 lets two through and throws
        // on the third, and -1 never matches.
        if (static_cast<int>(appended.size()) == failAtAppend)
            AfxThrowDBException(SQL_ERROR, L"the connection went away");
        Acad::ErrorStatus es = modelSpace()->appendAcDbEntity(id, entity);
        if (es == Acad::eOk) appended.push_back(id);
        return es;
    }
    // Opened for write on first use and then kept open, so that a phase does not reopen it for
    // every object. It stays open until closeModelSpace() or the destructor.
    AcDbBlockTableRecord* modelSpace() override {
        if (m_ms == nullptr) {
            AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
            EXPECT_EQ(Acad::eOk, acdbOpenObject(m_ms, db->modelSpaceId(), AcDb::kForWrite));
        }
        return m_ms;
    }
    void closeModelSpace() {
        if (m_ms) m_ms->close();
        m_ms = nullptr;
    }
    // Needs at least one point. The box grows from the limits ImportArea starts with, and the
    // first point is repeated to close the boundary. The four corners (40,45) to (45,55) give five
    // boundary points and a box of 40 to 45 by 45 to 55.
    void setArea(std::initializer_list<AcGePoint3d> boundary) {
        m_area.active = true;
        for (const AcGePoint3d& p : boundary) {
            m_area.boundary.append(p);
            m_area.minX = std::min(m_area.minX, p.x);
            m_area.minY = std::min(m_area.minY, p.y);
            m_area.maxX = std::max(m_area.maxX, p.x);
            m_area.maxY = std::max(m_area.maxY, p.y);
        }
        m_area.boundary.append(*boundary.begin());
    }

    bool overwrite = false;
    // -1 switches off the cancel and the failure.
    int cancelAfter = -1, steps = 0, failAtAppend = -1;
    // imported lists the objects of importObject, updated ones included. appended lists whatever
    // was newly put into model space, which is where the parts of older crossings appear.
    std::vector<AcDbObjectId> imported, appended;

private:
    CDatabase m_db;
    ImportArea m_area;
    CTaskProgressReportDialog m_progress;
    AcDbBlockTableRecord* m_ms = nullptr;
};

class ImportSurfaceTest : public SignsTest {
protected:
    void SetUp() override {
        SignsTest::SetUp();
        // Block paths in the database are relative, and this setting is the folder they start
        // from.
        setSetting(APP_BLOCK_BASE_PATH, libraryFolder(L"Burkolati jelek").c_str());
        acedHostSetOutputSink([](const std::string&) {});
        // Tests here search the transcript for messages, so text left from an earlier test must be
        // gone.
        acedHostClearTranscript();
    }
    // Opens for read and returns the object as T, and the caller has to close it. An object of
    // another class is closed here and gives null, so a failed check leaves nothing open.
    template <class T>
    T* open(AcDbObjectId id) {
        AcDbEntity* e = nullptr;
        EXPECT_EQ(Acad::eOk, acdbOpenObject(e, id, AcDb::kForRead));
        T* t = T::cast(e);
        if (t == nullptr && e) e->close();
        return t;
    }
    // Formats the handle as importObject does, in capital hexadecimal without leading zeros, so
    // that it can be compared with the ids in the report.
    static CString handleOf(AcDbObjectId id) {
        CString text;
        text.Format(L"%llX", static_cast<unsigned long long>(id.handle().value()));
        return text;
    }
    // Every corner of the crossing against the stored points, in order.
    static ::testing::AssertionResult cornersAt(const TrfcCrossWalk& c,
                                                const std::vector<AcGePoint3d>& points) {
        const AcGePoint3dArray& corners = c.stripeCorners();
        // The counts are compared first, because the loop takes a point for every corner.
        if (corners.length() != static_cast<int>(points.size()))
            return ::testing::AssertionFailure()
                   << corners.length() << " corners for " << points.size() << " points";
        for (int i = 0; i < corners.length(); ++i)
            if (auto r = pointNear(points[i], corners[i], 1e-9); !r) return r << " corner " << i;
        return ::testing::AssertionSuccess();
    }
    // The stored corners of crossing 1 of the fixture: corner k of the plain layout moved by
    // (0.01 k, -0.02 k).
    static std::vector<AcGePoint3d> storedCorners(double x0, int stripes, double stripe) {
        std::vector<AcGePoint3d> out;
        for (int i = 0; i < stripes; ++i) {
            // A stripe and the gap after it are equally wide, so stripes start every two stripe
            // widths.
            const double x = x0 + 2 * i * stripe;
            const AcGePoint3d plain[4] = {
                {x, 0, 0}, {x + stripe, 0, 0}, {x + stripe, 3, 0}, {x, 3, 0}};
            for (const AcGePoint3d& p : plain) {
                // k runs on over all stripes. With stripes of 0.5, k = 5 is the second corner of
                // the second stripe: (x0 + 1.5, 0) is stored as (x0 + 1.55, -0.1).
                const double k = static_cast<double>(out.size());
                out.emplace_back(p.x + 0.01 * k, p.y - 0.02 * k, 0);
            }
        }
        return out;
    }
};
}  // namespace

TEST(ImportSurfaceValues, CyclePathAndMarkingScale) {
    // Only the exact small-letter word counts as yes. "Igen" and an empty text both mean no cycle
    // path.
    EXPECT_TRUE(importCyclePath(L"igen"));
    EXPECT_FALSE(importCyclePath(L"Igen"));
    EXPECT_FALSE(importCyclePath(L""));
    struct Scale {
        const char* name;
        // The factor is the wanted height divided by measured height times unique scale: 4 / (2 *
        // 1) = 2, and 4 / (2 * 2) = 1. If the wanted or the measured height is not positive, the
        // factor stays 1, which also avoids a division by zero.
        double wanted, measured, unique, factor;
    } scales[] = {
        {"own height", 2.0, 2.0, 1.0, 1.0},
        {"twice", 4.0, 2.0, 1.0, 2.0},
        {"unique scale kept out", 4.0, 2.0, 2.0, 1.0},
        {"block without height", 3.0, 0.0, 1.0, 1.0},
        {"no height in the row", 0.0, 2.0, 1.0, 1.0},
        {"negative height", -1.0, 2.0, 1.0, 1.0},
    };
    for (const Scale& s : scales) {
        SCOPED_TRACE(s.name);
        EXPECT_DOUBLE_EQ(markingScaleFactor(s.wanted, s.measured, s.unique), s.factor);
    }
}

// The four rows are checked in database order: a complete marking, one with a NULL height, and two
// whose blocks cannot be used. The last two are still imported, with a substitute block, so that
// their place in the drawing is not lost.
TEST_F(ImportSurfaceTest, RoadMarkings_BlockPlaceScaleStateAndMissingBlocksReported) {
    FakeRun run(fixture(L"surface"));
    ASSERT_TRUE(importRoadMarkings(run));
    ASSERT_EQ(run.imported.size(), 4u);
    run.closeModelSpace();

    TrfcBlockEnt* arrow = open<TrfcBlockEnt>(run.imported[0]);
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(pointNear(AcGePoint3d(0, 5, 0), arrow->position()));
    EXPECT_NEAR(arrow->rotation(), kPi / 6, 1e-12);
    EXPECT_NEAR(arrow->height(), 2.0, 1e-9) << "MAGASSAG is the height it is drawn with";
    EXPECT_EQ(arrow->type(), kTrfcBlockEntPlanned);
    EXPECT_FALSE(arrow->hasOverlay());
    EXPECT_EQ(arrow->externalId(), 501u);
    EXPECT_STREQ(arrow->getUserParam(L"Anyag"), L"Termoplasztik");
    EXPECT_EQ(arrow->descriptor().libraryPath.str(), L"Nyilak\\Egyenes ny\u00edl.dwg");
    arrow->close();

    TrfcBlockEnt* tooth = open<TrfcBlockEnt>(run.imported[1]);
    ASSERT_NE(tooth, nullptr);
    EXPECT_DOUBLE_EQ(tooth->scaleFactor(), 1.0) << "a NULL height keeps scale 1";
    EXPECT_EQ(tooth->type(), kTrfcBlockEntEliminate);
    EXPECT_TRUE(tooth->hasOverlay());
    tooth->close();

    // The missing block and the one outside the library: one row each, naming its marking.
    CTaskProgressReportDialog& report = run.progress();
    // Just the two unusable blocks are reported. The NULL height of the second marking is not a
    // problem worth a row.
    ASSERT_EQ(report.reportRowCount(), 2);
    for (int i : {2, 3}) {
        TrfcBlockEnt* m = open<TrfcBlockEnt>(run.imported[i]);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->type(), kTrfcBlockEntExisting);
        EXPECT_FALSE(m->blockReference().blockTableRecord().isNull()) << "the not-found symbol";
        m->close();
    }
    // The rows carry the handles of markings 2 and 3, which shows that each was filled in after
    // its own marking and not by a later one.
    EXPECT_EQ(report.reportId(0), handleOf(run.imported[2]));
    EXPECT_EQ(report.reportId(1), handleOf(run.imported[3]));
    const std::wstring transcript = acedHostTranscript();
    EXPECT_NE(transcript.find(L"Nincs, \"ilyen\".dwg"), std::wstring::npos);
    EXPECT_NE(transcript.find(L"..\\Szimb\u00f3lumok\\TrfcBlockSelect.dwg"), std::wstring::npos);
}

// The block has a width but measures no height, so no factor can be derived from the row's height.
// The marking keeps scale 1 and one report row says so.
TEST_F(ImportSurfaceTest, RoadMarkingOfABlockWithoutHeight_KeepsScaleOneAndSaysSo) {
    setSetting(APP_BLOCK_BASE_PATH, (winePath(MV_SURFACE_FIXTURES) + L"\\library").c_str());
    FakeRun run(fixture(L"flat_marking"));
    ASSERT_TRUE(importRoadMarkings(run));
    run.closeModelSpace();
    TrfcBlockEnt* flat = open<TrfcBlockEnt>(run.imported[0]);
    ASSERT_NE(flat, nullptr);
    EXPECT_DOUBLE_EQ(flat->scaleFactor(), 1.0);
    EXPECT_NEAR(flat->width(), 2.0, 1e-9) << "the block itself was read";
    flat->close();
    ASSERT_EQ(run.progress().reportRowCount(), 1);
    EXPECT_EQ(run.progress().reportId(0), handleOf(run.imported[0]));
}

TEST_F(ImportSurfaceTest, RoadMarkingUpdatedInPlace_HeightOfTheRowWhateverItsUniqueScale) {
    FakeRun first(fixture(L"surface"));
    ASSERT_TRUE(importRoadMarkings(first));
    first.closeModelSpace();
    TrfcBlockEnt* arrow = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(arrow, first.imported[0], AcDb::kForWrite));
    // Both values differ from what the row gives, so the update has something to undo: the type
    // must return to planned, while the unique scale belongs to the drawing and must survive.
    arrow->setUniqueScaleFactor(2.0);
    arrow->setType(kTrfcBlockEntEliminate);
    arrow->close();

    // Row 1 once more, onto a working copy of the marking as the flow makes it.
    FakeRun again(fixture(L"surface"));
    again.overwrite = true;
    CRecordset rs(&again.database());
    // Open leaves the recordset on the first row, so the builder can read it without a move.
    rs.Open(CRecordset::forwardOnly, L"SELECT * FROM BLOKK WHERE ID = 1", CRecordset::readOnly);
    ASSERT_EQ(Acad::eOk, acdbOpenObject(arrow, first.imported[0], AcDb::kForWrite));
    AcDbEntity* copy = AcDbEntity::cast(cloneViaFiler(arrow));
    // Calls the builder on its own, with the same clone, build and copy-back steps as
    // importObject, so that the test sees the update without the rest of the phase.
    buildRoadMarking(again, rs, static_cast<TrfcBlockEnt&>(*copy));
    ASSERT_EQ(Acad::eOk, copyViaFiler(arrow, copy));
    delete copy;
    // The drawn height is the row's 2.0 although the unique scale is 2: the ordinary factor is
    // reduced to make up for it.
    EXPECT_NEAR(arrow->height(), 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(arrow->uniqueScaleFactor(), 2.0);
    EXPECT_EQ(arrow->type(), kTrfcBlockEntPlanned);
    EXPECT_FALSE(arrow->hasOverlay());
    arrow->close();
}

TEST_F(ImportSurfaceTest, Crossings_PointsStateCyclePathAndCornersAtTheStoredPoints) {
    FakeRun run(fixture(L"surface"));
    ASSERT_TRUE(importCrossWalks(run));
    ASSERT_EQ(run.imported.size(), 4u);
    run.closeModelSpace();
    // Each crossing is 6 long. With a stripe and gap of 0.5 each that gives 6 / 1.0 = 6 stripes,
    // and with the 0.3 of a cycle path 6 / 0.6 = 10.
    struct Row {
        const char* name;
        double x0;
        int stripes;
        double stripe;
        bool cycle;
        Adesk::UInt32 state;
    } rows[] = {
        {"planned, corners moved", 0.0, 6, 0.5, false, kCrossWalkPlanned},
        {"six corner rows too many", 20.0, 6, 0.5, false, kCrossWalkExisting},
        {"cycle path", 40.0, 10, 0.3, true, kCrossWalkRemoved},
        {"empty cycle-path text", 60.0, 6, 0.5, false, kCrossWalkExisting},
    };
    for (size_t i = 0; i < 4; ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        TrfcCrossWalk* c = nullptr;
        // Opened for write because computeStripes changes the crossing.
        ASSERT_EQ(Acad::eOk, acdbOpenObject(c, run.imported[i], AcDb::kForWrite));
        // The corner list is not filed: it is laid out again from the offsets, as drawing does.
        c->computeStripes();
        EXPECT_TRUE(pointNear(AcGePoint3d(r.x0, 0, 0), c->startPoint()));
        EXPECT_TRUE(pointNear(AcGePoint3d(r.x0 + 6, 0, 0), c->endPoint()));
        EXPECT_NEAR(c->crossingWidth(), 3.0, 1e-12);
        EXPECT_EQ(c->onCyclePath(), r.cycle);
        EXPECT_DOUBLE_EQ(c->stripeWidth(), r.stripe);
        EXPECT_EQ(c->state(), r.state);
        EXPECT_EQ(c->inputStep(), kCrossWalkPlaced);
        EXPECT_EQ(c->externalId(), 701u + i);
        EXPECT_TRUE(cornersAt(*c, storedCorners(r.x0, r.stripes, r.stripe)));
        // Corners fill slots 0 to 4 * stripes - 1, so for 6 stripes slot 24 is the first unused
        // one. In the second crossing, which has six rows too many, it must still be zero.
        EXPECT_EQ(c->cornerOffset(4 * r.stripes), AcGeVector3d()) << "no row lands past them";
        c->close();
    }
    ASSERT_EQ(run.progress().reportRowCount(), 1) << "the crossing with corners to spare";
}

// Applies the same stored points to a fresh crossing, to one with old offsets and with far too
// many rows. The corners must end at the stored points each time, so offsets are set anew and not
// added to the old ones.
TEST_F(ImportSurfaceTest, CornerOffsets_UpdateEndsWhereANewCrossingDoes) {
    TrfcCrossWalk* c = new TrfcCrossWalk();
    c->setStartPoint(AcGePoint3d(0, 0, 0));
    c->setEndPoint(AcGePoint3d(6, 0, 0));
    c->setAnglePoint(AcGePoint3d(0, 3, 0));
    c->setWidthPoint(AcGePoint3d(3, 0, 0));
    c->setPlacePoint(AcGePoint3d(0, 0, 0));
    const std::vector<AcGePoint3d> stored = storedCorners(0.0, 6, 0.5);
    // The result is the number of points for which the crossing has no corner.
    EXPECT_EQ(applyCornerOffsets(*c, stored), 0);
    EXPECT_TRUE(cornersAt(*c, stored));
    // Old offsets everywhere (as an edited crossing has): the same rows give the same corners.
    for (int i = 0; i < kCrossWalkSlots; ++i) c->setCornerOffset(i, AcGeVector3d(0.3, 0.4, 0));
    EXPECT_EQ(applyCornerOffsets(*c, stored), 0);
    EXPECT_TRUE(cornersAt(*c, stored));
    // 500 rows for 24 corners: nothing is written past the corners, and nothing past the slots.
    std::vector<AcGePoint3d> many = stored;
    many.resize(kCrossWalkSlots + 20, AcGePoint3d(99, 99, 0));
    // Six stripes have 24 corners, so all the points but 24 are counted as left over.
    EXPECT_EQ(applyCornerOffsets(*c, many), kCrossWalkSlots + 20 - 24);
    EXPECT_TRUE(cornersAt(*c, stored));
    // The last slot held (0.3, 0.4) from the loop above. Zero here shows that slots without a
    // corner are cleared as well.
    EXPECT_EQ(c->cornerOffset(kCrossWalkSlots - 1), AcGeVector3d());
    // The crossing was never added to a drawing, so the test still owns it.
    delete c;
}

TEST_F(ImportSurfaceTest, OlderCrossings_HatchForType0SymbolForType2GroupsAfterTheDrawings) {
    // A group of the drawing already holds id 4: imported groups are numbered after it.
    auto* existing = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    CWData tag;
    tag.m_groupId = 4;
    tag.m_type = 1;
    writeCrossWalkXData(existing, tag);
    {
        AcDbBlockTableRecord* ms = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite));
        ASSERT_EQ(Acad::eOk, ms->appendAcDbEntity(existing));
        existing->close();
        // Must be closed before the import, because FakeRun opens model space for write itself.
        ms->close();
    }
    FakeRun run(fixture(L"surface"));
    ASSERT_TRUE(importOlderCrossings(run));
    run.closeModelSpace();

    std::map<std::string, int> kinds;
    std::map<int, int> groups;
    for (const AcDbObjectId& id : run.appended) {
        AcDbEntity* e = open<AcDbEntity>(id);
        ASSERT_NE(e, nullptr);
        CWData data;
        ASSERT_TRUE(readCrossWalkXData(e, data));
        ++groups[data.m_groupId];
        if (auto* p = AcDbPolyline::cast(e)) {
            ++kinds["polyline"];
            EXPECT_EQ(p->numVerts(), 4u);
            EXPECT_TRUE(p->isClosed());
            AcGePoint2d first;
            ASSERT_EQ(Acad::eOk, p->getPointAt(0, first));
            // Group ids are shifted by the 4 already in the drawing: id 5 is the database's group
            // 1 at x = 20, and id 7 is group 3 at x = 60. The two stripes of a group start at x0
            // and x0 + 1.
            const double x0 = 20.0 * (data.m_groupId - 4);
            EXPECT_TRUE(first == AcGePoint2d(x0, 50.0) || first == AcGePoint2d(x0 + 1, 50.0))
                << "the vertices follow the IDs";
        } else if (auto* h = AcDbHatch::cast(e)) {
            ++kinds["hatch"];
            EXPECT_EQ(data.m_type, kLegacyPlanned);
            // The link has to exist on both sides: the hatch lists its outline, and the outline
            // has the hatch as a persistent reactor. Without the second, editing the outline would
            // not notify the hatch.
            EXPECT_TRUE(h->associative());
            EXPECT_TRUE(h->isSolidFill());
            AcDbObjectIdArray assoc;
            ASSERT_EQ(Acad::eOk, h->getAssocObjIds(assoc));
            ASSERT_EQ(assoc.length(), 1);
            AcDbObject* outline = nullptr;
            ASSERT_EQ(Acad::eOk, acdbOpenObject(outline, assoc[0], AcDb::kForRead));
            EXPECT_TRUE(outline->hasPersistentReactor(id));
            outline->close();
        } else if (auto* b = AcDbBlockReference::cast(e)) {
            ++kinds["strike"];
            EXPECT_EQ(data.m_type, kLegacyRemoved);
            EXPECT_EQ(b->blockTableRecord(), getSystemBlock(kSystemTableEliminate));
            // The symbol is stretched to the size of the crossing by unequal x and y scales,
            // turned by a quarter and placed at the group's base point.
            EXPECT_EQ(b->scaleFactors().sx, 4.0);
            EXPECT_EQ(b->scaleFactors().sy, 3.0);
            EXPECT_NEAR(b->rotation(), kPi / 2, 1e-12);
            EXPECT_TRUE(pointNear(AcGePoint3d(60, 50, 0), b->position()));
        }
        e->close();
    }
    // Groups 1, 2, 3 of the database become 5, 6, 7; a stripe of type 0 has a hatch, of type
    // 2 a symbol; the element with one point and the one without a ZEBRA row are left out.
    const std::map<std::string, int> expectedKinds = {{"hatch", 2}, {"polyline", 6}, {"strike", 2}};
    EXPECT_EQ(kinds, expectedKinds);
    // Every group has two stripes. Group 5 adds a hatch to each outline and group 7 a symbol,
    // which makes four entities each. Group 6 has its two outlines only.
    const std::map<int, int> expectedGroups = {{5, 4}, {6, 2}, {7, 4}};
    EXPECT_EQ(groups, expectedGroups);
    EXPECT_EQ(run.progress().reportRowCount(), 2);
    EXPECT_EQ(run.steps, 0) << "no cancel asked for";
}

// Importing older crossings again does not overwrite them. Three groups per pass, numbered after
// the highest id found, end at 6.
TEST_F(ImportSurfaceTest, OlderCrossingsTwice_TwoSeparateGroupSets) {
    for (int pass = 0; pass < 2; ++pass) {
        // The run lives inside the loop, so its destructor closes model space before the next pass
        // and before the read below.
        FakeRun run(fixture(L"older_types"));
        ASSERT_TRUE(importOlderCrossings(run));
    }
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead));
    EXPECT_EQ(maxCrossWalkGroupId(ms), 6) << "the second run numbers after the first";
    ms->close();
}

TEST_F(ImportSurfaceTest, OlderCrossingsInAnArea_OnlyGroupsWhosePointIsInsideOrOnTheEdge) {
    FakeRun run(fixture(L"older_types"));
    // The base point (40, 50) of group 2 lies on the area's left edge: it counts as inside.
    run.setArea({AcGePoint3d(40, 45, 0), AcGePoint3d(45, 45, 0), AcGePoint3d(45, 55, 0),
                 AcGePoint3d(40, 55, 0)});
    ASSERT_TRUE(importOlderCrossings(run));
    run.closeModelSpace();
    // Group 2 is of the existing type, which has no hatch or symbol, so its two stripes give two
    // outlines.
    ASSERT_EQ(run.appended.size(), 2u);
    for (const AcDbObjectId& id : run.appended) {
        AcDbEntity* e = open<AcDbEntity>(id);
        CWData data;
        EXPECT_TRUE(readCrossWalkXData(e, data));
        EXPECT_EQ(data.m_type, kLegacyExisting);
        e->close();
    }
}

// A Cancel takes effect between groups, whereas an error takes back the group that was being
// built. In both cases no group is left with only some of its stripes.
TEST_F(ImportSurfaceTest, OlderCrossingsCancelledOrFailing_NoCrossingLeftHalfDone) {
    {
        FakeRun run(fixture(L"older_types"));
        run.cancelAfter = 3;  // the fourth stripe, the second of group 2, sees the Cancel
        EXPECT_FALSE(importOlderCrossings(run));
        // Group 1 (outline and hatch for each of two stripes) and group 2 whole; not group 3.
        EXPECT_EQ(run.appended.size(), 6u);
        EXPECT_EQ(run.steps, 4);
    }
    {
        FakeRun run(fixture(L"older_types"));
        run.cancelAfter = 2;  // the first stripe of group 2: nothing of it is begun
        EXPECT_FALSE(importOlderCrossings(run));
        // The third call returns false on the first stripe of group 2, so only the four entities
        // of group 1 exist.
        EXPECT_EQ(run.appended.size(), 4u);
    }
    // An error after the first stripe of group 1: that stripe goes again.
    FakeRun run(fixture(L"older_types"));
    // Outline and hatch of the first stripe are appends 0 and 1. The next append, the outline of
    // the second stripe, throws.
    run.failAtAppend = 2;
    bool thrown = false;
    try {
        importOlderCrossings(run);
    } catch (CDBException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    run.closeModelSpace();
    ASSERT_EQ(run.appended.size(), 2u);
    // The ids stay in the list after the rollback, but both objects must be erased.
    for (const AcDbObjectId& id : run.appended) EXPECT_TRUE(id.isErased());
}

TEST_F(ImportSurfaceTest, BadDatabases_NullsAreZerosMissingTablesThrow) {
    {
        FakeRun run(fixture(L"nulls"));
        EXPECT_TRUE(importRoadMarkings(run));
        EXPECT_TRUE(importCrossWalks(run));
        EXPECT_TRUE(importOlderCrossings(run));
        // One marking and one crossing. Older crossings are appended directly and do not count in
        // imported.
        EXPECT_EQ(run.imported.size(), 2u);
    }
    for (auto phase : {&importRoadMarkings, &importCrossWalks, &importOlderCrossings}) {
        // Each phase gets a run of its own, so the error of one cannot hide what the next one
        // does.
        FakeRun run(fixture(L"missing_tables"));
        bool thrown = false;
        try {
            phase(run);
        } catch (CDBException* e) {
            thrown = true;
            e->Delete();
        }
        EXPECT_TRUE(thrown) << "a missing table is a database error";
        // The error has to come before anything is drawn.
        EXPECT_TRUE(run.appended.empty());
    }
}

// A library block found once serves the rest of the run; a missing one is reported again for
// every object that names it, so that each row can name its own object.
TEST_F(ImportSurfaceTest, LibraryBlocks_FoundOneServesTheRun_MissingOneReportedEachTime) {
    FakeRun run(fixture(L"surface"));
    const S_BLOCK_DESCRIPTOR first =
        importBlock(run, APP_BLOCK_BASE_PATH, L"Jelek\\C\u00e1pafog.dwg");
    const S_BLOCK_DESCRIPTOR again =
        importBlock(run, APP_BLOCK_BASE_PATH, L"Jelek\\C\u00e1pafog.dwg");
    EXPECT_FALSE(first.blockId.isNull());
    // The same block id shows that the second request did not bring in another definition.
    EXPECT_EQ(again.blockId, first.blockId);
    EXPECT_EQ(again.libraryPath, first.libraryPath);
    for (int i = 1; i <= 2; ++i) {
        const S_BLOCK_DESCRIPTOR missing =
            importBlock(run, APP_BLOCK_BASE_PATH, L"Jelek\\Nincs.dwg");
        // The path is kept even though the block was not found, so the object does not lose the
        // name of its block.
        EXPECT_EQ(missing.libraryPath, L"Jelek\\Nincs.dwg");
        EXPECT_EQ(run.progress().reportRowCount(), i);
    }
}

TEST_F(ImportSurfaceTest, Report_MissingBlocksOfAnImportShownZoomedToSavedAndPictured) {
    CAcModuleResourceOverride resources;
    DialogDriver::reset();
    DialogDriver::setScripted(true);
    FakeRun run(fixture(L"surface"));
    CTaskProgressReportDialog& report = run.progress();
    // The window is created before the import, so the rows reported during the phase go into a
    // live list control.
    ASSERT_TRUE(report.Create(nullptr));
    report.ShowWindow(SW_SHOW);
    ASSERT_TRUE(importRoadMarkings(run));
    run.closeModelSpace();
    // The third marking is the first with a missing block, so it belongs to row 0 of the report.
    const AcDbObjectId missing = run.imported[2];
    ASSERT_EQ(report.reportRowCount(), 2);
    CListCtrl* list = static_cast<CListCtrl*>(report.GetDlgItem(IDC_REPORT_LIST));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemText(0, 3), handleOf(missing)) << "the row names its marking";

    // Selecting the row zooms to the marking's extents.
    AcDbEntity* e = open<AcDbEntity>(missing);
    AcDbExtents extents;
    ASSERT_EQ(Acad::eOk, e->getGeomExtents(extents));
    e->close();
    // Setting the selected state makes the list notify the dialog, as a click on the row would.
    list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_TRUE(pointNear(extents.minPoint(), acedHostView().lowerLeft, 1e-6));
    EXPECT_TRUE(pointNear(extents.maxPoint(), acedHostView().upperRight, 1e-6));

    report.Finish();
    EXPECT_TRUE(report.IsWindowVisible()) << "rows keep the report open";
    CreateDirectoryW(winePath(MV_PICTURE_DIR).c_str(), nullptr);
    DialogDriver::queueSteps(
        IDD_REPORT_PROGRESS,
        {DialogStep::picture((winePath(MV_PICTURE_DIR) + L"\\import_report.png").c_str())});
    // Exactly one queued step, the picture, is run. It has to happen while the window still
    // exists.
    EXPECT_EQ(DialogDriver::runModelessSteps(), 1);
    // Read back by Python's csv module (ImportReport.SavedListReadByCsv).
    EXPECT_TRUE(report.writeReport((winePath(MV_OUTPUT_DIR) + L"\\import_report.txt").c_str()));
    // The window is destroyed while the driver is still scripted, and only then is the driver
    // reset for later tests.
    report.DestroyWindow();
    DialogDriver::setScripted(false);
    DialogDriver::reset();
}
