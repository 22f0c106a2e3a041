// MVZ from a host script with the module loaded: the type question, the five drags and the
// crossing appended after the fifth; Escape at the question and at every drag appends nothing.
#include <gtest/gtest.h>

#include "AcEdHost.h"
#include "AcEdInput.h"
#include "CommandTestSupport.h"
#include "DialogDriver.h"
#include "HostExtensions.h"
#include "TestFolders.h"
#include "TrfcCrossWalk.h"
#include "arx.h"

namespace {
// The five answers of a placement: start, end, angle point, width, place point.
const wchar_t* const kDrags[] = {L"(cursor 1,1)\n(cursor 0.5,0.5)\n0,0\n", L"(cursor 3,0)\n6,0\n",
                                 L"(cursor 1,3)\n0,3\n", L"(cursor 2,0)\n3\n",
                                 L"(cursor 1,0)\n0,0\n"};

// Live heap blocks of a crossing's size in every heap of the process: a crossing that a command
// forgets to delete stays among them.
size_t crossingSizedBlocks() {
    HANDLE heaps[64];
    const DWORD n = GetProcessHeaps(64, heaps);
    size_t count = 0;
    // GetProcessHeaps can return more heaps than the array holds, so the second condition keeps
    // the index within the 64 handles.
    for (DWORD h = 0; h < n && h < 64; ++h) {
        PROCESS_HEAP_ENTRY entry = {};
        // The lock keeps other threads from changing the heap during the walk. The zeroed entry
        // above makes HeapWalk start at the heap's first element.
        HeapLock(heaps[h]);
        // A busy block counts from the size of a crossing up to 63 bytes more. Other objects of
        // such a size count too, so a single result says little: compare two counts taken around
        // the commands under test.
        while (HeapWalk(heaps[h], &entry))
            if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0 &&
                entry.cbData >= sizeof(TrfcCrossWalk) && entry.cbData < sizeof(TrfcCrossWalk) + 64)
                ++count;
        HeapUnlock(heaps[h]);
    }
    return count;
}

class CrossWalkCommandsTest : public ModuleCommandTest {};
}  // namespace

TEST_F(CrossWalkCommandsTest, MVZ_TypeQuestionFiveDragsAppendedAfterTheFifth) {
    // The field questions is how often the type question must show up in the transcript, found by
    // its keyword text "Gyalogos/".
    struct Row {
        const char* name;
        std::wstring answer;
        bool cyclePath;
        int questions;
    };
    // In the last row x is no valid answer, so the question comes a second time and G then chooses
    // the footway: two questions, one crossing.
    const Row rows[] = {
        {"Enter: footway", L"\n", false, 1},
        {"k: cycle path", L"k\n", true, 1},
        {"another letter asks again", L"x\nG\n", false, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::wstring script = L"MVZ\n" + row.answer;
        for (const wchar_t* drag : kDrags) script += drag;
        // The rows share one drawing, so the count before the run is 0, 1 and 2 in turn. The check
        // below wants exactly one more, and ids.back() is then the crossing of this row.
        const size_t before = entities().size();
        const std::wstring out = run(script);
        size_t asked = 0;
        for (size_t at = out.find(L"Gyalogos/"); at != std::wstring::npos;
             at = out.find(L"Gyalogos/", at + 1))
            ++asked;
        EXPECT_EQ(asked, static_cast<size_t>(row.questions)) << out;
        EXPECT_NE(out.find(L"Adja meg a gyalog\u00e1tkel\u0151hely kezd\u0151hely\u00e9t:"),
                  std::wstring::npos)
            << out;
        const std::vector<AcDbObjectId> ids = entities();
        ASSERT_EQ(ids.size(), before + 1) << out;
        TrfcCrossWalk* c = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(c, ids.back(), AcDb::kForRead));
        EXPECT_EQ(c->inputStep(), kCrossWalkPlaced);
        EXPECT_EQ(c->onCyclePath(), row.cyclePath);
        // The typed points count, not the cursor samples before them: the first drag passes 1,1
        // and 0.5,0.5 but ends on 0,0, and the width is the typed 3 although the cursor stood at
        // 2,0.
        EXPECT_TRUE(c->startPoint().isEqualTo({0, 0, 0}));
        EXPECT_TRUE(c->endPoint().isEqualTo({6, 0, 0}));
        EXPECT_NEAR(c->crossingWidth(), 3.0, 1e-9);
        c->close();
    }
}

TEST_F(CrossWalkCommandsTest, MVZ_DragsReachTheCrossing) {
    struct Row {
        const char* name;
        std::wstring script;
        AcGePoint3d end, place;
        double width;
    };
    // In the first row the end point is 0.1 from the start, so it moves out along the same
    // direction to 0.3,0. In the second, 0,-2.5 lies 2.5 from the start at 0,0, which gives the
    // width 2.5 although the point is on the other side from the angle point 0,3.
    const Row rows[] = {
        {"a cycle path's end point too close goes to 0.3",
         L"MVZ\nk\n0,0\n0.1,0\n0,3\n2\n0,0\n",
         {0.3, 0, 0},
         {0, 0, 0},
         2.0},
        {"the width follows the distance in any direction",
         L"MVZ\n\n0,0\n6,0\n0,3\n(cursor 1,1)\n0,-2.5\n0,0\n",
         {6, 0, 0},
         {0, 0, 0},
         2.5},
        // The place drag starts on the point where the width drag ended: still a change.
        {"a stage's first sample reaches the crossing",
         L"MVZ\n\n0,0\n6,0\n0,3\n2\n(cursor 2,0)\n2,0\n",
         {6, 0, 0},
         {2, 0, 0},
         2.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::wstring out = run(row.script);
        // Crossings of earlier rows stay in the drawing, so the last entity is the one to look at.
        const std::vector<AcDbObjectId> ids = entities();
        ASSERT_FALSE(ids.empty()) << out;
        TrfcCrossWalk* c = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(c, ids.back(), AcDb::kForRead));
        EXPECT_TRUE(c->endPoint().isEqualTo(row.end)) << out;
        EXPECT_TRUE(c->placePoint().isEqualTo(row.place)) << out;
        EXPECT_NEAR(c->crossingWidth(), row.width, 1e-9) << out;
        c->close();
    }
}

TEST_F(CrossWalkCommandsTest, MVZ_EscapeAtTheQuestionOrAnyDragAppendsNothing) {
    // A first placement fills whatever the module keeps once (prompt texts, blocks).
    run(L"MVZ\n\n^C\n");
    // The baseline is taken after one cancelled run, so that what the module allocates once and
    // keeps is already in it and does not look like a forgotten crossing.
    const size_t live = crossingSizedBlocks();
    // Stage -1 cancels at the type question, and stages 0 to 4 cancel in the drag with that index.
    for (int stage = -1; stage < 5; ++stage) {
        SCOPED_TRACE(stage);
        std::wstring script = L"MVZ\n";
        script += stage < 0 ? L"^C\n" : L"\n";
        // The drags before the cancelled one are answered in full. Stage 2, for example, plays the
        // start and end points, then moves the cursor and presses Escape while the angle point is
        // dragged.
        for (int i = 0; i < stage; ++i) script += kDrags[i];
        if (stage >= 0) script += L"(cursor 2,2)\n^C\n";
        const std::wstring out = run(script);
        EXPECT_TRUE(entities().empty()) << out;
        if (stage < 0)
            EXPECT_EQ(out.find(L"kezd\u0151pontot"), std::wstring::npos) << "no prompt of the jig";
    }
    EXPECT_EQ(crossingSizedBlocks(), live) << "every crossing not appended is deleted";
}

TEST_F(CrossWalkCommandsTest, MVTF_ConvertsTheOlderCrossingsOfTheDrawing) {
    std::wstring path = L"Z:";
    // The macro's forward slashes become backslashes behind the drive letter, so /a/b.dxf turns
    // into Z:\a\b.dxf. The cast widens byte by byte, which is right for ASCII paths.
    for (const char* c = MV_LEGACY_DXF; *c; ++c) path += *c == '/' ? L'\\' : wchar_t(*c);
    // Made without the default contents, as readDwgFile needs an empty database to fill.
    AcDbDatabase legacy(false, true);
    ASSERT_EQ(Acad::eOk, legacy.readDwgFile(path.c_str()));
    // MVTF is to work on the drawing just read, so that drawing replaces the fixture's as the
    // working database for the run.
    acdbHostApplicationServices()->setWorkingDatabase(&legacy);
    const std::wstring out = run(L"MVTF\n");
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(ms, legacy.modelSpaceId(), AcDb::kForRead));
    int crossings = 0, others = 0;
    for (const AcDbObjectId& id : ms->entityIds()) {
        AcDbEntity* e = nullptr;
        // Erased or otherwise unopenable entities enter neither count.
        if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk) continue;
        (TrfcCrossWalk::cast(e) != nullptr ? crossings : others) += 1;
        e->close();
    }
    ms->close();
    // Must come before the end of the test: legacy is a local and is destroyed there, still ahead
    // of TearDown, which unloads the module that holds the code of its crossings.
    acdbHostApplicationServices()->setWorkingDatabase(db);
    EXPECT_EQ(crossings, 3) << out;
    EXPECT_EQ(others, 4 + 1 + 1) << "the small group and both lines stay";
}

// The whole host on a script: a crossing placed, the drawing saved, and the end, where the
// drawing goes before the module whose code its crossing needs.
TEST(CrossWalkHostTest, PlacedSavedAndQuitWithTheCrossingInTheDrawing) {
    // This test has no fixture, so it takes the lock and sets up the scripted dialogs and the
    // silent output itself. Loading the module and making the drawing are left to runHost.
    UserSettingsFolderLock lock;
    DialogDriver::setScripted(true);
    acedHostSetOutputSink([](const std::string&) {});
    ScratchFolder folder(L"mv_crossing_host");
    std::string script = "MVZ\n\n";
    for (const wchar_t* drag : kDrags)
        for (const wchar_t* c = drag; *c; ++c) script += static_cast<char>(*c);
    script += "QUIT\n";
    ASSERT_TRUE(writeBytes(folder.file(L"zebra.scr"), script));
    const std::wstring out = folder.file(L"zebra.dwg");
    EXPECT_EQ(runHost({L"/ld", exeFolderOfTest() + L"Morvane.arx", L"/s", folder.file(L"zebra.scr"),
                       L"/o", out}),
              0)
        << acedHostTranscript();
    // Both texts are looked for in the raw bytes of the saved drawing, without reading it back.
    const std::string saved = readBytes(out);
    EXPECT_NE(saved.find("Morvane Gyalog"), std::string::npos);
    EXPECT_NE(saved.find("TrfcCrossWalk"), std::string::npos);
    DialogDriver::setScripted(false);
}
