// The white panel's brush.
#include "WhitePanel.h"

WhitePanelBrush::~WhitePanelBrush() {
    if (m_brush != nullptr) ::DeleteObject(m_brush);
}

HBRUSH WhitePanelBrush::brush() {
    // Created on first use and then shared; the destructor deletes it, so callers must neither
    // delete the handle nor use it after this object is gone.
    if (m_brush == nullptr) m_brush = ::CreateSolidBrush(RGB(255, 255, 255));
    return m_brush;
}

HBRUSH WhitePanelBrush::forControl(CDC* dc, CWnd* control, HBRUSH standard) {
    wchar_t className[24] = {};
    if (control != nullptr) ::GetClassNameW(control->GetSafeHwnd(), className, 24);
    // A null control leaves the name empty, which matches neither class and returns the standard
    // brush.
    if (_wcsicmp(className, L"Static") != 0 && _wcsicmp(className, L"Button") != 0) return standard;
    if (dc != nullptr) dc->SetBkColor(RGB(255, 255, 255));
    return brush();
}
