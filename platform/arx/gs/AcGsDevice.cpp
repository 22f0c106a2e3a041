// Devices: views shown on a window, drawn into an off-screen bitmap and copied at once, so an
// update never shows half a drawing.
#include "AcGsDevice.h"

#include <commctrl.h>

#include <algorithm>

#include "AcGsManager.h"
#include "AcGsView.h"

namespace {
// Ties a list of views to a window and draws their records over the background colour. Drawing
// starts from update or from a print request caught by a window subclass, and both go through
// paint, which uses the size last set by the constructor or onSize. Device and view point at each
// other, so add, erase, eraseAll and the destructor change both sides together. Once the window is
// destroyed, its handle is cleared and update draws nothing.
constexpr UINT_PTR kSubclassId = 0x4147;  // "AG"
}

// The subclass carries this object's address as its data, so the destructor must remove it while
// the window still exists.
AcGsDevice::AcGsDevice(AcGsGraphicsKernel* kernel, HWND window)
    : m_kernel(kernel), m_window(window) {
    RECT r{};
    if (::GetClientRect(window, &r)) {
        m_width = r.right - r.left;
        m_height = r.bottom - r.top;
    }
    ::SetWindowSubclass(window, &AcGsDevice::subclassProc, kSubclassId,
                        reinterpret_cast<DWORD_PTR>(this));
}

AcGsDevice::~AcGsDevice() {
    if (m_window != nullptr && ::IsWindow(m_window))
        ::RemoveWindowSubclass(m_window, &AcGsDevice::subclassProc, kSubclassId);
    // Views are not owned: they outlive the device and merely lose their link to it.
    for (AcGsView* v : m_views) v->m_device = nullptr;
}

LRESULT CALLBACK AcGsDevice::subclassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR, DWORD_PTR data) {
    AcGsDevice* self = reinterpret_cast<AcGsDevice*>(data);
    // WM_PRINTCLIENT passes a device context in wParam; painting into it lets the window's content
    // be captured without the screen.
    if (message == WM_PRINTCLIENT && wParam != 0) {
        self->paint(reinterpret_cast<HDC>(wParam));
        return 0;
    }
    // The last message a window gets, so the subclass is removed here and the cleared handle keeps
    // the destructor from touching a dead window.
    if (message == WM_NCDESTROY) {
        ::RemoveWindowSubclass(hWnd, &AcGsDevice::subclassProc, kSubclassId);
        self->m_window = nullptr;
    }
    return ::DefSubclassProc(hWnd, message, wParam, lParam);
}

// A view belongs to one device at a time: adding it here takes it off its former device, and
// adding it twice succeeds without a second entry.
bool AcGsDevice::add(AcGsView* view) {
    if (view == nullptr) return false;
    if (view->m_device == this) return true;
    if (view->m_device != nullptr) view->m_device->erase(view);
    m_views.push_back(view);
    view->m_device = this;
    return true;
}

bool AcGsDevice::erase(AcGsView* view) {
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end()) return false;
    m_views.erase(it);
    view->m_device = nullptr;
    return true;
}

void AcGsDevice::eraseAll() {
    for (AcGsView* v : m_views) v->m_device = nullptr;
    m_views.clear();
}

// Negative sizes become 0, with which paint draws nothing. No redraw happens here; the next update
// uses the new size.
void AcGsDevice::onSize(int width, int height) {
    m_width = std::max(0, width);
    m_height = std::max(0, height);
}

void AcGsDevice::getSize(int& width, int& height) const {
    width = m_width;
    height = m_height;
}

void AcGsDevice::setBackgroundColor(AcGsColor color) { m_background = color; }

void AcGsDevice::invalidate() {}

void AcGsDevice::update(AcGsDCRect* pUpdatedRect) {
    // Reports the whole device area before the window is tested, so the rectangle is filled even
    // when nothing can be drawn.
    if (pUpdatedRect != nullptr) *pUpdatedRect = AcGsDCRect{{0, 0}, {m_width, m_height}};
    if (m_window == nullptr || !::IsWindow(m_window)) return;
    HDC dc = ::GetDC(m_window);
    if (dc == nullptr) return;
    paint(dc);
    ::ReleaseDC(m_window, dc);
}

void AcGsDevice::paint(HDC target) const {
    if (target == nullptr || m_width <= 0 || m_height <= 0) return;
    HDC dc = ::CreateCompatibleDC(target);
    // Made compatible with the target, because a fresh memory context holds a one-pixel monochrome
    // bitmap and would give a monochrome result.
    HBITMAP bitmap = ::CreateCompatibleBitmap(target, m_width, m_height);
    if (dc != nullptr && bitmap != nullptr) {
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        HBRUSH back =
            ::CreateSolidBrush(RGB(m_background.m_red, m_background.m_green, m_background.m_blue));
        RECT all{0, 0, m_width, m_height};
        ::FillRect(dc, &all, back);
        ::DeleteObject(back);
        // Views are drawn in the order they were added, each over the full device size, so later
        // ones lie on top.
        for (const AcGsView* v : m_views)
            acgsDrawRecords(dc, v->records(), v->worldToDeviceMatrix(), m_width, m_height);
        ::BitBlt(target, 0, 0, m_width, m_height, dc, 0, 0, SRCCOPY);
        ::SelectObject(dc, old);
    }
    // Reached on success and failure alike; by now the bitmap is no longer selected, which
    // DeleteObject requires.
    if (bitmap != nullptr) ::DeleteObject(bitmap);
    if (dc != nullptr) ::DeleteDC(dc);
}
