// A graphics kernel: made by the manager for a descriptor of required capabilities; it makes
// and deletes the views and models of the devices made for it.
#pragma once
#include "AcGs.h"
#include "AcGsModel.h"

class AcGsView;

class AcGsGraphicsKernel {
public:
    virtual ~AcGsGraphicsKernel() = default;
    void addRef() { ++m_refs; }
    // true when the last reference is gone (the manager then deletes the kernel).
    bool delRef() { return --m_refs <= 0; }
    int refCount() const { return m_refs; }
    bool isCompatibleWith(const AcGsKernelDescriptor& descriptor) const;
    virtual AcGsView* createView(const AcGsClientViewInfo* pInfo = nullptr,
                                 bool bEnableLayerVisibilityPerView = false);
    virtual void deleteView(AcGsView* pView);
    virtual AcGsModel* createModel(AcGsModel::RenderType type, Adesk::LongPtr databaseId = 0);
    virtual void deleteModel(AcGsModel* pModel);

protected:
    friend class AcGsManager;
    explicit AcGsGraphicsKernel(const AcGsKernelDescriptor& capabilities)
        : m_capabilities(capabilities) {}

private:
    AcGsKernelDescriptor m_capabilities;
    int m_refs = 0;
};
