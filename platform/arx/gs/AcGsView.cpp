// Views: the camera, the drawables in the order added, the world-to-device matrix.
#include "AcGsView.h"

#include <algorithm>
#include <cmath>

#include "AcGiRecordingWorldDraw.h"
#include "AcGsDevice.h"

namespace {

// Keeps a camera and a list of drawables and turns them into a matrix and a list of records for
// drawing. setView, zoomExtents and zoom only change camera fields; nothing is drawn until update
// passes the request to the device. The matrix is worked out on each call from those fields and
// the device's current size, and the records are played afresh from the drawables. Drawables and
// models are held as plain pointers that the view does not delete.
struct Frame {
    AcGeVector3d x, y, z;
};

// Builds right-handed unit axes: z from the target to the eye, x to the right, y up. The up vector
// need not be perpendicular to z, since y is derived from the other two. An eye on its target
// looks along the world Z axis, and an up vector parallel to z is replaced by some perpendicular
// x.
Frame cameraFrame(const AcGePoint3d& position, const AcGePoint3d& target, AcGeVector3d up) {
    Frame f;
    f.z = position - target;
    if (f.z.isZeroLength()) f.z = AcGeVector3d::kZAxis;
    f.z.normalize();
    f.x = up.crossProduct(f.z);
    if (f.x.isZeroLength()) f.x = f.z.perpVector();
    f.x.normalize();
    f.y = f.z.crossProduct(f.x);
    return f;
}

}  // namespace

AcGsView::~AcGsView() {
    // The device lists its views by pointer, so the view has itself taken out before it goes.
    if (m_device != nullptr) m_device->erase(this);
}

// A drawable appears once whatever its model: adding it again with another model returns false and
// keeps the first entry.
bool AcGsView::add(AcGiDrawable* pDrawable, AcGsModel* pModel) {
    if (pDrawable == nullptr || pModel == nullptr) return false;
    for (const Entry& e : m_drawables)
        if (e.drawable == pDrawable) return false;
    m_drawables.push_back({pDrawable, pModel});
    return true;
}

bool AcGsView::erase(AcGiDrawable* pDrawable) {
    auto it = std::find_if(m_drawables.begin(), m_drawables.end(),
                           [&](const Entry& e) { return e.drawable == pDrawable; });
    if (it == m_drawables.end()) return false;
    m_drawables.erase(it);
    return true;
}

void AcGsView::eraseAll() { m_drawables.clear(); }

void AcGsView::setView(const AcGePoint3d& position, const AcGePoint3d& target,
                       const AcGeVector3d& upVector, double fieldWidth, double fieldHeight,
                       Projection projection) {
    m_position = position;
    m_target = target;
    m_upVector = upVector;
    m_fieldWidth = fieldWidth;
    m_fieldHeight = fieldHeight;
    m_projection = projection;
}

bool AcGsView::zoomExtents(const AcGePoint3d& minPoint, const AcGePoint3d& maxPoint) {
    const Frame f = cameraFrame(m_position, m_target, m_upVector);
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    // The bits of i pick the eight corners. All are needed because under a tilted camera any of
    // them can be the outermost.
    for (int i = 0; i < 8; ++i) {
        const AcGePoint3d p((i & 1) ? maxPoint.x : minPoint.x, (i & 2) ? maxPoint.y : minPoint.y,
                            (i & 4) ? maxPoint.z : minPoint.z);
        const AcGeVector3d v = p - m_target;
        const double e[2] = {v.dotProduct(f.x), v.dotProduct(f.y)};
        for (int k = 0; k < 2; ++k) {
            lo[k] = std::min(lo[k], e[k]);
            hi[k] = std::max(hi[k], e[k]);
        }
    }
    // Eye and target move by the same amount, so the direction is kept. Seen from above with the
    // target at x = 2, a box from 0 to 10 measures -2 to 8; the middle is 3, the target moves to 5
    // and the field width becomes 10.
    const AcGeVector3d eye = m_position - m_target;
    m_target += f.x * ((lo[0] + hi[0]) / 2) + f.y * ((lo[1] + hi[1]) / 2);
    m_position = m_target + eye;
    // A point or a line keeps the field in the direction it has no size in.
    if (hi[0] - lo[0] > 0) m_fieldWidth = hi[0] - lo[0];
    if (hi[1] - lo[1] > 0) m_fieldHeight = hi[1] - lo[1];
    return true;
}

void AcGsView::zoom(double factor) {
    // The negated test also stops NaN. A factor of 2 halves both fields.
    if (!(factor > 0)) return;
    m_fieldWidth /= factor;
    m_fieldHeight /= factor;
}

// The view caches neither records nor matrix, so there is nothing to drop.
void AcGsView::invalidate() {}

void AcGsView::update() {
    if (m_device != nullptr) m_device->update();
}

AcGeMatrix3d AcGsView::worldToDeviceMatrix() const {
    int width = 0, height = 0;
    if (m_device != nullptr) m_device->getSize(width, height);
    const Frame f = cameraFrame(m_position, m_target, m_upVector);
    // A field of 0 (or a device of no size) never divides: that direction does not bind.
    double scale = 0;
    if (width > 0 && m_fieldWidth > 0) scale = width / m_fieldWidth;
    if (height > 0 && m_fieldHeight > 0) {
        const double sy = height / m_fieldHeight;
        // The smaller scale wins so that both fields fit: a 10 by 10 field on 800 by 600 pixels
        // gives 80 and 60, and 60 is used.
        scale = scale > 0 ? std::min(scale, sy) : sy;
    }
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1.0;
    const AcGeVector3d t = m_target.asVector();
    AcGeMatrix3d m;
    const AcGeVector3d axes[3] = {f.x, f.y, f.z};
    const double centre[3] = {width / 2.0, height / 2.0, 0.0};
    for (unsigned r = 0; r < 3; ++r) {
        m(r, 0) = scale * axes[r].x;
        m(r, 1) = scale * axes[r].y;
        m(r, 2) = scale * axes[r].z;
        // Puts the target at the device's centre: with scale 60, width 800 and target x = 5, the
        // offset is 400 - 300 = 100, and x = 5 maps to 400.
        m(r, 3) = centre[r] - scale * axes[r].dotProduct(t);
    }
    return m;
}

AcGiDrawable* AcGsView::drawableAt(int index) const {
    if (index < 0 || index >= drawableCount()) return nullptr;
    return m_drawables[static_cast<size_t>(index)].drawable;
}

std::vector<AcGiRecord> AcGsView::records() const {
    AcGiRecordingWorldDraw draw;
    for (const Entry& e : m_drawables) draw.drawTopLevel(e.drawable, true);
    return draw.records();
}

bool AcGsView::drawablesExtents(AcGePoint3d* minPoint, AcGePoint3d* maxPoint) const {
    bool any = false;
    AcGePoint3d lo, hi;
    auto add = [&](const AcGePoint3d& p) {
        if (!any) {
            lo = hi = p;
            any = true;
            return;
        }
        lo.set(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi.set(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    };
    for (const AcGiRecord& r : records()) {
        // The first point of a round record is its centre, so the radius is added in x and y. An
        // arc counts as its whole circle, so the box can be larger than what is drawn.
        if ((r.kind == AcGiRecord::kCircle || r.kind == AcGiRecord::kCircularArc) &&
            !r.points.empty()) {
            const AcGeVector3d d(r.radius, r.radius, 0);
            add(r.points[0] - d);
            add(r.points[0] + d);
        } else {
            for (const AcGePoint3d& p : r.points) add(p);
        }
    }
    // The outputs are left untouched when there is nothing to measure; either pointer may be null.
    if (!any) return false;
    if (minPoint != nullptr) *minPoint = lo;
    if (maxPoint != nullptr) *maxPoint = hi;
    return true;
}
