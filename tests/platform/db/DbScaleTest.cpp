// Conformance of annotation scales: the collection of a new drawing, adding scales, the current
// scale (CANNOSCALE) and the reactors told when it changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DbTestClasses.h"

namespace {

// Checks the annotation scales of a database in three independent tests, each building its own
// AcDbDatabase. Scales got from cannoscale(), from getContext() or from the iterator belong to the
// caller and are deleted here, while the collection stays the property of the database. The
// reactor keeps the name and the init flag of each change in two parallel vectors, so a test can
// compare the whole sequence of notifications after the calls.
struct RecordingReactor : AcDbAnnotationScaleReactor {
    std::vector<std::wstring> names;
    std::vector<bool> initializing;
    void annotationScaleChanged(const AcDbDatabase*, const AcDbViewport*,
                                const AcDbAnnotationScale* scale, const bool init) override {
        AcString name;
        scale->getName(name);
        names.push_back(name.str());
        initializing.push_back(init);
    }
};

AcDbObjectContextCollection* scalesOf(AcDbDatabase& db) {
    return db.objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION);
}

TEST(DbAnnotationScales, NewDrawing_HasScalesWithOneToOneCurrent) {
    AcDbDatabase db(true);
    std::unique_ptr<AcDbAnnotationScale> current(db.cannoscale());
    ASSERT_NE(nullptr, current);
    AcString name;
    current->getName(name);
    EXPECT_STREQ(L"1:1", name.kACharPtr());
    AcDbObjectContextCollection* scales = scalesOf(db);
    ASSERT_NE(nullptr, scales);
    // An unknown collection name answers null, so scalesOf() finds the scales by their name and
    // not because there is just one collection.
    EXPECT_EQ(nullptr, db.objectContextManager()->contextCollection(L"OTHER"));
    std::unique_ptr<AcDbObjectContextCollectionIterator> it(scales->newIterator());
    int count = 0, currentCount = 0;
    for (it->start(); !it->done(); it->next()) {
        AcDbObjectContext* ctx = nullptr;
        ASSERT_EQ(Acad::eOk, it->getContext(ctx));
        EXPECT_NE(nullptr, AcDbAnnotationScale::cast(ctx));
        if (it->isCurrent()) ++currentCount;
        // getContext() hands over an object of its own at each step; the loop must release it
        // before the next one.
        delete ctx;
        ++count;
    }
    EXPECT_GT(count, 5);
    EXPECT_EQ(1, currentCount);
    // A database built without the default contents has no current scale, so callers of
    // cannoscale() have to allow for null.
    AcDbDatabase empty(false);
    EXPECT_EQ(nullptr, empty.cannoscale());
}

TEST(DbAnnotationScales, AddAndMakeCurrent_TellsTheReactors) {
    AcDbDatabase db(true);
    RecordingReactor reactor;
    ASSERT_TRUE(acdbAddAnnotationScaleReactor(&reactor));
    EXPECT_FALSE(acdbAddAnnotationScaleReactor(&reactor)) << "once only";
    AcDbAnnotationScale scale;
    EXPECT_EQ(Acad::eOk, scale.setName(L"MV 1 : 500"));
    EXPECT_EQ(Acad::eOk, scale.setPaperUnits(2));
    EXPECT_EQ(Acad::eOk, scale.setDrawingUnits(1));
    AcDbObjectContextCollection* scales = scalesOf(db);
    // The scale lives on the stack, so the collection cannot take it over; what is read back below
    // is a separate object.
    ASSERT_EQ(Acad::eOk, scales->addContext(&scale));
    EXPECT_EQ(Acad::eDuplicateKey, scales->addContext(&scale));
    EXPECT_TRUE(scales->hasContext(L"mv 1 : 500"));
    std::unique_ptr<AcDbAnnotationScale> stored(
        AcDbAnnotationScale::cast(scales->getContext(L"MV 1 : 500")));
    ASSERT_NE(nullptr, stored);
    double paper = 0, drawing = 0;
    EXPECT_EQ(Acad::eOk, stored->getPaperUnits(paper));
    EXPECT_EQ(Acad::eOk, stored->getDrawingUnits(drawing));
    EXPECT_EQ(2.0, paper);
    EXPECT_EQ(1.0, drawing);

    ASSERT_EQ(Acad::eOk, db.setCannoscale(stored.get()));
    std::unique_ptr<AcDbAnnotationScale> current(db.cannoscale());
    EXPECT_TRUE(current->matchScaleId(stored->uniqueIdentifier()));
    // One entry proves two things: setCannoscale() notifies before it returns, and addContext(),
    // which also ran with the reactor registered, tells nothing.
    EXPECT_EQ((std::vector<std::wstring>{L"MV 1 : 500"}), reactor.names);
    EXPECT_EQ((std::vector<bool>{false}), reactor.initializing);
    // The reactor is a local, so it has to be removed before the test ends or the registry would
    // keep a dangling pointer.
    EXPECT_TRUE(acdbRemoveAnnotationScaleReactor(&reactor));
    std::unique_ptr<AcDbAnnotationScale> one(AcDbAnnotationScale::cast(scales->getContext(L"1:1")));
    EXPECT_EQ(Acad::eOk, db.setCannoscale(one.get()));
    EXPECT_EQ(1u, reactor.names.size()) << "a removed reactor hears nothing";
}

TEST(DbAnnotationScales, RefusedScales) {
    AcDbDatabase db(true);
    AcDbAnnotationScale scale;
    EXPECT_EQ(Acad::eInvalidInput, scale.setPaperUnits(0)) << "no zero units";
    EXPECT_EQ(Acad::eInvalidInput, scale.setDrawingUnits(-1));
    // Both setters were refused and no name was given, so the scale reaches the collection
    // nameless.
    EXPECT_EQ(Acad::eInvalidInput, scalesOf(db)->addContext(&scale)) << "no name";
    AcDbAnnotationScale missing;
    EXPECT_EQ(Acad::eOk, missing.setName(L"nincs"));
    // This scale has a name but was not added: only a member of the collection can become current.
    EXPECT_EQ(Acad::eKeyNotFound, db.setCannoscale(&missing));
    // 1:1 is current in a new drawing and is therefore refused, while 1:2 is not current and can
    // go.
    EXPECT_EQ(Acad::eInvalidInput, scalesOf(db)->removeContext(L"1:1")) << "the current stays";
    EXPECT_EQ(Acad::eOk, scalesOf(db)->removeContext(L"1:2"));
    EXPECT_FALSE(scalesOf(db)->hasContext(L"1:2"));
}

}  // namespace
