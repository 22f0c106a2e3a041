// The grip record's constructors; the rest lives in its header.
#include "AcDbGripData.h"

// Fills a grip record in one place: the constructor hands everything to setAllData, after the
// member initialisers have cleared the flags and the alternate base point.
AcDbGripData::AcDbGripData(const AcGePoint3d& pt, void* appData, GripOperationPtr hotGrip,
                           GripOperationPtr hoverGrip, GripWorldDrawPtr worldDraw,
                           GripViewportDrawPtr viewportDraw, GripOpStatusPtr opStatus,
                           GripToolTipPtr toolTip, AcRxClass* appDataClass) {
    setAllData(pt, appData, hotGrip, hoverGrip, worldDraw, viewportDraw, opStatus, toolTip,
               appDataClass);
}

AcDbGripData::~AcDbGripData() = default;

// Overwrites the point, the data and every callback, so an argument left at its default clears
// what was set before. The option flags and the alternate base point stay as they are.
void AcDbGripData::setAllData(const AcGePoint3d& pt, void* appData, GripOperationPtr hotGrip,
                              GripOperationPtr hoverGrip, GripWorldDrawPtr worldDraw,
                              GripViewportDrawPtr viewportDraw, GripOpStatusPtr opStatus,
                              GripToolTipPtr toolTip, AcRxClass* appDataClass) {
    m_point = pt;
    m_appData = appData;
    m_hotGrip = hotGrip;
    m_hover = hoverGrip;
    m_worldDraw = worldDraw;
    m_viewportDraw = viewportDraw;
    m_opStatus = opStatus;
    m_toolTip = toolTip;
    m_appDataClass = appDataClass;
}

void AcDbGripData::setAlternateBasePoint(const AcGePoint3d* pt) {
    m_hasBase = pt != nullptr;
    // The point is copied, so the caller's may go away; null just hides the stored one.
    if (pt) m_base = *pt;
}
