// The block preview.
#include "CGsPreviewCtrl.h"

#include <algorithm>
#include <cmath>

#include "BlockLoader.h"
#include "DrawingUtils.h"

// Draws exploded copies of entities through the AutoCAD graphics system and lets the user pick one
// of several blocks. Init builds the kernel, device, view and model for the window; the Show
// methods then refill m_exploded, work out target and field size, and call draw. The control owns
// the copies in m_exploded, but m_shown only points to the caller's blocks, which must stay alive
// while they are shown. Mouse moves keep m_hovered current, and a click passes it to
// SelectElement, which places the frame and runs the callback.
IMPLEMENT_DYNAMIC(CGsPreviewCtrl, CStatic)

BEGIN_MESSAGE_MAP(CGsPreviewCtrl, CStatic)
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_NCHITTEST()
ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {
// Contents 10 units wide get a field at least 12 units wide.
constexpr double kMargin = 1.2;

// The x and y bounds of the points added. The first point sets all four bounds, so the initial
// zeros do not count: (50, 60) alone gives 50 to 50 and 60 to 60.
struct Box {
    bool empty = true;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    void add(const AcGePoint3d& p) {
        if (empty) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            empty = false;
            return;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
};
}  // namespace

// The kernel survives release() so that a repeated Init can reuse it; it is given back here, after
// the objects made from it.
CGsPreviewCtrl::~CGsPreviewCtrl() {
    release();
    if (m_kernel != nullptr) m_manager->releaseGraphicsKernel(m_kernel);
    m_kernel = nullptr;
}

// The view leaves the device and is deleted before the model and the device go. Each pointer is
// then nulled, so a second call finds nothing left to free.
void CGsPreviewCtrl::release() {
    reset();
    if (m_view != nullptr) {
        m_view->eraseAll();
        if (m_device != nullptr) m_device->erase(m_view);
        m_kernel->deleteView(m_view);
        m_view = nullptr;
    }
    if (m_model != nullptr) {
        m_manager->destroyAutoCADModel(m_model);
        m_model = nullptr;
    }
    if (m_device != nullptr) {
        m_manager->destroyAutoCADDevice(m_device);
        m_device = nullptr;
    }
    delete m_highlight;
    m_highlight = nullptr;
}

void CGsPreviewCtrl::Init(const AcGeVector3d& upVector) {
    release();
    m_upVector = upVector;
    GetClientRect(&m_client);
    m_manager = acgsGetGsManager();
    if (m_kernel == nullptr) {
        AcGsKernelDescriptor descriptor;
        descriptor.addRequirement(AcGsKernelDescriptor::k2DDrawing);
        descriptor.addRequirement(AcGsKernelDescriptor::k3DDrawing);
        m_kernel = m_manager->acquireGraphicsKernel(descriptor);
    }
    // Without a kernel or a device m_view stays null, and draw, refresh and OnMouseMove return
    // early.
    if (m_kernel == nullptr) return;
    m_highlight = new AcDbBlockReference(AcGePoint3d::kOrigin, getSystemBlock(0));
    m_highlight->setVisibility(AcDb::kInvisible, true);
    m_device = m_manager->createAutoCADDevice(*m_kernel, m_hWnd);
    if (m_device == nullptr) return;
    m_device->onSize(m_client.Width(), m_client.Height());
    m_view = m_kernel->createView();
    m_model = m_manager->createAutoCADModel(*m_kernel);
    m_device->add(m_view);
    m_device->update();
}

// Client height over width; 1 for a control of no size, which has no shape to keep.
double CGsPreviewCtrl::aspect() const {
    if (m_client.Width() <= 0 || m_client.Height() <= 0) return 1.0;
    return static_cast<double>(m_client.Height()) / m_client.Width();
}

// A zero up vector has no direction, so nothing is turned. Up along +X gives 270 degrees about -Z,
// which equals a quarter turn counter-clockwise seen from +Z.
double CGsPreviewCtrl::fittingRotation() const {
    if (m_upVector.isZeroLength()) return 0.0;
    return m_upVector.angleTo(AcGeVector3d::kYAxis, -AcGeVector3d::kZAxis);
}

// Finds the smallest field that holds the box with its margin and keeps the control's shape. For a
// box 10 wide and 2 high at aspect 0.5, the height gives a field 4.8 by 2.4; the width needs 12,
// so the field becomes 12 by 6.
void CGsPreviewCtrl::fit(double minX, double maxX, double minY, double maxY) {
    m_fieldHeight = (maxY - minY) * kMargin;
    m_fieldWidth = m_fieldHeight / aspect();
    if ((maxX - minX) * kMargin > m_fieldWidth) {
        m_fieldWidth = (maxX - minX) * kMargin;
        m_fieldHeight = m_fieldWidth * aspect();
    }
}

// An entity that does not explode (a line, a circle) is shown as a copy of itself.
void CGsPreviewCtrl::explodeInto(AcDbEntity* entity) {
    if (entity == nullptr) return;
    AcDbVoidPtrArray pieces;
    if (entity->explode(pieces) == Acad::eOk && pieces.length() > 0) {
        // The pieces are new entities that belong to the caller of explode, so they are kept here
        // until reset deletes them.
        for (int i = 0; i < pieces.length(); ++i)
            m_exploded.push_back(static_cast<AcDbEntity*>(pieces[i]));
        return;
    }
    if (AcDbEntity* copy = AcDbEntity::cast(entity->clone())) m_exploded.push_back(copy);
}

// Null blocks are skipped, so an index counts the blocks in m_shown, not the places in the given
// list.
void CGsPreviewCtrl::ShowEntities(const std::vector<TrfcBlock*>& blocks) {
    reset();
    Box centres;
    for (TrfcBlock* block : blocks) {
        if (block == nullptr) continue;
        m_shown.push_back(block);
        explodeInto(block);
        centres.add(block->centroid());
    }
    m_target = centres.empty ? AcGePoint3d::kOrigin
                             : AcGePoint3d((centres.minX + centres.maxX) / 2,
                                           (centres.minY + centres.maxY) / 2, 0);
    m_position = m_target + AcGeVector3d(0, 0, 1);
    // The field is measured along the screen's axes, so the centroids are first turned until up is
    // +Y. With up along +X, centroids at (0, 0) and (10, 0) end up 10 apart in height.
    const AcGeMatrix3d turn =
        AcGeMatrix3d::rotation(fittingRotation(), -AcGeVector3d::kZAxis, m_target);
    double width = 0, height = 0;
    Box turned;
    for (TrfcBlock* block : m_shown) {
        width = std::max(width, block->width());
        height = std::max(height, block->height());
        AcGePoint3d c = block->centroid();
        turned.add(c.transformBy(turn));
    }
    if (turned.empty) turned.add(m_target);
    // The box holds only centroids, so half of the largest block size is added on each side.
    fit(turned.minX - width / 2, turned.maxX + width / 2, turned.minY - height / 2,
        turned.maxY + height / 2);
    draw();
}

void CGsPreviewCtrl::ShowChain(const TrfcBlockChain& chain) {
    std::vector<TrfcBlock*> blocks;
    for (int i = 0; i < chain.size(); ++i) blocks.push_back(chain.getAt(i));
    ShowEntities(blocks);
}

// Leaves m_shown empty, which keeps the block from being hovered or picked.
void CGsPreviewCtrl::ShowBlockEntity(TrfcBlock* block) {
    reset();
    if (block == nullptr) return;
    m_target = block->centroid();
    explodeInto(block);
    m_position = m_target + AcGeVector3d(0, 0, 1);
    AcGePoint3d c = m_target;
    c.transformBy(AcGeMatrix3d::rotation(fittingRotation(), -AcGeVector3d::kZAxis, m_target));
    const double w = block->width() > 0 ? block->width() : 0.0;
    const double h = block->height() > 0 ? block->height() : 0.0;
    fit(c.x - w / 2, c.x + w / 2, c.y - h / 2, c.y + h / 2);
    draw();
    SetTimer(kRedrawTimer, kRedrawDelay);
}

void CGsPreviewCtrl::ShowEntity(AcDbEntity* entity, const AcGePoint3d& centre, double size) {
    reset();
    if (m_highlight != nullptr) m_highlight->setVisibility(AcDb::kInvisible, true);
    if (entity != nullptr) {
        const size_t first = m_exploded.size();
        explodeInto(entity);
        AcDbVoidPtrArray pieces;
        for (size_t i = first; i < m_exploded.size(); ++i) pieces.append(m_exploded[i]);
        applyByBlockProperties(pieces, entity->layerId(), entity->color(), entity->lineWeight(),
                               entity->linetype());
    }
    m_target = centre;
    m_position = centre + AcGeVector3d(0, 0, 1);
    m_fieldHeight = size * aspect();
    m_fieldWidth = m_fieldHeight;
    draw();
    SetTimer(kRedrawTimer, kRedrawDelay);
}

void CGsPreviewCtrl::RefreshEntity(AcDbEntity* entity) {
    // Reverses the height step of ShowEntity, so repeated calls keep the size: 20 at aspect 0.5 is
    // stored as 10 and read back as 20.
    ShowEntity(entity, m_target, m_fieldHeight / aspect());
}

// The callback also runs for -1, but not when the index is already selected.
void CGsPreviewCtrl::SelectElement(int index) {
    if (index == m_selected || index < -1 || index >= shownCount()) return;
    m_selected = index;
    if (m_highlight != nullptr) {
        if (index < 0) {
            m_highlight->setVisibility(AcDb::kInvisible, true);
        } else {
            const TrfcBlock* e = m_shown[static_cast<size_t>(index)];
            m_highlight->setPosition(e->position());
            m_highlight->setRotation(e->rotation());
            m_highlight->setScaleFactors(AcGeScale3d(e->width(), e->height(), 1.0));
            m_highlight->setVisibility(AcDb::kVisible, true);
        }
    }
    refresh();
    if (m_selectCallback != nullptr) m_selectCallback(index);
}

void CGsPreviewCtrl::reset() {
    m_selected = m_hovered = -1;
    m_shown.clear();
    // The view refers to the copies, so it lets go of them before they are deleted.
    if (m_view != nullptr) m_view->eraseAll();
    for (AcDbEntity* e : m_exploded) delete e;
    m_exploded.clear();
}

void CGsPreviewCtrl::draw() {
    if (m_view == nullptr) return;
    // The timer can call this for a view that is already filled; erasing first keeps entities from
    // being added twice.
    m_view->eraseAll();
    if (m_highlight != nullptr) m_view->add(m_highlight, m_model);
    for (AcDbEntity* e : m_exploded) m_view->add(e, m_model);
    m_view->setView(m_position, m_target, m_upVector, m_fieldWidth, m_fieldHeight,
                    AcGsView::kParallel);
    refresh();
}

void CGsPreviewCtrl::refresh() {
    if (m_view == nullptr) return;
    m_model->invalidate(AcGsModel::kInvalidateAll);
    m_view->invalidate();
    m_view->update();
}

// The short-lived CPaintDC validates the window; without it Windows would keep sending WM_PAINT.
void CGsPreviewCtrl::OnPaint() {
    { CPaintDC dc(this); }
    if (m_view != nullptr) {
        m_view->invalidate();
        m_view->update();
    }
}

void CGsPreviewCtrl::OnMouseMove(UINT, CPoint point) {
    if (m_shown.empty() || m_view == nullptr) return;
    // Client y runs down and device y runs up: in a control 100 high, a mouse y of 30 becomes 70.
    AcGePoint3d world(point.x, m_client.Height() - point.y, 0);
    world.transformBy(m_view->worldToDeviceMatrix().inverse());
    int hovered = -1;
    for (size_t i = 0; i < m_shown.size(); ++i) {
        AcGePoint3dArray corners;
        m_shown[i]->getBoundingBox(corners);
        // The loop goes on after a hit, so where blocks overlap the last one in the list wins.
        if (isPointInPolygon(world, corners)) hovered = static_cast<int>(i);
    }
    if (hovered != m_hovered) {
        m_hovered = hovered;
        refresh();
    }
}

void CGsPreviewCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(m_hWnd));
    CStatic::OnLButtonDown(nFlags, point);
    if (!m_shown.empty() && m_hovered >= 0) SelectElement(m_hovered);
}

// A plain static control answers HTTRANSPARENT, and the mouse messages would go to the window
// beneath; HTCLIENT keeps them here.
LRESULT CGsPreviewCtrl::OnNcHitTest(CPoint) { return HTCLIENT; }

void CGsPreviewCtrl::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kRedrawTimer) {
        CStatic::OnTimer(nIDEvent);
        return;
    }
    // Windows timers repeat, so this one is stopped to give a single delayed redraw.
    KillTimer(nIDEvent);
    draw();
}
