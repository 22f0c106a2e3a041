// One row of the scale comparison: a scale the drawing has or one proposed from the drawing's
// saved list of scale denominators.
#pragma once
#include "StdAfx.h"

constexpr const wchar_t* kScaleOriginBuiltIn = L"be\u00e9p\u00edtett";
constexpr const wchar_t* kScaleOriginProposed = L"Morvane";

class ScaleComparisonItem {
public:
    ScaleComparisonItem(bool active, const CString& scaleText, const CString& scaleName,
                        double paperUnits, double drawingUnits, const CString& origin)
        : active(active),
          scaleText(scaleText),
          scaleName(scaleName),
          paperUnits(paperUnits),
          drawingUnits(drawingUnits),
          origin(origin) {}
    virtual ~ScaleComparisonItem() = default;

    bool active;
    CString scaleText;
    CString scaleName;
    double paperUnits;
    double drawingUnits;
    CString origin;
};
