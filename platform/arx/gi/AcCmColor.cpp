// Database colours: an entity colour with colour-book names.
#include "AcCmColor.h"

#include <cstdio>

// Changes go through to the embedded entity colour, whose status is passed back, while the two
// names are kept beside it as plain text. Setting an index or an RGB drops the names, so setNames
// has to come after the colour is set. The description and the comparison then read both parts
// together.
Acad::ErrorStatus AcCmColor::setColorMethod(AcCmEntityColor::ColorMethod method) {
    return m_color.setColorMethod(method);
}
Acad::ErrorStatus AcCmColor::setColor(Adesk::UInt32 rgbm) { return m_color.setColor(rgbm); }
Acad::ErrorStatus AcCmColor::setColorIndex(Adesk::UInt16 index) {
    // Tested while still unsigned, so a value above 32767 does not reach the narrowing cast to
    // Int16.
    if (index > AcCmEntityColor::kACInone) return Acad::eInvalidInput;
    const Acad::ErrorStatus es = m_color.setColorIndex(static_cast<Adesk::Int16>(index));
    // A refused index leaves the names as well as the colour untouched.
    if (es == Acad::eOk) m_colorName.clear(), m_bookName.clear();
    return es;
}
Acad::ErrorStatus AcCmColor::setRGB(Adesk::UInt8 red, Adesk::UInt8 green, Adesk::UInt8 blue) {
    m_colorName.clear();
    m_bookName.clear();
    return m_color.setRGB(red, green, blue);
}
Acad::ErrorStatus AcCmColor::setRed(Adesk::UInt8 red) { return m_color.setRed(red); }
Acad::ErrorStatus AcCmColor::setGreen(Adesk::UInt8 green) { return m_color.setGreen(green); }
Acad::ErrorStatus AcCmColor::setBlue(Adesk::UInt8 blue) { return m_color.setBlue(blue); }

bool AcCmColor::setNames(const ACHAR* colorName, const ACHAR* bookName) {
    m_colorName = colorName ? colorName : L"";
    m_bookName = bookName ? bookName : L"";
    return true;
}

// By layer, by block and none are answered before the names are looked at, so a name stored with
// one of them is not shown.
std::wstring AcCmColor::getDescription() const {
    if (isByLayer()) return L"BYLAYER";
    if (isByBlock()) return L"BYBLOCK";
    if (isNone()) return L"NONE";
    if (hasColorName()) return m_bookName + L"$" + m_colorName;
    wchar_t buf[32];
    if (isByColor())
        std::swprintf(buf, 32, L"%u,%u,%u", red(), green(), blue());
    else
        std::swprintf(buf, 32, L"%u", colorIndex());
    return buf;
}

// The same RGB under two different names compares unequal.
bool AcCmColor::operator==(const AcCmColor& c) const {
    return m_color == c.m_color && m_colorName == c.m_colorName && m_bookName == c.m_bookName;
}
