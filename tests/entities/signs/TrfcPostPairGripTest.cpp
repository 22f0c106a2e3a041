// Post-pair grips through the host's grip driver: every grip by name with its position and
// callbacks; the post drags (onto the other post undone, chains re-placed with and without
// follow rotation), the track turn, the chain slide clamped to the span, the add grip, the
// reset click and the snaps.
#include <cmath>

#include "AcEdHost.h"
#include "DocSettings.h"
#include "EditDriver.h"
#include "GripRecord.h"
#include "PairTestSupport.h"
#include "SettingsKeys.h"

namespace {
class PairGripTest : public PairTest {
protected:
    void SetUp() override {
        PairTest::SetUp();
        acedHostSetOutputSink([](const std::string&) {});
        acedHostActivateDocument(db, L"Pairs.dwg");
        acedHostSetView(AcGePoint3d(-100, -100, 0), AcGePoint3d(100, 100, 0));
    }
    void TearDown() override {
        acedHostCloseDocument(db);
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
    int gripIndex(AcDbObjectId id, const wchar_t* name, int chain = -1) {
        AcDbGripDataPtrArray grips;
        std::wstring error;
        EXPECT_TRUE(hostGetGrips(id, grips, error)) << error;
        int found = -1;
        for (int i = 0; i < grips.length() && found < 0; ++i) {
            const GripAppData* d = gripAppDataOf(grips[i]);
            if (d->m_name == name && (chain < 0 || d->m_index == chain)) found = i;
        }
        hostReleaseGrips(id, grips);
        return found;
    }
};

struct Opened {
    TrfcPostPair* pair = nullptr;
    explicit Opened(AcDbObjectId id, AcDb::OpenMode mode = AcDb::kForRead) {
        EXPECT_EQ(Acad::eOk, acdbOpenObject(pair, id, mode));
    }
    ~Opened() {
        if (pair) pair->close();
    }
};
}  // namespace

TEST_F(PairGripTest, Grips_EveryNameWhereItStandsAndItsCallbacks) {
    // The base size 1: s = 1.2, the side handles 0.8485 out on either axis.
    ASSERT_EQ(Acad::eOk, setDocReal(DOC_BASEPOINTD, 0.001));
    const AcDbObjectId id = appended(true);
    const double k = 1.2 / std::sqrt(2.0);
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
        Opened o(id);
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE(testing::Message() << "chain " << c);
            const TrfcBlockChain* chain = o.pair->chainAt(c);
            const AcGePoint3d bottom = chain->ptBottom(), top = chain->ptTop();
            const int at = 12 + 3 * c;
            const char* names[] = {"gripLampPos", "gripLampRot", "gripLampEd"};
            for (int g = 0; g < 3; ++g) {
                EXPECT_STREQ(gripAppDataOf(grips[at + g])->m_name, CString(names[g]));
                EXPECT_EQ(gripAppDataOf(grips[at + g])->m_index, c);
            }
            EXPECT_TRUE(pointNear(bottom, grips[at]->gripPoint()));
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
    EXPECT_EQ(grips.length(), 8);
    hostReleaseGrips(bareId, grips);
}

TEST_F(PairGripTest, Drag_PostsTrackAndChains) {
    struct Row {
        const char* name;
        bool follow;
        const wchar_t* grip;
        int chain;
        std::wstring input;
        AcGePoint3d a, b, c, d;
        AcGeVector3d track;
        AcGePoint3d chain0, chain1;
        double rotation0;  // of chain 0; the lamp chain keeps rotation0 + pi... or turns
    };
    const AcGePoint3d c0(-21, 0, 0), d0(31, 0, 0);
    const Row rows[] = {
        {"post 1 onto post 2: undone",
         true,
         L"grip1",
         -1,
         L"10,0\n",
         {0, 0, 0},
         {10, 0, 0},
         c0,
         d0,
         {0, 4, 0},
         {3, 0, 0},
         {7, 0, 0},
         kPi},
        {"post 2 farther: chains slide along the road, the track grows",
         true,
         L"grip2",
         -1,
         L"20,0\n",
         {0, 0, 0},
         {20, 0, 0},
         c0,
         {41, 0, 0},
         {0, 8, 0},
         {3, 0, 0},
         {7, 0, 0},
         kPi},
        {"post 2 nearer: a chain beyond it clamped to B",
         true,
         L"grip2",
         -1,
         L"5,0\n",
         {0, 0, 0},
         {5, 0, 0},
         c0,
         {26, 0, 0},
         {0, 2, 0},
         {3, 0, 0},
         {5, 0, 0},
         kPi},
        {"post 2 turned without follow: chains keep their share and turn",
         false,
         L"grip2",
         -1,
         L"0,10\n",
         {0, 0, 0},
         {0, 10, 0},
         c0,
         {21, 10, 0},
         {-4, 0, 0},
         {0, 3, 0},
         {0, 7, 0},
         3 * kPi / 2},
        {"the track turned with follow: the chains too",
         true,
         L"gripTrack1",
         -1,
         L"1,0\n",
         {0, 0, 0},
         {10, 0, 0},
         c0,
         d0,
         {-4, 0, 0},
         {3, 0, 0},
         {7, 0, 0},
         3 * kPi / 2},
        {"the track turned without follow: the chains stay",
         false,
         L"gripTrack1",
         -1,
         L"1,0\n",
         {0, 0, 0},
         {10, 0, 0},
         c0,
         d0,
         {-4, 0, 0},
         {3, 0, 0},
         {7, 0, 0},
         kPi},
        {"a chain slid beyond A stops at A",
         true,
         L"gripLampPos",
         0,
         L"@-20,3\n",
         {0, 0, 0},
         {10, 0, 0},
         c0,
         d0,
         {0, 4, 0},
         {0, 0, 0},
         {7, 0, 0},
         kPi},
        {"an annotation point dragged",
         true,
         L"grip3",
         -1,
         L"@0,-5\n",
         {0, 0, 0},
         {10, 0, 0},
         {-21, -5, 0},
         d0,
         {0, 4, 0},
         {3, 0, 0},
         {7, 0, 0},
         kPi},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AcDbObjectId id = appended(row.follow);
        editRun(editGripDrag(id, gripIndex(id, row.grip, row.chain)) + row.input);
        Opened o(id);
        const TrfcPostPair& p = *o.pair;
        EXPECT_TRUE(pointNear(row.a, p.ptA()));
        EXPECT_TRUE(pointNear(row.b, p.ptB()));
        EXPECT_TRUE(pointNear(row.c, p.ptC()));
        EXPECT_TRUE(pointNear(row.d, p.ptD()));
        EXPECT_TRUE(vectorNear(row.track, p.trackVector(), 1e-9));
        EXPECT_TRUE(pointNear(row.chain0, p.chainAt(0)->position(), 1e-9));
        EXPECT_TRUE(pointNear(row.chain1, p.chainAt(1)->position(), 1e-9));
        EXPECT_NEAR(p.chainAt(0)->rotation(), row.rotation0, 1e-9);
        EXPECT_TRUE(pointNear(p.ptA(), p.postBlock(0)->position()));
        EXPECT_TRUE(pointNear(p.ptB(), p.postBlock(1)->position()));
        EXPECT_NEAR(p.postBlock(1)->rotation(), p.trackRotation(), 1e-9);
        EXPECT_TRUE(p.modifiedFlag());
        EXPECT_EQ(p.hotGrip(), nullptr) << "cleared when the grip ended";
    }
}

TEST_F(PairGripTest, AddGripResetClickAndSnaps) {
    const AcDbObjectId id = appended(true);
    // No dialog answers OK here: the dropped add grip leaves the pair as it was.
    editRun(editGripDrag(id, gripIndex(id, L"gripAdd")) + L"4,-6\n");
    {
        Opened o(id);
        EXPECT_EQ(o.pair->chainCount(), 2);
        EXPECT_EQ(o.pair->hotGrip(), nullptr);
    }
    {
        Opened o(id, AcDb::kForWrite);
        GripAppData add(kPairGripAdd, AcGePoint3d(-1, 1, 0));
        AcDbVoidPtrArray data;
        data.append(&add);
        const std::vector<AcDbFilerItem> before = filedItems(o.pair);
        o.pair->moveGripPointsAt(data, AcGeVector3d(5, -7, 0), 0);
        EXPECT_EQ("", compareItems(before, filedItems(o.pair))) << "no filed field changes";
        o.pair->setAnnotationPoint({-3, 9, 0}, 0);
        o.pair->setHotGrip(nullptr);
    }
    editRun(editGripClick(id, gripIndex(id, L"grip5")));
    Opened o(id);
    EXPECT_TRUE(pointNear(AcGePoint3d(-21, 0, 0), o.pair->ptC())) << "the reset grip";
    AcGePoint3dArray ends, centres;
    AcDbIntArray ids;
    o.pair->subGetOsnapPoints(AcDb::kOsModeEnd, 0, {}, {}, AcGeMatrix3d(), ends, ids);
    o.pair->subGetOsnapPoints(AcDb::kOsModeCen, 0, {}, {}, AcGeMatrix3d(), centres, ids);
    ASSERT_EQ(ends.length(), 2);
    EXPECT_TRUE(pointNear(AcGePoint3d(3, 0, 0), ends[0]));
    ASSERT_EQ(centres.length(), 2);
    EXPECT_TRUE(pointNear(AcGePoint3d(10, 0, 0), centres[1]));
}
