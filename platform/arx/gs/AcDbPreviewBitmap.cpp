// Preview images of drawing files, drawn with the device's GDI drawing of recorded primitives.
#include "AcDbPreviewBitmap.h"

#include <algorithm>
#include <memory>

#include "AcDbBlockTable.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcGiRecordingWorldDraw.h"
#include "AcGsManager.h"

namespace {
// Reads a drawing file into a temporary database, records the primitives of its model space,
// measures them and draws them scaled and centred into a new bitmap. Recording comes first because
// the scale depends on the bounds of all records. Each failure returns before the output pointers
// are written, so the caller receives a bitmap only together with true.
constexpr double kFill = 0.9;  // of the image that the drawing fills
}

bool acdbGetPreviewBitmapFromDwg(const ACHAR* pszDwgfilename, HBITMAP* pPreviewBmp,
                                 HPALETTE* pRetPal) {
    if (pszDwgfilename == nullptr || pPreviewBmp == nullptr) return false;
    auto db = std::make_unique<AcDbDatabase>(false, true);
    if (db->readDwgFile(pszDwgfilename) != Acad::eOk) return false;
    AcGiRecordingWorldDraw draw;
    AcDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return false;
    AcDbBlockTableRecord* space = nullptr;
    const Acad::ErrorStatus es = table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForRead);
    // Closed before the status is tested, so the table is closed on the failing path too.
    table->close();
    if (es != Acad::eOk) return false;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (space->newIterator(it) == Acad::eOk) {
        for (; !it->done(); it->step()) {
            AcDbEntity* entity = nullptr;
            // An entity that cannot be opened is left out, and the rest are still drawn.
            if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk) continue;
            draw.drawTopLevel(entity, true);
            entity->close();
        }
        delete it;
    }
    space->close();
    const std::vector<AcGiRecord>& records = draw.records();
    // The bounds start inside out, so the first point replaces both ends and an empty drawing
    // stays recognisable.
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (const AcGiRecord& r : records) {
        // Circles and arcs are measured as the first point widened by the radius on all sides. An
        // arc therefore counts as its full circle, which can leave more margin than the arc itself
        // needs.
        const bool round = r.kind == AcGiRecord::kCircle || r.kind == AcGiRecord::kCircularArc;
        for (const AcGePoint3d& p : r.points) {
            const double reach = round ? r.radius : 0.0;
            lo[0] = std::min(lo[0], p.x - reach);
            lo[1] = std::min(lo[1], p.y - reach);
            hi[0] = std::max(hi[0], p.x + reach);
            hi[1] = std::max(hi[1], p.y + reach);
            if (round) break;
        }
    }
    // Still inside out means that no record had a point, so there is nothing to fit.
    if (lo[0] > hi[0]) return false;
    const double w = hi[0] - lo[0], h = hi[1] - lo[1];
    // The smaller ratio wins so that both directions fit. A drawing 100 wide and 50 high gives
    // min(162/100, 108/50) = 1.62. A direction without extent gets 1e300 and drops out of the
    // choice; a single point keeps scale 1, which avoids a division by zero.
    double scale = 1.0;
    if (w > 0 || h > 0)
        scale = std::min(w > 0 ? kAcDbPreviewWidth * kFill / w : 1e300,
                         h > 0 ? kAcDbPreviewHeight * kFill / h : 1e300);
    AcGeMatrix3d m = AcGeMatrix3d::scaling(scale);
    // Moves the scaled centre of the bounds to the centre of the image. For x from 0 to 100 at
    // scale 1.62 the shift is 90 - 81 = 9, so the drawing spans 9 to 171 of 180.
    m.setTranslation(AcGeVector3d(kAcDbPreviewWidth / 2.0 - scale * (lo[0] + hi[0]) / 2,
                                  kAcDbPreviewHeight / 2.0 - scale * (lo[1] + hi[1]) / 2, 0));

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kAcDbPreviewWidth;
    info.bmiHeader.biHeight = kAcDbPreviewHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    // Either call can fail alone, so whichever handle exists is released here.
    if (bitmap == nullptr || dc == nullptr) {
        if (bitmap != nullptr) ::DeleteObject(bitmap);
        if (dc != nullptr) ::DeleteDC(dc);
        return false;
    }
    // The former bitmap is kept to be selected back before the context is deleted; the new one
    // must not stay selected when the caller receives it.
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    RECT all{0, 0, kAcDbPreviewWidth, kAcDbPreviewHeight};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    acgsDrawRecords(dc, records, m, kAcDbPreviewWidth, kAcDbPreviewHeight);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    *pPreviewBmp = bitmap;
    if (pRetPal != nullptr) *pRetPal = nullptr;
    return true;
}
