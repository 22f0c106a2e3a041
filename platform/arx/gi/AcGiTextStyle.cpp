// Text styles of text primitives.
#include "AcGiTextStyle.h"

// Fills a text style from constructor arguments and moves the typeface group in and out as one
// unit. Plain values go straight into the members, while the three names pass through the header's
// setters, which turn a null pointer into empty text. The constructor leaves the typeface group at
// its defaults until setFont is called.
AcGiTextStyle::AcGiTextStyle(const ACHAR* fontName, const ACHAR* bigFontName, double textSize,
                             double xScale, double obliqueAngle, double trPercent,
                             Adesk::Boolean isBackward, Adesk::Boolean isUpsideDown,
                             Adesk::Boolean isVertical, Adesk::Boolean isOverlined,
                             Adesk::Boolean isUnderlined, const ACHAR* styleName)
    : m_size(textSize),
      m_xScale(xScale),
      m_oblique(obliqueAngle),
      m_tracking(trPercent),
      m_backward(isBackward),
      m_upsideDown(isUpsideDown),
      m_vertical(isVertical),
      m_underlined(isUnderlined),
      m_overlined(isOverlined) {
    setFileName(fontName);
    setBigFontFileName(bigFontName);
    setStyleName(styleName);
}

// Replaces all five values together and leaves the font file names alone; a null typeface is
// stored as empty text, since a std::wstring must not be assigned from null.
void AcGiTextStyle::setFont(const ACHAR* typeface, bool bold, bool italic, int charset,
                            int pitchAndFamily) {
    m_typeface = typeface ? typeface : L"";
    m_bold = bold;
    m_italic = italic;
    m_charset = charset;
    m_pitchAndFamily = pitchAndFamily;
}

void AcGiTextStyle::font(std::wstring& typeface, bool& bold, bool& italic, int& charset,
                         int& pitchAndFamily) const {
    typeface = m_typeface;
    bold = m_bold;
    italic = m_italic;
    charset = m_charset;
    pitchAndFamily = m_pitchAndFamily;
}
