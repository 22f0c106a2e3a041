// An entity's colour: by layer, by block, a colour index (ACI) or a true colour, packed as the
// editor packs it (method in the top byte, index or RGB below).
#pragma once
#include "AcadErrorStatus.h"
#include "AdeskTypes.h"

class AcCmEntityColor {
public:
    enum Color { kRed, kGreen, kBlue };
    enum ColorMethod : Adesk::UInt8 {
        kByLayer = 0xC0,
        kByBlock = 0xC1,
        kByColor = 0xC2,
        kByACI = 0xC3,
        kByPen = 0xC4,
        kForeground = 0xC5,
        kLayerOff = 0xC6,
        kLayerFrozen = 0xC7,
        kNone = 0xC8,
    };
    enum ACIcolorMethod : Adesk::Int16 {
        kACIbyBlock = 0,
        kACIforeground = 7,
        kACIbyLayer = 256,
        kACIclear = 0,
        kACIRed = 1,
        kACIYellow = 2,
        kACIGreen = 3,
        kACICyan = 4,
        kACIBlue = 5,
        kACIMagenta = 6,
        kACIWhite = 7,
        kACIstandard = 7,
        kACImaxAci = 255,
        kACInone = 257,
    };

    // By layer, as a new entity is.
    AcCmEntityColor() = default;
    explicit AcCmEntityColor(ColorMethod method);
    AcCmEntityColor(Adesk::UInt8 red, Adesk::UInt8 green, Adesk::UInt8 blue);

    [[nodiscard]] Acad::ErrorStatus setColorMethod(ColorMethod method);
    ColorMethod colorMethod() const { return static_cast<ColorMethod>(m_rgbm >> 24); }
    // The packed value: method << 24 | index or RGB.
    [[nodiscard]] Acad::ErrorStatus setColor(Adesk::UInt32 rgbm);
    Adesk::UInt32 color() const { return m_rgbm; }
    // 0 is by block, 256 by layer, 257 none, 1..255 an index; other values are refused with
    // eInvalidInput.
    [[nodiscard]] Acad::ErrorStatus setColorIndex(Adesk::Int16 index);
    // The index for by layer (256), by block (0), ACI and foreground (7); the nearest palette
    // index for a true colour.
    Adesk::Int16 colorIndex() const;
    [[nodiscard]] Acad::ErrorStatus setRGB(Adesk::UInt8 red, Adesk::UInt8 green, Adesk::UInt8 blue);
    [[nodiscard]] Acad::ErrorStatus setRed(Adesk::UInt8 red);
    [[nodiscard]] Acad::ErrorStatus setGreen(Adesk::UInt8 green);
    [[nodiscard]] Acad::ErrorStatus setBlue(Adesk::UInt8 blue);
    // For an index colour, the palette's RGB of the index.
    Adesk::UInt8 red() const;
    Adesk::UInt8 green() const;
    Adesk::UInt8 blue() const;
    // 0x00RRGGBB of the colour as shown: the palette entry for an index colour.
    Adesk::UInt32 trueColor() const;

    bool isByColor() const { return colorMethod() == kByColor; }
    bool isByLayer() const;
    bool isByBlock() const;
    bool isByACI() const { return colorMethod() == kByACI; }
    bool isByPen() const { return colorMethod() == kByPen; }
    bool isForeground() const { return colorMethod() == kForeground; }
    bool isLayerOff() const { return colorMethod() == kLayerOff; }
    bool isLayerFrozen() const { return colorMethod() == kLayerFrozen; }
    bool isNone() const { return colorMethod() == kNone; }

    bool operator==(const AcCmEntityColor& c) const { return m_rgbm == c.m_rgbm; }
    bool operator!=(const AcCmEntityColor& c) const { return m_rgbm != c.m_rgbm; }

    // The palette index nearest to the RGB (1..255).
    static Adesk::UInt8 lookUpACI(Adesk::UInt8 red, Adesk::UInt8 green, Adesk::UInt8 blue);
    // 0x00RRGGBB of a palette index; 0 for indices outside 0..255.
    static Adesk::UInt32 lookUpRGB(Adesk::UInt8 aci);

private:
    Adesk::UInt32 m_rgbm = static_cast<Adesk::UInt32>(kByLayer) << 24;
};
