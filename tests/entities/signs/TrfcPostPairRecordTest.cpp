// Post-pair records: round trips through every filer kind and a saved and reopened drawing,
// hand-made records of older versions walking the pair's record table (post blocks rebuilt
// from the states, a post without a post becoming the missing post), version 0, newer parts,
// a corrupt chain count and the scale record.
#include "PairTestSupport.h"

namespace {
// The expected numbers in the tests below come from the pair built here: two chains, external id
// 4711, second post planned and snapshots at 500 and 1000. A change to the set-up therefore has to
// be carried into those checks.
class PairRecordTest : public PairTest {
protected:
    // A portal with tables and a lamp chain, texts, post data, an external id and a layout
    // stored at 1 : 500.
    std::unique_ptr<TrfcPostPair> full() {
        std::unique_ptr<TrfcPostPair> pair =
            equippedPair({10, 20, 0}, {30, 20, 0}, {20, 30, 0}, kTrfcPairConsole);
        // Goes through the setter, so the second post's block changes to the planned symbol file
        // with the $ prefix as well. The round trip and the version 7 row both look for that file.
        pair->setPostState(1, kTrfcPostPlanned);
        pair->postData(0).length = 6.5;
        pair->postData(1).material = L"ac\u00e9l";
        pair->setFollowRotation(false);
        pair->setExternalId(4711);
        // Leaving 1000 stores that layout, and leaving 500 stores the other one with its moved
        // annotation point. The pair ends at 1000 with two snapshots, 500 and 1000, and the moved
        // point belongs to the 500 layout alone.
        switchPairScale(*pair, 500);
        pair->setAnnotationPoint({0, 0, 0}, 0);
        switchPairScale(*pair, 1000);
        return pair;
    }
};

// What a hand-made record of a version holds.
struct HandPair {
    Adesk::UInt32 version;
    // Raw state numbers as an old record stores them. In the rows below 1 and 2 give the $ and $$
    // symbol files, 3 a foreign post's file and 4 a missing post.
    int state1, state2;
};

// The pair's record of that version, walking its record table; before version 7 the post
// blocks are the host parts of block references (none for a post of state 4).
std::vector<AcDbFilerItem> handRecord(TrfcPostPair& source, const HandPair& hand) {
    // Writes the state field directly instead of calling setPostState, so the pair's own post
    // blocks stay as full() left them. The source is altered for good, which is why each row
    // builds a new one.
    source.postData(0).state = hand.state1;
    source.postData(1).state = hand.state2;
    // The states go in a second time as a list because the block references of the older layout
    // depend on them: a state of 4 leaves its reference out.
    return handRecordOf(source, hand.version, L"post blocks", kTrfcPairSinceOwnBlocks,
                        {hand.state1, hand.state2});
}
}  // namespace

// Files the pair, reads the items into another pair and files that one again. Comparing the two
// item lists covers every field of the record; the single checks after it name the fields whose
// loss on both sides would go unnoticed.
TEST_F(PairRecordTest, RoundTrip_EveryFilerKindAndTheModifiedFlag) {
    std::unique_ptr<TrfcPostPair> source = full();
    // Gives the field a value other than the 0 of a complete pair, so that a read which skipped it
    // would show.
    source->setMissingPost(2);
    const AcDb::FilerType kinds[] = {AcDb::kFileFiler, AcDb::kCopyFiler, AcDb::kUndoFiler,
                                     AcDb::kDeepCloneFiler};
    for (AcDb::FilerType kind : kinds) {
        SCOPED_TRACE(testing::Message() << "filer kind " << kind);
        const std::vector<AcDbFilerItem> items = filedItems(source.get(), kind);
        TrfcPostPair copy;
        // Chains held before the read are replaced by exactly those of the record.
        for (int i = 0; i < 3; ++i) copy.addLampChain({1, 1, 0}, {0, 0, 0});
        size_t consumed = 0;
        ASSERT_EQ(Acad::eOk, readItems(&copy, items, kind, &consumed));
        // A read that stops early or runs on would leave the filer at the wrong place for whatever
        // follows in a drawing, even if the fields looked right.
        EXPECT_EQ(consumed, items.size());
        // Reading from a drawing file leaves the pair unmodified, while a copy, undo or deep-clone
        // read marks it as modified.
        EXPECT_EQ(copy.modifiedFlag(), kind != AcDb::kFileFiler);
        EXPECT_EQ("", compareItems(items, filedItems(&copy, kind)));
        EXPECT_EQ(copy.recordVersionRead(), 7u);
        // The copy held three chains before the read and the record holds two, so 3 would mean the
        // old ones stayed and 5 that the new ones were appended. It is an ASSERT because the next
        // lines index the chains.
        ASSERT_EQ(copy.chainCount(), 2);
        EXPECT_EQ(copy.chainAt(0)->size(), 2);
        EXPECT_EQ(copy.chainAt(1)->size(), 1);
        // The missing post is numbered from 1, with 0 for none, whereas postData and postBlock
        // count from 0. The 2 here is the post at index 1.
        EXPECT_EQ(copy.missingPost(), 2);
        EXPECT_EQ(copy.pairType(), kTrfcPairConsole);
        EXPECT_FALSE(copy.followRotation());
        EXPECT_EQ(copy.postData(1).state, kTrfcPostPlanned);
        EXPECT_STREQ(copy.postData(1).material, L"ac\u00e9l");
        EXPECT_STREQ(copy.annotationText(1), L"P2");
        EXPECT_EQ(copy.externalId(), 4711u);
        EXPECT_STREQ(copy.postBlock(1)->descriptor().libraryPath,
                     L"Oszlopok\\$Jelz\u0151oszlop.dwg");
        EXPECT_EQ(copy.snapshotScales(), std::vector<int>({500, 1000}));
    }
}

// Takes the record before saving and compares it with the record of the entity found in the
// reopened drawing, so the file format's own conversions are covered too.
TEST_F(PairRecordTest, DrawingFile_SavedAndReopened) {
    const AcDbObjectId id = appendPair(full());
    std::vector<AcDbFilerItem> written;
    {
        TrfcPostPair* pair = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(pair, id, AcDb::kForRead));
        written = filedItems(pair);
        // Ends the read access before the drawing is saved.
        pair->close();
    }
    // The first argument asks for an empty database without the default drawing, as reading a file
    // into it requires; the second keeps it apart from any document.
    AcDbDatabase reread(false, true);
    const std::vector<AcDbObjectId> ids = saveAndReopen(L"portal.dxf", reread);
    ASSERT_EQ(ids.size(), 1u);
    TrfcPostPair* pair = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(pair, ids[0], AcDb::kForRead));
    EXPECT_FALSE(pair->modifiedFlag());
    // Object ids differ from one database to the next, but handles are saved with the drawing, so
    // references are matched by handle.
    EXPECT_EQ("", compareItems(written, filedItems(pair), kIdsByHandle));
    EXPECT_EQ(pair->chainCount(), 2);
    // The block reference must lead to a definition in the reopened drawing. An id still pointing
    // into the first database would dangle once that one is gone.
    EXPECT_EQ(pair->postBlock(0)->blockReference().blockTableRecord().database(), &reread);
    pair->close();
}

TEST_F(PairRecordTest, OlderRecords_AsTheirVersionHolds) {
    const wchar_t* plain = L"Oszlopok\\Jelz\u0151oszlop.dwg";
    struct Row {
        const char* name;
        HandPair hand;
        const wchar_t* file1;  // the post blocks' library paths after the read
        const wchar_t* file2;
        // Expected after the read. States 3 and 4 do not survive in a pair: the post becomes state
        // 0, and a 4 is recorded in the missing-post number instead.
        int state1, state2, missing;
        bool annotation, externalId;
    };
    // With {6, 4, 4} both posts are absent, but the pair holds a single missing-post number and
    // ends with 2. In the version 7 row the first post has state 1 and still the plain file,
    // because its stored block is read and not rebuilt from the state.
    const Row rows[] = {
        {"version 1", {1, 0, 0}, plain, plain, 0, 0, 0, false, false},
        {"version 5, planned and to be removed",
         {5, 1, 2},
         L"Oszlopok\\$Jelz\u0151oszlop.dwg",
         L"Oszlopok\\$$Jelz\u0151oszlop.dwg",
         1,
         2,
         0,
         false,
         true},
        {"version 6, post 1 without a post", {6, 4, 0}, plain, plain, 0, 0, 1, true, true},
        {"version 6, neither post", {6, 4, 4}, plain, plain, 0, 0, 2, true, true},
        {"version 6, a foreign post 2",
         {6, 0, 3},
         plain,
         L"Oszlopok\\Idegen oszlop.dwg",
         0,
         0,
         0,
         true,
         true},
        {"version 7 keeps its post blocks",
         {7, 1, 0},
         plain,
         L"Oszlopok\\$Jelz\u0151oszlop.dwg",
         1,
         0,
         0,
         true,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Built anew for each row, since making the record overwrites the source's states.
        std::unique_ptr<TrfcPostPair> source = full();
        const std::vector<AcDbFilerItem> items = handRecord(*source, row.hand);
        TrfcPostPair read;
        size_t consumed = 0;
        ASSERT_EQ(Acad::eOk, readItems(&read, items, AcDb::kFileFiler, &consumed));
        EXPECT_EQ(consumed, items.size());
        EXPECT_EQ(read.postData(0).state, row.state1);
        EXPECT_EQ(read.postData(1).state, row.state2);
        EXPECT_EQ(read.missingPost(), row.missing);
        EXPECT_STREQ(read.postBlock(0)->descriptor().libraryPath, row.file1);
        EXPECT_STREQ(read.postBlock(1)->descriptor().libraryPath, row.file2);
        for (int post = 0; post < 2; ++post) {
            // Holds for the missing post as well: it still gets a block with a definition, and the
            // missing-post number alone marks it as absent.
            EXPECT_FALSE(read.postBlock(post)->blockReference().blockTableRecord().isNull());
            // A rebuilt block takes its place from the post point and its turn from the track, so
            // it has to land where the source's own block stands.
            EXPECT_TRUE(pointNear(source->postPoint(post), read.postBlock(post)->position()));
            EXPECT_NEAR(read.postBlock(post)->rotation(), source->trackRotation(), 1e-12);
            EXPECT_DOUBLE_EQ(read.postBlock(post)->scaleFactor(), 2.0);
        }
        EXPECT_EQ(read.externalId(), row.externalId ? 4711u : 0u);
        EXPECT_STREQ(read.annotationText(0), row.annotation ? L"P1" : L"");
        // Before version 6 the annotation points are placed anew on the line AB.
        EXPECT_TRUE(
            pointNear(row.annotation ? source->ptC() : AcGePoint3d(-11, 20, 0), read.ptC()));
        // The pair was built with x = 10 and x = 30 on y = 20. Placed anew, the two points lie 21
        // units outside them: 10 - 21 = -11 and 30 + 21 = 51.
        EXPECT_TRUE(pointNear(row.annotation ? source->ptD() : AcGePoint3d(51, 20, 0), read.ptD()));
        EXPECT_EQ(read.chainCount(), 2);
    }
}

// Changes one item of a good record per row and checks the status the read gives. The positions
// are worked out from the record's layout, so they have to be confirmed before use.
TEST_F(PairRecordTest, Version0NewerPartsAndCorruptCounts) {
    std::unique_ptr<TrfcPostPair> source = full();
    const std::vector<AcDbFilerItem> good = filedItems(source.get(), AcDb::kFileFiler);
    // The per-scale part with two snapshots of five items each; the pair's version word follows.
    const size_t host = scalableVersionAt();
    const size_t pairVersion = ownVersionAt(2, 5);
    // Confirms that the computed index lands on the version word. Were the layout to grow, the
    // rows would otherwise change some other field and could still pass.
    ASSERT_EQ(good[pairVersion].type, AcDbFilerItem::kUInt32);
    ASSERT_EQ(good[pairVersion].integer, 7);
    const size_t chainCount = recordFieldAt(*source, pairVersion, L"chains");
    ASSERT_EQ(good[chainCount].type, AcDbFilerItem::kInt16);
    ASSERT_EQ(good[chainCount].integer, 2);
    // Behind the per-scale version come the snapshot count and the first scale, one item each, so
    // the first snapshot's own version is three items on.
    const size_t snapshotVersion = host + 3;
    ASSERT_EQ(good[snapshotVersion].type, AcDbFilerItem::kUInt32);

    const RecordChange rows[] = {
        {"version 0 holds nothing more", pairVersion, uint32Item(0), true, Acad::eOk},
        {"a newer pair part", pairVersion, uint32Item(8), false, Acad::eMakeMeProxy},
        {"a newer snapshot stops the read", snapshotVersion, uint32Item(8), false,
         Acad::eMakeMeProxy},
        {"a chain count the record cannot hold", chainCount, int16Item(-1), false,
         Acad::eDwgObjectImproperlyRead},
    };
    for (const RecordChange& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<AcDbFilerItem> items = row.applied(good);
        TrfcPostPair read;
        // A marker that differs from both the default and the 4711 of the record: if it is still
        // there after the read, the external id was not touched.
        read.setExternalId(99);
        EXPECT_EQ(row.status, readItems(&read, items, AcDb::kCopyFiler));
        EXPECT_TRUE(read.modifiedFlag());
        if (row.status == Acad::eOk) {
            EXPECT_EQ(read.externalId(), 99u) << "nothing read behind the version word";
            EXPECT_EQ(read.inputStep(), 0);
            // Input step 0 and the upward track vector are the values of a newly made pair, so the
            // version 0 record left them alone.
            EXPECT_TRUE(vectorNear(AcGeVector3d(0, 1, 0), read.trackVector()));
        }
    }
}

// Exercises the layout part that each snapshot holds, through its three functions: writing,
// copying from filer to filer, and reading.
TEST_F(PairRecordTest, ScaleRecord_OlderVersionsHoldTheVersionAlone) {
    std::unique_ptr<TrfcPostPair> source = full();
    AcDbMemoryFiler out;
    ASSERT_EQ(Acad::eOk, source->dwgOutScale(&out));
    const std::vector<AcDbFilerItem> current = out.items();
    // Two snapshots of this size are what ownVersionAt(2, 5) counts with in the test above, so a
    // new field here moves the positions there as well.
    ASSERT_EQ(current.size(), 5u);
    EXPECT_EQ(current[0].integer, 7);

    struct Row {
        const char* name;
        std::vector<AcDbFilerItem> record;
        Acad::ErrorStatus status;
        // Items that reach the target filer. The version word is passed on even when the version
        // is refused, hence 1 for the newer record.
        size_t copied;
        bool pointsRead;
    };
    const Row rows[] = {
        {"version 7", current, Acad::eOk, 5, true},
        {"version 5: the version alone", {uint32Item(5)}, Acad::eOk, 1, false},
        {"a newer version", {uint32Item(8)}, Acad::eMakeMeProxy, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AcDbMemoryFiler from(row.record, AcDb::kCopyFiler), to;
        EXPECT_EQ(row.status, source->copyFiler(&from, &to));
        EXPECT_EQ(to.items().size(), row.copied);
        EXPECT_EQ("", compareItems(std::vector<AcDbFilerItem>(row.record.begin(),
                                                              row.record.begin() + row.copied),
                                   to.items()));
        TrfcPostPair read;
        // A marker for the rows whose record holds no points: the read must leave the point at (7,
        // 7) rather than reset it.
        read.setAnnotationPoint({7, 7, 0}, 0);
        AcDbMemoryFiler in(row.record, AcDb::kCopyFiler);
        EXPECT_EQ(row.status, read.dwgInScale(&in));
        EXPECT_TRUE(pointNear(row.pointsRead ? source->ptC() : AcGePoint3d(7, 7, 0), read.ptC()));
    }
}
