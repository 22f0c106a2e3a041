// What the export tests read of morvane.xml: the field elements of an element in order, its
// children by name, and the texts the file writes for reals and angles.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "XmlReader.h"

using Fields = std::vector<std::pair<std::wstring, std::wstring>>;

inline std::wstring real(double value) {
    wchar_t text[64];
    swprintf(text, 64, L"%.6f", value);
    return text;
}
inline std::wstring degrees(double radians) { return real(radians * 180.0 / 3.141592653589793); }
inline void appendPoint(Fields& to, const wchar_t* x, const wchar_t* y, const AcGePoint3d& p) {
    to.emplace_back(x, real(p.x));
    to.emplace_back(y, real(p.y));
}

// The text-only children of an element, in order: its field elements.
inline Fields fieldsOf(const XmlElement& element) {
    Fields out;
    for (const XmlElement& child : element.children)
        if (child.children.empty())
            out.emplace_back(child.name.GetString(), child.text.GetString());
    return out;
}
inline std::vector<const XmlElement*> childrenNamed(const XmlElement& element,
                                                    const wchar_t* name) {
    std::vector<const XmlElement*> out;
    for (const XmlElement& child : element.children)
        if (child.name == name) out.push_back(&child);
    return out;
}
