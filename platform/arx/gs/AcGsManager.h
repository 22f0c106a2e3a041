// The graphics-system manager of the editor: kernels by capability, devices on windows and
// the editor's models.
#pragma once
#include <windows.h>

#include <vector>

#include "AcGeMatrix3d.h"
#include "AcGiRecord.h"
#include "AcGs.h"

class AcGsDevice;
class AcGsGraphicsKernel;
class AcGsModel;
class AcGsView;

class AcGsManager {
public:
    virtual ~AcGsManager() = default;
    // A kernel with every required capability (one kernel is shared), its reference count
    // raised; null when no kernel has them.
    virtual AcGsGraphicsKernel* acquireGraphicsKernel(const AcGsKernelDescriptor& descriptor);
    virtual void releaseGraphicsKernel(AcGsGraphicsKernel* pKernel);
    // Null for a window that does not exist.
    virtual AcGsDevice* createAutoCADDevice(AcGsGraphicsKernel& kernel, void* window);
    virtual void destroyAutoCADDevice(AcGsDevice* pDevice);
    virtual AcGsModel* createAutoCADModel(AcGsGraphicsKernel& kernel);
    virtual void destroyAutoCADModel(AcGsModel* pModel);

    // Stand-in queries for the host and tests: devices now bound to the window.
    int deviceCount(HWND window) const;
};

// The editor's manager; the view is accepted for the SDK's shape and not used.
AcGsManager* acgsGetGsManager(AcGsView* pView = nullptr);
// Draws recorded primitives with GDI into dc, mapped by the world-to-device matrix onto a
// device of the given size (device y upwards from its bottom edge).
void acgsDrawRecords(HDC dc, const std::vector<AcGiRecord>& records,
                     const AcGeMatrix3d& worldToDevice, int width, int height);
