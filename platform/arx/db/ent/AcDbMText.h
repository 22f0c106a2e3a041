// Multi-line text: contents with the editor's formatting codes ("\P" ends a line), laid out
// from its location by its attachment point.
//
// Layout model (no fonts are read): each line is measured by the width model of AcDbText.h
// with width factor 1 after its formatting codes are removed; lines are 5/3 x height x line
// spacing factor apart; the block is as wide as the reference width, or as its widest line when
// the width is 0, and runs from the first line's top (one height above its baseline) down to
// the last baseline.
#pragma once
#include <string>
#include <vector>

#include "AcDbEntity.h"

class AcDbMText : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(AcDbMText);
    AcDbMText();
    ~AcDbMText() override;

    enum AttachmentPoint {
        kTopLeft = 1,
        kTopCenter = 2,
        kTopRight = 3,
        kMiddleLeft = 4,
        kMiddleCenter = 5,
        kMiddleRight = 6,
        kBottomLeft = 7,
        kBottomCenter = 8,
        kBottomRight = 9,
    };
    enum FlowDirection { kLtoR = 1, kRtoL = 2, kTtoB = 3, kBtoT = 4, kByStyle = 5 };

    AcGePoint3d location() const;
    [[nodiscard]] Acad::ErrorStatus setLocation(const AcGePoint3d& point);
    AcGeVector3d normal() const;
    [[nodiscard]] Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    // The direction of the lines: a unit vector in the plane of the normal.
    AcGeVector3d direction() const;
    [[nodiscard]] Acad::ErrorStatus setDirection(const AcGeVector3d& direction);
    double rotation() const;
    [[nodiscard]] Acad::ErrorStatus setRotation(double angle);
    double width() const;
    [[nodiscard]] Acad::ErrorStatus setWidth(double width);
    double textHeight() const;
    [[nodiscard]] Acad::ErrorStatus setTextHeight(double height);
    AttachmentPoint attachment() const;
    [[nodiscard]] Acad::ErrorStatus setAttachment(AttachmentPoint attachment);
    FlowDirection flowDirection() const;
    [[nodiscard]] Acad::ErrorStatus setFlowDirection(FlowDirection direction);
    double lineSpacingFactor() const;
    // 0.25 to 4.0, as the editor allows.
    [[nodiscard]] Acad::ErrorStatus setLineSpacingFactor(double factor);
    AcDbObjectId textStyle() const;
    [[nodiscard]] Acad::ErrorStatus setTextStyle(AcDbObjectId style);

    // The raw contents, formatting codes included: a copy that the caller frees.
    ACHAR* contents() const;
    const ACHAR* contentsConst() const;
    // The length of the contents set.
    int setContents(const ACHAR* text);
    // The contents without formatting codes, lines joined by "\r\n": a copy the caller frees.
    ACHAR* text() const;
    // The plain lines of the contents.
    std::vector<std::wstring> lines() const;
    double actualWidth() const;
    double actualHeight() const;

    [[nodiscard]] Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    [[nodiscard]] Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
    // One text primitive per line, placed by the layout model.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* mode) override;
    // eCannotScaleNonUniformly, and no change, for a non-uniform transform.
    [[nodiscard]] Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    [[nodiscard]] Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    [[nodiscard]] Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints,
                                                     AcDbIntArray& osnapModes,
                                                     AcDbIntArray& geomIds) const override;
    [[nodiscard]] Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                                        const AcGeVector3d& offset) override;

private:
    struct Line {
        std::wstring text;
        AcGePoint3d baseStart;  // world start of the baseline
        double width = 0;
    };
    std::vector<Line> layout() const;

    AcGePoint3d m_location;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
    AcGeVector3d m_direction = AcGeVector3d::kXAxis;
    double m_width = 0.0;
    double m_height = 2.5;
    AttachmentPoint m_attachment = kTopLeft;
    FlowDirection m_flow = kLtoR;
    double m_lineSpacing = 1.0;
    std::wstring m_contents;
    AcDbHardPointerId m_style;
};
