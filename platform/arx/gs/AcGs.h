// Small types of the graphics system: capability names, the kernel descriptor, colours and
// device rectangles.
#pragma once
#include <string>
#include <vector>

#include "AdeskTypes.h"

// A text that exists once: capabilities are compared by address.
class AcUniqueString {
public:
    static const AcUniqueString* Intern(const wchar_t* text);
    const wchar_t* string() const { return m_text.c_str(); }

private:
    explicit AcUniqueString(const wchar_t* text) : m_text(text) {}
    std::wstring m_text;
};

class AcGsKernelDescriptor {
public:
    static const AcUniqueString* k2DDrawing;
    static const AcUniqueString* k3DDrawing;

    void addRequirement(const AcUniqueString* capability);
    bool hasRequirement(const AcUniqueString* capability) const;
    // Every requirement of this descriptor is among the capabilities of the other.
    bool satisfiedBy(const AcGsKernelDescriptor& capabilities) const;
    int length() const { return static_cast<int>(m_items.size()); }

private:
    std::vector<const AcUniqueString*> m_items;
};

struct AcGsColor {
    unsigned char m_red = 0;
    unsigned char m_green = 0;
    unsigned char m_blue = 0;
    unsigned char m_filler = 0;
};

struct AcGsDCPoint {
    long x = 0;
    long y = 0;
};

struct AcGsDCRect {
    AcGsDCPoint m_min;
    AcGsDCPoint m_max;
};

struct AcGsClientViewInfo {
    Adesk::LongPtr viewportId = 0;
    Adesk::LongPtr acadWindowId = 0;
    Adesk::LongPtr viewportObjectId = 0;
};
