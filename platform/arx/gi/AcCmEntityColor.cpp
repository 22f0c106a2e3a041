// Entity colours and the editor's colour-index palette, derived from its rule: indices 10 to 249
// walk 24 hues in 15-degree steps, ten shades each (five brightnesses, full and half
// saturation); 250 to 255 are the grey ramp.
#include "AcCmEntityColor.h"

#include <array>
#include <cmath>

namespace {

// Keeps each colour as one 32-bit value and translates between palette indices and RGB. The
// setters check or choose a method and pack it with its value; the getters branch on that method
// to decide what the low 24 bits mean. Channel reads go through trueColor, which consults the
// palette for index colours, while colorIndex searches the same palette for the nearest match to a
// true colour. The palette is a shared table, built on first use and read-only afterwards.
constexpr Adesk::UInt32 rgb(int r, int g, int b) {
    return (static_cast<Adesk::UInt32>(r) << 16) | (static_cast<Adesk::UInt32>(g) << 8) |
           static_cast<Adesk::UInt32>(b);
}

// Fills all 256 entries in three runs: 0 to 9 from a fixed list, 10 to 249 by calculation and 250
// to 255 from the grey list. Index 30, for example, has hue 30, shade 0, v 255 and lo 0, which
// gives (255,127,0); index 31 has lo 127 and gives (255,191,127).
std::array<Adesk::UInt32, 256> buildPalette() {
    std::array<Adesk::UInt32, 256> p{};
    const Adesk::UInt32 first[10] = {rgb(0, 0, 0),      rgb(255, 0, 0),     rgb(255, 255, 0),
                                     rgb(0, 255, 0),    rgb(0, 255, 255),   rgb(0, 0, 255),
                                     rgb(255, 0, 255),  rgb(255, 255, 255), rgb(128, 128, 128),
                                     rgb(192, 192, 192)};
    for (int i = 0; i < 10; ++i) p[i] = first[i];
    const int values[5] = {255, 204, 153, 127, 76};
    for (int i = 10; i < 250; ++i) {
        // The tens digits choose the hue: 10 to 19 give 0 degrees and 240 to 249 give 345, so
        // sector below stays within 0 to 5.
        const int hue = (i / 10 - 1) * 15;
        const int shade = i % 10;
        // Integer division pairs the shades: 0 and 1 use 255, and 8 and 9 use 76.
        const double v = values[shade / 2];
        // Odd shades lift the weakest channel to half of v, which halves the saturation without
        // lowering the strongest channel.
        const double lo = (shade % 2) ? std::floor(v / 2.0) : 0.0;
        const int sector = hue / 60;
        const double t = (hue % 60) / 60.0;
        // Fractions of full strength of red, green and blue along the hue circle.
        double f[3];
        // In each 60-degree sector one channel is full, one is zero and one ramps. The ramp rises
        // with t in even sectors and falls in odd ones, so neighbouring sectors meet without a
        // jump.
        switch (sector) {
            case 0:
                f[0] = 1, f[1] = t, f[2] = 0;
                break;
            case 1:
                f[0] = 1 - t, f[1] = 1, f[2] = 0;
                break;
            case 2:
                f[0] = 0, f[1] = 1, f[2] = t;
                break;
            case 3:
                f[0] = 0, f[1] = 1 - t, f[2] = 1;
                break;
            case 4:
                f[0] = t, f[1] = 0, f[2] = 1;
                break;
            default:
                f[0] = 1, f[1] = 0, f[2] = 1 - t;
                break;
        }
        int c[3];
        // Maps the fraction from 0..1 to lo..v and rounds down, so a half step such as 127.5
        // becomes 127.
        for (int k = 0; k < 3; ++k) c[k] = static_cast<int>(std::floor(lo + (v - lo) * f[k]));
        p[i] = rgb(c[0], c[1], c[2]);
    }
    // The editor's grey ramp; references of the DXF format list other greys (51, 91, 132...),
    // but the module's grey drawing relies on these brightnesses.
    const int greys[6] = {51, 80, 105, 130, 190, 255};
    for (int i = 0; i < 6; ++i) p[250 + i] = rgb(greys[i], greys[i], greys[i]);
    return p;
}

// The local static is initialised at the first call, so colours used by static constructors in
// other units still find a complete table.
const std::array<Adesk::UInt32, 256>& palette() {
    static const std::array<Adesk::UInt32, 256> p = buildPalette();
    return p;
}

// The mask keeps a value wider than 24 bits from spilling into the method byte.
Adesk::UInt32 pack(AcCmEntityColor::ColorMethod method, Adesk::UInt32 value) {
    return (static_cast<Adesk::UInt32>(method) << 24) | (value & 0xFFFFFF);
}

// A plain range test is enough because the method values run without gaps from 0xC0 to 0xC8.
bool knownMethod(Adesk::UInt32 m) { return m >= 0xC0 && m <= 0xC8; }

}  // namespace

// A constructor cannot answer: an unknown method leaves the colour as it starts.
AcCmEntityColor::AcCmEntityColor(ColorMethod method) { (void)setColorMethod(method); }
AcCmEntityColor::AcCmEntityColor(Adesk::UInt8 red, Adesk::UInt8 green, Adesk::UInt8 blue) {
    (void)setRGB(red, green, blue);  // every red, green and blue is taken
}

Acad::ErrorStatus AcCmEntityColor::setColorMethod(ColorMethod method) {
    // A cast can put any byte into the enum type, so the value is checked before the stored colour
    // changes.
    if (!knownMethod(method)) return Acad::eInvalidInput;
    Adesk::UInt32 value = 0;
    switch (method) {
        case kByLayer:
            value = kACIbyLayer;
            break;
        case kByBlock:
            value = kACIbyBlock;
            break;
        case kForeground:
            value = kACIforeground;
            break;
        case kNone:
            value = kACInone;
            break;
        case kByColor:
        case kByACI:
        case kByPen:
            // Keeps the value when only the method changes between like kinds.
            value = (colorMethod() == method) ? (m_rgbm & 0xFFFFFF) : (method == kByColor ? 0 : 7);
            break;
        // Layer off and layer frozen keep the low bits, so 0xC3000005 becomes 0xC6000005 and index
        // 5 is still in there.
        default:
            value = m_rgbm & 0xFFFFFF;
            break;
    }
    m_rgbm = pack(method, value);
    return Acad::eOk;
}

// Only the method byte is checked; the low 24 bits are stored as given. That allows an ACI method
// with the value 256 or 0, which isByLayer and isByBlock recognise.
Acad::ErrorStatus AcCmEntityColor::setColor(Adesk::UInt32 rgbm) {
    if (!knownMethod(rgbm >> 24)) return Acad::eInvalidInput;
    m_rgbm = rgbm;
    return Acad::eOk;
}

// The special indices 0, 256 and 257 switch to their own methods. Index 7 stays an ACI colour and
// does not become the foreground method.
Acad::ErrorStatus AcCmEntityColor::setColorIndex(Adesk::Int16 index) {
    if (index < 0 || index > kACInone) return Acad::eInvalidInput;
    if (index == kACIbyBlock)
        m_rgbm = pack(kByBlock, kACIbyBlock);
    else if (index == kACIbyLayer)
        m_rgbm = pack(kByLayer, kACIbyLayer);
    else if (index == kACInone)
        m_rgbm = pack(kNone, kACInone);
    else
        m_rgbm = pack(kByACI, static_cast<Adesk::UInt32>(index));
    return Acad::eOk;
}

Adesk::Int16 AcCmEntityColor::colorIndex() const {
    switch (colorMethod()) {
        case kByLayer:
            return kACIbyLayer;
        case kByBlock:
            return kACIbyBlock;
        case kNone:
            return kACInone;
        case kForeground:
            return kACIforeground;
        case kByColor:
            return lookUpACI(red(), green(), blue());
        default:
            // ACI, pen, layer off and layer frozen return the low 16 bits as stored.
            return static_cast<Adesk::Int16>(m_rgbm & 0xFFFF);
    }
}

Acad::ErrorStatus AcCmEntityColor::setRGB(Adesk::UInt8 red, Adesk::UInt8 green, Adesk::UInt8 blue) {
    m_rgbm = pack(kByColor, rgb(red, green, blue));
    return Acad::eOk;
}

// Like the other channel setters, this turns any colour into a true colour, with the remaining
// channels read as currently shown. Setting green to 128 on index 1 (255,0,0) gives the true
// colour (255,128,0).
Acad::ErrorStatus AcCmEntityColor::setRed(Adesk::UInt8 value) {
    return setRGB(value, green(), blue());
}
Acad::ErrorStatus AcCmEntityColor::setGreen(Adesk::UInt8 value) {
    return setRGB(red(), value, blue());
}
Acad::ErrorStatus AcCmEntityColor::setBlue(Adesk::UInt8 value) {
    return setRGB(red(), green(), value);
}

Adesk::UInt32 AcCmEntityColor::trueColor() const {
    switch (colorMethod()) {
        case kByColor:
            return m_rgbm & 0xFFFFFF;
        case kByACI:
        case kByPen:
            return lookUpRGB(static_cast<Adesk::UInt8>(m_rgbm & 0xFF));
        case kForeground:
            return lookUpRGB(kACIforeground);
        // By layer, by block, none, layer off and layer frozen carry no RGB of their own and yield
        // 0, the same value as true black.
        default:
            return 0;
    }
}
Adesk::UInt8 AcCmEntityColor::red() const { return (trueColor() >> 16) & 0xFF; }
Adesk::UInt8 AcCmEntityColor::green() const { return (trueColor() >> 8) & 0xFF; }
Adesk::UInt8 AcCmEntityColor::blue() const { return trueColor() & 0xFF; }

bool AcCmEntityColor::isByLayer() const {
    return colorMethod() == kByLayer ||
           (colorMethod() == kByACI && (m_rgbm & 0xFFFF) == kACIbyLayer);
}
bool AcCmEntityColor::isByBlock() const {
    return colorMethod() == kByBlock ||
           (colorMethod() == kByACI && (m_rgbm & 0xFFFF) == kACIbyBlock);
}

// Takes the smallest squared RGB distance over the whole palette. Index 0 is skipped because it
// means by block.
Adesk::UInt8 AcCmEntityColor::lookUpACI(Adesk::UInt8 red, Adesk::UInt8 green, Adesk::UInt8 blue) {
    int best = 1;
    long bestDistance = -1;
    for (int i = 1; i < 256; ++i) {
        const Adesk::UInt32 c = palette()[i];
        const long dr = static_cast<long>((c >> 16) & 0xFF) - red;
        const long dg = static_cast<long>((c >> 8) & 0xFF) - green;
        const long db = static_cast<long>(c & 0xFF) - blue;
        const long d = dr * dr + dg * dg + db * db;
        // The strict comparison lets the lowest index win a tie: white is at both 7 and 255, and
        // the answer is 7.
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return static_cast<Adesk::UInt8>(best);
}

// An 8-bit index cannot leave the 256-entry table, so no range check is needed.
Adesk::UInt32 AcCmEntityColor::lookUpRGB(Adesk::UInt8 aci) { return palette()[aci]; }
