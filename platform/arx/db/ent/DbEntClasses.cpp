// Registers the standard entity classes; parents are bound when the layer has loaded.
#include "dbent.h"

namespace {
struct DbEntClasses {
    DbEntClasses() {
        AcDbCurve::rxInit();
        AcDbLine::rxInit();
        AcDbCircle::rxInit();
        AcDbArc::rxInit();
        AcDbEllipse::rxInit();
        AcDbPolyline::rxInit();
        AcDbHatch::rxInit();
        AcDbText::rxInit();
        AcDbMText::rxInit();
        AcDbAttributeDefinition::rxInit();
        AcDbAttribute::rxInit();
        AcDbBlockReference::rxInit();
    }
} dbEntClasses;
}  // namespace
