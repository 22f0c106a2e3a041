// The shared routines that act through the editor and the working drawing: the zoom command
// that they run and the layer that they add.
#include <gtest/gtest.h>

#include "AcEdHost.h"
#include "AcEdSelection.h"
#include "AppUtils.h"

namespace {
// Joins the names into one text, so an empty result means that nothing was refused, and a failed
// comparison prints what was.
std::wstring allNotAvailable() {
    std::wstring all;
    for (const auto& what : acedHostNotAvailable()) all += what + L"|";
    return all;
}
}  // namespace

// The larger corner is passed first on purpose. The view must still get (1, 2) as its lower left
// and (3.5, 4) as its upper right, with the fraction kept.
TEST(ZoomToExtents, RunsZoomWithTheMinimumCornerFirst) {
    acedHostClearNotAvailable();
    acedHostSetView(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 1000, 0));
    zoomToExtents(AcDbExtents(AcGePoint3d(3.5, 4, 0), AcGePoint3d(1, 2, 0)));
    EXPECT_EQ(allNotAvailable(), L"");
    EXPECT_EQ(acedHostView().lowerLeft, AcGePoint3d(1, 2, 0));
    EXPECT_EQ(acedHostView().upperRight, AcGePoint3d(3.5, 4, 0));
}

// Extents that no point was added to have a minimum above their maximum, so there is no area to
// show and the view must stay as it was set.
TEST(ZoomToExtents, ExtentsNeverComputedZoomNowhere) {
    acedHostClearNotAvailable();
    acedHostSetView(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 1000, 0));
    zoomToExtents(AcDbExtents());
    EXPECT_EQ(allNotAvailable(), L"");
    EXPECT_EQ(acedHostView().upperRight, AcGePoint3d(1000, 1000, 0));
}

TEST(EnsureLayer, AddsOnceWithTheDocumentedTraits) {
    AcDbDatabase* previous = acdbHostApplicationServices()->workingDatabase();
    AcDbDatabase db(true, false);
    acdbHostApplicationServices()->setWorkingDatabase(&db);
    const wchar_t* name = L"Forgalomtechnika \u0151";
    // The second call meets the existing layer and must neither fail nor add another; the count at
    // the end checks this.
    ensureLayer(name);
    ensureLayer(name);

    AcDbLayerTable* layers = nullptr;
    ASSERT_EQ(db.getLayerTable(layers, AcDb::kForRead), Acad::eOk);
    AcDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(layers->getAt(name, layer, AcDb::kForRead), Acad::eOk);
    EXPECT_FALSE(layer->isFrozen());
    EXPECT_FALSE(layer->isOff());
    EXPECT_FALSE(layer->isLocked());
    EXPECT_EQ(layer->color().colorIndex(), 0);
    AcDbObjectId continuous;
    AcDbLinetypeTable* linetypes = nullptr;
    ASSERT_EQ(db.getLinetypeTable(linetypes, AcDb::kForRead), Acad::eOk);
    // The layer refers to its linetype by id, so the expected id is looked up in the same
    // database.
    EXPECT_EQ(Acad::eOk, linetypes->getAt(L"CONTINUOUS", continuous));
    linetypes->close();
    EXPECT_EQ(layer->linetypeObjectId(), continuous);
    layer->close();
    int count = 0;
    AcDbLayerTableIterator* it = nullptr;
    if (layers->newIterator(it) == Acad::eOk) {
        for (; !it->done(); it->step()) ++count;
        // newIterator() allocates the iterator and leaves its deletion to the caller.
        delete it;
    }
    layers->close();
    EXPECT_EQ(count, 2);  // layer 0 and the new one
    // Done before db goes out of scope, as the host would otherwise keep a pointer to a destroyed
    // database.
    acdbHostApplicationServices()->setWorkingDatabase(previous);
}
