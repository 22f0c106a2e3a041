// A hatch: boundary loops in the plane of its normal at its elevation, filled solid
// ("SOLID") or with a pattern; associative hatches remember the objects their loops came from.
//
// Loops are kept in the hatch's plane coordinates (2D), either as a polyline (vertices and
// bulges, closed) or as a chain of edges (lines, circular and elliptical arcs). Edge loops use
// AcDbHatchEdge, a plain record, in place of the geometry library's 2D curves.
#pragma once
#include <string>
#include <vector>

#include "AcDbEntity.h"

// One edge of an edge loop, in the hatch's plane coordinates.
struct AcDbHatchEdge {
    enum Type { kLine = 1, kCirArc = 2, kEllArc = 3 };
    Type type = kLine;
    AcGePoint2d start, end;  // a line's ends
    AcGePoint2d center;      // arcs
    double radius = 0.0;     // circular arcs
    AcGeVector2d majorAxis;  // elliptical arcs: as long as the major radius
    double minorRatio = 1.0;
    // Radians: angles of circular arcs, parameters of elliptical ones; counter-clockwise from
    // start to end when isCounterClockwise, else clockwise.
    double startAngle = 0.0, endAngle = 0.0;
    bool isCounterClockwise = true;

    static AcDbHatchEdge line(const AcGePoint2d& a, const AcGePoint2d& b);
    static AcDbHatchEdge arc(const AcGePoint2d& c, double r, double a0, double a1, bool ccw);
    bool operator==(const AcDbHatchEdge& o) const;
};

class AcDbHatch : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(AcDbHatch);
    AcDbHatch();
    ~AcDbHatch() override;

    enum HatchLoopType {
        kDefault = 0,
        kExternal = 1,
        kPolyline = 2,
        kDerived = 4,
        kTextbox = 8,
        kOutermost = 0x10,
        kNotClosed = 0x20,
        kSelfIntersecting = 0x40,
        kTextIsland = 0x80,
        kDuplicate = 0x100,
    };
    enum HatchEdgeType { kLine = 1, kCirArc = 2, kEllArc = 3, kSpline = 4 };
    enum HatchPatternType { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };
    enum HatchStyle { kNormal = 0, kOuter = 1, kIgnore = 2 };

    double elevation() const;
    [[nodiscard]] Acad::ErrorStatus setElevation(double elevation);
    AcGeVector3d normal() const;
    [[nodiscard]] Acad::ErrorStatus setNormal(const AcGeVector3d& normal);

    int numLoops() const;
    Adesk::Int32 loopTypeAt(int loopIndex) const;
    // A polyline loop: at least two vertices, a bulge per vertex (an empty bulge array means
    // all zero); the loop type gains kPolyline. eInvalidInput otherwise.
    [[nodiscard]] Acad::ErrorStatus appendLoop(Adesk::Int32 loopType,
                                               const AcGePoint2dArray& vertices,
                                               const AcGeDoubleArray& bulges);
    // An edge loop of at least one edge.
    [[nodiscard]] Acad::ErrorStatus appendLoop(Adesk::Int32 loopType,
                                               const std::vector<AcDbHatchEdge>& edges);
    // A loop from the boundary of each object (lightweight polylines, circles, ellipses, or a
    // chain of lines and arcs), taken into the hatch's plane; the ids are kept as the loop's
    // associated objects. The objects are opened for read.
    [[nodiscard]] Acad::ErrorStatus appendLoop(Adesk::Int32 loopType,
                                               const AcDbObjectIdArray& dbObjIds);
    [[nodiscard]] Acad::ErrorStatus insertLoopAt(int loopIndex, Adesk::Int32 loopType,
                                                 const AcGePoint2dArray& vertices,
                                                 const AcGeDoubleArray& bulges);
    [[nodiscard]] Acad::ErrorStatus removeLoopAt(int loopIndex);
    // The polyline form; eNotApplicable for an edge loop, eInvalidIndex out of range. Outputs
    // are written only on success.
    [[nodiscard]] Acad::ErrorStatus getLoopAt(int loopIndex, Adesk::Int32& loopType,
                                              AcGePoint2dArray& vertices,
                                              AcGeDoubleArray& bulges) const;
    // The edge form; eNotApplicable for a polyline loop.
    [[nodiscard]] Acad::ErrorStatus getLoopAt(int loopIndex, Adesk::Int32& loopType,
                                              std::vector<AcDbHatchEdge>& edges) const;

    bool associative() const;
    // Clearing associativity also forgets the associated objects.
    [[nodiscard]] Acad::ErrorStatus setAssociative(bool isAssociative);
    [[nodiscard]] Acad::ErrorStatus getAssocObjIds(AcDbObjectIdArray& dbIds) const;
    [[nodiscard]] Acad::ErrorStatus getAssocObjIdsAt(int loopIndex, AcDbObjectIdArray& dbIds) const;
    [[nodiscard]] Acad::ErrorStatus setAssocObjIdsAt(int loopIndex, const AcDbObjectIdArray& dbIds);

    HatchPatternType patternType() const;
    const ACHAR* patternName() const;
    // setPattern(kPreDefined, "SOLID") makes a solid fill; an empty name is refused.
    [[nodiscard]] Acad::ErrorStatus setPattern(HatchPatternType patType, const ACHAR* patName);
    bool isSolidFill() const;
    double patternAngle() const;
    [[nodiscard]] Acad::ErrorStatus setPatternAngle(double angle);
    double patternScale() const;
    [[nodiscard]] Acad::ErrorStatus setPatternScale(double scale);
    double patternSpace() const;
    [[nodiscard]] Acad::ErrorStatus setPatternSpace(double space);
    bool patternDouble() const;
    [[nodiscard]] Acad::ErrorStatus setPatternDouble(bool isDouble);
    HatchStyle hatchStyle() const;
    [[nodiscard]] Acad::ErrorStatus setHatchStyle(HatchStyle style);
    // The lines of a pattern as the file holds them (no pattern files are read here).
    int numPatternDefinitions() const;
    [[nodiscard]] Acad::ErrorStatus getPatternDefinitionAt(int index, double& angle, double& baseX,
                                                           double& baseY, double& offsetX,
                                                           double& offsetY,
                                                           AcGeDoubleArray& dashes) const;
    [[nodiscard]] Acad::ErrorStatus appendPatternDefinition(double angle, double baseX,
                                                            double baseY, double offsetX,
                                                            double offsetY,
                                                            const AcGeDoubleArray& dashes);
    void clearPatternDefinitions();
    int numSeedPoints() const;
    const AcGePoint2d& getSeedPointAt(int index) const;
    [[nodiscard]] Acad::ErrorStatus appendSeedPoint(const AcGePoint2d& point);

    // Checks that every loop encloses an area; eAmbiguousInput for a hatch without loops,
    // eDegenerateGeometry for a loop that encloses none. The area and the drawing are always
    // computed from the loops, so nothing goes stale.
    [[nodiscard]] Acad::ErrorStatus evaluateHatch(bool underEstimateNumLines = false);
    // The filled area: loops nested an even number of times inside others add, the others
    // (islands' holes) subtract; eAmbiguousInput without loops.
    [[nodiscard]] Acad::ErrorStatus getArea(double& area) const;

    [[nodiscard]] Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    [[nodiscard]] Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
    // A solid hatch draws each filled loop as one filled polygon (fill type always) with its
    // holes joined to it; a pattern hatch draws its loops as outlines (pattern lines are not
    // drawn).
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* mode) override;
    // eCannotScaleNonUniformly, and no change, when arcs would need it.
    [[nodiscard]] Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    [[nodiscard]] Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
    struct Loop {
        Adesk::Int32 type = kDefault;
        bool isPolyline = false;
        std::vector<AcGePoint2d> vertices;
        std::vector<double> bulges;
        std::vector<AcDbHatchEdge> edges;
        std::vector<AcDbObjectId> sources;
    };
    struct PatternLine {
        double angle = 0, baseX = 0, baseY = 0, offsetX = 0, offsetY = 0;
        std::vector<double> dashes;
    };
    // The loop as a closed chain of plane points.
    static std::vector<AcGePoint2d> outline(const Loop& loop);
    static double signedArea(const Loop& loop);
    static void fileOutLoop(AcDbDwgFiler* filer, const Loop& loop);
    static bool fileInLoop(AcDbDwgFiler* filer, Loop& loop);
    // The loops' outlines and nesting depths, made once until the loops change: a hatch is
    // drawn far more often than it changes, and each arc's outline costs a sine per point.
    const std::vector<std::vector<AcGePoint2d>>& loopOutlines() const;
    void loopsChanged();
    // A plane point in world coordinates, with the plane's matrix made once by the caller.
    AcGePoint3d toWorld(const AcGeMatrix3d& planeToWorld, const AcGePoint2d& p) const;

    double m_elevation = 0.0;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
    std::vector<Loop> m_loops;
    bool m_associative = false;
    HatchPatternType m_patternType = kPreDefined;
    std::wstring m_patternName = L"SOLID";
    double m_patternAngle = 0.0;
    double m_patternScale = 1.0;
    double m_patternSpace = 1.0;
    bool m_patternDouble = false;
    HatchStyle m_style = kNormal;
    std::vector<PatternLine> m_patternLines;
    std::vector<AcGePoint2d> m_seeds;
    mutable bool m_outlinesKnown = false;
    mutable std::vector<std::vector<AcGePoint2d>> m_outlines;
    mutable std::vector<int> m_depths;
};
