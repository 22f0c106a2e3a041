// A graphics view: a camera (position, target, up vector, field of view, projection) over the
// drawables added to it, shown on the device it belongs to.
#pragma once
#include <vector>

#include "AcGeMatrix3d.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "AcGiRecord.h"
#include "AcGs.h"

class AcGiDrawable;
class AcGsDevice;
class AcGsModel;
class AcGsGraphicsKernel;

class AcGsView {
public:
    enum Projection { kParallel, kPerspective };

    virtual ~AcGsView();

    virtual bool add(AcGiDrawable* pDrawable, AcGsModel* pModel);
    virtual bool erase(AcGiDrawable* pDrawable);
    virtual void eraseAll();
    virtual void setView(const AcGePoint3d& position, const AcGePoint3d& target,
                         const AcGeVector3d& upVector, double fieldWidth, double fieldHeight,
                         Projection projection = kParallel);
    virtual AcGePoint3d position() const { return m_position; }
    virtual AcGePoint3d target() const { return m_target; }
    virtual AcGeVector3d upVector() const { return m_upVector; }
    virtual double fieldWidth() const { return m_fieldWidth; }
    virtual double fieldHeight() const { return m_fieldHeight; }
    virtual bool isPerspective() const { return m_projection == kPerspective; }
    // The box (world coordinates) fills the view, the camera direction kept.
    virtual bool zoomExtents(const AcGePoint3d& minPoint, const AcGePoint3d& maxPoint);
    // factor > 1 zooms in; 0 and below change nothing.
    virtual void zoom(double factor);
    virtual void invalidate();
    // Draws the view on its device now.
    virtual void update();
    // World to device: x to the right and y upwards in pixels from the device's lower left
    // corner, z towards the eye. The field that binds fills the device; the other direction
    // shows more, so nothing is stretched.
    virtual AcGeMatrix3d worldToDeviceMatrix() const;
    AcGsDevice* device() const { return m_device; }
    AcGsGraphicsKernel& graphicsKernel() const { return *m_kernel; }

    // Stand-in queries for the host and tests.
    int drawableCount() const { return static_cast<int>(m_drawables.size()); }
    AcGiDrawable* drawableAt(int index) const;
    // What the view's drawables draw now (invisible ones left out), in the order added.
    std::vector<AcGiRecord> records() const;
    // The world box of what the drawables draw; false when they draw nothing.
    bool drawablesExtents(AcGePoint3d* minPoint, AcGePoint3d* maxPoint) const;

protected:
    friend class AcGsGraphicsKernel;
    friend class AcGsDevice;
    explicit AcGsView(AcGsGraphicsKernel* kernel) : m_kernel(kernel) {}

private:
    struct Entry {
        AcGiDrawable* drawable;
        AcGsModel* model;
    };
    AcGsGraphicsKernel* m_kernel;
    AcGsDevice* m_device = nullptr;
    std::vector<Entry> m_drawables;
    AcGePoint3d m_position{0, 0, 1};
    AcGePoint3d m_target;
    AcGeVector3d m_upVector{0, 1, 0};
    double m_fieldWidth = 1.0;
    double m_fieldHeight = 1.0;
    Projection m_projection = kParallel;
};
