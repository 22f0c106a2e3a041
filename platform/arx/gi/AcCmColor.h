// A colour as the database stores it: an entity colour plus an optional colour and book name.
#pragma once
#include <string>

#include "AcCmEntityColor.h"

// A value type that pairs an entity colour with two optional strings. Queries about method, index
// and channels are answered by the entity colour, so they follow its palette rules, and the names
// have no influence on them. It converts implicitly from and to an entity colour, but the way back
// drops the names.
class AcCmColor {
public:
    AcCmColor() = default;
    // Implicit on purpose of use: an entity colour can be passed where this type is expected, and
    // both names start empty.
    AcCmColor(const AcCmEntityColor& color) : m_color(color) {}

    [[nodiscard]] Acad::ErrorStatus setColorMethod(AcCmEntityColor::ColorMethod method);
    AcCmEntityColor::ColorMethod colorMethod() const { return m_color.colorMethod(); }
    [[nodiscard]] Acad::ErrorStatus setColor(Adesk::UInt32 rgbm);
    Adesk::UInt32 color() const { return m_color.color(); }
    [[nodiscard]] Acad::ErrorStatus setColorIndex(Adesk::UInt16 index);
    // The cast reverses the signed return type: low bits 0xFFFF come back from the entity colour
    // as -1 and become 65535 here.
    Adesk::UInt16 colorIndex() const { return static_cast<Adesk::UInt16>(m_color.colorIndex()); }
    [[nodiscard]] Acad::ErrorStatus setRGB(Adesk::UInt8 red, Adesk::UInt8 green, Adesk::UInt8 blue);
    [[nodiscard]] Acad::ErrorStatus setRed(Adesk::UInt8 red);
    [[nodiscard]] Acad::ErrorStatus setGreen(Adesk::UInt8 green);
    [[nodiscard]] Acad::ErrorStatus setBlue(Adesk::UInt8 blue);
    // For an index colour the channels come from the palette; by layer, by block and none give 0
    // for all three.
    Adesk::UInt8 red() const { return m_color.red(); }
    Adesk::UInt8 green() const { return m_color.green(); }
    Adesk::UInt8 blue() const { return m_color.blue(); }

    bool isByColor() const { return m_color.isByColor(); }
    bool isByLayer() const { return m_color.isByLayer(); }
    bool isByBlock() const { return m_color.isByBlock(); }
    // Tests the stored method, so after setColorIndex(256) this is false and isByLayer is true.
    bool isByACI() const { return m_color.isByACI(); }
    bool isForeground() const { return m_color.isForeground(); }
    bool isNone() const { return m_color.isNone(); }

    // Names of a colour from a colour book; a null name clears it.
    bool setNames(const ACHAR* colorName, const ACHAR* bookName = nullptr);
    // Null stands for an empty name. The pointer belongs to this object and goes stale when the
    // name changes or the object is destroyed, so copy the text to keep it.
    const ACHAR* colorName() const { return m_colorName.empty() ? nullptr : m_colorName.c_str(); }
    const ACHAR* bookName() const { return m_bookName.empty() ? nullptr : m_bookName.c_str(); }
    bool hasColorName() const { return !m_colorName.empty(); }
    bool hasBookName() const { return !m_bookName.empty(); }
    // "BYLAYER", "BYBLOCK", the index ("1"), "r,g,b", or "book$color" for a named colour.
    std::wstring getDescription() const;

    const AcCmEntityColor& entityColor() const { return m_color; }
    operator AcCmEntityColor() const { return m_color; }

    bool operator==(const AcCmColor& c) const;
    bool operator!=(const AcCmColor& c) const { return !(*this == c); }
    // Compares the colour part alone; a named colour equals the plain entity colour with the same
    // packed value.
    bool operator==(const AcCmEntityColor& c) const { return m_color == c; }
    bool operator!=(const AcCmEntityColor& c) const { return m_color != c; }

private:
    AcCmEntityColor m_color;
    // Empty means no name; the colour name and the book name are set and tested independently.
    std::wstring m_colorName;
    std::wstring m_bookName;
};
