// Post state and post variants, the replacement of the post symbol, the post's state-change
// step with the erase question answered both ways, geometryChanged after a change of sizes,
// and editing on a copy without a dialog installed.
#include "AcEdHost.h"
#include "DialogDriver.h"
#include "DocSettings.h"
#include "PostTestSupport.h"
#include "PropertyDialogs.h"
#include "SettingsKeys.h"
#include "TrfcStateChangeData.h"
#include "TrfcTable.h"
#include "afxwin.h"

namespace {
// Each test builds its posts with placed() from PostTest and picks symbols with post(). Two of the
// things they touch outlive a single test, the state-change options and the dialog script, so the
// fixture puts those back itself.
class PostEditTest : public PostTest {
protected:
    // GoogleTest runs this even after an ASSERT has left the test body early, so options replaced
    // in the state-change test cannot reach the next test. The base fixture goes last.
    void TearDown() override {
        replaceStateChangeOptions(TrfcStateChangeData());
        DialogDriver::reset();
        PostTest::TearDown();
    }
    S_BLOCK_DESCRIPTOR post(const wchar_t* file) { return libraryBlock(L"Oszlopt\u00e1r", file); }
};
// The mark stands before the file name, not before the folder: none for state 0, one $ for state
// 1, two for state 2.
const wchar_t* const kPlain = L"Oszlopok\\Jelz\u0151oszlop.dwg";
const wchar_t* const kPlanned = L"Oszlopok\\$Jelz\u0151oszlop.dwg";
const wchar_t* const kRemoved = L"Oszlopok\\$$Jelz\u0151oszlop.dwg";
const wchar_t* const kTube = L"Oszlopok\\Cs\u0151oszlop.dwg";
}  // namespace

TEST_F(PostEditTest, State_PicksTheVariantFile) {
    struct Row {
        const char* name;
        const wchar_t* chosen;  // the symbol set while existing
        // State to set and the file expected after it. The steps run in order on one post, so each
        // starts from the variant the step before left behind.
        std::vector<std::pair<int, const wchar_t*>> steps;
    };
    const Row rows[] = {
        {"the plain file and its variants", kPlain, {{1, kPlanned}, {2, kRemoved}, {0, kPlain}}},
        {"a variant chosen by hand: the marks stripped first",
         kPlanned,
         {{1, kPlanned}, {0, kPlain}, {2, kRemoved}}},
        {"no variants: the plain file", kTube, {{1, kTube}, {2, kTube}, {0, kTube}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<TrfcPost> p = placed(AcGePoint3d(5, 5, 0), {5, 15, 0}, {8, 25, 0});
        p->setPostBlock(post(row.chosen));
        // The chosen file is taken as it is, marks included; a variant is looked up when the state
        // is set.
        EXPECT_STREQ(p->postBlock()->descriptor().libraryPath, row.chosen);
        for (const auto& step : row.steps) {
            SCOPED_TRACE(step.first);
            // In the second row state 1 meets a name that already has one $. Adding a mark without
            // stripping first would give $$, which is an existing file, but the one for state 2.
            p->setState(step.first);
            EXPECT_EQ(p->state(), step.first);
            EXPECT_STREQ(p->postBlock()->descriptor().libraryPath, step.second);
            // A variant is a new block, so it has to be put on A and scaled to the base size of 2
            // again.
            EXPECT_TRUE(pointNear(AcGePoint3d(5, 5, 0), p->postBlock()->position()));
            EXPECT_NEAR(p->postBlock()->scaleFactor(), 2.0, 1e-12);
        }
    }

    // The same state reloads nothing: the block keeps what was done to it.
    std::unique_ptr<TrfcPost> p = placed(AcGePoint3d::kOrigin, {0, 10, 0}, {3, 20, 0});
    p->setPostBlock(post(kPlain));
    p->setState(1);
    // This angle serves as a marker: a reloaded block would come back with rotation 0, as the
    // change of symbol shows further down.
    p->postBlock()->setRotation(1.0);
    p->setState(1);
    EXPECT_DOUBLE_EQ(p->postBlock()->rotation(), 1.0);
    p->setState(7);
    EXPECT_EQ(p->state(), 1) << "no variant file for another state: refused";

    // setPostBlock keeps the state: the variant of the new symbol.
    p->setPostBlock(post(kTube));
    // State 1 has no file of its own for this symbol, so the plain file stands in while the state
    // stays 1. Rotation 0 shows that the block is new and lined up with AB.
    EXPECT_EQ(p->state(), 1);
    EXPECT_STREQ(p->postBlock()->descriptor().libraryPath, kTube);
    EXPECT_DOUBLE_EQ(p->postBlock()->rotation(), 0.0);
}

TEST_F(PostEditTest, StateChanges_OneTransitionAndTheEraseQuestion) {
    acedHostSetOutputSink([](const std::string&) {});
    acedHostActivateDocument(db, L"Posts.dwg");
    DialogDriver::setScripted(true);
    struct Row {
        const char* name;
        int state;
        int answer;  // 0: no question
        int state2;
        bool erased;
    };
    const Row rows[] = {
        {"planned becomes existing, only that", 1, 0, 0, false},
        {"existing becomes to be removed", 0, 0, 2, false},
        {"to be removed: OK erases", 2, IDOK, 2, true},
        {"to be removed: Cancel keeps it", 2, IDCANCEL, 2, false},
    };
    // All the transitions are switched on together. If one call ran through several, the planned
    // post would go from 1 over 0 to 2; the first row expects it to stop at 0.
    TrfcStateChangeData options;
    options.postPlannedToExisting = 1;
    options.postExistingToRemoved = 1;
    options.postRemovedToErased = 1;
    options.confirmDelete = 1;
    replaceStateChangeOptions(options);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<TrfcPost> p = placed(AcGePoint3d::kOrigin, {0, 10, 0}, {3, 20, 0});
        p->setPostBlock(post(kPlain));
        p->setState(row.state);
        const AcDbObjectId id = append(std::move(p));
        // The answer has to wait in the queue before stateChanges() runs, because the question is
        // asked inside that call.
        if (row.answer != 0) DialogDriver::queueMessageBoxAnswer(row.answer);
        TrfcPost* opened = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(opened, id, AcDb::kForWrite));
        opened->stateChanges();
        // Read before close(), after which the pointer must not be used. An erased post still
        // reports state 2.
        EXPECT_EQ(opened->isErased(), row.erased);
        EXPECT_EQ(opened->state(), row.state2);
        opened->close();
        bool asked = false;
        // The question is recognised by this word in the dialog log, so the first two rows also
        // prove that nothing was asked.
        for (const CString& line : DialogDriver::takeLog())
            if (line.Find(L"oszlopot") >= 0) asked = true;
        EXPECT_EQ(asked, row.answer != 0);
    }
    DialogDriver::setScripted(false);
    acedHostCloseDocument(db);
}

TEST_F(PostEditTest, GeometryChanged_RefitsToTheDrawingsSizes) {
    std::unique_ptr<TrfcPost> p = placed(AcGePoint3d::kOrigin, {0, 10, 0}, {3, 20, 0});
    p->setPostBlock(post(kPlain));
    ASSERT_EQ(Acad::eOk, p->tableChain().appendBlockUpward(table()));
    p->addLampChain(AcGePoint3d(-10, 0, 0));
    // The settings are a thousandth of the drawing sizes here: 0.004 gives a base size of 4 and
    // 0.006 a table scale of 6.
    ASSERT_EQ(Acad::eOk, setDocReal(DOC_BASEPOINTD, 0.004));
    // Existing and planned tables get the same size, so the expected 6 does not depend on which of
    // the two applies.
    ASSERT_EQ(Acad::eOk, setDocReal(DOC_EXISTING_TABLE_D, 0.006));
    ASSERT_EQ(Acad::eOk, setDocReal(DOC_PLANNED_TABLE_D, 0.006));
    p->geometryChanged();
    EXPECT_DOUBLE_EQ(p->baseSize(), 4.0);
    EXPECT_NEAR(p->postBlock()->scaleFactor(), 4.0, 1e-12);
    EXPECT_NEAR(p->tableChain().getAt(0)->scaleFactor(), 6.0, 1e-12);
    // The base circle has half the base size as its radius, so it grows from 1 to 2 and the lamps
    // move out from (-1, 0).
    EXPECT_TRUE(pointNear(AcGePoint3d(-2, 0, 0), p->lampChainAt(0)->position()));
    EXPECT_TRUE(pointNear(AcGePoint3d(3, 20, 0), p->ptD())) << "the points stay";
}

TEST_F(PostEditTest, Editing_WithoutADialogChangesNothing) {
    unregisterPropertyDialogs();
    std::unique_ptr<TrfcPost> p = placed(AcGePoint3d::kOrigin, {0, 10, 0}, {3, 20, 0}, L"ABC");
    // Cleared after the building calls, so a flag found below can come from the edit calls alone.
    p->setModifiedFlag(false);
    EXPECT_FALSE(p->editTables());
    p->editProperties();
    // This post has no lamp chain, so index 0 also covers an index out of range.
    p->editLampChain(0);
    EXPECT_FALSE(p->modifiedFlag());
    EXPECT_STREQ(p->annotationText(), L"ABC");
}

TEST_F(PostEditTest, Rotate_LampChainsFollowOnlyWhenTold) {
    for (bool follow : {true, false}) {
        SCOPED_TRACE(follow ? "follow rotation" : "lamps stay");
        std::unique_ptr<TrfcPost> p = placed(AcGePoint3d::kOrigin, {0, 10, 0}, {3, 20, 0});
        p->addLampChain(AcGePoint3d(-10, 0, 0));
        p->setFollowRotation(follow);
        // With the rotation already 0 this must move nothing, whichever way the flag is set.
        p->rotateInAllScales(0.0);
        EXPECT_TRUE(pointNear(AcGePoint3d(-1, 0, 0), p->lampChainAt(0)->position()));
        p->rotateInAllScales(kPi / 2);
        EXPECT_TRUE(pointNear(AcGePoint3d(-10, 0, 0), p->ptB()));
        EXPECT_NEAR(p->rotation(), kPi / 2, 1e-12);
        // A quarter turn counter-clockwise takes (-1, 0) to (0, -1). The flag decides about the
        // lamps alone: B, the tables and the symbol turn in both passes.
        EXPECT_TRUE(pointNear(follow ? AcGePoint3d(0, -1, 0) : AcGePoint3d(-1, 0, 0),
                              p->lampChainAt(0)->position()));
        EXPECT_NEAR(p->tableChain().rotation(), kPi / 2, 1e-12);
        EXPECT_NEAR(p->postBlock()->rotation(), kPi / 2, 1e-12);
    }
}
