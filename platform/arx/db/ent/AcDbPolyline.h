// The lightweight polyline: 2D vertices in the plane of its normal at its elevation, each with
// the bulge (tan of a quarter of the arc's sweep, positive counter-clockwise) and the widths of
// the segment that starts there.
#pragma once
#include <vector>

#include "AcDbCurve.h"

class AcDbPolyline : public AcDbCurve {
public:
    ACRX_DECLARE_MEMBERS(AcDbPolyline);
    AcDbPolyline();
    explicit AcDbPolyline(unsigned int num_verts);
    ~AcDbPolyline() override;

    unsigned int numVerts() const;
    // index may equal numVerts (append); eInvalidIndex beyond. Negative widths take the
    // constant width.
    [[nodiscard]] Acad::ErrorStatus addVertexAt(unsigned int index, const AcGePoint2d& pt,
                                                double bulge = 0., double startWidth = -1.,
                                                double endWidth = -1.);
    [[nodiscard]] Acad::ErrorStatus removeVertexAt(unsigned int index);
    // Keeps the first numVerts vertices (reuse) or empties the polyline.
    [[nodiscard]] Acad::ErrorStatus reset(Adesk::Boolean reuse, unsigned int numVerts);

    // Every accessor of a vertex gives eInvalidIndex for an index beyond the last vertex and
    // leaves its outputs alone.
    [[nodiscard]] Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint3d& pt) const;  // world
    [[nodiscard]] Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint2d& pt) const;  // plane
    [[nodiscard]] Acad::ErrorStatus setPointAt(unsigned int index, const AcGePoint2d& pt);
    [[nodiscard]] Acad::ErrorStatus getBulgeAt(unsigned int index, double& bulge) const;
    [[nodiscard]] Acad::ErrorStatus setBulgeAt(unsigned int index, double bulge);
    [[nodiscard]] Acad::ErrorStatus getWidthsAt(unsigned int index, double& startWidth,
                                                double& endWidth) const;
    [[nodiscard]] Acad::ErrorStatus setWidthsAt(unsigned int index, double startWidth,
                                                double endWidth);
    bool hasBulges() const;
    bool hasWidth() const;

    Adesk::Boolean isClosed() const override;
    void setClosed(Adesk::Boolean closed);
    Adesk::Boolean hasPlinegen() const;
    void setPlinegen(Adesk::Boolean plinegen);
    // The width given to every segment; eNotApplicable when the segments' widths differ.
    [[nodiscard]] Acad::ErrorStatus getConstantWidth(double& width) const;
    [[nodiscard]] Acad::ErrorStatus setConstantWidth(double width);
    double elevation() const;
    void setElevation(double elevation);
    double thickness() const;
    [[nodiscard]] Acad::ErrorStatus setThickness(double thickness);
    AcGeVector3d normal() const;
    [[nodiscard]] Acad::ErrorStatus setNormal(const AcGeVector3d& normal);

    [[nodiscard]] Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    [[nodiscard]] Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
    // The enclosed area, arcs included; an open polyline is taken as closed by its chord.
    [[nodiscard]] Acad::ErrorStatus getArea(double& area) const override;

    [[nodiscard]] Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    [[nodiscard]] Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
    // Straight runs as polylines, bulged segments as arcs; widths are not drawn.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* mode) override;
    // eCannotScaleNonUniformly, and no change, for a non-uniform transform of a polyline with
    // a bulged segment.
    [[nodiscard]] Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    // Into AcDbLine and AcDbArc pieces, one per segment, with this polyline's properties.
    [[nodiscard]] Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    [[nodiscard]] Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    // Grips: the vertices.
    [[nodiscard]] Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints,
                                                     AcDbIntArray& osnapModes,
                                                     AcDbIntArray& geomIds) const override;
    [[nodiscard]] Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                                        const AcGeVector3d& offset) override;
    [[nodiscard]] Acad::ErrorStatus subGetOsnapPoints(
        AcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark, const AcGePoint3d& pickPoint,
        const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
        AcDbIntArray& geomIds) const override;

private:
    struct Vertex {
        AcGePoint2d pt;
        double bulge = 0.0;
        double startWidth = 0.0;
        double endWidth = 0.0;
    };
    AcGePoint3d toWorld(const AcGePoint2d& p) const;
    // The same with the plane's matrix made once by the caller, for many points.
    AcGePoint3d toWorld(const AcGeMatrix3d& planeToWorld, const AcGePoint2d& p) const;
    unsigned numSegments() const;

    std::vector<Vertex> m_vertices;
    bool m_closed = false;
    bool m_plinegen = false;
    double m_constantWidth = 0.0;
    double m_elevation = 0.0;
    double m_thickness = 0.0;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
};
