// The commands over placed objects from a host script with the module loaded: MVST with its
// options dialog answered as a person would (one transition per pass, the erase question both
// ways, Cancel and an empty selection changing nothing), and MVT and MVTS on the pre-selected
// object (a crossing, a post pair).
#include <gtest/gtest.h>

#include "AcEdHost.h"
#include "AcEdInput.h"
#include "CommandTestSupport.h"
#include "DialogDriver.h"
#include "HostExtensions.h"
#include "PostPairResource.h"
#include "StateChangeResource.h"
#include "TestFolders.h"
#include "TrfcCrossWalk.h"
#include "TrfcPostPair.h"
#include "arx.h"
#include "resource.h"

namespace {
// The five answers of a placement: start, end, angle point, width, place point.
const wchar_t* const kDrags[] = {L"(cursor 1,1)\n(cursor 0.5,0.5)\n0,0\n", L"(cursor 3,0)\n6,0\n",
                                 L"(cursor 1,3)\n0,3\n", L"(cursor 2,0)\n3\n",
                                 L"(cursor 1,0)\n0,0\n"};

class ObjectCommandsTest : public ModuleCommandTest {
protected:
    // A crossing placed by MVZ (the shipped default state: planned).
    AcDbObjectId placeCrossing() {
        std::wstring script = L"MVZ\n\n";
        for (const wchar_t* drag : kDrags) script += drag;
        run(script);
        return entities().back();
    }
    // The state of the crossing, or -1 when it was erased.
    int stateOf(AcDbObjectId id) {
        TrfcCrossWalk* c = nullptr;
        if (acdbOpenObject(c, id, AcDb::kForRead) != Acad::eOk) return -1;
        const int state = static_cast<int>(c->state());
        c->close();
        return state;
    }
    void pass(std::vector<DialogStep> steps) {
        DialogDriver::queueSteps(IDD_STATE_CHANGE, steps);
        run(L"MVST\n");
    }
};
}  // namespace

TEST_F(ObjectCommandsTest, MVST_OneTransitionPerPassThenTheEraseQuestion) {
    const AcDbObjectId id = placeCrossing();
    ASSERT_EQ(stateOf(id), kCrossWalkPlanned);
    // Every crossing transition on: a pass takes one of them.
    const std::vector<DialogStep> all = {DialogStep::check(359, true), DialogStep::check(360, true),
                                         DialogStep::check(361, true), DialogStep::ok()};
    pass(all);
    EXPECT_EQ(stateOf(id), kCrossWalkExisting);
    pass({DialogStep::ok()});
    EXPECT_EQ(stateOf(id), kCrossWalkRemoved) << "the choices of the last opening are shown";
    DialogDriver::queueMessageBoxAnswer(IDCANCEL);
    pass({DialogStep::ok()});
    EXPECT_EQ(stateOf(id), kCrossWalkRemoved) << "Cancel at the question keeps it";
    DialogDriver::queueMessageBoxAnswer(IDOK);
    pass({DialogStep::ok()});
    EXPECT_EQ(stateOf(id), -1);
}

TEST_F(ObjectCommandsTest, MVST_CancelRunsNoPass_AnEmptySelectionChangesNothing) {
    const AcDbObjectId id = placeCrossing();
    pass({DialogStep::check(359, true), DialogStep::cancel()});
    EXPECT_EQ(stateOf(id), kCrossWalkPlanned);
    // The cancelled choices stay: OK now runs them, here on a selection that picks nothing.
    DialogDriver::queueSteps(IDD_STATE_CHANGE,
                             {DialogStep::click(IDC_STATE_SELECTED), DialogStep::ok()});
    run(L"MVST\n100,100\n\n");
    EXPECT_EQ(stateOf(id), kCrossWalkPlanned);
    DialogDriver::queueSteps(
        IDD_STATE_CHANGE, {DialogStep::click(IDC_STATE_ALL_OBJECTS), DialogStep::key(VK_RETURN)});
    run(L"MVST\n");
    EXPECT_EQ(stateOf(id), kCrossWalkExisting);
}

TEST_F(ObjectCommandsTest, OptionsDialog_CheckAllNoneAndTheExclusiveTableBoxes) {
    const AcDbObjectId id = placeCrossing();
    // Check all ticks everything but "existing to covered"; ticking that clears "to be removed".
    pass({DialogStep::click(IDC_STATE_CHECK_ALL), DialogStep::check(354, true),
          DialogStep::picture(L"..\\pictures\\state_change_options.png"), DialogStep::ok()});
    EXPECT_EQ(stateOf(id), kCrossWalkExisting);
    // Escape stores nothing: the next opening still shows check all's choices.
    pass({DialogStep::click(IDC_STATE_CHECK_NONE), DialogStep::key(VK_ESCAPE)});
    EXPECT_EQ(stateOf(id), kCrossWalkExisting);
    pass({DialogStep::ok()});
    EXPECT_EQ(stateOf(id), kCrossWalkRemoved);
    pass({DialogStep::click(IDC_STATE_CHECK_NONE), DialogStep::ok()});
    EXPECT_EQ(stateOf(id), kCrossWalkRemoved);
}

TEST_F(ObjectCommandsTest, MVTandMVTS_ActOnTheOnePreSelectedCrossing) {
    const AcDbObjectId id = placeCrossing();
    const auto perStripe = [&] {
        TrfcCrossWalk* c = nullptr;
        EXPECT_EQ(Acad::eOk, acdbOpenObject(c, id, AcDb::kForRead));
        const bool on = c && c->perStripeGrips();
        if (c) c->close();
        return on;
    };
    run(L"(sssetfirst nil (ssget \"L\"))\nMVTS\n");
    EXPECT_TRUE(perStripe());
    run(L"(sssetfirst nil (ssget \"L\"))\nMVTS\n");
    EXPECT_FALSE(perStripe()) << "a second MVTS turns them off";
    run(L"MVTS\n");
    EXPECT_FALSE(perStripe()) << "nothing selected: nothing happens";

    DialogDriver::takeLog();
    run(L"MVT\n");
    for (const CString& line : DialogDriver::takeLog())
        EXPECT_EQ(line.Find(L"opened"), -1) << "nothing selected opens nothing";
    DialogDriver::queueStep(IDD_CROSSWALK_PROPERTIES, DialogStep::cancel());
    run(L"(sssetfirst nil (ssget \"L\"))\nMVT\n");
    bool opened = false;
    for (const CString& line : DialogDriver::takeLog())
        if (line.Find(L"opened") >= 0) opened = true;
    EXPECT_TRUE(opened) << "the crossing's properties dialog";
    EXPECT_EQ(stateOf(id), kCrossWalkPlanned) << "Cancel changes nothing";
}

TEST_F(ObjectCommandsTest, MVT_OpensAPreSelectedPairOnItsGeneralPage) {
    run(L"MVK\n0,0\n10,0\n(cursor 5,2)\n5,5\n");
    const AcDbObjectId id = entities().back();
    // The follow-track box is on the general page only: ticking it off shows which page opened.
    struct Row {
        const char* name;
        DialogStep end;
        bool followAfter;
    } rows[] = {{"Cancel", DialogStep::cancel(), true}, {"OK", DialogStep::ok(), false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DialogDriver::queueSteps(IDD_PPAIR_PROPERTIES,
                                 {DialogStep::check(IDC_PPAIR_FOLLOW_TRACK, false), row.end});
        const std::wstring out = run(L"(sssetfirst nil (ssget \"L\"))\nMVT\n");
        std::wstring log;
        for (const CString& line : DialogDriver::takeLog())
            log += line.GetString() + std::wstring(L"\n");
        EXPECT_EQ(log.find(L"cannot"), std::wstring::npos) << std::string(log.begin(), log.end());
        TrfcPostPair* pair = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(pair, id, AcDb::kForRead));
        EXPECT_EQ(pair->followRotation(), row.followAfter);
        pair->close();
    }
}

TEST_F(ObjectCommandsTest, MVTandMVTS_EndSilentlyUnlessOneObjectOfTheirKindIsSelected) {
    const AcDbObjectId first = placeCrossing();
    const AcDbObjectId second = placeCrossing();
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite));
    auto* line = new AcDbLine(AcGePoint3d(0, 10, 0), AcGePoint3d(5, 10, 0));
    ASSERT_EQ(Acad::eOk, ms->appendAcDbEntity(line));
    line->close();
    ms->close();
    ASSERT_EQ(entities().size(), 3u);
    ASSERT_NE(first, second);
    const auto perStripe = [](AcDbObjectId id) {
        TrfcCrossWalk* c = nullptr;
        if (acdbOpenObject(c, id, AcDb::kForRead) != Acad::eOk) return false;
        const bool on = c->perStripeGrips();
        c->close();
        return on;
    };
    struct Row {
        const char* name;
        const wchar_t* select;
    } rows[] = {{"nothing selected", L""},
                {"several objects selected", L"(sssetfirst nil (ssget \"X\"))\n"},
                {"a plain line selected", L"(sssetfirst nil (ssget \"L\"))\n"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DialogDriver::takeLog();
        const std::wstring out = run(std::wstring(row.select) + L"MVT\n" + row.select + L"MVTS\n");
        for (const CString& line : DialogDriver::takeLog())
            EXPECT_EQ(line.Find(L"opened"), -1) << "no dialog";
        EXPECT_FALSE(perStripe(first));
        EXPECT_FALSE(perStripe(second));
        EXPECT_EQ(out.find(L"rror"), std::wstring::npos) << testing::PrintToString(out);
    }
}
