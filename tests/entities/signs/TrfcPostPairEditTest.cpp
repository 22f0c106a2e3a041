// Post-pair state change: the pair's chains, each post's transition with its variant file, and
// the erase questions of a portal and a console answered both ways; the post state with the
// variant files and the replaced post symbol.
#include "AcEdHost.h"
#include "DialogDriver.h"
#include "PairTestSupport.h"
#include "TrfcStateChangeData.h"
#include "TrfcTypedBlock.h"

namespace {
// The variants of a post symbol share its folder and name, with $ before the file name for planned
// and $$ for to be removed. The tests compare these paths to see which drawing a block uses.
const wchar_t* const kPlain = L"Oszlopok\\Jelz\u0151oszlop.dwg";
const wchar_t* const kPlanned = L"Oszlopok\\$Jelz\u0151oszlop.dwg";
const wchar_t* const kRemoved = L"Oszlopok\\$$Jelz\u0151oszlop.dwg";
const wchar_t* const kTube = L"Oszlopok\\Cs\u0151oszlop.dwg";

// The state change options and the dialog driver outlive a single test, so both are put back
// before the base class takes down its own part. This also covers a test that stops early at a
// failed ASSERT.
class PairEditTest : public PairTest {
protected:
    void TearDown() override {
        replaceStateChangeOptions(TrfcStateChangeData());
        DialogDriver::reset();
        PairTest::TearDown();
    }
};
}  // namespace

TEST_F(PairEditTest, PostState_VariantFilesAndAnotherSymbol) {
    std::unique_ptr<TrfcPostPair> p = placedPair({0, 0, 0}, {10, 0, 0}, {5, 5, 0}, kTrfcPairPortal);
    struct Row {
        const char* name;
        int post, state;
        const wchar_t* file;
    };
    // The rows run on one pair, one after the other: post 0 goes from planned to removed and back
    // to the plain file, so a variant name must be derived afresh and not pile up $ signs. State 4
    // on post 1 must leave file and state as they were.
    const Row rows[] = {
        {"planned", 0, kTrfcPostPlanned, kPlanned},
        {"to be removed", 0, kTrfcPostEliminate, kRemoved},
        {"existing again", 0, kTrfcPostExisting, kPlain},
        {"no such state: nothing changes", 1, 4, kPlain},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        p->setPostState(row.post, row.state);
        EXPECT_STREQ(p->postBlock(row.post)->descriptor().libraryPath, row.file);
        // Changing the state swaps the library drawing, so the new block has to take over the
        // place and the scale of the old one.
        EXPECT_TRUE(pointNear(p->postPoint(row.post), p->postBlock(row.post)->position()));
        EXPECT_DOUBLE_EQ(p->postBlock(row.post)->scaleFactor(), 2.0);
    }
    EXPECT_EQ(p->postData(1).state, kTrfcPostExisting);
    // Another symbol keeps the state: the tube post has no planned variant, so it stays plain.
    p->setPostState(1, kTrfcPostPlanned);
    p->setPairType(kTrfcPairConsole);
    p->setPostBlock(1, libraryBlock(L"Oszlopt\u00e1r", kTube));
    EXPECT_STREQ(p->postBlock(1)->descriptor().libraryPath, kTube);
    EXPECT_EQ(p->postData(1).state, kTrfcPostPlanned);
    EXPECT_EQ(p->pairType(), kTrfcPairConsole);
    // The new symbol has to serve as the base for later changes of state too: the planned variant
    // is found from the file just set.
    p->setPostBlock(0, libraryBlock(L"Oszlopt\u00e1r", kPlain));
    p->setPostState(0, kTrfcPostPlanned);
    EXPECT_STREQ(p->postBlock(0)->descriptor().libraryPath, kPlanned);
}

TEST_F(PairEditTest, StateChanges_TransitionsAndTheEraseQuestions) {
    acedHostSetOutputSink([](const std::string&) {});
    acedHostActivateDocument(db, L"Pairs.dwg");
    // Message boxes are answered from the driver's queue while this is on, so no window waits for
    // a person.
    DialogDriver::setScripted(true);
    struct Row {
        const char* name;
        int type, missing, state1, state2;
        int answer;               // 0: no question
        const wchar_t* question;  // a word of the question asked
        bool erased;
        int after1, after2;
    };
    // States are 0 existing, 1 planned and 2 to be removed. A portal is questioned only when both
    // posts are at 2; with one post absent the present one decides, and the console wording is
    // expected even for the long-reach pair in the last row. Cancel leaves a post at 2, while an
    // absent post at 0 still moves to 2. After an erase the absent post keeps its 0.
    const Row rows[] = {
        {"planned and existing move on", kTrfcPairPortal, 0, 1, 0, 0, nullptr, false, 0, 2},
        {"a portal to be removed: OK erases", kTrfcPairPortal, 0, 2, 2, IDOK,
         L"bef\u00fcggeszt\u00e9st", true, 2, 2},
        {"a portal to be removed: Cancel keeps it as it was", kTrfcPairPortal, 0, 2, 2, IDCANCEL,
         L"bef\u00fcggeszt\u00e9st", false, 2, 2},
        {"one post of a portal to be removed: no question", kTrfcPairPortal, 0, 2, 1, 0, nullptr,
         false, 2, 0},
        {"a console without post 2: OK erases", kTrfcPairConsole, 2, 2, 0, IDOK, L"konzolt", true,
         2, 0},
        {"a console without post 1: Cancel, the absent post moves on", kTrfcPairLongReach, 1, 0, 2,
         IDCANCEL, L"konzolt", false, 2, 2},
    };
    // Each post step and the table step is switched on by its own option, so a planned post can
    // become existing and an existing one to be removed in the same run. confirmDelete brings up
    // the question that the rows answer.
    TrfcStateChangeData options;
    options.postPlannedToExisting = 1;
    options.postExistingToRemoved = 1;
    options.postRemovedToErased = 1;
    options.tablePlannedToExisting = 1;
    options.confirmDelete = 1;
    replaceStateChangeOptions(options);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<TrfcPostPair> p = equippedPair({0, 0, 0}, {10, 0, 0}, {5, 5, 0}, row.type);
        p->setMissingPost(row.missing);
        p->setPostState(0, row.state1);
        p->setPostState(1, row.state2);
        // The table starts as planned in every row, so finding it existing afterwards shows that
        // the chains were processed, even where the pair ends up erased.
        TrfcTypedBlock::cast(p->chainAt(0)->getAt(0))->setType(kTrfcBlockPlanned);
        // The pair now belongs to the database and p is empty, so from here on it is reached
        // through its id.
        const AcDbObjectId id = appendPair(std::move(p));
        // The answer has to be waiting before stateChanges() runs, because the question comes up
        // inside that call.
        if (row.answer != 0) DialogDriver::queueMessageBoxAnswer(row.answer);
        TrfcPostPair* opened = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(opened, id, AcDb::kForWrite));
        opened->stateChanges();
        EXPECT_EQ(opened->isErased(), row.erased);
        EXPECT_EQ(opened->postData(0).state, row.after1);
        EXPECT_EQ(opened->postData(1).state, row.after2);
        EXPECT_EQ(TrfcTypedBlock::cast(opened->chainAt(0)->getAt(0))->type(), kTrfcBlockExisting)
            << "the chains run their own step first";
        // Follows post 2 alone: state 2 needs the $$ file, state 0 the plain one. In the first row
        // post 2 goes from 0 to 2, so kRemoved is expected.
        const wchar_t* expectedFile = row.after2 == 2 ? kRemoved : kPlain;
        if (!row.erased) EXPECT_STREQ(opened->postBlock(1)->descriptor().libraryPath, expectedFile);
        opened->close();
        bool asked = false;
        // Looks for one word of the question, so the rest of the message may change. Reading the
        // log in every pass also keeps one row's question from being counted for the next.
        for (const CString& line : DialogDriver::takeLog())
            if (row.question != nullptr && line.Find(row.question) >= 0) asked = true;
        EXPECT_EQ(asked, row.answer != 0);
    }
    DialogDriver::setScripted(false);
    acedHostCloseDocument(db);
}
