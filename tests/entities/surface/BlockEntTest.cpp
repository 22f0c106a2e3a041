// The road marking: where its overlay lies for wide, tall and ordinary blocks, the states, the
// overlay following every placement change, the drawing modes, the record and the state change.
#include <cmath>
#include <memory>

#include "BlockLoader.h"
#include "DialogDriver.h"
#include "DocSettings.h"
#include "DrawingUtils.h"
#include "SettingsKeys.h"
#include "SignsTestSupport.h"
#include "TrfcBlockEnt.h"
#include "TrfcStateChangeData.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
const wchar_t* const kMarkings = L"Burkolati jelek";
// The example library's marking with a multi-line attribute FELIRAT: "BUSZ\PSÁV" top centre
// at the insertion point, 1.0 high, above a bar.
const wchar_t* const kBusLane = L"Jelek\\Buszs\u00e1v felirat.dwg";
// \P is the paragraph break of multi-line text, so this content makes two lines, "BUSZ" and "SÁV".
// The backslash is doubled only for the C++ literal.
const wchar_t* const kBusLaneText = L"BUSZ\\PS\u00c1V";
// Two \P breaks give three lines, "TAXI", "ÉS" and "BUSZ". The line count differs from the
// definition's two, so an edit that was lost shows up as a missing line.
const wchar_t* const kEditedText = L"TAXI\\P\u00c9S\\PBUSZ";

// The text records of a drawing.
std::vector<AcGiRecord> textsOf(const std::vector<AcGiRecord>& records) {
    std::vector<AcGiRecord> texts;
    for (const AcGiRecord& r : records)
        if (r.kind == AcGiRecord::kText) texts.push_back(r);
    return texts;
}

// The lines of the bus-lane marking's attribute as the multi-line text lays them out: each
// centred on the block's axis, the first baseline one height below the insertion point, the
// next 5/3 heights lower, along the block's rotation.
::testing::AssertionResult busLaneLines(const std::vector<AcGiRecord>& records,
                                        const std::vector<std::wstring>& lines,
                                        const AcGePoint3d& at, double rotation, double scale) {
    const AcGeVector3d along(std::cos(rotation), std::sin(rotation), 0);
    // The reading direction turned a quarter counter-clockwise. At a rotation of pi/2, along is
    // (0, 1) and up is (-1, 0), so "below" then means towards positive X.
    const AcGeVector3d up(-along.y, along.x, 0);
    std::vector<AcGiExpected> expected;
    for (size_t i = 0; i < lines.size(); ++i) {
        AcGiExpected e;
        e.kind = AcGiRecord::kText;
        e.text = lines[i];
        e.height = scale;
        const double width = acdbTextModelWidth(lines[i].c_str(), scale, 1.0);
        // With scale 1.0 the baselines lie 1.0, 2.667 and 4.333 below the insertion point; with
        // scale 2.0 the first two lie 2.0 and 5.333 below it.
        const double drop = scale * (1.0 + 5.0 / 3.0 * static_cast<double>(i));
        // The expected point is the left end of the baseline, so half of the measured width is
        // taken off along the rotation to centre the line on the axis.
        e.points = {at - up * drop - along * (width / 2.0)};
        expected.push_back(e);
    }
    // Only text records are compared, so the marking's bar and the overlay's lines may be in the
    // drawing without affecting the result.
    const std::vector<AcGiRecord> texts = textsOf(records);
    std::string report;
    if (!acgiCompareRecords(texts, expected, &report))
        return ::testing::AssertionFailure() << report;
    // The expected records are given no direction, so the rotation of each text is checked
    // separately here.
    for (const AcGiRecord& r : texts)
        if (!r.direction.isEqualTo(along))
            return ::testing::AssertionFailure()
                   << "direction " << r.direction.x << ", " << r.direction.y;
    return ::testing::AssertionSuccess();
}

// Every call uses a new recorder, so the records come from this one entity. The dragging flag has
// to be set before the drawing, because the entity is drawn once, inside drawTopLevel.
std::vector<AcGiRecord> drawn(AcGiDrawable* entity, bool dragging = false) {
    AcGiRecordingWorldDraw wd;
    wd.setDragging(dragging);
    wd.drawTopLevel(entity);
    return wd.records();
}

// The base is centred on the origin, which makes the insertion point the middle of the bottom
// edge: 3.0 x 1.0 runs from (-1.5, 0) to (1.5, 1). The caller receives a bare new object and has
// to pass it on.
AcDbPolyline* box(double width, double height) {
    auto* p = new AcDbPolyline();
    EXPECT_EQ(Acad::eOk, p->addVertexAt(0, AcGePoint2d(-width / 2, 0)));
    EXPECT_EQ(Acad::eOk, p->addVertexAt(1, AcGePoint2d(width / 2, 0)));
    EXPECT_EQ(Acad::eOk, p->addVertexAt(2, AcGePoint2d(width / 2, height)));
    EXPECT_EQ(Acad::eOk, p->addVertexAt(3, AcGePoint2d(-width / 2, height)));
    p->setClosed(true);
    return p;
}

// Shared set-up for the marking tests. The state change options and the dialog driver outlive a
// single test, so they are put back after each one.
class BlockEntTest : public SignsTest {
protected:
    void SetUp() override {
        SignsTest::SetUp();
        // Taken before any test body can replace the options, since TearDown writes this copy
        // back.
        saved = stateChangeOptions();
        // Pins the state that new markings start in. The tests that expect no overlay at first, or
        // the default state from an old record, depend on it.
        ASSERT_EQ(setDocInt(DOC_BLOCK_ENT_DEFAULT_TYPE, kTrfcBlockEntExisting), Acad::eOk);
    }
    void TearDown() override {
        // Runs even when a test stopped at a failed ASSERT, so neither changed options nor an
        // unused scripted answer reaches the next test.
        replaceStateChangeOptions(saved);
        DialogDriver::setScripted(false);
        DialogDriver::reset();
        SignsTest::TearDown();
    }
    // A marking on a width x height box standing on its insertion point.
    std::unique_ptr<TrfcBlockEnt> marking(double width, double height,
                                          const AcGePoint3d& at = AcGePoint3d(1, 2, 0),
                                          double rotation = 0.3) {
        // The default point (1, 2, 0) and rotation 0.3 keep the up vector off the axes, at about
        // (-0.296, 0.955), so an overlay shifted along world Y instead of the block's own up
        // direction fails the checks.
        return std::make_unique<TrfcBlockEnt>(descriptorOf(makeBlock(L"BOX", {box(width, height)})),
                                              at, rotation, 1.0);
    }
    // Model space owns the marking after this, so callers release their unique_ptr first. Both
    // objects are closed here; the marking must be reached again through the returned id, and a
    // later open for write would fail if it were still open.
    AcDbObjectId append(TrfcBlockEnt* m) {
        AcDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(Acad::eOk, acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite));
        AcDbObjectId id;
        EXPECT_EQ(Acad::eOk, ms->appendAcDbEntity(id, m));
        ms->close();
        m->close();
        return id;
    }
    // The overlay lies at the point with the scale factors in X and Y and the block's rotation
    // (a scaling transform scales its Z factor too).
    static ::testing::AssertionResult overlayAt(const TrfcBlockEnt& m, const AcGePoint3d& at,
                                                double sx, double sy) {
        const AcDbBlockReference& o = m.overlayReference();
        // A hidden overlay still keeps its reference with a position and scale, so comparing the
        // geometry alone could pass for a marking that shows no overlay.
        if (!m.hasOverlay()) return ::testing::AssertionFailure() << "no overlay";
        const ::testing::AssertionResult point = pointNear(at, o.position());
        if (!point) return point;
        const AcGeScale3d s = o.scaleFactors();
        if (std::fabs(s.sx - sx) > 1e-9 || std::fabs(s.sy - sy) > 1e-9)
            return ::testing::AssertionFailure()
                   << "scale " << s.sx << ", " << s.sy << ", " << s.sz;
        // Angles are compared as plain numbers, so two that differ by a full turn count as
        // different.
        if (std::fabs(o.rotation() - m.rotation()) > 1e-9)
            return ::testing::AssertionFailure() << "rotation " << o.rotation();
        return ::testing::AssertionSuccess();
    }

    TrfcStateChangeData saved;
};
}  // namespace

// The wide 3.0 x 1.0 box gets an overlay 2 x 1.0 wide. The tall 0.4 x 2.0 box gets one 2 x 0.4 =
// 0.8 high, lowered by (2.0 - 0.8) / 2 = 0.6. At exactly 2:1 and 1:2 the wide and tall rules give
// the same numbers as the ordinary one, so the size does not jump at the limits.
TEST_F(BlockEntTest, Overlay_PlacedByTheBlockShape) {
    struct Row {
        const char* name;
        double width, height;
        double sx, sy;
        double downFromTop;  // along the up vector
    };
    const Row rows[] = {
        {"wide: twice the height", 3.0, 1.0, 2.0, 1.0, 0.0},
        {"tall: twice the width, lowered", 0.4, 2.0, 0.4, 0.8, 0.6},
        {"exactly twice as wide: ordinary", 2.0, 1.0, 2.0, 1.0, 0.0},
        {"exactly half as wide: ordinary", 1.0, 2.0, 1.0, 2.0, 0.0},
        {"square", 1.5, 1.5, 1.5, 1.5, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto m = marking(row.width, row.height);
        m->setType(kTrfcBlockEntEliminate);
        EXPECT_EQ(m->type(), kTrfcBlockEntEliminate);
        EXPECT_EQ(m->overlayReference().blockTableRecord(), getSystemBlock(kSystemTableEliminate));
        const AcGeVector3d up = m->upVector();
        EXPECT_TRUE(pointNear(AcGePoint3d(1, 2, 0) + up * row.height, m->topPoint()));
        // The drop is taken along the block's up vector, not world Y, because the box is turned by
        // 0.3.
        EXPECT_TRUE(overlayAt(*m, m->topPoint() - up * row.downFromTop, row.sx, row.sy));
    }
}

TEST_F(BlockEntTest, Overlay_BlockWithoutHeightHasNoRatio) {
    // A flat line: no width-to-height ratio; the overlay is laid on as an ordinary block and
    // the reference keeps its size rather than a zero or undefined one.
    auto* line = new AcDbLine(AcGePoint3d(-1, 0, 0), AcGePoint3d(1, 0, 0));
    TrfcBlockEnt m(descriptorOf(makeBlock(L"FLAT", {line})), AcGePoint3d(1, 2, 0), 0.0, 1.0);
    // Guards the premise: with any height at all the block would have a ratio and the checks below
    // would prove nothing about this case.
    ASSERT_DOUBLE_EQ(m.height(), 0.0);
    m.setType(kTrfcBlockEntEliminate);
    const AcGePoint3d at = m.overlayReference().position();
    const AcGeScale3d s = m.overlayReference().scaleFactors();
    // With no height the top point coincides with the insertion point, so the overlay is expected
    // exactly there.
    EXPECT_TRUE(pointNear(AcGePoint3d(1, 2, 0), at));
    // NaN compares unequal to 0.0, so it needs its own test beside the zero check.
    EXPECT_FALSE(std::isnan(s.sx) || std::isnan(s.sy) || s.sx == 0.0 || s.sy == 0.0);
}

TEST_F(BlockEntTest, SetType_ShowsHidesAndReplacesTheOverlay) {
    auto m = marking(3.0, 1.0);
    EXPECT_FALSE(m->hasOverlay());
    m->setType(kTrfcBlockEntPlanned);
    EXPECT_FALSE(m->hasOverlay());
    m->setType(kTrfcBlockEntEliminate);
    ASSERT_TRUE(m->hasOverlay());
    m->setType(kTrfcBlockEntExisting);
    EXPECT_FALSE(m->hasOverlay());
    // Going back to existing only hides the overlay; its reference still points at the strike
    // symbol's block.
    EXPECT_EQ(m->overlayReference().blockTableRecord(), getSystemBlock(kSystemTableEliminate))
        << "hidden, its content kept";
    // Hidden overlays are not moved; setting the state again lays it on the block anew.
    m->setPosition(AcGePoint3d(10, 0, 0));
    // The box is 1.0 high, so the expected point is the old insertion point plus one up vector:
    // the overlay stayed behind while the marking went to (10, 0, 0).
    EXPECT_TRUE(pointNear(AcGePoint3d(1, 2, 0) + m->upVector(), m->overlayReference().position()));
    m->setType(kTrfcBlockEntEliminate);
    // Setting the same state a second time must leave the overlay as the first call laid it,
    // neither toggled off nor scaled again.
    m->setType(kTrfcBlockEntEliminate);
    EXPECT_TRUE(overlayAt(*m, m->topPoint(), 2.0, 1.0));
    // 5 is none of the states used here. The overlay seen afterwards is the one left by the
    // previous call, so an unknown value neither shows nor hides anything.
    m->setType(static_cast<TRFC_BLOCK_ENT_TYPE>(5));
    EXPECT_EQ(m->type(), 5) << "stored";
    EXPECT_TRUE(m->hasOverlay()) << "nothing else changes";
}

// Both constructors take the state from the drawing's setting but do not lay the overlay. A
// marking can therefore be of the eliminate type with no overlay until setType is called.
TEST_F(BlockEntTest, Constructor_DrawingDefaultStateWithoutOverlay) {
    ASSERT_EQ(setDocInt(DOC_BLOCK_ENT_DEFAULT_TYPE, kTrfcBlockEntEliminate), Acad::eOk);
    auto m = marking(1.0, 1.0);
    EXPECT_EQ(m->type(), kTrfcBlockEntEliminate);
    EXPECT_FALSE(m->hasOverlay());
    EXPECT_DOUBLE_EQ(m->uniqueScaleFactor(), 1.0);
    TrfcBlockEnt made;
    EXPECT_EQ(made.type(), kTrfcBlockEntEliminate);
    EXPECT_FALSE(made.hasOverlay());
}

TEST_F(BlockEntTest, Overlay_FollowsMovesTurnsScalesAndTransforms) {
    struct Row {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(TrfcBlockEnt& m);
    };
    const Row rows[] = {
        {"moved", [](TrfcBlockEnt& m) { m.setPosition(AcGePoint3d(-4, 5, 0)); }},
        {"offset", [](TrfcBlockEnt& m) { m.offset(AcGeVector3d(1, 1, 0)); }},
        {"turned", [](TrfcBlockEnt& m) { m.setRotation(1.2); }},
        {"scaled", [](TrfcBlockEnt& m) { m.setScaleFactor(2.5); }},
        {"transformed",
         [](TrfcBlockEnt& m) {
             // The right-hand factor acts first: the marking turns by 0.7 about (1, 1, 0) and is
             // then shifted by (3, -1, 0).
             EXPECT_EQ(Acad::eOk, m.transformBy(AcGeMatrix3d::translation(AcGeVector3d(3, -1, 0)) *
                                                AcGeMatrix3d::rotation(0.7, AcGeVector3d::kZAxis,
                                                                       AcGePoint3d(1, 1, 0))));
         }},
        {"transformed with a scale",
         [](TrfcBlockEnt& m) {
             EXPECT_EQ(Acad::eOk, m.transformBy(AcGeMatrix3d::scaling(2.0, AcGePoint3d::kOrigin)));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto m = marking(3.0, 1.0);
        m->setType(kTrfcBlockEntEliminate);
        row.change(*m);
        // The expected values are read from the marking after its change. The 3 x 1 box stays
        // wide, so the overlay is 2.0 by 1.0 after a move or turn, 5.0 by 2.5 at scale 2.5, and
        // 4.0 by 2.0 after the doubling transform.
        EXPECT_TRUE(overlayAt(*m, m->topPoint(), 2.0 * m->height(), m->height()));
    }
}

TEST_F(BlockEntTest, SetBlock_KeepsPlacementAndStateAndSizesTheOverlay) {
    auto m = marking(3.0, 1.0, AcGePoint3d(4, 4, 0), 0.5);
    m->setScaleFactor(2.0);
    m->setType(kTrfcBlockEntEliminate);
    // The replacement goes from a wide to a tall block, so the overlay has to be placed by the
    // other rule and not just resized.
    m->setBlock(descriptorOf(makeBlock(L"TALL", {box(0.4, 2.0)}), L"Nyilak\\T.dwg"));
    EXPECT_TRUE(pointNear(AcGePoint3d(4, 4, 0), m->position()));
    EXPECT_NEAR(m->rotation(), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(m->scaleFactor(), 2.0);
    EXPECT_EQ(m->type(), kTrfcBlockEntEliminate);
    EXPECT_STREQ(m->descriptor().libraryPath, L"Nyilak\\T.dwg");
    // At scale 2.0 the new box measures 0.8 x 4.0. The overlay is then 0.8 wide and 1.6 high, and
    // lies (4.0 - 1.6) / 2 = 1.2 below the top.
    EXPECT_TRUE(overlayAt(*m, m->topPoint() - m->upVector() * 1.2, 0.8, 1.6));
}

TEST_F(BlockEntTest, Draw_OwnColoursWhenPlannedOutlinesOtherwise) {
    struct Row {
        TRFC_BLOCK_ENT_TYPE type;
        bool filled;
        bool overlay;
    };
    const Row rows[] = {{kTrfcBlockEntExisting, false, false},
                        {kTrfcBlockEntPlanned, true, false},
                        {kTrfcBlockEntEliminate, false, true}};
    const S_BLOCK_DESCRIPTOR shark = libraryBlock(kMarkings, L"Jelek\\C\u00e1pafog.dwg");
    // Filled by the existing row and used by the eliminate row, so the existing row must stay
    // ahead of it in the table.
    size_t outlineOnly = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        TrfcBlockEnt m(shark, AcGePoint3d(0, 0, 0), 0.0, 1.0);
        m.setType(row.type);
        AcGiRecordingWorldDraw wd;
        m.subWorldDraw(&wd);
        size_t polygons = 0, lines = 0;
        // Every record that is not a polygon counts as a line here.
        for (const AcGiRecord& r : wd.records())
            (r.kind == AcGiRecord::kPolygon ? polygons : lines)++;
        EXPECT_EQ(polygons > 0, row.filled) << "the hatches are drawn in the own-colour mode only";
        if (row.type == kTrfcBlockEntExisting) outlineOnly = lines;
        if (row.overlay) EXPECT_EQ(lines, outlineOnly + 2) << "the strike symbol's two lines";
    }
}

TEST_F(BlockEntTest, Record_RoundTripsThroughTheFilersAndADrawing) {
    auto m = marking(3.0, 1.0, AcGePoint3d(2, 3, 0), 0.25);
    m->setType(kTrfcBlockEntEliminate);
    m->setUserParam(L"Anyag", L"Termoplasztik");
    for (AcDb::FilerType type : {AcDb::kCopyFiler, AcDb::kFileFiler}) {
        SCOPED_TRACE(type);
        const std::vector<AcDbFilerItem> items = filedItems(m.get(), type);
        // Built empty, so the state, overlay and placement checked below can only have come from
        // the record.
        TrfcBlockEnt back;
        ASSERT_EQ(readItems(&back, items, type), Acad::eOk);
        // Filing the read marking again and comparing item by item covers fields that have no
        // check of their own. An empty string means no difference.
        EXPECT_EQ(compareItems(items, filedItems(&back, type)), "");
        EXPECT_EQ(back.type(), kTrfcBlockEntEliminate);
        EXPECT_TRUE(overlayAt(back, back.topPoint(), 2.0, 1.0));
    }
    TrfcBlockEnt* placed = m.release();
    append(placed);
    // Created without a default drawing and without a document, so that its content comes from the
    // saved file.
    AcDbDatabase reopened(false, true);
    const std::vector<AcDbObjectId> ids = saveAndReopen(L"markings.dwg", reopened);
    ASSERT_EQ(ids.size(), 1u);
    TrfcBlockEnt* read = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(read, ids[0], AcDb::kForRead));
    EXPECT_EQ(read->type(), kTrfcBlockEntEliminate);
    EXPECT_TRUE(overlayAt(*read, read->topPoint(), 2.0, 1.0));
    EXPECT_STREQ(read->getUserParam(L"Anyag"), L"Termoplasztik");
    EXPECT_TRUE(pointNear(AcGePoint3d(2, 3, 0), read->position()));
    read->close();
}

TEST_F(BlockEntTest, Record_OlderVersionsKeepTheDefaultsNewerOnesAreRefused) {
    auto m = marking(3.0, 1.0);
    m->setType(kTrfcBlockEntPlanned);
    // Without an overlay the marking's part ends in its version word, the flag and the state.
    std::vector<AcDbFilerItem> items = filedItems(m.get());
    // The last three items are version, flag and state, which puts the version word at size - 3.
    // This holds only without an overlay, hence the planned state above.
    const size_t version = items.size() - 3;
    // Stops the test if the layout of the record's end changes, before a wrong item is replaced
    // below.
    ASSERT_EQ(items[version].type, AcDbFilerItem::kUInt32);
    struct Row {
        const char* name;
        Adesk::UInt32 version;
        bool keepsFields;
        Acad::ErrorStatus status;
        TRFC_BLOCK_ENT_TYPE type;
    };
    const Row rows[] = {
        {"version 6 holds the state", 6, true, Acad::eOk, kTrfcBlockEntPlanned},
        {"version 5: the drawing's default", 5, false, Acad::eOk, kTrfcBlockEntExisting},
        {"version 0", 0, false, Acad::eOk, kTrfcBlockEntExisting},
        {"version 8 is refused", 8, true, Acad::eMakeMeProxy, kTrfcBlockEntEliminate},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<AcDbFilerItem> record(items.begin(), items.begin() + version);
        record.push_back(uint32Item(row.version));
        // Everything before the version word is reused and the word itself replaced. The flag and
        // state follow only for rows that keep them, since a record of version 5 or 0 ends at the
        // version.
        if (row.keepsFields) record.insert(record.end(), items.begin() + version + 1, items.end());
        auto target = marking(3.0, 1.0);
        // The refused record holds the planned state while the target starts as eliminate with its
        // overlay, so finding both unchanged shows that the refused read did not alter them.
        if (row.status != Acad::eOk) target->setType(kTrfcBlockEntEliminate);
        EXPECT_EQ(readItems(target.get(), record, AcDb::kCopyFiler), row.status);
        EXPECT_EQ(target->type(), row.type);
        EXPECT_EQ(target->hasOverlay(), row.type == kTrfcBlockEntEliminate);
    }
}

TEST_F(BlockEntTest, StateChanges_OneStepAndTheErasureQuestion) {
    struct Row {
        const char* name;
        TRFC_BLOCK_ENT_TYPE type;
        bool confirm;
        // 0 is free to mean this because IDOK is 1 and IDCANCEL is 2.
        int answer;  // 0: no question
        TRFC_BLOCK_ENT_TYPE after;
        bool erased;
    };
    const Row rows[] = {
        {"planned becomes existing only", kTrfcBlockEntPlanned, false, 0, kTrfcBlockEntExisting,
         false},
        {"existing becomes to be removed", kTrfcBlockEntExisting, false, 0, kTrfcBlockEntEliminate,
         false},
        {"erased without a question", kTrfcBlockEntEliminate, false, 0, kTrfcBlockEntEliminate,
         true},
        {"Cancel keeps it", kTrfcBlockEntEliminate, true, IDCANCEL, kTrfcBlockEntEliminate, false},
        {"OK erases it", kTrfcBlockEntEliminate, true, IDOK, kTrfcBlockEntEliminate, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TrfcStateChangeData options;
        options.confirmDelete = row.confirm;
        // All three steps are enabled in every row, so a planned marking that ends as existing
        // shows that one call does a single step and does not run on to the next.
        options.markingPlannedToExisting = 1;
        options.markingExistingToRemoved = 1;
        options.markingRemovedToErased = 1;
        replaceStateChangeOptions(options);
        DialogDriver::reset();
        DialogDriver::setScripted(true);
        // An answer is queued only for rows that expect the question; the log check at the end
        // catches a question that was asked without one.
        if (row.answer != 0) DialogDriver::queueMessageBoxAnswer(row.answer);
        auto m = marking(1.0, 1.0);
        m->setType(row.type);
        const AcDbObjectId id = append(m.release());
        TrfcBlockEnt* placed = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(placed, id, AcDb::kForWrite));
        placed->stateChanges();
        EXPECT_EQ(placed->type(), row.after);
        EXPECT_EQ(placed->hasOverlay(), row.after == kTrfcBlockEntEliminate);
        // The erased marking is still open here, so its flag, state and overlay can be read.
        // Erasing leaves the state at eliminate and the overlay shown.
        EXPECT_EQ(placed->isErased(), row.erased);
        placed->close();
        const std::vector<CString> log = DialogDriver::takeLog();
        bool asked = false;
        // The question is recognised by a part of its text, so rewording that message means
        // changing this string too.
        for (const CString& line : log) asked |= line.Find(L"kiemelt burkolati jelet") >= 0;
        EXPECT_EQ(asked, row.answer != 0);
    }
}

// For a person to look at: the example library's markings in each state, one row a marking,
// one column a state (existing, planned, to be removed).
TEST_F(BlockEntTest, Picture_LibraryMarkingsInEachState) {
    const wchar_t* const paths[] = {L"Nyilak\\Egyenes ny\u00edl.dwg",
                                    L"Nyilak\\Jobbra kanyarod\u00f3 ny\u00edl.dwg",
                                    L"Jelek\\C\u00e1pafog.dwg", L"Jelek\\Buszs\u00e1v felirat.dwg"};
    const std::wstring dir = winePath(MV_PICTURE_DIR);
    // The result is ignored, so a directory that already exists from an earlier run does no harm.
    CreateDirectoryW(dir.c_str(), nullptr);
    AcGiRecordingWorldDraw wd;
    int row = 0;
    for (const wchar_t* path : paths) {
        const S_BLOCK_DESCRIPTOR d = libraryBlock(kMarkings, path);
        for (int state = 0; state < 3; ++state) {
            // Columns are 9 units apart and rows go down by 7, so the third marking in its planned
            // state stands at (9, -14).
            TrfcBlockEnt m(d, AcGePoint3d(state * 9.0, -row * 7.0, 0), 0.0, 1.0);
            m.setType(static_cast<TRFC_BLOCK_ENT_TYPE>(state));
            EXPECT_EQ(m.hasOverlay(), state == kTrfcBlockEntEliminate);
            wd.drawTopLevel(&m);
        }
        ++row;
    }
    EXPECT_FALSE(wd.records().empty());
    writePicture(wd.records(), L"markings_states");
}

// The bus-lane marking shows its attribute as the two lines of its multi-line text in every
// state and while dragged, never as the single-line "BUSZ SÁV" above the insertion point.
TEST_F(BlockEntTest, MultiLineAttribute_LibraryMarkingShowsItsLines) {
    const S_BLOCK_DESCRIPTOR d = libraryBlock(kMarkings, kBusLane);
    struct Row {
        const char* name;
        TRFC_BLOCK_ENT_TYPE type;
        bool dragging;
        AcGePoint3d at;
        double rotation, scale;
    };
    const Row rows[] = {
        {"planned: the block's own colours", kTrfcBlockEntPlanned, false, {0, 0, 0}, 0.0, 1.0},
        {"existing: outlines, turned and scaled",
         kTrfcBlockEntExisting,
         false,
         {10, 20, 0},
         kPi / 2,
         2.0},
        {"to be removed: with the overlay", kTrfcBlockEntEliminate, false, {-3, 4, 0}, 0.5, 1.0},
        {"dragged", kTrfcBlockEntPlanned, true, {1, 1, 0}, -0.3, 1.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TrfcBlockEnt m(d, row.at, row.rotation, row.scale);
        m.setType(row.type);
        ASSERT_TRUE(m.hasMTextAttribute());
        // For the existing row, at (10, 20) with rotation pi/2 and scale 2.0, the baselines pass
        // through (12, 20) and about (15.33, 20), each line centred there along Y.
        EXPECT_TRUE(busLaneLines(drawn(&m, row.dragging), {L"BUSZ", L"S\u00c1V"}, row.at,
                                 row.rotation, row.scale));
    }
}

// An edit of the text shows its lines, and so do copies through the record (as the property
// dialog takes its copy back), an explode and the drawing read back from its file; an
// unedited marking keeps the definition's line break through all of them.
TEST_F(BlockEntTest, MultiLineAttribute_AnEditShowsThroughCopiesExplodeAndTheFile) {
    const S_BLOCK_DESCRIPTOR d = libraryBlock(kMarkings, kBusLane);
    const std::vector<std::wstring> edited = {L"TAXI", L"\u00c9S", L"BUSZ"};
    const std::vector<std::wstring> unedited = {L"BUSZ", L"S\u00c1V"};
    const AcGePoint3d at(10, 20, 0), otherAt(30, 20, 0);
    auto m = std::make_unique<TrfcBlockEnt>(d, at, 0.25, 1.0);
    m->setType(kTrfcBlockEntPlanned);
    m->setAttributeText(L"FELIRAT", kEditedText);
    EXPECT_TRUE(busLaneLines(drawn(m.get()), edited, at, 0.25, 1.0));

    // The clone comes back as a bare pointer to an object outside any database, so the unique_ptr
    // takes it over.
    std::unique_ptr<TrfcBlockEnt> copy(static_cast<TrfcBlockEnt*>(cloneViaFiler(m.get())));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(busLaneLines(drawn(copy.get()), edited, at, 0.25, 1.0)) << "deep-clone copy";
    // Starts with the definition's own text, so the edited lines can only appear if the copy
    // overwrites an existing attribute.
    TrfcBlockEnt target(d, at, 0.25, 1.0);
    ASSERT_EQ(Acad::eOk, copyViaFiler(&target, m.get()));
    EXPECT_TRUE(busLaneLines(drawn(&target), edited, at, 0.25, 1.0)) << "copied back";
    EXPECT_STREQ(trfcAttributeShownText(target.attributeAt(0)), kEditedText);

    auto plain = std::make_unique<TrfcBlockEnt>(d, otherAt, 0.25, 1.0);
    std::unique_ptr<TrfcBlockEnt> plainCopy(static_cast<TrfcBlockEnt*>(cloneViaFiler(plain.get())));
    ASSERT_NE(plainCopy, nullptr);
    EXPECT_TRUE(busLaneLines(drawn(plainCopy.get()), unedited, otherAt, 0.25, 1.0));
    EXPECT_STREQ(trfcAttributeShownText(plainCopy->attributeAt(0)), kBusLaneText);

    // The array holds bare pointers to new entities that belong to the caller, which is why the
    // loop deletes each piece.
    AcDbVoidPtrArray pieces;
    ASSERT_EQ(Acad::eOk, m->explode(pieces));
    int mtexts = 0, texts = 0;
    for (int i = 0; i < pieces.length(); ++i) {
        auto* piece = static_cast<AcDbEntity*>(pieces[i]);
        if (AcDbMText* mtext = AcDbMText::cast(piece)) {
            ++mtexts;
            EXPECT_STREQ(mtext->contentsConst(), kEditedText);
            EXPECT_EQ(mtext->lines(), edited);
            EXPECT_NEAR(mtext->rotation(), 0.25, 1e-12);
            EXPECT_TRUE(busLaneLines(drawn(mtext), edited, at, 0.25, 1.0)) << "the exploded text";
        }
        // AcDbMText does not derive from AcDbText, so the multi-line piece is not counted here,
        // whereas an attribute definition left among the pieces would be.
        texts += AcDbText::cast(piece) != nullptr ? 1 : 0;
        delete piece;
    }
    EXPECT_EQ(mtexts, 1);
    EXPECT_EQ(texts, 0) << "no single-line text stands for the attribute";

    // Ownership passes to the database, so this comes after the last use of both markings.
    append(m.release());
    append(plain.release());
    AcDbDatabase reopened(false, true);
    const std::vector<AcDbObjectId> ids = saveAndReopen(L"bus_lane.dwg", reopened);
    ASSERT_EQ(ids.size(), 2u);
    for (const AcDbObjectId& id : ids) {
        TrfcBlockEnt* read = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(read, id, AcDb::kForRead));
        // The two markings are told apart by position, so the check does not depend on the order
        // in which the ids come back.
        const bool isEdited = pointNear(at, read->position());
        SCOPED_TRACE(isEdited ? "edited, read back" : "unedited, read back");
        EXPECT_TRUE(
            busLaneLines(drawn(read), isEdited ? edited : unedited, read->position(), 0.25, 1.0));
        read->close();
    }
}

// The text a multi-line attribute holds given again (as the import gives back the single-line
// text it exported) keeps its lines; any other text becomes its lines.
TEST_F(BlockEntTest, MultiLineAttribute_ItsOwnTextGivenAgainKeepsItsLines) {
    const S_BLOCK_DESCRIPTOR d = libraryBlock(kMarkings, kBusLane);
    struct Row {
        const char* name;
        const wchar_t* text;  // null: the single-line text it holds
        std::vector<std::wstring> lines;
    };
    const Row rows[] = {
        {"the definition's own single-line text", nullptr, {L"BUSZ", L"S\u00c1V"}},
        {"the lines' own contents", kBusLaneText, {L"BUSZ", L"S\u00c1V"}},
        {"another text: one line", L"BUSZ S\u00c1V 2", {L"BUSZ S\u00c1V 2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TrfcBlockEnt m(d, AcGePoint3d(1, 2, 0), 0.0, 1.0);
        m.setType(kTrfcBlockEntPlanned);
        const CString held = m.attributeAt(0)->textStringConst();
        // If the two texts were equal, the first two rows would be the same case and the test
        // could not tell them apart.
        ASSERT_STRNE(held, kBusLaneText) << "the single-line text differs from the lines";
        const CString text = row.text != nullptr ? CString(row.text) : held;
        m.setAttributeText(L"FELIRAT", text);
        // The single-line value becomes the given text in every row, even where the displayed
        // lines stay as they were.
        EXPECT_STREQ(m.attributeAt(0)->textStringConst(), text);
        EXPECT_TRUE(busLaneLines(drawn(&m), row.lines, AcGePoint3d(1, 2, 0), 0.0, 1.0));
    }
}

// For a person to look at: the bus-lane marking with its two lines in each state, then turned
// and scaled, then with its text edited to three lines.
TEST_F(BlockEntTest, Picture_MultiLineMarking) {
    const S_BLOCK_DESCRIPTOR d = libraryBlock(kMarkings, kBusLane);
    AcGiRecordingWorldDraw wd;
    for (int state = 0; state < 3; ++state) {
        TrfcBlockEnt m(d, AcGePoint3d(state * 6.0, 0, 0), 0.0, 1.0);
        m.setType(static_cast<TRFC_BLOCK_ENT_TYPE>(state));
        wd.drawTopLevel(&m);
    }
    TrfcBlockEnt turned(d, AcGePoint3d(2, -8, 0), kPi / 6, 1.5);
    turned.setType(kTrfcBlockEntPlanned);
    wd.drawTopLevel(&turned);
    TrfcBlockEnt edited(d, AcGePoint3d(12, -7, 0), 0.0, 1.0);
    edited.setType(kTrfcBlockEntPlanned);
    edited.setAttributeText(L"FELIRAT", kEditedText);
    wd.drawTopLevel(&edited);
    // Three states with two lines each, two lines for the turned marking and three for the edited
    // one: 11 texts in all.
    EXPECT_EQ(textsOf(wd.records()).size(), 3u * 2u + 2u + 3u);
    writePicture(wd.records(), L"marking_multiline");
}
