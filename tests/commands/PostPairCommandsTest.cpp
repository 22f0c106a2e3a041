// MVK from a host script with the module loaded: three drags, the pair appended after the third
// with no dialog; Escape at each drag appends nothing and leaves no pair on the heap; the second
// point on the first gives a pair with a zero track that draws and files without NaN; the grips
// that open the pair's pages, the add grip hanging a new chain.
#include <cmath>

#include "CommandTestSupport.h"
#include "DialogDriver.h"
#include "EditDriver.h"
#include "PostPairResource.h"
#include "PostResource.h"
#include "TrfcPostPair.h"
#include "resource.h"

namespace {
const wchar_t* const kDrags[] = {L"(cursor 1,1)\n0,0\n", L"(cursor 4,0)\n10,0\n",
                                 L"(cursor 5,2)\n5,5\n"};

// Live heap blocks of a pair's size in every heap of the process: a pair that the command
// forgets to delete stays among them.
size_t pairSizedBlocks() {
    HANDLE heaps[64];
    const DWORD n = GetProcessHeaps(64, heaps);
    size_t count = 0;
    for (DWORD h = 0; h < n && h < 64; ++h) {
        PROCESS_HEAP_ENTRY entry = {};
        HeapLock(heaps[h]);
        while (HeapWalk(heaps[h], &entry))
            if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0 &&
                entry.cbData >= sizeof(TrfcPostPair) && entry.cbData < sizeof(TrfcPostPair) + 64)
                ++count;
        HeapUnlock(heaps[h]);
    }
    return count;
}

class PostPairCommandsTest : public ModuleCommandTest {};
}  // namespace

TEST_F(PostPairCommandsTest, MVK_ThreeDragsAppendedAfterTheThirdWithoutADialog) {
    struct Row {
        const char* name;
        std::wstring script;
        AcGePoint3d a, b;
        AcGeVector3d track;
    };
    const Row rows[] = {
        {"a portal across the road",
         std::wstring(L"MVK\n") + kDrags[0] + kDrags[1] + kDrags[2],
         {0, 0, 0},
         {10, 0, 0},
         {0, 4, 0}},
        // B's drag starts on the point where A's ended: its first sample still reaches the pair.
        {"the second point on the first: a zero track",
         L"MVK\n3,3\n3,3\n(cursor 3,4)\n3,8\n",
         {3, 3, 0},
         {3, 3, 0},
         {0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const size_t before = entities().size();
        const std::wstring out = run(row.script);
        EXPECT_NE(out.find(L"Adja meg az els\u0151 pontot:"), std::wstring::npos) << out;
        EXPECT_NE(out.find(L"Adja meg az \u00fatir\u00e1ny vektor ir\u00e1ny\u00e1t:"),
                  std::wstring::npos)
            << out;
        const std::vector<AcDbObjectId> ids = entities();
        ASSERT_EQ(ids.size(), before + 1) << out;
        EXPECT_TRUE(DialogDriver::takeLog().empty()) << "no dialog";
        TrfcPostPair* p = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(p, ids.back(), AcDb::kForRead));
        EXPECT_EQ(p->inputStep(), 3);
        EXPECT_EQ(p->pairType(), kTrfcPairPortal);
        EXPECT_EQ(p->missingPost(), 0);
        EXPECT_EQ(p->hotGrip(), nullptr);
        EXPECT_TRUE(p->ptA().isEqualTo(row.a));
        EXPECT_TRUE(p->ptB().isEqualTo(row.b));
        EXPECT_TRUE(p->trackVector().isEqualTo(row.track));
        EXPECT_STREQ(p->postBlock(0)->descriptor().libraryPath,
                     p->postBlock(1)->descriptor().libraryPath);
        EXPECT_TRUE(p->postBlock(1)->position().isEqualTo(row.b));
        AcGiRecordingWorldDraw wd;
        p->worldDraw(&wd);
        for (const AcGiRecord& r : wd.records())
            for (const AcGePoint3d& q : r.points) EXPECT_FALSE(std::isnan(q.x) || std::isnan(q.y));
        AcDbMemoryFiler filer;
        EXPECT_EQ(Acad::eOk, p->dwgOutFields(&filer));
        for (const AcDbFilerItem& item : filer.items())
            EXPECT_FALSE(std::isnan(item.real[0]) || std::isnan(item.real[1]));
        p->close();
    }
}

TEST_F(PostPairCommandsTest, MVK_EscapeAtAnyDragAppendsNothing) {
    // A first placement fills whatever the module keeps once (prompt texts, blocks).
    run(L"MVK\n^C\n");
    const size_t live = pairSizedBlocks();
    for (int stage = 0; stage < 3; ++stage) {
        SCOPED_TRACE(stage);
        std::wstring script = L"MVK\n";
        for (int i = 0; i < stage; ++i) script += kDrags[i];
        script += L"(cursor 2,2)\n^C\n";
        const std::wstring out = run(script);
        EXPECT_TRUE(entities().empty()) << out;
    }
    EXPECT_EQ(pairSizedBlocks(), live) << "every pair not appended is deleted";
}

TEST_F(PostPairCommandsTest, Grips_AddAChainAndOpenThePostAndChainPages) {
    run(std::wstring(L"MVK\n") + kDrags[0] + kDrags[1] + kDrags[2]);
    const AcDbObjectId id = entities().back();
    // The grips of a pair without annotations, in their order, then those of its chain.
    constexpr int kAddGripA = 4, kPropsGripA = 6, kPropsGripB = 7, kChainEditGrip = 10;
    auto read = [&](auto check) {
        TrfcPostPair* pair = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(pair, id, AcDb::kForRead));
        check(*pair);
        pair->close();
    };

    // The add grip dropped below the span opens the new chain's page, which takes a table.
    DialogDriver::queueStep(IDD_PPAIR_PROPERTIES, DialogStep::click(IDC_CHAIN_ADD_TABLE));
    DialogDriver::queueSteps(
        IDD_SELECT_TABLE,
        {DialogStep::choose(IDC_FOLDER_TREE, L"Tilalmi t\u00e1bl\u00e1k"),
         DialogStep::choose(IDC_FILE_LIST, L"T01 Behajtani tilos"), DialogStep::ok()});
    DialogDriver::queueStep(IDD_PPAIR_PROPERTIES, DialogStep::ok());
    std::wstring out =
        run(editGripDrag(id, kAddGripA) + editDrag({{2, -1, 0}}, AcGePoint3d(3, -2, 0)));
    read([&](TrfcPostPair& pair) {
        ASSERT_EQ(pair.chainCount(), 1) << out;
        EXPECT_EQ(pair.chainAt(0)->size(), 1);
        EXPECT_TRUE(pair.chainAt(0)->position().isEqualTo({3, 0, 0}));
    });

    // The second post's grip opens "Oszlop 2", the first post's "Oszlop 1".
    DialogDriver::queueSteps(IDD_PPAIR_PROPERTIES,
                             {DialogStep::choose(IDC_PAGE_STATE, L"Tervezett"), DialogStep::ok()});
    run(editGripClick(id, kPropsGripB));
    DialogDriver::queueSteps(IDD_PPAIR_PROPERTIES,
                             {DialogStep::check(IDC_PPAIR_NO_POST, true), DialogStep::ok()});
    run(editGripClick(id, kPropsGripA));
    read([&](TrfcPostPair& pair) {
        EXPECT_EQ(pair.postData(1).state, 1);
        EXPECT_EQ(pair.postData(0).state, 0);
        EXPECT_EQ(pair.missingPost(), 1);
        EXPECT_EQ(pair.pairType(), kTrfcPairLongReach);
    });

    // The chain's edit grip opens its page: the table deleted, the empty chain leaves the pair.
    DialogDriver::queueSteps(IDD_PPAIR_PROPERTIES,
                             {DialogStep::click(IDC_CHAIN_DELETE), DialogStep::ok()});
    out = run(editGripClick(id, kChainEditGrip));
    read([&](TrfcPostPair& pair) { EXPECT_EQ(pair.chainCount(), 0) << out; });
}
