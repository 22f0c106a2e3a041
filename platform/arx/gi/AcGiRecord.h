// One recorded primitive of a world drawing with the traits it was drawn with, and the
// comparison of recorded primitives with an expected table.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "AcCmEntityColor.h"
#include "AcDbLineWeight.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "AcGiTypes.h"

struct AcGiRecordTraits {
    AcCmEntityColor color{AcCmEntityColor::kByLayer};
    // 0x00RRGGBB as shown: by-layer and by-block colours resolved when drawn.
    Adesk::UInt32 shownRgb = 0xFFFFFF;
    std::wstring layer;
    Adesk::IntDbId layerKey = 0;
    std::wstring lineType;
    Adesk::IntDbId lineTypeKey = 0;
    double lineTypeScale = 1.0;
    AcDb::LineWeight lineWeight = AcDb::kLnWtByLayer;
    AcGiFillType fillType = kAcGiFillNever;
    double thickness = 0.0;
    Adesk::LongPtr selectionMarker = 0;
};

struct AcGiRecord {
    enum Kind { kPolyline, kPolygon, kCircle, kCircularArc, kText, kXline, kRay };

    Kind kind = kPolyline;
    // Vertices in world coordinates; the centre of a circle or arc; a text's position; the two
    // points of an xline or ray.
    std::vector<AcGePoint3d> points;
    AcGeVector3d normal = AcGeVector3d::kZAxis;
    bool hasNormal = false;
    double radius = 0.0;
    AcGeVector3d startVector;  // arcs: unit vector from the centre to the start
    double sweepAngle = 0.0;
    AcGiArcType arcType = kAcGiArcSimple;
    std::wstring text;
    AcGeVector3d direction = AcGeVector3d::kXAxis;  // text baseline
    double height = 0.0;
    double widthFactor = 1.0;
    double oblique = 0.0;
    std::wstring textStyle;
    Adesk::LongPtr baseMarker = -1;
    int depth = 0;  // nesting level of draw() calls
    AcGiRecordTraits traits;
};

const char* acgiRecordKindName(AcGiRecord::Kind kind);
// One line, for logs and mismatch reports.
std::string acgiDescribeRecord(const AcGiRecord& record);

// An expected row: the kind, and only the fields a test names take part in the comparison.
struct AcGiExpected {
    AcGiRecord::Kind kind = AcGiRecord::kPolyline;
    std::vector<AcGePoint3d> points;  // compared when not empty (count and each point)
    std::optional<Adesk::UInt16> colorIndex;
    std::optional<Adesk::UInt32> trueColor;  // 0x00RRGGBB of a true colour
    std::optional<AcGiFillType> fill;
    std::optional<std::wstring> layer;
    std::optional<std::wstring> lineType;
    std::optional<double> lineTypeScale;
    std::optional<AcDb::LineWeight> lineWeight;
    std::optional<double> thickness;
    std::optional<double> radius;
    std::optional<double> sweepAngle;
    std::optional<std::wstring> text;
    std::optional<double> height;
    std::optional<int> depth;
};

std::string acgiDescribeExpected(const AcGiExpected& expected);

// true when the records match the table row for row; otherwise report (when given) holds the
// whole table, expected beside actual, with the mismatching rows marked.
bool acgiCompareRecords(const std::vector<AcGiRecord>& actual,
                        const std::vector<AcGiExpected>& expected, std::string* report,
                        double tol = 1.0e-9);
