// Helpers of the crossing tests.
#include "SurfaceTestSupport.h"

TrfcCrossWalk* placeCrossing(const CrossingSpec& spec) {
    auto* c = new TrfcCrossWalk();
    c->setOnCyclePath(spec.cyclePath);
    c->setStartPoint(spec.start);
    c->setEndPoint(spec.end);
    c->setAnglePoint(spec.angle);
    c->setWidthPoint(spec.start + (spec.end - spec.start).normal() * spec.width);
    c->setPlacePoint(spec.place);
    c->setState(spec.state);
    c->setInputStep(kCrossWalkPlaced);
    c->computeStripes();
    return c;
}

AcDbObjectId appendCrossing(AcDbDatabase* db, TrfcCrossWalk* crossing) {
    AcDbBlockTableRecord* ms = nullptr;
    AcDbObjectId id;
    EXPECT_EQ(Acad::eOk, acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite));
    EXPECT_EQ(Acad::eOk, ms->appendAcDbEntity(id, crossing));
    ms->close();
    crossing->close();
    return id;
}
