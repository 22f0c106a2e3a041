// A graphics model: the cache of drawables that views show. This model keeps no graphics of
// its own; views draw their drawables afresh at each update.
#pragma once
#include "AcGs.h"

class AcGiDrawable;
class AcGsGraphicsKernel;

class AcGsModel {
public:
    enum RenderType { kMain, kSprite, kDirect, kHighlight, kHighlightSelection, kDirectTopmost };
    enum InvalidationHint {
        kInvalidateNone,
        kInvalidateIsolines,
        kInvalidateViewportCache,
        kInvalidateAll,
        kInvalidateAllStatic,
        kInvalidateFacets
    };

    virtual ~AcGsModel() = default;
    // A drawable changed: views that show it draw it again at their next update.
    virtual void onModified(AcGiDrawable* pDrawable, AcGiDrawable* pParent);
    virtual void invalidate(InvalidationHint hint);
    RenderType renderType() const { return m_renderType; }
    AcGsGraphicsKernel& graphicsKernel() const { return *m_kernel; }
    // How often the model was invalidated or told of a change (tests).
    int invalidationCount() const { return m_invalidations; }

protected:
    friend class AcGsGraphicsKernel;
    AcGsModel(AcGsGraphicsKernel* kernel, RenderType type) : m_kernel(kernel), m_renderType(type) {}

private:
    AcGsGraphicsKernel* m_kernel;
    RenderType m_renderType;
    int m_invalidations = 0;
};
