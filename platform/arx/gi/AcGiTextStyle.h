// The text style a text primitive is drawn with: size, width factor, obliquing and font.
#pragma once
#include <string>

#include "AdeskTypes.h"

// Holds the appearance of a text as plain values that callers set and read back. Setters store
// what they are given without range checks, so a zero or negative size comes back unchanged. Names
// are copied into strings the style owns, and a typeface set by setFont is kept apart from the
// font file names, neither updating the other.
class AcGiTextStyle {
public:
    AcGiTextStyle() = default;
    // Overlined comes before underlined here, the reverse of the member order; the flags share one
    // type, so swapped arguments still compile.
    AcGiTextStyle(const ACHAR* fontName, const ACHAR* bigFontName, double textSize, double xScale,
                  double obliqueAngle, double trPercent = 0.0, Adesk::Boolean isBackward = false,
                  Adesk::Boolean isUpsideDown = false, Adesk::Boolean isVertical = false,
                  Adesk::Boolean isOverlined = false, Adesk::Boolean isUnderlined = false,
                  const ACHAR* styleName = nullptr);

    // Loads nothing (no font files here); 1 as the editor's success value.
    int loadStyleRec() const { return 1; }
    void setTextSize(double size) { m_size = size; }
    double textSize() const { return m_size; }
    void setXScale(double xScale) { m_xScale = xScale; }
    double xScale() const { return m_xScale; }
    void setObliquingAngle(double angle) { m_oblique = angle; }
    double obliquingAngle() const { return m_oblique; }
    void setTrackingPercent(double percent) { m_tracking = percent; }
    double trackingPercent() const { return m_tracking; }
    void setBackward(Adesk::Boolean on) { m_backward = on; }
    Adesk::Boolean isBackward() const { return m_backward; }
    void setUpsideDown(Adesk::Boolean on) { m_upsideDown = on; }
    Adesk::Boolean isUpsideDown() const { return m_upsideDown; }
    void setVertical(Adesk::Boolean on) { m_vertical = on; }
    Adesk::Boolean isVertical() const { return m_vertical; }
    void setUnderlined(Adesk::Boolean on) { m_underlined = on; }
    Adesk::Boolean isUnderlined() const { return m_underlined; }
    void setOverlined(Adesk::Boolean on) { m_overlined = on; }
    Adesk::Boolean isOverlined() const { return m_overlined; }
    void setFileName(const ACHAR* name) { m_fileName = name ? name : L""; }
    // The pointer looks into the style's own string: it is never null, but it is good only until
    // the name is set again or the style is destroyed. The other name getters work the same way.
    const ACHAR* fileName() const { return m_fileName.c_str(); }
    void setBigFontFileName(const ACHAR* name) { m_bigFontFileName = name ? name : L""; }
    const ACHAR* bigFontFileName() const { return m_bigFontFileName.c_str(); }
    void setStyleName(const ACHAR* name) { m_styleName = name ? name : L""; }
    const ACHAR* styleName() const { return m_styleName.c_str(); }
    void setFont(const ACHAR* typeface, bool bold, bool italic, int charset, int pitchAndFamily);
    // Hands back what setFont stored; every argument is overwritten, with empty text, false and
    // zero if setFont was never called.
    void font(std::wstring& typeface, bool& bold, bool& italic, int& charset,
              int& pitchAndFamily) const;

private:
    // These defaults describe a style made without arguments: size and width factor 1, no
    // obliquing, no effects.
    double m_size = 1.0;
    double m_xScale = 1.0;
    double m_oblique = 0.0;
    double m_tracking = 0.0;
    bool m_backward = false;
    bool m_upsideDown = false;
    bool m_vertical = false;
    bool m_underlined = false;
    bool m_overlined = false;
    bool m_bold = false;
    bool m_italic = false;
    int m_charset = 0;
    int m_pitchAndFamily = 0;
    std::wstring m_typeface;
    std::wstring m_fileName;
    std::wstring m_bigFontFileName;
    std::wstring m_styleName;
};
