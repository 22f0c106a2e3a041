// The crossing's record: every filer kind, the two record versions that read no further, a
// truncated record, the strike reference, and a drawing saved and opened again.
#include <memory>

#include "SurfaceTestSupport.h"

namespace {
// Each test files a crossing into a list of items through a memory filer, or into a drawing file,
// reads it into a fresh TrfcCrossWalk and compares the fields or the items filed again. sample()
// supplies values that differ from a new crossing's, so a field that was never read shows up as a
// default. The crossing's own items follow those of the host entity, and entityItemCount() gives
// the offset at which they begin.
class CrossWalkRecordTest : public SignsTest {
protected:
    // A crossing off the defaults: skewed, on a cycle path, one corner offset, an external id.
    std::unique_ptr<TrfcCrossWalk> sample(Adesk::UInt32 state = kCrossWalkPlanned) {
        CrossingPlan plan;
        plan.end.set(8, 2, 0);
        plan.angle.set(1, 4, 0);
        plan.width = 2.5;
        plan.place.set(1, 0.25, 0);
        plan.cyclePath = true;
        plan.state = state;
        std::unique_ptr<TrfcCrossWalk> c(placeCrossing(plan));
        // Index 5 sits early in the offsets and 499 is the last of the 500, so finding both again
        // means that the whole array was written and read in step.
        c->setCornerOffset(5, AcGeVector3d(0.1, -0.2, 0));
        c->setCornerOffset(499, AcGeVector3d(0, 0, 1));
        // Larger than 2147483647, the greatest signed 32-bit value, so a trip through a signed
        // number without a cast back would be noticed.
        c->setExternalId(4000000000u);
        AcGiRecordingWorldDraw wd;
        // Drawn last, so that the drawing works on the offsets set above.
        wd.drawTopLevel(c.get());
        return c;
    }
};

// Items of the host entity's part that precede the crossing's own.
size_t entityItemCount() {
    TrfcCrossWalk plain;
    AcDbMemoryFiler filer(AcDb::kCopyFiler);
    // The qualified call bypasses the crossing's override and files the base class part alone. The
    // count holds for any crossing whose base part files the same number of items, which is how
    // the tests below use it.
    EXPECT_EQ(Acad::eOk, plain.AcDbEntity::dwgOutFields(&filer));
    return filer.items().size();
}
}  // namespace

TEST_F(CrossWalkRecordTest, RoundTrip_EveryFilerKindAndTheModifiedFlag) {
    struct Row {
        const char* name;
        AcDb::FilerType type;
        bool modified;
    };
    const Row rows[] = {
        {"file", AcDb::kFileFiler, false},
        {"copy", AcDb::kCopyFiler, true},
        {"undo", AcDb::kUndoFiler, true},
        {"deep clone", AcDb::kDeepCloneFiler, true},
    };
    std::unique_ptr<TrfcCrossWalk> original = sample();
    // Filed once as for a file. The rows differ only in the filer type that the reading side
    // reports, so a difference between them comes from the reading.
    const std::vector<AcDbFilerItem> items = filedItems(original.get(), AcDb::kFileFiler);
    // 25 own items, the state, the strike reference and the 500 offset and area pairs.
    EXPECT_GE(items.size(), entityItemCount() + 24 + 1000);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TrfcCrossWalk copy;
        // Starts from the opposite of the expected value, so the check below passes only if
        // reading sets the flag: a file read has to clear it, while copy, undo and deep clone have
        // to raise it.
        copy.setModifiedFlag(!row.modified);
        size_t consumed = 0;
        ASSERT_EQ(Acad::eOk, readItems(&copy, items, row.type, &consumed));
        // Items left over would mean that the reader and the writer disagree on the record's
        // length.
        EXPECT_EQ(consumed, items.size());
        EXPECT_EQ(copy.modifiedFlag(), row.modified);
        // Filing the copy again and comparing item by item covers the fields that have no check of
        // their own below. An empty string means no difference.
        EXPECT_EQ(compareItems(items, filedItems(&copy, AcDb::kFileFiler)), "");
        EXPECT_TRUE(copy.onCyclePath());
        EXPECT_TRUE(copy.isComplete());
        EXPECT_EQ(copy.state(), kCrossWalkPlanned);
        EXPECT_EQ(copy.externalId(), 4000000000u);
        EXPECT_TRUE(vectorNear({0, 0, 1}, copy.cornerOffset(499)));
        EXPECT_DOUBLE_EQ(copy.totalArea(), original->totalArea());
        EXPECT_EQ(copy.stripeCorners().length(), 0) << "not filed: rebuilt by the next drawing";
        EXPECT_FALSE(copy.perStripeGrips());
    }
}

TEST_F(CrossWalkRecordTest, Versions_ZeroReadsNothingMoreANewerOneIsAProxy) {
    std::unique_ptr<TrfcCrossWalk> original = sample();
    std::vector<AcDbFilerItem> head = filedItems(original.get());
    // Cuts off the crossing's own part, its version included, so that each row can put its own
    // version right after the host entity's items.
    head.resize(entityItemCount());
    struct Row {
        const char* name;
        Adesk::UInt32 version;
        Acad::ErrorStatus status;
    };
    const Row rows[] = {
        {"version 0: the host entity's fields only", 0, Acad::eOk},
        {"version 8: kept as a proxy", 8, Acad::eMakeMeProxy},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<AcDbFilerItem> items = head;
        items.push_back(uint32Item(row.version));
        // Whatever follows a version that reads no further is never looked at.
        items.push_back(uint16Item(6));
        TrfcCrossWalk copy;
        size_t consumed = 0;
        EXPECT_EQ(readItems(&copy, items, AcDb::kFileFiler, &consumed), row.status);
        // The version itself is consumed, hence the 1; the 16-bit item behind it stays unread,
        // both for the version that succeeds and for the one that asks for a proxy.
        EXPECT_EQ(consumed, head.size() + 1);
        EXPECT_EQ(copy.inputStep(), 0);
        EXPECT_FALSE(copy.onCyclePath());
        // The width of a new crossing. The sample's is 2.5, so 3.0 shows that nothing of the
        // crossing's own part was taken over.
        EXPECT_DOUBLE_EQ(copy.crossingWidth(), 3.0);
        EXPECT_EQ(copy.externalId(), 0u);
    }
}

TEST_F(CrossWalkRecordTest, Truncated_StopsWithAnErrorAndKeepsTheRest) {
    std::unique_ptr<TrfcCrossWalk> original = sample();
    std::vector<AcDbFilerItem> items = filedItems(original.get());
    const size_t start = entityItemCount();
    struct Row {
        const char* name;
        size_t keep;  // items of the crossing's own part
    };
    const Row rows[] = {
        {"inside the points", 8},
        {"before the state", 23},
        {"inside the offset pairs", 40},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The cut is counted from the start of the crossing's own part: keep 8 leaves
        // entityItemCount() + 8 items, so the host entity's part is whole in each row and the
        // failure falls in the crossing's.
        std::vector<AcDbFilerItem> cut(items.begin(), items.begin() + start + row.keep);
        TrfcCrossWalk copy;
        // Any error will do; the particular status is left open.
        EXPECT_NE(readItems(&copy, cut, AcDb::kCopyFiler), Acad::eOk);
        EXPECT_TRUE(copy.onCyclePath()) << "read before the cut";
        // Of the three cuts, this singles out the one at 8 items, which ends before the place
        // point and the external id. The longer cuts make no claim about these two.
        if (row.keep < 23) {
            EXPECT_EQ(copy.externalId(), 0u) << "after the cut: as it was";
            EXPECT_TRUE(pointNear(AcGePoint3d::kOrigin, copy.placePoint()));
        }
        // The sample filed (0, 0, 1) here. The 500 pairs take 1000 items, so even the cut at 40
        // ends long before the last offset, and it keeps the zero of a new crossing.
        EXPECT_TRUE(vectorNear(AcGeVector3d(0, 0, 0), copy.cornerOffset(499)));
    }
}

TEST_F(CrossWalkRecordTest, DrawingFile_SavedAndOpenedAgain) {
    std::unique_ptr<TrfcCrossWalk> removed = sample(kCrossWalkRemoved);
    // Preconditions: without a bound strike block the comparison of its handle after reopening
    // would prove nothing.
    ASSERT_TRUE(removed->strikeFlag());
    const AcDbObjectId strikeBlock = removed->strikeReference().blockTableRecord();
    ASSERT_FALSE(strikeBlock.isNull());
    // The items are taken before the crossing is handed over, because release() empties the
    // pointer and the drawing then owns the entity.
    const std::vector<AcDbFilerItem> written = filedItems(removed.get(), AcDb::kFileFiler);
    appendCrossing(db, removed.release());

    const std::wstring path = folder.file(L"gyalog\u00e1tkel\u0151.dwg");
    ASSERT_EQ(Acad::eOk, db->saveAs(path.c_str()));
    // Built without a default drawing, as readDwgFile requires, and without a document. It lives
    // on the stack, so the objects opened from it are closed before the test ends.
    AcDbDatabase reread(false, true);
    ASSERT_EQ(Acad::eOk, reread.readDwgFile(path.c_str()));
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(space, reread.modelSpaceId(), AcDb::kForRead));
    const std::vector<AcDbObjectId> ids = space->entityIds();
    space->close();
    ASSERT_EQ(ids.size(), 1u);
    TrfcCrossWalk* back = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(back, ids[0], AcDb::kForRead));
    EXPECT_FALSE(back->modifiedFlag());
    EXPECT_EQ(back->state(), kCrossWalkRemoved);
    EXPECT_TRUE(back->strikeFlag());
    // Object ids belong to one open database and differ after reopening; handles are stored in the
    // file, so they identify the same block in both.
    EXPECT_EQ(back->strikeReference().blockTableRecord().handle(), strikeBlock.handle());
    // The host entity's part names the drawing's own layer and owner: the crossing's part is
    // compared.
    const std::vector<AcDbFilerItem> read = filedItems(back, AcDb::kFileFiler);
    // Offset of the crossing's own part, the same in both lists. The sizes are compared first so
    // that the two ranges have equal length.
    const size_t own = entityItemCount();
    ASSERT_EQ(read.size(), written.size());
    EXPECT_EQ(compareItems({written.begin() + own, written.end()}, {read.begin() + own, read.end()},
                           kIdsByHandle),
              "");
    back->close();
}

TEST_F(CrossWalkRecordTest, ShortRecord_WrittenReadAndCopiedAlike) {
    std::unique_ptr<TrfcCrossWalk> original = sample();
    // The short record goes through dwgOutScale and dwgInScale, a pair apart from the full
    // record's functions, and copyFiler has to follow the same layout to carry it from one filer
    // to another.
    AcDbMemoryFiler written(AcDb::kCopyFiler);
    ASSERT_EQ(Acad::eOk, original->dwgOutScale(&written));
    // The short record holds no state, no strike reference and no offsets.
    EXPECT_EQ(written.items().size(), 1u + TrfcCrossWalk::shortRecordPart().count);

    // The source replays the items just written, and the target collects what copyFiler passes on;
    // equal lists mean that nothing was dropped, added or reordered.
    AcDbMemoryFiler source(written.items(), AcDb::kCopyFiler), copied(AcDb::kCopyFiler);
    ASSERT_EQ(Acad::eOk, original->copyFiler(&source, &copied));
    EXPECT_EQ(compareItems(written.items(), copied.items()), "");

    TrfcCrossWalk back;
    AcDbMemoryFiler reader(copied.items(), AcDb::kCopyFiler);
    ASSERT_EQ(Acad::eOk, back.dwgInScale(&reader));
    // The reader has to end exactly at the last item, or whatever follows a short record in a
    // longer stream would be read out of step.
    EXPECT_EQ(reader.position(), copied.items().size());
    EXPECT_TRUE(pointNear(original->endPoint(), back.endPoint()));
    EXPECT_DOUBLE_EQ(back.crossingWidth(), original->crossingWidth());
    EXPECT_EQ(back.externalId(), original->externalId());
    EXPECT_EQ(back.state(), kCrossWalkExisting) << "not in the short record";

    // A lone version item is enough: copyFiler has to refuse version 8 before it asks for anything
    // further.
    std::vector<AcDbFilerItem> newer = {uint32Item(8)};
    AcDbMemoryFiler newerSource(newer, AcDb::kCopyFiler), newerTarget(AcDb::kCopyFiler);
    EXPECT_EQ(original->copyFiler(&newerSource, &newerTarget), Acad::eMakeMeProxy);
}

TEST_F(CrossWalkRecordTest, CreateNewScale_ScalesAboutTheStart) {
    CrossingPlan plan;
    plan.start.set(1, 1, 0);
    plan.end.set(7, 1, 0);
    plan.angle.set(1, 4, 0);
    plan.place.set(2, 1, 0);
    std::unique_ptr<TrfcCrossWalk> c(placeCrossing(plan));
    // The factor is 1000 / 500 = 2, applied to distances from the start (1, 1): the end goes from
    // x = 7 to 1 + 6 * 2 = 13 and the place point from x = 2 to 1 + 1 * 2 = 3. The direction is
    // the full vector from start to end, not a unit vector, so it becomes 12 long.
    c->createNewScale(500, 1000);
    EXPECT_TRUE(pointNear({13, 1, 0}, c->endPoint()));
    EXPECT_TRUE(pointNear({3, 1, 0}, c->placePoint()));
    EXPECT_TRUE(vectorNear({12, 0, 0}, c->direction()));
    EXPECT_TRUE(vectorNear({0, 3, 0}, c->sideVector())) << "the side and the width stay";
    // Dividing by the old scale of 0 gives no usable factor, so the end has to stay where the
    // first call put it.
    c->createNewScale(0, 1000);
    EXPECT_TRUE(pointNear({13, 1, 0}, c->endPoint())) << "no factor from a scale of 0";
}
