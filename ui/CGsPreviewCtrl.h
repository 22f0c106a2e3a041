// The block preview of the property pages: a static control that shows exploded copies of
// blocks or an entity through the editor's graphics system, fitted to the control, and lets
// the user pick one block of a stack with the mouse (a frame marks the picked block).
#pragma once
#include <vector>

#include "StdAfx.h"
#include "TrfcBlock.h"
#include "TrfcBlockChain.h"

class CGsPreviewCtrl : public CStatic {
    DECLARE_DYNAMIC(CGsPreviewCtrl)
public:
    typedef void (*SelectCallback)(int index);
    enum { kRedrawTimer = 1224, kRedrawDelay = 50 };

    CGsPreviewCtrl() = default;
    ~CGsPreviewCtrl() override;

    // Sets up the graphics objects for the subclassed window (again before every new show).
    void Init(const AcGeVector3d& upVector);
    void SetSelectCallback(SelectCallback callback) { m_selectCallback = callback; }
    // Several blocks, fitted and pickable; the select callback hears their indices.
    void ShowEntities(const std::vector<TrfcBlock*>& blocks);
    // The blocks of the chain in its order (upward ones first), as ShowEntities.
    void ShowChain(const TrfcBlockChain& chain);
    // One block, fitted, not pickable.
    void ShowBlockEntity(TrfcBlock* block);
    // One entity about the centre, the view size wide.
    void ShowEntity(AcDbEntity* entity, const AcGePoint3d& centre, double size);
    // The entity again with the current centre and size.
    void RefreshEntity(AcDbEntity* entity);
    // Selects element index of the shown list, or nothing with -1; another index is ignored.
    void SelectElement(int index);

    int selectedIndex() const { return m_selected; }
    int hoveredIndex() const { return m_hovered; }
    int shownCount() const { return static_cast<int>(m_shown.size()); }
    AcGsView* view() const { return m_view; }
    const AcDbBlockReference* highlight() const { return m_highlight; }
    double fieldWidth() const { return m_fieldWidth; }
    double fieldHeight() const { return m_fieldHeight; }

protected:
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    void release();
    void reset();
    void draw();
    void refresh();
    // The angle about -Z that turns the up vector onto +Y.
    double fittingRotation() const;
    void fit(double minX, double maxX, double minY, double maxY);
    void explodeInto(AcDbEntity* entity);
    double aspect() const;

    SelectCallback m_selectCallback = nullptr;
    CRect m_client;
    AcGsManager* m_manager = nullptr;
    AcGsGraphicsKernel* m_kernel = nullptr;
    AcGsDevice* m_device = nullptr;
    AcGsView* m_view = nullptr;
    AcGsModel* m_model = nullptr;
    int m_selected = -1;
    int m_hovered = -1;
    AcDbBlockReference* m_highlight = nullptr;
    AcGePoint3d m_position{0, 0, 1};
    AcGePoint3d m_target;
    AcGeVector3d m_upVector{0, 1, 0};
    double m_fieldHeight = 1.0;
    double m_fieldWidth = 1.0;
    std::vector<TrfcBlock*> m_shown;
    std::vector<AcDbEntity*> m_exploded;
};
