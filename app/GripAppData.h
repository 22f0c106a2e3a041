// The record attached to every grip of the module's entities (its name decides what the grip
// does), and the six glyphs that grips draw instead of the editor's square.
#pragma once
#include <utility>

#include "StdAfx.h"

struct GripAppData {
    GripAppData(CString name, const AcGePoint3d& point, const AcGeVector3d& vector, int index)
        : m_name(std::move(name)), m_point(point), m_vector(vector), m_index(index) {}
    GripAppData(CString name, const AcGePoint3d& point)
        : GripAppData(std::move(name), point, AcGeVector3d::kIdentity, -1) {}
    GripAppData(CString name, const AcGeVector3d& vector)
        : GripAppData(std::move(name), AcGePoint3d::kOrigin, vector, -1) {}
    GripAppData(CString name, int index)
        : GripAppData(std::move(name), AcGePoint3d::kOrigin, AcGeVector3d::kIdentity, index) {}
    explicit GripAppData(CString name)
        : GripAppData(std::move(name), AcGePoint3d::kOrigin, AcGeVector3d::kIdentity, -1) {}

    CString m_name;
    AcGePoint3d m_point;
    AcGeVector3d m_vector;
    int m_index;
};

// Draw types as the editor passes them to a grip's drawing callback.
enum GripDrawType { kGripWarm = 0, kGripHover = 1, kGripHot = 2, kGripDragImage = 3 };

// Each sets the colour and fill on the draw's traits and draws in the XY plane; size is the
// grip size in drawing units. The circle, direction and arrow glyphs take their colours from
// GRIPCOLOR, GRIPHOVER and GRIPHOT.
void drawGripPlusGlyph(AcGiWorldDraw* draw, int drawType, AcGePoint3d point, double size);
void drawGripCircleGlyph(AcGiWorldDraw* draw, int drawType, AcGePoint3d point, double size);
void drawGripTriangleGlyph(AcGiWorldDraw* draw, int drawType, AcGePoint3d point, double size);
// A zero vector has no direction to turn about: nothing is drawn.
void drawGripDirectionGlyph(AcGiWorldDraw* draw, int drawType, AcGePoint3d point,
                            AcGeVector3d vector, double size);
void drawGripArrowGlyph(AcGiWorldDraw* draw, int drawType, AcGePoint3d point, AcGeVector3d vector,
                        double size);
void drawGripEditGlyph(AcGiWorldDraw* draw, int drawType, AcGePoint3d point, double size);
