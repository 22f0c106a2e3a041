// The current annotation scale followed by the posts of model space: a change switches each
// post to its layout of that scale and back exactly; with automatic scaling off nothing moves.
#include <gtest/gtest.h>

#include <memory>

#include "AnnotationScales.h"
#include "DocSettings.h"
#include "ModuleState.h"
#include "PostTestSupport.h"
#include "SettingsKeys.h"

namespace {
// Registers two annotation scales in the fixture's database, switches between them and reads a
// post's layout back from the drawing after each switch. The link between the two is the reactor
// attached in SetUp, which acts on the change of current scale while g_autoScaling is 1. Terv 1000
// is made current before the reactor is attached, so the first change it meets is one made by the
// test itself.
AcDbObjectContextCollection* scalesOf(AcDbDatabase* db) {
    return db->objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION);
}

void makeCurrent(AcDbDatabase* db, const wchar_t* name) {
    // The context from getContext belongs to the caller, hence the unique_ptr. A failed ASSERT
    // here leaves only this helper, and the calling test goes on.
    std::unique_ptr<AcDbObjectContext> scale(scalesOf(db)->getContext(name));
    ASSERT_TRUE(scale);
    ASSERT_EQ(Acad::eOk, scalesOf(db)->setCurrentContext(scale.get()));
}

class ScaleSwitchTest : public PostTest {
protected:
    void SetUp() override {
        PostTest::SetUp();
        // The number is the drawing units to one paper unit: 0.5 is recorded as scale 500, 1.0 as
        // 1000.
        for (const auto& s :
             {std::make_pair(L"Terv 1000", 1.0), std::make_pair(L"Terv 500", 0.5)}) {
            AcDbAnnotationScale scale;
            scale.setName(s.first);
            scale.setPaperUnits(1.0);
            scale.setDrawingUnits(s.second);
            ASSERT_EQ(Acad::eOk, scalesOf(db)->addContext(&scale));
        }
        makeCurrent(db, L"Terv 1000");
        g_autoScaling = 1;
        attachAnnoScaleReactor();
    }
    void TearDown() override {
        detachAnnoScaleReactor();
        PostTest::TearDown();
    }
    // B and the base size of the post in the drawing.
    std::pair<AcGePoint3d, double> layoutOf(AcDbObjectId id) {
        TrfcPost* post = nullptr;
        EXPECT_EQ(Acad::eOk, acdbOpenObject(post, id, AcDb::kForRead));
        // ASSERT cannot be used in a function that returns a value, so a failed open gives a zero
        // layout.
        if (post == nullptr) return {};
        const auto layout = std::make_pair(post->ptB(), post->baseSize());
        post->close();
        return layout;
    }
};
}  // namespace

TEST_F(ScaleSwitchTest, PostsFollowTheCurrentScaleAndComeBackExactly) {
    auto p = placed(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 8, 0), AcGePoint3d(4, 12, 0));
    ASSERT_EQ(Acad::eOk, p->tableChain().appendBlockUpward(table()));
    const AcDbObjectId id = append(std::move(p));
    const auto at1000 = layoutOf(id);

    makeCurrent(db, L"Terv 500");
    EXPECT_EQ(getDocInt(DOC_CURRENT_SCALE), 500);
    const auto at500 = layoutOf(id);
    EXPECT_NEAR(at500.second, at1000.second / 2, 1e-9) << "sizes are sheet sizes";
    EXPECT_FALSE(at500.first.isEqualTo(at1000.first));

    makeCurrent(db, L"Terv 1000");
    const auto back = layoutOf(id);
    // Compared without a tolerance, so a rounding error left by the way to 500 and back would
    // fail.
    EXPECT_EQ(back.first.x, at1000.first.x);
    EXPECT_EQ(back.first.y, at1000.first.y);
    EXPECT_EQ(back.second, at1000.second);

    g_autoScaling = 0;
    makeCurrent(db, L"Terv 500");
    EXPECT_EQ(getDocInt(DOC_CURRENT_SCALE), 1000);
    EXPECT_EQ(layoutOf(id).second, at1000.second) << "without automatic scaling nothing moves";
}
