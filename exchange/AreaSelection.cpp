// The area polygon of the exchange commands: the pick, the inside test and the box.
#include "AreaSelection.h"

#include <cmath>

AcGePoint3dArray selectBoundaryPolyline() {
    AcGePoint3dArray vertices(0, 8);
    for (;;) {
        ads_name picked = {0, 0};
        ads_point point;
        const int rc = acedEntSel(L"\nValasszon egy Polyline-t: ", picked, point);
        if (rc == RTCAN)
            acutPrintf(
                L"\nMegszak\u00edtva, export\u00e1l\u00e1s eg\u00e9sz rajzter\u00fcletr\u0151l! ");
        if (rc != RTNORM) {
            acutPrintf(L"\nSemmi nincs kivalasztva!\n");
            if (rc == RTCAN) break;
            continue;
        }
        AcDbObjectId id;
        AcDbEntity* entity = nullptr;
        if (acdbGetObjectId(id, picked) != Acad::eOk ||
            acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) {
            acutPrintf(L"\nSemmi nincs kivalasztva!\n");
            continue;
        }
        // Only the lightweight polyline itself: derived classes and other curves are refused.
        if (entity->isA() != AcDbPolyline::desc()) {
            acutPrintf(L"\nNem Polyline!\n");
            entity->close();
            continue;
        }
        const AcDbPolyline* polyline = static_cast<AcDbPolyline*>(entity);
        for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
            AcGePoint3d vertex;
            if (polyline->getPointAt(i, vertex) == Acad::eOk) vertices.append(vertex);
        }
        if (!vertices.isEmpty()) vertices.append(vertices[0]);
        entity->close();
        break;
    }
    return vertices;
}

namespace {
// Farther than this from every edge is off the boundary; reals pass the database with six
// decimals, so a point on the border stays on it after a round trip.
constexpr double kOnEdge = 1e-7;

bool onEdge(const AcGePoint3d& p, const AcGePoint3d& a, const AcGePoint3d& b, double side) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0) return std::hypot(p.x - a.x, p.y - a.y) <= kOnEdge;
    if (std::fabs(side) > kOnEdge * length) return false;
    const double along = ((p.x - a.x) * dx + (p.y - a.y) * dy) / length;
    return along >= -kOnEdge && along <= length + kOnEdge;
}

// The winding number of the point over the edges V[i] -> V[i+1] of the closed list; a point
// on an edge counts as inside whatever the edge's direction, so that export, replacement and
// import agree on objects on the border.
bool inside(const AcGePoint3d& p, const AcGePoint3dArray& v) {
    int w = 0;
    for (int i = 0; i + 1 < v.length(); ++i) {
        const AcGePoint3d& a = v[i];
        const AcGePoint3d& b = v[i + 1];
        const double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
        if (onEdge(p, a, b, side)) return true;
        if (p.y >= a.y) {
            if (b.y > p.y && side > 0) ++w;
        } else if (p.y >= b.y && side < 0) {
            --w;
        }
    }
    return w != 0;
}
}  // namespace

bool isInsideBoundary(AcGePoint3d point, AcGePoint3dArray boundary) {
    return inside(point, boundary);
}

AcGePoint3dArray pointsInsideBoundary(AcGePoint3dArray points, AcGePoint3dArray boundary) {
    AcGePoint3dArray result;
    for (int i = 0; i < points.length(); ++i)
        if (inside(points[i], boundary)) result.append(points[i]);
    return result;
}

BoundaryBox boundaryBox(const AcGePoint3dArray& boundary) {
    BoundaryBox box;
    for (int i = 0; i < boundary.length(); ++i) {
        const AcGePoint3d& v = boundary[i];
        if (v.x > box.maxX) box.maxX = v.x;
        if (v.y > box.maxY) box.maxY = v.y;
        if (v.x < box.minX) box.minX = v.x;
        if (v.y < box.minY) box.minY = v.y;
    }
    return box;
}
