// The grips of library blocks through the host's grip driver, as a person drags and clicks
// them: the three records, moves and turns about the insertion point with the attributes
// following, the click on the properties grip and the glyphs.
#include <cmath>

#include "AcEdHost.h"
#include "EditDriver.h"
#include "GripAppData.h"
#include "GripRecord.h"
#include "SignsTestSupport.h"
#include "TrfcBlock.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

// The test's drawing made the host's current one, so that grip expressions find the block by
// its handle.
class SignsGripTest : public SignsTest {
protected:
    // The host document is opened on top of the finished base fixture and closed before that
    // fixture is torn down, so it never outlives the drawing behind it.
    void SetUp() override {
        SignsTest::SetUp();
        openHostDocument(L"Signs.dwg", {0, 0, 0}, {100, 100, 0});
    }
    void TearDown() override {
        closeHostDocument();
        SignsTest::TearDown();
    }

    // A block of the kind at the origin in model space, closed again.
    AcDbObjectId add(bool hanging, double rotation = 0.0) {
        // Rotation 0 and scale 1 put the upright block's top at (0, 4) and the hanging one's at
        // (0, -2); the expected points in the tests rest on these numbers.
        auto* block = new TrfcBlock(descriptorOf(hanging ? hangingBlock() : uprightBlock()),
                                    AcGePoint3d(0, 0, 0), rotation, 1.0);
        if (!hanging) block->setAttributeText(L"NAME", L"Kept");
        // Cleared after the attribute text is set, so that a flag found later comes from the drag
        // or click under test and not from this preparation.
        block->setModifiedFlag(false);
        return appendEntity(block);
    }
};

using OpenedBlock = Opened<TrfcBlock>;
}  // namespace

TEST_F(SignsGripTest, Grips_ThreeRecordsAtInsertionTopAndMiddle) {
    struct Row {
        const char* name;
        bool hanging;
        double rotation;
        AcGePoint3d top;
    };
    const Row rows[] = {
        {"upright", false, 0.0, {0, 4, 0}},
        {"upright turned a quarter to the left", false, kPi / 2, {-4, 0, 0}},
        {"hanging: the top and its grip lie below", true, 0.0, {0, -2, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AcDbObjectId id = add(row.hanging, row.rotation);
        AcDbGripDataPtrArray grips;
        std::wstring error;
        ASSERT_TRUE(hostGetGrips(id, grips, error)) << error;
        ASSERT_EQ(grips.length(), 3);
        // The third grip is expected halfway between the other two: (0, 2) for the upright block,
        // (-2, 0) after the quarter turn and (0, -1) for the hanging one.
        const AcGePoint3d points[] = {AcGePoint3d::kOrigin, row.top,
                                      AcGePoint3d::kOrigin + (row.top - AcGePoint3d::kOrigin) / 2};
        const wchar_t* names[] = {L"grip1", L"grip2", L"grip3"};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const GripAppData* data = gripAppDataOf(grips[i]);
            ASSERT_NE(data, nullptr);
            EXPECT_STREQ(data->m_name, names[i]);
            EXPECT_TRUE(pointNear(points[i], grips[i]->gripPoint()));
            EXPECT_EQ(grips[i]->worldDraw() != nullptr, i > 0) << "grip1 is the editor's square";
            // The third grip is the one with a click function; it also draws no rubber band line,
            // as a click drags nothing.
            EXPECT_EQ(grips[i]->hotGripFunc() != nullptr, i == 2);
            EXPECT_EQ(grips[i]->isRubberBandLineDisabled(), i == 2);
        }
        // The turn glyph points against the up vector.
        const AcGeVector3d down = (AcGePoint3d::kOrigin - row.top).normal();
        // For the hanging block the top is (0, -2), so the expected vector is (0, 1): against its
        // own up direction, not down the drawing.
        EXPECT_TRUE(vectorNear(down, gripAppDataOf(grips[1])->m_vector));
        hostReleaseGrips(id, grips);
    }
}

TEST_F(SignsGripTest, Drag_MovesAndTurnsAboutTheInsertionPoint) {
    struct Row {
        const char* name;
        bool hanging;
        int grip;
        // Lines fed to the editor once the grip is picked up. The cursor lines only preview; the
        // last line decides, so the first row ends at (3, 4) and not at the sum of the moves.
        std::wstring input;
        AcGePoint3d position;
        double rotation;
        // The expected modified flag. A finished drag sets it even when it turns nothing; a
        // cancelled one leaves it cleared.
        bool changed;
    };
    // Upright: top at (0, 4), NAME at (0, 1); hanging: top at (0, -2).
    const Row rows[] = {
        {"grip1 to a point", false, 0, L"(cursor 1,1)\n(cursor 2,2)\n3,4\n", {3, 4, 0}, 0.0, true},
        {"grip1 by a relative point", false, 0, L"@-2,0\n", {-2, 0, 0}, 0.0, true},
        {"grip2 a quarter turn to the left",
         false,
         1,
         L"(cursor -1,4)\n-4,0\n",
         {0, 0, 0},
         kPi / 2,
         true},
        {"grip2 half a turn, wherever the distance", false, 1, L"0,-9\n", {0, 0, 0}, kPi, true},
        {"grip2 onto the insertion point turns nothing", false, 1, L"0,0\n", {0, 0, 0}, 0.0, true},
        {"grip2 of a hanging block to its right", true, 1, L"2,0\n", {0, 0, 0}, kPi / 2, true},
        {"Escape leaves the block alone", false, 0, L"(cursor 5,5)\n^C\n", {0, 0, 0}, 0.0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AcDbObjectId id = add(row.hanging);
        editRun(editGripDrag(id, row.grip) + row.input);
        OpenedBlock o(id);
        ASSERT_NE(o.get(), nullptr);
        EXPECT_TRUE(pointNear(row.position, o->position()));
        // Angles are compared modulo a full turn: -pi against an expected pi differs by -2 pi,
        // whose remainder is 0.
        EXPECT_NEAR(std::remainder(o->rotation() - row.rotation, 2 * kPi), 0.0, 1e-9);
        EXPECT_EQ(o->modifiedFlag(), row.changed);
        // The up vector before the turn, then turned by the expected rotation. For the hanging row
        // (0, -1) becomes (1, 0), and with height 2 the top lands on (2, 0).
        AcGeVector3d up(0, row.hanging ? -1 : 1, 0);
        up.rotateBy(row.rotation, AcGeVector3d::kZAxis);
        // The height comes from the block, so the point 0,-9 still has to give a top at (0, -4):
        // the drag takes the direction of the point and not its distance.
        EXPECT_TRUE(pointNear(row.position + up * o->height(), o->topPoint(), 1e-9));
        if (!row.hanging) {
            // NAME stands one unit up the block and keeps its text.
            EXPECT_TRUE(pointNear(row.position + up, o->attributeAt(0)->position(), 1e-9));
            EXPECT_NEAR(std::remainder(o->attributeAt(0)->rotation() - row.rotation, 2 * kPi), 0.0,
                        1e-9);
            EXPECT_STREQ(o->attributeAt(0)->textStringConst(), L"Kept");
        }
    }
}

TEST_F(SignsGripTest, Click_OnThePropertiesGripTurnsItBackToWarm) {
    const AcDbObjectId id = add(false);
    const std::wstring out = editRun(editGripClick(id, 2));
    EXPECT_NE(out.find(L"\n3\n"), std::wstring::npos) << "eGripHotToWarm: " << out;
    OpenedBlock o(id);
    ASSERT_NE(o.get(), nullptr) << "closed again by the callback";
    EXPECT_TRUE(pointNear(AcGePoint3d::kOrigin, o->position()));
    EXPECT_FALSE(o->modifiedFlag());

    const std::wstring refused = editRun(editGripClick(id, 0));
    EXPECT_NE(refused.find(L"grip 0 has no click action"), std::wstring::npos) << refused;
}

TEST_F(SignsGripTest, Draw_GlyphsOfTheTurnAndPropertiesGrips) {
    const AcDbObjectId id = add(false, kPi / 2);
    // The quarter turn takes the up vector to (-1, 0); with height 4 that gives the top and the
    // point halfway to it.
    const AcGePoint3d top(-4, 0, 0), middle(-2, 0, 0);
    using Type = AcDbGripOperations::DrawType;
    struct Row {
        const char* name;
        int grip;
        Type type;
        // The expected result of hostDrawGrip: false when the host falls back to its own square,
        // true when the record's callback drew.
        bool byCallback;
    };
    const Row rows[] = {
        {"grip1: the editor's square", 0, AcDbGripOperations::kWarmGrip, false},
        {"grip2 warm: the direction glyph against the up vector", 1, AcDbGripOperations::kWarmGrip,
         true},
        {"grip2 hot", 1, AcDbGripOperations::kHotGrip, true},
        {"grip3 hover: the edit glyph", 2, AcDbGripOperations::kHoverGrip, true},
        {"grip3 drag image", 2, AcDbGripOperations::kDragImageGrip, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AcGiRecordingWorldDraw drawn;
        std::wstring error;
        EXPECT_EQ(hostDrawGrip(id, row.grip, row.type, drawn, error), row.byCallback) << error;
        if (!row.byCallback) {
            ASSERT_EQ(drawn.records().size(), 1u);
            EXPECT_EQ(drawn.records()[0].kind, AcGiRecord::kPolygon);
            continue;
        }
        // The same glyph functions are called directly with the same draw type and grip size; the
        // vector (1, 0, 0) is opposite to the turned up vector.
        AcGiRecordingWorldDraw expected;
        if (row.grip == 1)
            drawGripDirectionGlyph(&expected, row.type, top, AcGeVector3d(1, 0, 0), hostGripSize());
        else
            drawGripEditGlyph(&expected, row.type, middle, hostGripSize());
        ASSERT_EQ(drawn.records().size(), expected.records().size());
        for (size_t i = 0; i < drawn.records().size(); ++i)
            EXPECT_EQ(acgiDescribeRecord(drawn.records()[i]),
                      acgiDescribeRecord(expected.records()[i]));
    }

    // Without the module's record the editor draws its square.
    AcDbGripData bare(AcGePoint3d::kOrigin, nullptr);
    AcGiRecordingWorldDraw none;
    // With no application data on the grip the callback returns false and must not have drawn a
    // part of a glyph.
    EXPECT_FALSE(blockGripWorldDraw(&bare, &none, id, AcDbGripOperations::kWarmGrip, nullptr, 1.0));
    EXPECT_TRUE(none.records().empty());
}
