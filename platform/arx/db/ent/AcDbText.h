// Single-line text: a string at a position, with height, width factor, obliquing, rotation,
// text style and justification.
//
// Width model. No fonts are read here, so every measure of a text (its extents, its
// justification, the fit and aligned modes) uses one fixed model: each character advances
// kAcDbTextCharWidth (0.8) x height x width factor along the baseline, and the text's box runs
// from the baseline up to one height. A character is one code point; the control codes "%%d",
// "%%p", "%%c" count as one character, "%%%" as one "%", "%%o" and "%%u" as none. The
// descender line used by the bottom justification lies 0.2 x height below the baseline.
#pragma once
#include <string>

#include "AcDbEntity.h"

class AcDbMText;

namespace AcDb {
enum TextHorzMode {
    kTextLeft = 0,
    kTextCenter = 1,
    kTextRight = 2,
    kTextAlign = 3,
    kTextMid = 4,
    kTextFit = 5,
};
enum TextVertMode {
    kTextBase = 0,
    kTextBottom = 1,
    kTextVertMid = 2,
    kTextTop = 3,
};
}  // namespace AcDb

constexpr double kAcDbTextCharWidth = 0.8;
constexpr double kAcDbTextDescent = 0.2;

// Characters of a text by the width model above.
int acdbTextCharCount(const ACHAR* text);
// Its width by the width model: characters x 0.8 x height x width factor.
double acdbTextModelWidth(const ACHAR* text, double height, double widthFactor);

class AcDbText : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(AcDbText);
    AcDbText();
    // A height of 0 or below gives the default height 2.5.
    AcDbText(const AcGePoint3d& position, const ACHAR* text,
             AcDbObjectId style = AcDbObjectId::kNull, double height = 0.0, double rotation = 0.0);
    ~AcDbText() override;

    // World coordinates. With another justification than left and baseline, the alignment
    // point is the anchor and adjustAlignment computes the position from it.
    AcGePoint3d position() const;
    [[nodiscard]] Acad::ErrorStatus setPosition(const AcGePoint3d& position);
    AcGePoint3d alignmentPoint() const;
    [[nodiscard]] Acad::ErrorStatus setAlignmentPoint(const AcGePoint3d& point);
    Adesk::Boolean isDefaultAlignment() const;

    AcGeVector3d normal() const;
    [[nodiscard]] Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    double thickness() const;
    [[nodiscard]] Acad::ErrorStatus setThickness(double thickness);
    double oblique() const;
    [[nodiscard]] Acad::ErrorStatus setOblique(double angle);
    double rotation() const;
    [[nodiscard]] Acad::ErrorStatus setRotation(double angle);
    double height() const;
    // Above zero (eInvalidInput otherwise).
    [[nodiscard]] Acad::ErrorStatus setHeight(double height);
    double widthFactor() const;
    [[nodiscard]] Acad::ErrorStatus setWidthFactor(double factor);
    Adesk::Boolean isMirroredInX() const;
    [[nodiscard]] Acad::ErrorStatus mirrorInX(Adesk::Boolean mirror);
    Adesk::Boolean isMirroredInY() const;
    [[nodiscard]] Acad::ErrorStatus mirrorInY(Adesk::Boolean mirror);

    // A copy that the caller frees (acutDelString).
    ACHAR* textString() const;
    const ACHAR* textStringConst() const;
    [[nodiscard]] Acad::ErrorStatus textString(AcString& text) const;
    // A null text is taken as empty.
    [[nodiscard]] Acad::ErrorStatus setTextString(const ACHAR* text);
    AcDbObjectId textStyle() const;
    [[nodiscard]] Acad::ErrorStatus setTextStyle(AcDbObjectId style);

    AcDb::TextHorzMode horizontalMode() const;
    [[nodiscard]] Acad::ErrorStatus setHorizontalMode(AcDb::TextHorzMode mode);
    AcDb::TextVertMode verticalMode() const;
    [[nodiscard]] Acad::ErrorStatus setVerticalMode(AcDb::TextVertMode mode);
    // Places the text by its justification under the width model: the position from the
    // alignment point; for the aligned mode the height and for the fit mode the width factor
    // from the baseline between the position and the alignment point (whose direction becomes
    // the rotation). Nothing changes for left and baseline, nor for an empty text in the
    // aligned and fit modes. The database is not needed (no fonts) and may be null.
    [[nodiscard]] Acad::ErrorStatus adjustAlignment(const AcDbDatabase* pDb = nullptr);

    [[nodiscard]] Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    [[nodiscard]] Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* mode) override;
    // Non-uniform transforms are taken into the height, the width factor and the obliquing;
    // a mirroring transform turns the text upside down (mirrorInY toggles).
    [[nodiscard]] Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    // The box of the width model; an empty text gives the position alone.
    [[nodiscard]] Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    // Grips: the position, then the alignment point when the justification uses it.
    [[nodiscard]] Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints,
                                                     AcDbIntArray& osnapModes,
                                                     AcDbIntArray& geomIds) const override;
    [[nodiscard]] Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                                        const AcGeVector3d& offset) override;
    [[nodiscard]] Acad::ErrorStatus subGetOsnapPoints(
        AcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark, const AcGePoint3d& pickPoint,
        const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
        AcDbIntArray& geomIds) const override;

    // The text part alone, for the attribute classes.
    void copyTextFrom(const AcDbText& other);
    void drawText(AcGiWorldDraw* mode, const ACHAR* text) const;
    void textExtents(AcDbExtents& extents, const ACHAR* text) const;
    [[nodiscard]] Acad::ErrorStatus transformText(const AcGeMatrix3d& xform);
    // The text and a multi-line text that goes with it (may be null), both or neither.
    [[nodiscard]] Acad::ErrorStatus transformWith(const AcGeMatrix3d& xform, AcDbMText* mtext);
    // A free-standing multi-line text in the place of this text: its first baseline on this
    // text's baseline.
    AcDbMText* newMTextInPlace(const ACHAR* contents) const;

private:
    AcGeVector3d direction() const;

    AcGePoint3d m_position;
    AcGePoint3d m_alignment;
    double m_height = 2.5;
    double m_widthFactor = 1.0;
    double m_oblique = 0.0;
    double m_rotation = 0.0;
    double m_thickness = 0.0;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
    std::wstring m_text;
    AcDbHardPointerId m_style;
    AcDb::TextHorzMode m_hmode = AcDb::kTextLeft;
    AcDb::TextVertMode m_vmode = AcDb::kTextBase;
    bool m_mirrorX = false;
    bool m_mirrorY = false;
};
