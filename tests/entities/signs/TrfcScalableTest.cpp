// Per-scale snapshots: switching scales stores, restores and derives layouts; transforms forget
// them; the record carries them in ascending order and is read whole or not at all.
#include "ClassAppName.h"
#include "DocSettings.h"
#include "SettingsKeys.h"
#include "SignsTestSupport.h"
#include "TrfcPost.h"
#include "TrfcScalable.h"

namespace {
// A scalable with one point as its layout: derived layouts scale it about the origin.
class ScaleProbe : public TrfcScalable {
public:
    // Starts off the origin, because a layout scaled about the origin would otherwise not change
    // and derivations could not be told apart.
    AcGePoint3d point{1, 0, 0};
    Adesk::UInt32 writeVersion = kTrfcRecordVersion;
    // Counts the calls of geometryChanged, by which the base class asks for the geometry to be
    // fitted again.
    int refits = 0;
    // Old and new scale of each derivation in order. A switch that restores a snapshot adds
    // nothing here, which is how the tests tell the two apart.
    std::vector<std::pair<int, int>> derived;

    Acad::ErrorStatus dwgOutScale(AcDbDwgFiler* filer) const override {
        filer->writeUInt32(writeVersion);
        filer->writePoint3d(point);
        return filer->filerStatus();
    }
    // Refuses a newer version before the point is read, so the current layout keeps its value in
    // that case.
    Acad::ErrorStatus dwgInScale(AcDbDwgFiler* filer) override {
        Adesk::UInt32 version = 0;
        filer->readUInt32(&version);
        if (version > kTrfcRecordVersion) return Acad::eMakeMeProxy;
        filer->readPoint3d(&point);
        return filer->filerStatus();
    }
    // Passes the items on one by one without touching the probe's own point. The version is
    // written before the check, so a refused copy leaves that one word in the target.
    Acad::ErrorStatus copyFiler(AcDbDwgFiler* from, AcDbDwgFiler* to) const override {
        Adesk::UInt32 version = 0;
        from->readUInt32(&version);
        to->writeUInt32(version);
        if (version > kTrfcRecordVersion) return Acad::eMakeMeProxy;
        AcGePoint3d p;
        from->readPoint3d(&p);
        to->writePoint3d(p);
        return to->filerStatus();
    }
    // Scales by new over old: from 1000 to 500 the point (1, 0, 0) becomes (0.5, 0, 0), and from
    // 500 to 2000 the point (7, 7, 0) becomes (28, 28, 0).
    void createNewScale(int oldScale, int newScale) override {
        derived.emplace_back(oldScale, newScale);
        point = AcGePoint3d::kOrigin + (point - AcGePoint3d::kOrigin) * newScale / oldScale;
    }
    void geometryChanged() override { ++refits; }

    AcGePoint3d stored(int scale) const {
        AcDbDeepCloneFiler* f = snapshot(scale);
        // A point that no test uses, so a missing snapshot fails the comparison instead of
        // crashing.
        if (f == nullptr) return AcGePoint3d(-999, -999, -999);
        Adesk::UInt32 version = 0;
        AcGePoint3d p;
        f->readUInt32(&version);
        f->readPoint3d(&p);
        // The filer belongs to the kept snapshot and remembers its position. Without the rewind
        // the next reader would start behind the last item.
        f->seek(0, AcDb::kSeekFromStart);
        return p;
    }
};

class ScalableTest : public SignsTest {};
}  // namespace

TEST_F(ScalableTest, SetScale_StoresRestoresAndDerivesLayouts) {
    ScaleProbe probe;
    ASSERT_EQ(probe.currentScale(), 1000) << "from the drawing";
    struct Step {
        const char* name;
        int scale;
        AcGePoint3d moveTo;  // the layout edited after the switch (x < -100: left alone)
        AcGePoint3d expected;
        std::vector<int> stored;
        // Running total since the start of the test, not the number for this step.
        size_t derivations;
    };
    // Its x lies below the -100 limit tested at the end of the loop, so the step leaves the point
    // alone.
    const AcGePoint3d keep(-500, 0, 0);
    // The steps build on each other and must stay in this order. A layout is stored when its scale
    // is left, so 2000 is missing from the list while it is current and appears one step later. It
    // is derived from the edited 500 layout, 7 * 2000 / 500 = 28, and not from 1000, which would
    // give 2.
    const Step steps[] = {
        {"the same scale only refits", 1000, keep, {1, 0, 0}, {}, 0},
        {"a new scale is derived from the current layout", 500, {7, 7, 0}, {0.5, 0, 0}, {1000}, 1},
        {"back to 1000 restores it", 1000, keep, {1, 0, 0}, {500, 1000}, 1},
        {"and 500 gives the layout left there", 500, keep, {7, 7, 0}, {500, 1000}, 1},
        {"2000 is derived from 500", 2000, keep, {28, 28, 0}, {500, 1000}, 2},
        {"1000 again", 1000, keep, {1, 0, 0}, {500, 1000, 2000}, 2},
    };
    int refits = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        probe.setScale(step.scale);
        // Exactly one refit per switch, including the first step where the scale does not change.
        EXPECT_EQ(probe.refits, ++refits);
        EXPECT_EQ(probe.currentScale(), step.scale);
        EXPECT_TRUE(pointNear(step.expected, probe.point));
        EXPECT_EQ(probe.snapshotScales(), step.stored);
        EXPECT_EQ(probe.derived.size(), step.derivations);
        // Edited after the checks, so that the next switch is the one that has to store the
        // change.
        if (step.moveTo.x > -100) probe.point = step.moveTo;
    }
    EXPECT_EQ(probe.derived[0], std::make_pair(1000, 500));
    EXPECT_TRUE(pointNear(AcGePoint3d(7, 7, 0), probe.stored(500)));
    EXPECT_TRUE(pointNear(AcGePoint3d(28, 28, 0), probe.stored(2000)));
}

// Snapshots hold points in drawing coordinates, so a moved entity would jump back to its old place
// if one were restored after the move.
TEST_F(ScalableTest, Transform_ForgetsEverySnapshot) {
    ScaleProbe probe;
    probe.setScale(500);
    probe.setScale(1000);
    ASSERT_EQ(probe.snapshotScales().size(), 2u) << "1000 stays, a stale copy";
    ASSERT_EQ(Acad::eOk, probe.transformBy(AcGeMatrix3d::translation(AcGeVector3d(5, 0, 0))));
    EXPECT_TRUE(probe.snapshotScales().empty());
    probe.setScale(500);
    // The first derivation came from the first switch to 500; the return to 1000 restored a
    // snapshot. A total of 2 therefore means that 500 was not taken from an old snapshot.
    EXPECT_EQ(probe.derived.size(), 2u) << "500 is derived anew";
}

// Checks that writing leaves the snapshots readable for the next write, that their order does not
// depend on the order of switching, and that a read replaces what the target held.
TEST_F(ScalableTest, Record_SnapshotsAscendingTheSameBytesEveryTime) {
    ScaleProbe probe;
    // The scales are visited out of order on purpose. The probe starts at 1000, which is stored on
    // the first switch, so four snapshots exist at the end.
    for (int scale : {2000, 500, 250, 1000}) {
        probe.setScale(scale);
        probe.point += AcGeVector3d(scale, 0, 0);
    }
    const std::vector<AcDbFilerItem> first = filedItems(&probe);
    EXPECT_EQ("", compareItems(first, filedItems(&probe))) << "every snapshot is rewound";

    // Host part, version, count, then scale and its record per snapshot.
    TrfcScalable bare;
    // An object without snapshots files two items of its own, the version and a count of 0. What
    // comes before them is the host part, whatever its length.
    const size_t host = filedItems(&bare).size() - 2;
    // Each snapshot takes three items: the scale, then the probe's version and point. Four of them
    // make 12 behind the version and the count.
    ASSERT_EQ(first.size(), host + 2 + 4 * 3);
    EXPECT_EQ(first[host].integer, 7);
    EXPECT_EQ(first[host + 1].integer, 4);
    const int expected[] = {250, 500, 1000, 2000};
    for (int i = 0; i < 4; ++i) {
        // Snapshot i begins at host + 2 + 3 * i, so the scale 500 with i = 1 stands at host + 5.
        EXPECT_EQ(first[host + 2 + 3 * i].type, AcDbFilerItem::kInt16);
        EXPECT_EQ(first[host + 2 + 3 * i].integer, expected[i]);
    }

    ScaleProbe copy;
    copy.setScale(4000);  // a snapshot of its own, which the read replaces
    // Changed between writing and reading, so the current scale after the read shows whether it
    // came from the drawing or from the record.
    ASSERT_EQ(Acad::eOk, setDocInt(DOC_CURRENT_SCALE, 500));
    ASSERT_EQ(Acad::eOk, readItems(&copy, first, AcDb::kFileFiler));
    EXPECT_EQ(copy.currentScale(), 500) << "the drawing's scale, not the writer's";
    EXPECT_EQ(copy.snapshotScales(), (std::vector<int>{250, 500, 1000, 2000}));
    EXPECT_TRUE(pointNear(probe.stored(250), copy.stored(250)));
    EXPECT_EQ("", compareItems(first, filedItems(&copy)));
}

// Puts hand-made endings behind a real host part. When a row fails, the scales held before must
// still be there in full, not a half-read mixture.
TEST_F(ScalableTest, Record_EmptyOldNewerAndCorrupt) {
    TrfcScalable bare;
    std::vector<AcDbFilerItem> host = filedItems(&bare);
    host.resize(host.size() - 2);  // the host entity part only
    auto record = [&](std::vector<AcDbFilerItem> tail) {
        std::vector<AcDbFilerItem> items = host;
        items.insert(items.end(), tail.begin(), tail.end());
        return items;
    };
    const std::vector<AcDbFilerItem> snapshot = {int16Item(300), uint32Item(7),
                                                 pointItem(AcDbFilerItem::kPoint3d, {3, 0, 0})};
    std::vector<AcDbFilerItem> one = {uint32Item(7), int16Item(1)};
    one.insert(one.end(), snapshot.begin(), snapshot.end());
    struct Row {
        const char* name;
        std::vector<AcDbFilerItem> items;
        Acad::ErrorStatus status;
        std::vector<int> scales;  // after the read; the probe held 500 and 1000 before
    };
    // The key is stored in 16 signed bits: 50000 - 65536 = -15536, which must come back as 50000.
    // In the row with two snapshots the second is sound, but the refusal of the first still
    // discards both.
    const Row rows[] = {
        {"no snapshots", record({uint32Item(7), int16Item(0)}), Acad::eOk, {}},
        {"version 0 has none", record({uint32Item(0)}), Acad::eOk, {}},
        {"one snapshot replaces the set", record(one), Acad::eOk, {300}},
        {"a key above 32767 reads unsigned",
         record({uint32Item(7), int16Item(1), int16Item(-15536), uint32Item(7),
                 pointItem(AcDbFilerItem::kPoint3d, {3, 0, 0})}),
         Acad::eOk,
         {50000}},
        {"a newer record", record({uint32Item(8), int16Item(0)}), Acad::eMakeMeProxy, {500, 1000}},
        {"a newer snapshot makes the whole read a proxy",
         record({uint32Item(7), int16Item(2), int16Item(300), uint32Item(8),
                 pointItem(AcDbFilerItem::kPoint3d, {3, 0, 0}), int16Item(400), uint32Item(7),
                 pointItem(AcDbFilerItem::kPoint3d, {3, 0, 0})}),
         Acad::eMakeMeProxy,
         {500, 1000}},
        {"a count the record cannot hold",
         record({uint32Item(7), int16Item(-1)}),
         Acad::eDwgObjectImproperlyRead,
         {500, 1000}},
        {"a snapshot cut short",
         record({uint32Item(7), int16Item(1), int16Item(300), uint32Item(7)}),
         Acad::eEndOfFile,
         {500, 1000}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScaleProbe probe;
        // Going to 500 and back leaves both scales stored, which gives the failing rows something
        // to keep and the good rows something to replace.
        probe.setScale(500);
        probe.setScale(1000);
        EXPECT_EQ(row.status, readItems(&probe, row.items, AcDb::kCopyFiler));
        EXPECT_EQ(probe.snapshotScales(), row.scales);
    }
}

// The class data is written into drawings with custom entities, so these texts and numbers are
// part of the file format seen from outside and must not drift.
TEST_F(ScalableTest, Registration_OfTheScalableBaseAndThePost) {
    struct Row {
        AcRxClass* cls;
        const wchar_t* parent;
        const wchar_t* dxfName;
        const wchar_t* description;
    };
    const Row rows[] = {
        {TrfcScalable::desc(), L"AcDbEntity", L"TrfcScalable", L"Scalable Custom Entity"},
        {TrfcPost::desc(), L"TrfcScalable", L"Morvane Oszlop", L"Traffic Sign Custom Entity"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.dxfName);
        ASSERT_NE(row.cls, nullptr);
        EXPECT_STREQ(row.cls->myParent()->name(), row.parent);
        EXPECT_STREQ(row.cls->dxfName(), row.dxfName);
        EXPECT_EQ(std::wstring(row.cls->appName()),
                  std::wstring(L"KERBLINEARXAPP |Product Desc: ") + row.description +
                      L" |Company: Brantovia Ltd |WEB Address: " + customClassWebAddress());
        int dwg = 0, maintenance = 0;
        ASSERT_EQ(Acad::eOk, row.cls->getClassVersion(dwg, maintenance));
        EXPECT_EQ(dwg, 31);
        EXPECT_EQ(maintenance, 125);
        EXPECT_EQ(row.cls->proxyFlags(), 0);
        std::unique_ptr<AcRxObject> made(row.cls->create());
        // The base class can be created too, not just the post derived from it; the tests above
        // use a bare one to measure the host part.
        ASSERT_NE(made, nullptr);
        // The registered factory must make an object of this very class. One inherited from the
        // parent would create the parent's type.
        EXPECT_EQ(made->isA(), row.cls);
    }
}
