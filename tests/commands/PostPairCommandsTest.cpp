// MVK from a host script with the module loaded: three drags, the pair appended after the third
// with no dialog; Escape at each drag appends nothing and leaves no pair on the heap; the second
// point on the first gives a pair with a zero track that draws and files without NaN.
#include <cmath>

#include "CommandTestSupport.h"
#include "DialogDriver.h"
#include "TrfcPostPair.h"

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
