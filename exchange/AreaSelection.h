// The area of an area export or import: a lightweight polyline picked in the drawing, turned
// into a closed vertex list, with the inside test and the quick-filter box of its vertices.
#pragma once
#include "StdAfx.h"

// Asks for a lightweight polyline until one is picked; an empty list when the user cancelled.
// The list holds the vertices in world coordinates and the first vertex once more at the end.
AcGePoint3dArray selectBoundaryPolyline();

// Winding-number test over the edges of the closed list (only x and y count). A point on an
// edge or a vertex is inside, whatever the direction of the edges.
bool isInsideBoundary(AcGePoint3d point, AcGePoint3dArray boundary);

// The points of `points` that isInsideBoundary accepts, in their order.
AcGePoint3dArray pointsInsideBoundary(AcGePoint3dArray points, AcGePoint3dArray boundary);

// The box of the vertices; with no vertices it keeps its inverted start, so nothing lies in it.
struct BoundaryBox {
    double minX = 999999999.0, minY = 999999999.0;
    double maxX = -999999999.0, maxY = -999999999.0;
};
BoundaryBox boundaryBox(const AcGePoint3dArray& boundary);
