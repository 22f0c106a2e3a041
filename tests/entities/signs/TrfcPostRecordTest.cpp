// Sign-post records: round trips through every filer kind and a saved and reopened drawing,
// hand-made records of older versions walking the post's record table (the post block rebuilt
// from the state), version 0, newer parts, a corrupt lamp-chain count and the scale record.
#include "BlockLoader.h"
#include "DocSettings.h"
#include "PostTestSupport.h"
#include "SettingsKeys.h"
#include "TrfcLamp.h"
#include "TrfcTable.h"

namespace {
// The tests below check against the numbers of the post built here: three tables, one chain with
// one lamp, external id 4711 and snapshots at 500 and 1000.
class PostRecordTest : public PostTest {
protected:
    // A placed post with the default post block, three tables, a lamp chain with a lamp, an
    // annotation, an external id and a layout stored at 1 : 500.
    std::unique_ptr<TrfcPost> full() {
        std::unique_ptr<TrfcPost> post =
            placed(AcGePoint3d(10, 20, 0), {10, 30, 0}, {14, 40, 0}, L"Oszlop 12");
        // The block set here is the plain post file. The version 7 row relies on it, as it expects
        // that file beside a planned state.
        post->setPostBlock(defaultPost());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Acad::eOk, post->tableChain().appendBlockUpward(table()));
        post->addLampChain(AcGePoint3d(0, 20, 0));
        EXPECT_EQ(Acad::eOk, post->lampChainAt(0)->appendBlockDownward(lamp()));
        // Length and material are set away from their defaults, and the material has an accented
        // letter, so that text conversion in a saved drawing is covered.
        post->postData().length = 3.5;
        post->postData().material = L"ac\u00e9l";
        post->setExternalId(4711);
        post->setInputStep(kTrfcPostStepPlaced);
        switchScale(*post, 500);
        // Moves the tables in the 500 layout alone. The switch back to 1000 stores this and
        // restores the earlier layout, so the two snapshots differ and a mix-up between them would
        // show.
        post->setTablesPoint(AcGePoint3d(5, 30, 0), true);
        switchScale(*post, 1000);
        return post;
    }
};

// What a hand-made record of a version holds.
struct HandPost {
    Adesk::UInt32 version;
    // Stored as given, with no translation. The rows use 1 for planned, 2 for to be removed, 3 for
    // a foreign post and 4 for no post.
    int state;
};

// The post's record of that version, walking its record table; before version 7 the post
// block is the host part of a block reference (none for state 4).
std::vector<AcDbFilerItem> handRecord(TrfcPost& source, const HandPost& hand) {
    // Sets the field without touching the post block, so a version 7 record can hold a state and a
    // block that do not match. The source stays changed afterwards.
    source.postData().state = hand.state;
    return handRecordOf(source, hand.version, L"post block", kTrfcPostSinceOwnBlock, {hand.state});
}
}  // namespace

// The record is read into a post that already holds data and then filed again; equal item lists
// show that reading and writing walk the same fields in the same order.
TEST_F(PostRecordTest, RoundTrip_EveryFilerKindAndTheModifiedFlag) {
    std::unique_ptr<TrfcPost> source = full();
    const AcDb::FilerType kinds[] = {AcDb::kFileFiler, AcDb::kCopyFiler, AcDb::kUndoFiler,
                                     AcDb::kDeepCloneFiler};
    for (AcDb::FilerType kind : kinds) {
        SCOPED_TRACE(testing::Message() << "filer kind " << kind);
        const std::vector<AcDbFilerItem> items = filedItems(source.get(), kind);
        TrfcPost copy;
        // Chains held before the read are replaced by exactly those of the record.
        copy.addLampChain(AcGePoint3d(5, 5, 0));
        copy.addLampChain(AcGePoint3d(6, 5, 0));
        size_t consumed = 0;
        ASSERT_EQ(Acad::eOk, readItems(&copy, items, kind, &consumed));
        // Equal contents alone would not reveal a read that left trailing items behind, which
        // would put off whatever is read next from a real drawing.
        EXPECT_EQ(consumed, items.size());
        // Only the drawing-file read leaves the post unmodified; the copy, undo and deep-clone
        // reads of this loop mark it as modified.
        EXPECT_EQ(copy.modifiedFlag(), kind != AcDb::kFileFiler);
        EXPECT_EQ("", compareItems(items, filedItems(&copy, kind)));
        // Two chains were there before the read and one is in the record. Appending would give 3,
        // and reusing the old ones without trimming would give 2.
        EXPECT_EQ(copy.lampChainCount(), 1);
        EXPECT_EQ(copy.lampChainAt(0)->size(), 1);
        EXPECT_EQ(copy.tableChain().size(), 3);
        EXPECT_STREQ(copy.annotationText(), L"Oszlop 12");
        EXPECT_STREQ(copy.postData().material, L"ac\u00e9l");
        EXPECT_EQ(copy.externalId(), 4711u);
        EXPECT_STREQ(copy.postBlock()->descriptor().libraryPath, L"Oszlopok\\Jelz\u0151oszlop.dwg");
        EXPECT_EQ(copy.snapshotScales(), std::vector<int>({500, 1000}));
    }
}

TEST_F(PostRecordTest, DrawingFile_SavedAndReopened) {
    // The post goes into the drawing here and is reached through its id from now on, opened and
    // closed around each use.
    const AcDbObjectId id = append(full());
    std::vector<AcDbFilerItem> written;
    {
        TrfcPost* post = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(post, id, AcDb::kForRead));
        written = filedItems(post);
        post->close();
    }
    const std::wstring path = folder.file(L"oszlop.dxf");
    ASSERT_EQ(Acad::eOk, db->saveAs(path.c_str()));

    AcDbDatabase reread(false, true);
    ASSERT_EQ(Acad::eOk, reread.readDwgFile(path.c_str()));
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(space, reread.modelSpaceId(), AcDb::kForRead));
    const std::vector<AcDbObjectId> ids = space->entityIds();
    // The ids are held in a copied list, so the block table record can be closed before the
    // entities are opened.
    space->close();
    // One entity for the whole post: its tables, lamps and post block are part of its record and
    // do not appear in model space by themselves.
    ASSERT_EQ(ids.size(), 1u);
    TrfcPost* post = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(post, ids[0], AcDb::kForRead));
    EXPECT_FALSE(post->modifiedFlag());
    // The ids in the two databases cannot be equal, while the handles come back from the file, so
    // references are compared by handle.
    EXPECT_EQ("", compareItems(written, filedItems(post), kIdsByHandle));
    EXPECT_EQ(post->tableChain().size(), 3);
    EXPECT_EQ(post->postBlock()->blockReference().blockTableRecord().database(), &reread);
    post->close();
}

TEST_F(PostRecordTest, OlderRecords_AsTheirVersionHolds) {
    struct Row {
        const char* name;
        HandPost hand;
        const wchar_t* postFile;  // the post block's library path after the read
        int state;
        // Whether the version held the external id and the annotation text, and whether the post's
        // symbol file was found when the block was rebuilt.
        bool externalId, text, found;
    };
    // State 3 becomes 0 with the foreign symbol, while state 4 stays 4 and gets the not-found
    // symbol. This differs from a pair, where a 4 turns into the missing-post number. In the last
    // row the planned post keeps the plain file, because version 7 stores the block itself.
    const Row rows[] = {
        {"version 1, existing", {1, 0}, L"Oszlopok\\Jelz\u0151oszlop.dwg", 0, false, false, true},
        {"version 5, planned: the $ variant",
         {5, 1},
         L"Oszlopok\\$Jelz\u0151oszlop.dwg",
         1,
         true,
         false,
         true},
        {"version 5, to be removed: the $$ variant",
         {5, 2},
         L"Oszlopok\\$$Jelz\u0151oszlop.dwg",
         2,
         true,
         false,
         true},
        {"version 6, foreign post", {6, 3}, L"Oszlopok\\Idegen oszlop.dwg", 0, true, true, true},
        {"version 6, no post: no reference skipped, the not-found symbol",
         {6, 4},
         L"Error.dwg",
         4,
         true,
         true,
         false},
        {"version 7 keeps its post block",
         {7, 1},
         L"Oszlopok\\Jelz\u0151oszlop.dwg",
         1,
         true,
         true,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new source for each row, because building the record overwrites its state.
        std::unique_ptr<TrfcPost> source = full();
        const std::vector<AcDbFilerItem> items = handRecord(*source, row.hand);
        TrfcPost read;
        size_t consumed = 0;
        ASSERT_EQ(Acad::eOk, readItems(&read, items, AcDb::kFileFiler, &consumed));
        EXPECT_EQ(consumed, items.size());
        // Gives the version found in the record, not the version that the post would write now.
        EXPECT_EQ(read.recordVersionRead(), row.hand.version);
        EXPECT_EQ(read.state(), row.state);
        const S_BLOCK_DESCRIPTOR& block = read.postBlock()->descriptor();
        EXPECT_STREQ(block.libraryPath, row.postFile);
        // Even without a post the block refers to a real definition, that of the not-found symbol,
        // so there is something to draw.
        EXPECT_FALSE(read.postBlock()->blockReference().blockTableRecord().isNull());
        // The stamp begins with the file's size, so a leading 0 followed by a space tells that no
        // file was found. Find gives 0 when the text stands at the very start; a size such as 10
        // has its match further on and does not count.
        EXPECT_EQ(block.sourceStamp.Find(L"0 ") == 0, !row.found)
            << "size 0: not found; stamp " << std::wstring(block.sourceStamp.GetString()).size();
        EXPECT_TRUE(pointNear(source->ptA(), read.postBlock()->position()));
        EXPECT_NEAR(read.postBlock()->scaleFactor(), 2.0, 1e-12);
        EXPECT_EQ(read.externalId(), row.externalId ? 4711u : 0u);
        EXPECT_STREQ(read.annotationText(), row.text ? L"Oszlop 12" : L"");
        // Before version 6 E is placed beside A on the side of the tables.
        const AcGePoint3d e = row.text ? source->ptE() : AcGePoint3d(31, 20, 0);
        // The post was placed at (10, 20), so a point put beside it lies at x = 10 + 21 = 31 on
        // the same height.
        EXPECT_TRUE(pointNear(e, read.ptE()));
        EXPECT_EQ(read.tableChain().size(), 3);
        EXPECT_EQ(read.lampChainCount(), 1);
    }
}

// Every row spoils one place of the same good record. The read goes through the host part, the
// per-scale part and then the post's own part, so the place decides how far it gets before it
// gives up.
TEST_F(PostRecordTest, Version0NewerPartsAndCorruptCounts) {
    std::unique_ptr<TrfcPost> source = full();
    const std::vector<AcDbFilerItem> good = filedItems(source.get(), AcDb::kFileFiler);
    // The per-scale part with two snapshots of ten items each; the post's version word follows.
    const size_t host = scalableVersionAt();
    const size_t postVersion = ownVersionAt(2, 10);
    // Stops the test if the computed position is not the version word, since the rows would then
    // alter a different field.
    ASSERT_EQ(good[postVersion].type, AcDbFilerItem::kUInt32);
    ASSERT_EQ(good[postVersion].integer, 7);
    const size_t lampCount = recordFieldAt(*source, postVersion, L"lamp chains");
    ASSERT_EQ(good[lampCount].type, AcDbFilerItem::kInt16);

    // The -1 stands where a number of chains is expected and must be refused before it is used as
    // a loop count. The cut at four items behind the version word ends the record amid the post's
    // own fields and gives the end-of-file status.
    const RecordChange rows[] = {
        {"version 0 holds nothing more", postVersion, uint32Item(0), true, Acad::eOk},
        {"a newer post part", postVersion, uint32Item(8), false, Acad::eMakeMeProxy},
        {"a newer per-scale part stops the read", host, uint32Item(8), false, Acad::eMakeMeProxy},
        {"a lamp-chain count the record cannot hold", lampCount, int16Item(-1), false,
         Acad::eDwgObjectImproperlyRead},
        {"a record cut short", postVersion + 4, std::nullopt, false, Acad::eEndOfFile},
    };
    for (const RecordChange& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_GT(row.at, 0u);
        const std::vector<AcDbFilerItem> items = row.applied(good);
        TrfcPost read;
        // Differs from the default and from the stored 4711, so it shows whether anything was read
        // behind the version word.
        read.setExternalId(99);
        EXPECT_EQ(row.status, readItems(&read, items, AcDb::kCopyFiler));
        if (row.status == Acad::eOk) {
            EXPECT_EQ(read.externalId(), 99u) << "nothing read behind the version word";
            // The point is still at the origin as in a new post, although the record goes on to
            // hold (10, 20) in its full form.
            EXPECT_TRUE(pointNear(AcGePoint3d::kOrigin, read.ptA()));
        }
    }
}

TEST_F(PostRecordTest, ScaleRecord_OlderVersionsHaveNoE) {
    std::unique_ptr<TrfcPost> source = full();
    const std::vector<AcDbFilerItem> current = [&] {
        AcDbMemoryFiler f;
        source->dwgOutScale(&f);
        return f.items();
    }();
    // Ten items is also the snapshot size given to ownVersionAt in the test above; both must
    // change together when a field is added.
    ASSERT_EQ(current.size(), 10u) << "version 7 with E";
    EXPECT_EQ(current[0].integer, 7);

    // Version 5: the same without E.
    std::vector<AcDbFilerItem> old = current;
    old[0] = uint32Item(5);
    // Item 0 is the version, and item 5 is the point that version 5 lacks. Removing it while
    // lowering the version gives the nine items of the older layout.
    old.erase(old.begin() + 5);
    AcDbMemoryFiler from(old, AcDb::kCopyFiler), to;
    // The copy keeps version 5 and its nine items and does not bring the record up to date, so a
    // stored snapshot passes through a copy unchanged.
    EXPECT_EQ(Acad::eOk, source->copyFiler(&from, &to));
    EXPECT_EQ("", compareItems(old, to.items())) << "copied as stored";

    TrfcPost read;
    // Set beforehand so that the old record, which has no value for this point, can be seen to
    // leave it as it was.
    read.setAnnotationPoint(AcGePoint3d(7, 7, 0));
    AcDbMemoryFiler in(old, AcDb::kCopyFiler);
    EXPECT_EQ(Acad::eOk, read.dwgInScale(&in));
    EXPECT_TRUE(pointNear(source->ptD(), read.ptD()));
    EXPECT_TRUE(pointNear(AcGePoint3d(7, 7, 0), read.ptE())) << "E kept";

    std::vector<AcDbFilerItem> newer = current;
    newer[0] = uint32Item(8);
    AcDbMemoryFiler newFrom(newer, AcDb::kCopyFiler), newTo;
    EXPECT_EQ(Acad::eMakeMeProxy, source->copyFiler(&newFrom, &newTo));
    // The version is written before it is judged, so the target holds one item although the copy
    // is refused.
    EXPECT_EQ(newTo.items().size(), 1u) << "the version word only";
    AcDbMemoryFiler newIn(newer, AcDb::kCopyFiler);
    EXPECT_EQ(Acad::eMakeMeProxy, read.dwgInScale(&newIn));
}
