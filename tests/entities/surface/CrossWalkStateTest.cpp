// The crossing's planning state: the strike reference that state 2 binds, and the state-change
// step with its options, the erasure and its question.
#include <memory>

#include "BlockLoader.h"
#include "DialogDriver.h"
#include "SurfaceTestSupport.h"
#include "TrfcStateChangeData.h"

namespace {
// The state-change options are shared by the whole test program and the tests here replace them.
// The fixture therefore keeps a copy from before each test and puts it back afterwards, inside the
// base fixture's own setup and teardown.
class CrossWalkStateTest : public SignsTest {
protected:
    void SetUp() override {
        SignsTest::SetUp();
        saved = stateChangeOptions();
    }
    void TearDown() override {
        replaceStateChangeOptions(saved);
        SignsTest::TearDown();
    }
    TrfcStateChangeData saved;
};
}  // namespace

TEST_F(CrossWalkStateTest, SetState_BindsAndReleasesTheStrikeReference) {
    CrossingPlan plan;
    plan.start.set(2, 1, 0);
    plan.end.set(2, 7, 0);
    plan.angle.set(-1, 1, 0);
    // The place point coincides with the start, so (2, 1, 0) is the expected position of the
    // strike reference whichever of the two it follows.
    plan.place = plan.start;
    std::unique_ptr<TrfcCrossWalk> c(placeCrossing(plan));
    EXPECT_FALSE(c->strikeFlag());
    c->setState(kCrossWalkRemoved);
    EXPECT_TRUE(c->strikeFlag());
    EXPECT_EQ(c->strikeReference().blockTableRecord(), getSystemBlock(1));
    EXPECT_TRUE(pointNear({2, 1, 0}, c->strikeReference().position()));
    EXPECT_NEAR(c->strikeReference().rotation(), 0.0, 1e-12) << "direction +Y";
    // Setting the same state again must not act as a toggle: the flag stays on.
    c->setState(kCrossWalkRemoved);
    EXPECT_TRUE(c->strikeFlag());
    // Leaving the removed state clears the flag but does not unbind the block, as the last check
    // shows.
    c->setState(kCrossWalkExisting);
    EXPECT_FALSE(c->strikeFlag());
    EXPECT_EQ(c->strikeReference().blockTableRecord(), getSystemBlock(1)) << "content kept";
}

TEST_F(CrossWalkStateTest, ChangeState_OneStepPerPassAndTheErasure) {
    struct Row {
        const char* name;
        Adesk::UInt32 state;
        bool confirm;
        int answer;  // 0: no question
        Adesk::UInt32 after;
        bool erased;
    };
    const Row rows[] = {
        {"planned becomes existing only", kCrossWalkPlanned, false, 0, kCrossWalkExisting, false},
        {"existing becomes to be removed", kCrossWalkExisting, false, 0, kCrossWalkRemoved, false},
        {"to be removed is erased without a question", kCrossWalkRemoved, false, 0,
         kCrossWalkRemoved, true},
        {"Cancel keeps it", kCrossWalkRemoved, true, IDCANCEL, kCrossWalkRemoved, false},
        {"OK erases it", kCrossWalkRemoved, true, IDOK, kCrossWalkRemoved, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TrfcStateChangeData options;
        options.confirmDelete = row.confirm;
        // All three steps are enabled in each row, so a planned crossing could run on to removed
        // or erased within one call; the expected states show that it moves a single step.
        options.crossingPlannedToExisting = 1;
        options.crossingExistingToRemoved = 1;
        options.crossingRemovedToErased = 1;
        replaceStateChangeOptions(options);
        DialogDriver::reset();
        DialogDriver::setScripted(true);
        // An answer is queued just for the rows that expect the question.
        if (row.answer != 0) DialogDriver::queueMessageBoxAnswer(row.answer);
        CrossingPlan plan;
        plan.state = row.state;
        // The crossing is placed in the drawing first, since the step may erase it, and is then
        // opened for writing to let changeState() modify it.
        const AcDbObjectId id = appendCrossing(db, placeCrossing(plan));
        TrfcCrossWalk* c = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(c, id, AcDb::kForWrite));
        c->changeState();
        EXPECT_EQ(c->state(), row.after);
        // Read while the crossing is still open. An erased crossing keeps the removed state, so
        // the state alone does not tell erasure from a cancelled question.
        EXPECT_EQ(c->isErased(), row.erased);
        c->close();
        DialogDriver::setScripted(false);
    }
}
