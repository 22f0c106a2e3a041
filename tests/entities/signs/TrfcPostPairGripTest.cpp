// Post-pair grips through the host's grip driver: every grip by name with its position and
// callbacks; the post drags (onto the other post undone, chains re-placed with and without
// follow rotation), the track turn, the chain slide clamped to the span, the chain turn and its
// snap to the road, the add grip, the clicks, the snaps and the glyph each grip draws.
#include <cmath>

#include "AcEdHost.h"
#include "DocSettings.h"
#include "EditDriver.h"
#include "GripRecord.h"
#include "PairTestSupport.h"
#include "PropertyDialogs.h"
#include "SettingsKeys.h"

namespace {
using Type = AcDbGripOperations::DrawType;

class PairGripTest : public PairTest {
protected:
    void SetUp() override {
        PairTest::SetUp();
        openHostDocument(L"Pairs.dwg", {-100, -100, 0}, {100, 100, 0});
    }
    // Takes the dialog away first, so that a test which expects none cannot find one registered by
    // an earlier test.
    void TearDown() override {
        unregisterPropertyDialogs();
        closeHostDocument();
        PairTest::TearDown();
    }
    // Posts at (0, 0) and (10, 0), the track up, a table chain at (3, 0) and a lamp chain at
    // (7, 0).
    AcDbObjectId appended(bool follow) {
        std::unique_ptr<TrfcPostPair> p =
            placedPair({0, 0, 0}, {10, 0, 0}, {5, 5, 0}, kTrfcPairPortal, L"P1", L"P2");
        EXPECT_EQ(Acad::eOk,
                  p->chainAt(p->addLampChain({5, 3, 0}, {3, 0, 0}))->appendBlockUpward(table()));
        EXPECT_EQ(Acad::eOk,
                  p->chainAt(p->addLampChain({5, -3, 0}, {7, 0, 0}))->appendBlockDownward(lamp()));
        p->setFollowRotation(follow);
        p->setModifiedFlag(false);
        return appendPair(std::move(p));
    }
};

using OpenedPair = Opened<TrfcPostPair>;

// The host's stand-in for the property dialog: answers as told, edits the copy it was given
// and fills a new empty chain, as closing the chain's page would otherwise drop it.
struct HostDialog {
    static int answer;
    static int calls, tab, chains;
    static INT_PTR run(AcDbEntity* entity, int openTab) {
        TrfcPostPair* pair = TrfcPostPair::cast(entity);
        ++calls;
        tab = openTab;
        // Counted on the copy, so a chain added by the add grip is included even when the answer
        // is Cancel and the stored pair never gets it.
        chains = pair->chainCount();
        // The mark that tells the two answers apart: after OK the stored pair reads "edited",
        // after Cancel it still reads "P1".
        pair->setAnnotationText(0, L"edited");
        TrfcBlockChain* last = pair->chainAt(pair->chainCount() - 1);
        if (last != nullptr && last->size() == 0) last->appendBlockDownward(new TrfcBlock());
        return answer;
    }
};
int HostDialog::answer = IDCANCEL;
int HostDialog::calls = 0;
// No page has this number, so a dialog that was never opened cannot pass for one opened at a real
// page.
int HostDialog::tab = -1;
int HostDialog::chains = 0;

// The track line from `from` to `to` as drawn for a grip of the type: a solid line under a
// dashed one, then the arrowhead filled and outlined when it has a size.
std::vector<AcGiExpected> trackLine(const AcGePoint3d& from, const AcGePoint3d& to, Type type,
                                    double size) {
    // Only hovered and hot grips get colour 0. Warm grips, drag images and the pair's own drawing,
    // which passes type 0, use 50 and 8.
    const bool lit = type == AcDbGripOperations::kHoverGrip || type == AcDbGripOperations::kHotGrip;
    const Adesk::UInt16 c1 = lit ? 0 : 50, c2 = lit ? 0 : 8;
    AcGiExpected solid = segment(from, to), dashed = solid;
    solid.colorIndex = c1;
    solid.thickness = 1.0;
    dashed.colorIndex = c2;
    dashed.thickness = 1.0;
    dashed.lineType = L"ACAD_ISO03W100";
    dashed.lineTypeScale = 0.02;
    std::vector<AcGiExpected> out{solid, dashed};
    // Without a size there are two records and no head; this is the form the pair uses for its own
    // track line.
    if (size <= 0) return out;
    const AcGeVector3d dir = (to - from).normal(), perp = dir.perpVector();
    AcGiExpected head;
    head.kind = AcGiRecord::kPolygon;
    // The tip lies 1.8 sizes past the end and the two back corners 0.7 sizes before it, 0.8 to
    // either side, so the head is 2.5 sizes long and 1.6 wide. The order of the corners counts as
    // well.
    head.points = {to + dir * (1.8 * size), to + perp * (0.8 * size) - dir * (0.7 * size),
                   to - perp * (0.8 * size) - dir * (0.7 * size)};
    head.lineType = L"Continuous";
    head.thickness = 3.0;
    // Copied once the points, line type and thickness are set, so the two figures differ only in
    // colour and fill.
    AcGiExpected outline = head;
    head.colorIndex = c1;
    head.fill = kAcGiFillAlways;
    outline.colorIndex = c2;
    outline.fill = kAcGiFillNever;
    out.push_back(head);
    out.push_back(outline);
    return out;
}
}  // namespace

TEST_F(PairGripTest, Grips_EveryNameWhereItStandsAndItsCallbacks) {
    // The base size 1: s = 1.2, the side handles 0.8485 out on either axis.
    ASSERT_EQ(Acad::eOk, setDocReal(DOC_BASEPOINTD, 0.001));
    const AcDbObjectId id = appended(true);
    const double k = 1.2 / std::sqrt(2.0);
    // Each grip here is either clicked or dragged: it has a hot grip function or a status
    // function, never both. The last flag tells whether it draws its own figure.
    struct Grip {
        const wchar_t* name;
        AcGePoint3d at;
        bool hot, status, drawn;
    };
    // C and D 10.5 beyond their posts; the track (0, 4).
    const Grip expected[] = {
        {L"grip1", {0, 0, 0}, false, true, false},
        {L"grip2", {10, 0, 0}, false, true, false},
        {L"grip3", {-10.5, 0, 0}, false, true, false},
        {L"grip5", {-10.5, -1.2, 0}, true, false, true},
        {L"grip4", {20.5, 0, 0}, false, true, false},
        {L"grip6", {20.5, -1.2, 0}, true, false, true},
        {L"gripTrack1", {5, 4, 0}, false, true, true},
        {L"gripTrack2", {5, -4, 0}, false, true, true},
        {L"gripAdd", {-k, k, 0}, false, true, true},
        {L"gripAdd", {10 + k, -k, 0}, false, true, true},
        {L"gripPropsA", {-k, -k, 0}, true, false, true},
        {L"gripPropsB", {10 + k, k, 0}, true, false, true},
    };
    AcDbGripDataPtrArray grips;
    std::wstring error;
    ASSERT_TRUE(hostGetGrips(id, grips, error)) << error;
    // Has to stop the test on failure, because the loops below index the array without further
    // checks.
    ASSERT_EQ(grips.length(), 12 + 2 * 3);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(testing::Message() << "grip " << i);
        const Grip& g = expected[i];
        const GripAppData* data = gripAppDataOf(grips[i]);
        ASSERT_NE(data, nullptr);
        EXPECT_STREQ(data->m_name, g.name);
        EXPECT_TRUE(pointNear(g.at, grips[i]->gripPoint(), 1e-4));
        EXPECT_EQ(grips[i]->hotGripFunc() != nullptr, g.hot);
        EXPECT_EQ(grips[i]->gripOpStatFunc() != nullptr, g.status);
        EXPECT_EQ(grips[i]->worldDraw() != nullptr, g.drawn);
    }
    {
        // Kept in its own block so that the pair is closed again before its grips are released.
        OpenedPair o(id);
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE(testing::Message() << "chain " << c);
            const TrfcBlockChain* chain = o->chainAt(c);
            const AcGePoint3d bottom = chain->ptBottom(), top = chain->ptTop();
            // Chain c starts at 12 + 3c, so the second chain has grips 15 to 17.
            const int at = 12 + 3 * c;
            const char* names[] = {"gripLampPos", "gripLampRot", "gripLampEd"};
            for (int g = 0; g < 3; ++g) {
                EXPECT_STREQ(gripAppDataOf(grips[at + g])->m_name, CString(names[g]));
                EXPECT_EQ(gripAppDataOf(grips[at + g])->m_index, c);
            }
            EXPECT_TRUE(pointNear(bottom, grips[at]->gripPoint()));
            // The turn grip stands one unit past the bottom, on the line from top to bottom. If
            // both ends coincide that line has no direction, and the position is not checked.
            if (bottom != top)
                EXPECT_TRUE(
                    pointNear(bottom + (bottom - top).normal(), grips[at + 1]->gripPoint()));
            // Beside the position, behind it for a chain without lamps.
            const AcGeVector3d v(k, k, 0);
            EXPECT_TRUE(
                pointNear(chain->position() + (c == 0 ? -v : v), grips[at + 2]->gripPoint(), 1e-4));
        }
    }
    hostReleaseGrips(id, grips);
    // Without texts: no annotation grips.
    std::unique_ptr<TrfcPostPair> bare =
        placedPair({0, 0, 0}, {10, 0, 0}, {5, 5, 0}, kTrfcPairPortal);
    const AcDbObjectId bareId = appendPair(std::move(bare));
    ASSERT_TRUE(hostGetGrips(bareId, grips, error)) << error;
    // Eight of the twelve are left: without texts grip3 to grip6 go, and this pair has no chains.
    EXPECT_EQ(grips.length(), 8);
    hostReleaseGrips(bareId, grips);
}

TEST_F(PairGripTest, Drag_PostsTrackAndChains) {
    // Where a drag leaves the pair.
    struct Layout {
        AcGePoint3d a, b, c, d;
        AcGeVector3d track;
        AcGePoint3d chain0, chain1;
        double rotation0;  // of chain 0
    };
    struct Drag {
        bool follow;
        const wchar_t* grip;
        int chain;
        std::wstring input;
    };
    // In the drag inputs a plain pair of numbers is a point in the drawing and one after @ is
    // relative to the grip. A chain index of -1 stands for a grip of the pair itself.
    struct Row {
        const char* name;
        Drag drag;
        Layout after;
    };
    // As appended.
    const AcGePoint3d A(0, 0, 0), B(10, 0, 0), C(-21, 0, 0), D(31, 0, 0), K0(3, 0, 0), K1(7, 0, 0);
    const AcGeVector3d T(0, 4, 0);
    // With follow rotation a chain keeps its place across the road, clamped to AB: with B at 5 the
    // chain at 7 ends at 5. Without it the share of AB is kept: with AB turned upright, 0.3 and
    // 0.7 of 10 give (0, 3) and (0, 7). D moves along with B, so B at (0, 10) puts D at (21, 10).
    // The track grip is measured from the middle of AB: (1, 0) - (5, 0) gives (-4, 0).
    const Row rows[] = {
        {"post 1 onto post 2: undone",
         {true, L"grip1", -1, L"10,0\n"},
         {A, B, C, D, T, K0, K1, kPi}},
        {"post 2 farther: chains slide along the road, the track grows",
         {true, L"grip2", -1, L"20,0\n"},
         {A, {20, 0, 0}, C, {41, 0, 0}, {0, 8, 0}, K0, K1, kPi}},
        {"post 2 nearer: a chain beyond it clamped to B",
         {true, L"grip2", -1, L"5,0\n"},
         {A, {5, 0, 0}, C, {26, 0, 0}, {0, 2, 0}, K0, {5, 0, 0}, kPi}},
        {"post 2 turned without follow: chains keep their share and turn",
         {false, L"grip2", -1, L"0,10\n"},
         {A, {0, 10, 0}, C, {21, 10, 0}, {-4, 0, 0}, {0, 3, 0}, {0, 7, 0}, 3 * kPi / 2}},
        {"the track turned with follow: the chains too",
         {true, L"gripTrack1", -1, L"1,0\n"},
         {A, B, C, D, {-4, 0, 0}, K0, K1, 3 * kPi / 2}},
        {"the track turned without follow: the chains stay",
         {false, L"gripTrack1", -1, L"1,0\n"},
         {A, B, C, D, {-4, 0, 0}, K0, K1, kPi}},
        {"a chain slid beyond A stops at A",
         {true, L"gripLampPos", 0, L"@-20,3\n"},
         {A, B, C, D, T, A, K1, kPi}},
        {"an annotation point dragged",
         {true, L"grip3", -1, L"@0,-5\n"},
         {A, B, {-21, -5, 0}, D, T, K0, K1, kPi}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Drag& drag = row.drag;
        const AcDbObjectId id = appended(drag.follow);
        editRun(editGripDrag(id, gripIndexOf(id, drag.grip, drag.chain)) + drag.input);
        OpenedPair o(id);
        const TrfcPostPair& p = *o;
        const Layout& want = row.after;
        EXPECT_TRUE(pointNear(want.a, p.ptA()));
        EXPECT_TRUE(pointNear(want.b, p.ptB()));
        EXPECT_TRUE(pointNear(want.c, p.ptC()));
        EXPECT_TRUE(pointNear(want.d, p.ptD()));
        EXPECT_TRUE(vectorNear(want.track, p.trackVector(), 1e-9));
        EXPECT_TRUE(pointNear(want.chain0, p.chainAt(0)->position(), 1e-9));
        EXPECT_TRUE(pointNear(want.chain1, p.chainAt(1)->position(), 1e-9));
        EXPECT_NEAR(p.chainAt(0)->rotation(), want.rotation0, 1e-9);
        // The post blocks have positions and rotations of their own, which must be brought into
        // line after every drag, including the one that is undone.
        EXPECT_TRUE(pointNear(p.ptA(), p.postBlock(0)->position()));
        EXPECT_TRUE(pointNear(p.ptB(), p.postBlock(1)->position()));
        EXPECT_NEAR(p.postBlock(1)->rotation(), p.trackRotation(), 1e-9);
        // Holds in every row, even where the post drag was undone and the layout is the old one.
        EXPECT_TRUE(p.modifiedFlag());
        EXPECT_EQ(p.hotGrip(), nullptr) << "cleared when the grip ended";
    }
}

// The turn grip stands below the chain's bottom, so pulling it towards a point turns the up
// direction away from that point. That is why the expected directions are the negated way to the
// drop.
TEST_F(PairGripTest, Drag_ChainTurnFollowsTheDropOrSnapsToTheRoad) {
    // The road line through each chain runs along the track; r = 1. Near it the chain stands
    // along the road, pointing away from the drop; farther out (from r on) its turn grip
    // points at the drop.
    struct Row {
        const char* name;
        double trackTurn;  // the track turned first, the chains left as they are
        int chain;
        AcGePoint3d drop;
        AcGeVector3d direction;  // the chain's up direction afterwards
    };
    const double h = std::sqrt(0.5);
    const AcGePoint3d K0(3, 0, 0);
    // The distance is taken across the road line, not from the chain. The drop (3.5, 8) is 0.5
    // from the line x = 3 and snaps to (0, -1), while (4.5, 8) is 1.5 away and gives the negated
    // direction of (1.5, 8). In the slanting row the drop is 8 along the road and 0.5 across it,
    // so it snaps to the slanting line.
    const Row rows[] = {
        {"near the road line above the table chain: against the road",
         0,
         0,
         {3.5, 8, 0},
         {0, -1, 0}},
        {"near the road line below it: along the road", 0, 0, {2.5, -8, 0}, {0, 1, 0}},
        {"the lamp chain snaps likewise", 0, 1, {7.9, 5, 0}, {0, -1, 0}},
        {"1.5 from the road line: follows the drop",
         0,
         0,
         {4.5, 8, 0},
         -AcGeVector3d(1.5, 8, 0).normal()},
        {"far out: follows the drop", 0, 1, {12, 0, 0}, {-1, 0, 0}},
        {"a slanting road: along it",
         kPi / 4,
         0,
         K0 + AcGeVector3d(-h, h, 0) * 8 + AcGeVector3d(h, h, 0) * 0.5,
         {h, -h, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Follow rotation must be off here, or turning the track would turn the chains with it and
        // the slanting row would start from another direction.
        const AcDbObjectId id = appended(false);
        AcGePoint3d position;
        {
            // Opened for writing in a block of its own, so the pair is closed before the editor
            // runs the drag on it.
            OpenedPair w(id, AcDb::kForWrite);
            w->rotateTrack(row.trackTurn);
            position = w->chainAt(row.chain)->position();
        }
        editRun(editGripDrag(id, gripIndexOf(id, L"gripLampRot", row.chain)) + editPoint(row.drop) +
                L"\n");
        OpenedPair o(id);
        const TrfcBlockChain* chain = o->chainAt(row.chain);
        EXPECT_TRUE(vectorNear(row.direction, chain->direction(), 1e-9));
        EXPECT_TRUE(pointNear(position, chain->position())) << "turned about its position";
        EXPECT_EQ(o->hotGrip(), nullptr);
    }

    // Dropped within r on the chain's own line across the road: there is no road side to turn
    // to, and the chain keeps its direction.
    const AcDbObjectId id = appended(false);
    AcGeVector3d before;
    {
        OpenedPair o(id);
        before = o->chainAt(0)->direction();
    }
    // From (3, 0) the drop is 0.5 across the road and 0 along it. It is near enough to snap, but
    // the part along the road has no sign to choose a direction by.
    editRun(editGripDrag(id, gripIndexOf(id, L"gripLampRot", 0)) + L"3.5,0\n");
    OpenedPair o(id);
    EXPECT_TRUE(vectorNear(before, o->chainAt(0)->direction(), 1e-12));
    // A zero-length direction could leave a rotation that is not a number, and a comparison of the
    // directions alone might not make that plain.
    EXPECT_TRUE(std::isfinite(o->chainAt(0)->rotation()));
}

TEST_F(PairGripTest, AddGripResetClickAndSnaps) {
    const AcDbObjectId id = appended(true);
    // No dialog answers OK here: the dropped add grip leaves the pair as it was.
    editRun(editGripDrag(id, gripIndexOf(id, L"gripAdd")) + L"4,-6\n");
    {
        OpenedPair o(id);
        EXPECT_EQ(o->chainCount(), 2);
        EXPECT_EQ(o->hotGrip(), nullptr);
    }
    {
        OpenedPair o(id, AcDb::kForWrite);
        // Calls the move directly, as the host does during a drag, to see its effect without the
        // end of the grip. The record is a local, so it must outlive the call that is handed its
        // address.
        GripAppData add(kPairGripAdd, AcGePoint3d(-1, 1, 0));
        AcDbVoidPtrArray data;
        data.append(&add);
        // A full listing of the filed fields, so that a change to any of them is caught and not
        // only one in the chains.
        const std::vector<AcDbFilerItem> before = filedItems(o.get());
        o->moveGripPointsAt(data, AcGeVector3d(5, -7, 0), 0);
        EXPECT_EQ("", compareItems(before, filedItems(o.get()))) << "no filed field changes";
        // Moves C well away from its default, so that the click on grip5 below has something to
        // put back.
        o->setAnnotationPoint({-3, 9, 0}, 0);
        // No grip end follows a direct call, so the hot grip is cleared by hand before the local
        // record goes out of scope.
        o->setHotGrip(nullptr);
    }
    editRun(editGripClick(id, gripIndexOf(id, L"grip5")));
    OpenedPair o(id);
    EXPECT_TRUE(pointNear(AcGePoint3d(-21, 0, 0), o->ptC())) << "the reset grip";
    AcGePoint3dArray ends, centres;
    AcDbIntArray ids;
    // The end snap gives one point for each chain, the first being the position of chain 0; the
    // centre snap gives one for each post, the second being B.
    o->subGetOsnapPoints(AcDb::kOsModeEnd, 0, {}, {}, AcGeMatrix3d(), ends, ids);
    o->subGetOsnapPoints(AcDb::kOsModeCen, 0, {}, {}, AcGeMatrix3d(), centres, ids);
    ASSERT_EQ(ends.length(), 2);
    EXPECT_TRUE(pointNear(AcGePoint3d(3, 0, 0), ends[0]));
    ASSERT_EQ(centres.length(), 2);
    EXPECT_TRUE(pointNear(AcGePoint3d(10, 0, 0), centres[1]));
}

TEST_F(PairGripTest, Clicks_EditOnACopyAtTheirPage_AddGripAnsweredOK) {
    struct Row {
        const char* name;
        const wchar_t* grip;
        int chain;
        std::wstring input;  // after the grip: a drop for a drag, none for a click
        int answer;
        int tab, chains;  // the page opened and the copy's chains
        bool edited;
    };
    // Pages 1 and 2 belong to the posts and a chain with index i opens page 3 + i: index 1 gives
    // 4, and the new third chain, index 2, gives 5. In both add rows the copy has three chains,
    // but after Cancel the stored pair still has two.
    const Row rows[] = {
        {"post 1's properties, OK", L"gripPropsA", -1, L"", IDOK, 1, 2, true},
        {"post 2's properties, Cancel", L"gripPropsB", -1, L"", IDCANCEL, 2, 2, false},
        {"chain 2's page, OK", L"gripLampEd", 1, L"", IDOK, 4, 2, true},
        // Dropped below the span: the new chain on AB beneath the drop, on its own page.
        {"the add grip, OK: a third chain", L"gripAdd", -1, L"4,-6\n", IDOK, 5, 3, true},
        {"the add grip, Cancel: none", L"gripAdd", -1, L"4,-6\n", IDCANCEL, 5, 3, false},
    };
    registerPropertyDialog(L"TrfcPostPair", &HostDialog::run);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AcDbObjectId id = appended(true);
        HostDialog::answer = row.answer;
        HostDialog::calls = 0;
        const int index = gripIndexOf(id, row.grip, row.chain);
        // An empty input marks a click; otherwise the drop point has to follow the grip, or the
        // drag would not end.
        editRun(row.input.empty() ? editGripClick(id, index) : editGripDrag(id, index) + row.input);
        EXPECT_EQ(HostDialog::calls, 1);
        EXPECT_EQ(HostDialog::tab, row.tab);
        EXPECT_EQ(HostDialog::chains, row.chains);
        OpenedPair o(id);
        EXPECT_STREQ(o->annotationText(0), row.edited ? L"edited" : L"P1");
        EXPECT_EQ(o->chainCount(), row.edited ? row.chains : 2);
        // The drop (4, -6) is brought straight up onto AB, which gives (4, 0).
        if (o->chainCount() == 3)
            EXPECT_TRUE(pointNear(AcGePoint3d(4, 0, 0), o->chainAt(2)->position()));
        EXPECT_EQ(o->hotGrip(), nullptr);
    }

    // grip6 puts D back beyond B, with no dialog.
    const AcDbObjectId id = appended(true);
    {
        OpenedPair w(id, AcDb::kForWrite);
        w->setAnnotationPoint({40, 9, 0}, 1);
    }
    HostDialog::calls = 0;
    editRun(editGripClick(id, gripIndexOf(id, L"grip6")));
    EXPECT_EQ(HostDialog::calls, 0);
    OpenedPair o(id);
    EXPECT_TRUE(pointNear(AcGePoint3d(31, 0, 0), o->ptD()));
}

TEST_F(PairGripTest, Draw_TheGlyphOfEachGripByDrawType) {
    const AcDbObjectId id = appended(true);
    AcDbGripDataPtrArray grips;
    std::wstring error;
    ASSERT_TRUE(hostGetGrips(id, grips, error)) << error;
    // The directions are read beforehand so that the pair is closed again while the host draws its
    // grips.
    std::vector<AcGeVector3d> chainDirections;
    {
        OpenedPair o(id);
        for (int c = 0; c < o->chainCount(); ++c)
            chainDirections.push_back(o->chainAt(c)->direction());
    }
    const double size = hostGripSize();
    // With a size of 0 the expected track line would have no arrowhead, and the head of a track
    // grip would go unchecked.
    ASSERT_GT(size, 0.0);
    // The middle of AB, from which both track lines start; they end at their grips, so the two
    // arrows point in opposite directions.
    const AcGePoint3d m(5, 0, 0);
    for (Type type : {AcDbGripOperations::kWarmGrip, AcDbGripOperations::kHoverGrip,
                      AcDbGripOperations::kHotGrip}) {
        for (int i = 0; i < grips.length(); ++i) {
            const GripAppData* data = gripAppDataOf(grips[i]);
            const CString& n = data->m_name;
            SCOPED_TRACE(testing::Message() << "type " << type << ", grip " << i << " "
                                            << std::wstring(n.GetString()));
            const AcGePoint3d at = grips[i]->gripPoint();
            AcGiRecordingWorldDraw drawn, expected;
            std::vector<AcGiExpected> track;
            const bool byCallback = hostDrawGrip(id, i, type, drawn, error);
            if (n == L"gripTrack1" || n == L"gripTrack2") track = trackLine(m, at, type, size);
            // For these figures the test proves which one is chosen and with what point, type and
            // size, as the same glyph functions draw both sides. The track line is compared with
            // records built by hand instead.
            if (n == L"gripAdd") drawGripPlusGlyph(&expected, type, at, size);
            if (n == L"gripLampRot")
                drawGripDirectionGlyph(&expected, type, at,
                                       chainDirections[static_cast<size_t>(data->m_index)], size);
            if (n == L"gripLampEd" || n == L"gripPropsA" || n == L"gripPropsB")
                drawGripEditGlyph(&expected, type, at, size);
            if (n == L"grip5" || n == L"grip6") drawGripTriangleGlyph(&expected, type, at, size);
            // Only grips with a draw callback report a drawing; the post, annotation and chain
            // position grips have no figure to compare and are skipped.
            EXPECT_EQ(byCallback, grips[i]->worldDraw() != nullptr);
            if (!byCallback) continue;
            std::string report;
            if (!track.empty()) {
                EXPECT_TRUE(acgiCompareRecords(drawn.records(), track, &report)) << report;
                continue;
            }
            // Catches a grip that has a callback but no expected figure above: without this check
            // a pair of empty lists would count as equal.
            ASSERT_FALSE(expected.records().empty());
            ASSERT_EQ(drawn.records().size(), expected.records().size());
            for (size_t k = 0; k < drawn.records().size(); ++k)
                EXPECT_EQ(acgiDescribeRecord(drawn.records()[k]),
                          acgiDescribeRecord(expected.records()[k]));
        }
    }
    hostReleaseGrips(id, grips);

    // A grip without a record, or with a name that has no figure, draws nothing and answers
    // true.
    GripRecord bare(AcGePoint3d(1, 1, 0), nullptr);
    GripRecord plain(AcGePoint3d(1, 1, 0), new GripAppData(kPairGripPost1));
    for (AcDbGripData* grip :
         {static_cast<AcDbGripData*>(&bare), static_cast<AcDbGripData*>(&plain)}) {
        AcGiRecordingWorldDraw wd;
        AcGePoint3d image = grip->gripPoint();
        EXPECT_TRUE(
            postPairGripWorldDraw(grip, &wd, id, AcDbGripOperations::kHotGrip, &image, size));
        EXPECT_TRUE(wd.records().empty());
    }
}

TEST_F(PairGripTest, TrackLine_SolidUnderDashedAndTheArrowheadOnlyWithASize) {
    struct Row {
        const char* name;
        int type;
        double size;
    };
    // A slanting line, so that the arrowhead's sides are not along an axis.
    const AcGePoint3d from(1, 2, 0), to(4, 6, 0);
    // The drawing function gets the type as an integer, so the pair's own drawing can pass 0,
    // which selects the same colours as a warm grip. Size 0 belongs to that row alone.
    const Row rows[] = {
        {"the pair's own drawing: no arrowhead", 0, 0.0},
        {"a warm grip: colours 50 and 8 with an arrowhead", AcDbGripOperations::kWarmGrip, 0.5},
        {"hovered: colour 0 with the arrowhead", AcDbGripOperations::kHoverGrip, 0.5},
        {"hot: colour 0 with the arrowhead", AcDbGripOperations::kHotGrip, 2.0},
        {"a drag image: colours 50 and 8", AcDbGripOperations::kDragImageGrip, 0.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AcGiRecordingWorldDraw wd;
        drawTrackLine(&wd, row.type, from, to, row.size);
        std::string report;
        EXPECT_TRUE(acgiCompareRecords(
            wd.records(), trackLine(from, to, static_cast<Type>(row.type), row.size), &report))
            << report;
        if (row.size > 0) {
            // The tip 1.8 sizes beyond the end, along the line.
            ASSERT_EQ(wd.records().size(), 4u);
            // Worked out apart from the helper, so a mistake in the helper's own direction would
            // show. From (1, 2) to (4, 6) the direction is (3, 4) / 5 = (0.6, 0.8); with size 0.5
            // the tip is 0.9 further on, at (4.54, 6.72). Record 2 is the filled head, after the
            // solid and dashed lines.
            EXPECT_TRUE(pointNear(to + AcGeVector3d(0.6, 0.8, 0) * (1.8 * row.size),
                                  wd.records()[2].points[0]));
        }
    }
}
