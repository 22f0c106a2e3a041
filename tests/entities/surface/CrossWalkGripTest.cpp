// The crossing's grips through the host's grip driver: the records by name with and without the
// per-stripe grips, each grip's drag, and the click that opens the properties.
#include <cmath>

#include "AcEdHost.h"
#include "DialogDriver.h"
#include "EditDriver.h"
#include "GripRecord.h"
#include "PropertyDialogRegistration.h"
#include "SurfaceTestSupport.h"
#include "resource.h"

namespace {
// Works the crossing's grips inside an open host document, addressing each crossing by its object
// id. The grip's position in the list is what the driver takes, so the order matters: with
// per-stripe grips on, 24 corner grips and 12 axis grips come first and the six fixed ones follow.
// A drag or click is written as command input and run to its end, and the crossing is then opened
// again to read the result. The add helper gives each test a crossing with a clear modified flag.
constexpr double kPi = 3.14159265358979323846;

class CrossWalkGripTest : public SignsTest {
protected:
    void SetUp() override {
        SignsTest::SetUp();
        registerModulePropertyDialogs();
        // The crossings are appended to a database and the driver works on a document, so one is
        // opened for each test and closed before the base class cleans up.
        openHostDocument(L"Crossings.dwg", {-10, -10, 0}, {20, 20, 0});
    }
    void TearDown() override {
        closeHostDocument();
        SignsTest::TearDown();
    }
    // The square crossing (0,0)-(6,0), 3 wide, drawn once, modified flag clear.
    AcDbObjectId add(bool perStripe) {
        TrfcCrossWalk* c = placeCrossing(CrossingPlan());
        AcGiRecordingWorldDraw wd;
        wd.drawTopLevel(c);
        c->setPerStripeGrips(perStripe);
        // Cleared last, after the drawing and the grip setting, so a set flag in a test comes from
        // the edit under test.
        c->setModifiedFlag(false);
        // The bare pointer is not used past this point; the tests reach the crossing through its
        // id.
        return appendCrossing(db, c);
    }
};

using OpenedCrossing = Opened<TrfcCrossWalk>;
}  // namespace

TEST_F(CrossWalkGripTest, Grips_ByNameWithAndWithoutPerStripeGrips) {
    struct Expected {
        const wchar_t* name;
        AcGePoint3d point;
    };
    // Listed in the order the crossing gives them. With a half step of 0.25, grip6 lies that far
    // before the start, clear of grip1. The others are the end, the middle of the side, the width
    // point and the middle of the whole crossing.
    const Expected fixed[] = {{L"grip1", {0, 0, 0}}, {L"grip6", {-0.25, 0, 0}},
                              {L"grip2", {6, 0, 0}}, {L"grip4", {0, 1.5, 0}},
                              {L"grip5", {0, 3, 0}}, {L"grip10", {3, 1.5, 0}}};
    for (bool perStripe : {false, true}) {
        SCOPED_TRACE(perStripe ? "per-stripe grips" : "plain");
        const AcDbObjectId id = add(perStripe);
        AcDbGripDataPtrArray grips;
        std::wstring error;
        ASSERT_TRUE(hostGetGrips(id, grips, error)) << error;
        // Six stripes give 6 * 4 = 24 corners and 6 * 2 = 12 axis points.
        const int extra = perStripe ? 24 + 12 : 0;
        ASSERT_EQ(grips.length(), extra + 6);
        for (int i = 0; i < extra; ++i) {
            const GripAppData* data = gripAppDataOf(grips[i]);
            ASSERT_NE(data, nullptr);
            EXPECT_STREQ(data->m_name, i < 24 ? L"gripp" : L"gripK");
            // The index counts within its own kind, so it starts again from zero at the first axis
            // grip.
            EXPECT_EQ(data->m_index, i < 24 ? i : i - 24);
        }
        if (perStripe) {
            // Position 6 is 4 * 1 + 2, and axis position 2 is the near point of stripe 1, halfway
            // between x = 1.0 and 1.5.
            EXPECT_TRUE(pointNear({1.5, 3, 0}, grips[6]->gripPoint())) << "corner 2 of stripe 1";
            EXPECT_TRUE(pointNear({1.25, 0, 0}, grips[24 + 2]->gripPoint())) << "axis of stripe 1";
        }
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            const GripAppData* data = gripAppDataOf(grips[extra + i]);
            ASSERT_NE(data, nullptr);
            EXPECT_STREQ(data->m_name, fixed[i].name);
            EXPECT_TRUE(pointNear(fixed[i].point, grips[extra + i]->gripPoint()));
            // The last grip alone has a hot-grip function: a click on it opens the properties.
            EXPECT_EQ(grips[extra + i]->hotGripFunc() != nullptr, i == 5);
        }
        hostReleaseGrips(id, grips);
    }
}

TEST_F(CrossWalkGripTest, Drag_EachGripThroughTheDriver) {
    struct Row {
        const char* name;
        bool perStripe;
        int grip;  // with per-stripe grips the fixed ones follow 36 others
        std::wstring input;
        AcGePoint3d start, end, place;
        double width;
        double skew;
        int offsetIndex;
        AcGeVector3d offset;
    };
    // The side is dragged to (1.5, 1.5) from a start at the origin, which is a direction of 45
    // degrees.
    const double side45 = kPi / 4;
    // Input with @ is relative to the grip and input without it is a point in the drawing. For
    // grip6 the drag (2, 1) moves the place point from 0 to x = 2, the part across the kerb being
    // dropped. For grip5 the point ends 4 above the kerb, which becomes the width. Grip 27 is axis
    // point 3, the far end of stripe 1, so it moves corners 6 and 7 and loses the 0.4 across the
    // side.
    const Row rows[] = {
        {"grip1 moves the five points",
         false,
         0,
         L"(cursor 1,1)\n@1,2\n",
         {1, 2, 0},
         {7, 2, 0},
         {1, 2, 0},
         3.0,
         kPi / 2,
         0,
         {0, 0, 0}},
        {"grip6 moves the place point along the kerb",
         false,
         1,
         L"@2,1\n",
         {0, 0, 0},
         {6, 0, 0},
         {2, 0, 0},
         3.0,
         kPi / 2,
         0,
         {0, 0, 0}},
        {"grip2 sets the end point, the side follows",
         false,
         2,
         L"8,0\n",
         {0, 0, 0},
         {8, 0, 0},
         {0, 0, 0},
         3.0,
         kPi / 2,
         0,
         {0, 0, 0}},
        {"grip4 turns the side; the width stays",
         false,
         3,
         L"1.5,1.5\n",
         {0, 0, 0},
         {6, 0, 0},
         {0, 0, 0},
         3.0,
         side45,
         0,
         {0, 0, 0}},
        {"grip5 sets the width across the kerb",
         false,
         4,
         L"@0.5,1\n",
         {0, 0, 0},
         {6, 0, 0},
         {0, 0, 0},
         4.0,
         kPi / 2,
         0,
         {0, 0, 0}},
        {"gripp moves one corner offset",
         true,
         6,
         L"@0.1,0.2\n",
         {0, 0, 0},
         {6, 0, 0},
         {0, 0, 0},
         3.0,
         kPi / 2,
         6,
         {0.1, 0.2, 0}},
        {"gripK moves its edge along the side only",
         true,
         24 + 3,
         L"@0.4,0.5\n",
         {0, 0, 0},
         {6, 0, 0},
         {0, 0, 0},
         3.0,
         kPi / 2,
         7,
         {0, 0.5, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AcDbObjectId id = add(row.perStripe);
        editRun(editGripDrag(id, row.grip) + row.input);
        OpenedCrossing o(id);
        ASSERT_NE(o.get(), nullptr);
        EXPECT_TRUE(o->modifiedFlag());
        EXPECT_EQ(o->draggedGrip(), nullptr) << "cleared when the drag ended";
        EXPECT_TRUE(pointNear(row.start, o->startPoint()));
        EXPECT_TRUE(pointNear(row.end, o->endPoint()));
        EXPECT_TRUE(pointNear(row.place, o->placePoint()));
        EXPECT_NEAR(o->crossingWidth(), row.width, 1e-9);
        EXPECT_NEAR(o->skewAngle(), row.skew, 1e-9);
        // The width is measured square to the kerb, so a skewed side has to be longer: at 45
        // degrees 3 / 0.707 = 4.243. Every drag must keep the two in step.
        EXPECT_NEAR(o->sideVector().length() * std::sin(o->skewAngle()), row.width, 1e-9);
        EXPECT_TRUE(vectorNear(row.offset, o->cornerOffset(row.offsetIndex)));
        // An axis grip moves both corners of its edge by the same amount, or the edge would turn.
        if (row.grip == 24 + 3) EXPECT_TRUE(vectorNear(row.offset, o->cornerOffset(6)));
    }
}

TEST_F(CrossWalkGripTest, Drag_EscapeAndZeroLengthChangeNothing) {
    // In the first input the cursor moves before the cancel, so a drag is already under way and
    // must leave no trace. The second completes a drag that goes nowhere.
    for (const wchar_t* input : {L"(cursor 3,3)\n^C\n", L"@0,0\n"}) {
        const AcDbObjectId id = add(false);
        editRun(editGripDrag(id, 0) + input);
        OpenedCrossing o(id);
        ASSERT_NE(o.get(), nullptr);
        EXPECT_FALSE(o->modifiedFlag());
        EXPECT_TRUE(pointNear({0, 0, 0}, o->startPoint()));
    }
}

TEST_F(CrossWalkGripTest, Click_OnTheEditGripOpensTheProperties) {
    // This fixture does not touch the dialog script, so the test switches it on here and off again
    // at the end.
    DialogDriver::reset();
    DialogDriver::setScripted(true);
    const AcDbObjectId id = add(false);
    DialogDriver::queueSteps(
        IDD_CROSSWALK_PROPERTIES,
        {DialogStep::chooseIndex(IDC_CROSSWALK_STATE, 2), DialogStep::cancel()});
    const std::wstring out = editRun(editGripClick(id, 5));
    EXPECT_NE(out.find(L"\n3\n"), std::wstring::npos) << "eGripHotToWarm: " << out;
    {
        // The inner block ends this access before the second click, which has to change the same
        // crossing.
        OpenedCrossing o(id);
        ASSERT_NE(o.get(), nullptr);
        EXPECT_EQ(o->state(), kCrossWalkExisting) << "Cancel keeps the crossing";
    }
    DialogDriver::queueSteps(IDD_CROSSWALK_PROPERTIES,
                             {DialogStep::chooseIndex(IDC_CROSSWALK_STATE, 2), DialogStep::ok()});
    editRun(editGripClick(id, 5));
    OpenedCrossing o(id);
    ASSERT_NE(o.get(), nullptr);
    // The same entry, index 2, was chosen both times; the closing step alone decides whether the
    // crossing takes it.
    EXPECT_EQ(o->state(), kCrossWalkRemoved);
    EXPECT_TRUE(o->strikeFlag());
    DialogDriver::setScripted(false);
    DialogDriver::reset();
}

TEST_F(CrossWalkGripTest, Glyphs_DrawnByTheCallbacksExceptTheTwoStandardGrips) {
    const AcDbObjectId id = add(true);
    // Per-stripe grips first: corner 0 (a circle), axis point 0 (an arrow); then the six.
    struct Row {
        int index;
        bool own;
    };
    // Positions 36 and 38 are grip1 and grip2, which leave their glyph to the host. Something must
    // be recorded for them too.
    const Row rows[] = {{0, true},   {24, true}, {36, false}, {37, true},
                        {38, false}, {39, true}, {40, true},  {41, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        AcGiRecordingWorldDraw wd;
        std::wstring error;
        EXPECT_EQ(hostDrawGrip(id, row.index, AcDbGripOperations::kWarmGrip, wd, error), row.own)
            << error;
        EXPECT_FALSE(wd.records().empty());
    }
}

TEST_F(CrossWalkGripTest, Osnap_EndAtTheWidthPointCentreAtTheStart) {
    const AcDbObjectId id = add(false);
    OpenedCrossing o(id);
    ASSERT_NE(o.get(), nullptr);
    struct Row {
        AcDb::OsnapMode mode;
        int count;
        AcGePoint3d point;
    };
    // Midpoint snap succeeds with an empty list, so a mode without points is no error.
    const Row rows[] = {{AcDb::kOsModeEnd, 1, {0, 3, 0}},
                        {AcDb::kOsModeCen, 1, {0, 0, 0}},
                        {AcDb::kOsModeMid, 0, {0, 0, 0}}};
    for (const Row& row : rows) {
        AcGePoint3dArray points;
        AcDbIntArray ids;
        EXPECT_EQ(Acad::eOk,
                  o->subGetOsnapPoints(row.mode, 0, {}, {}, AcGeMatrix3d(), points, ids));
        ASSERT_EQ(points.length(), row.count);
        if (row.count) EXPECT_TRUE(pointNear(row.point, points[0]));
    }
}
