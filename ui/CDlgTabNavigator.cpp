// TAB navigation out of child pages and panes.
#include "CDlgTabNavigator.h"

namespace {
// Moves the keyboard focus out of a child window when TAB is pressed on its last tab stop.
// PreTranslateMessage passes only TAB key-downs on to HandleTab, which asks the query set by Init
// for three windows and compares the last one with the focus. StandardQuery answers by walking the
// owner's direct children, where only visible, enabled windows with WS_TABSTOP count. Without a
// query the message is reported as unhandled.
bool isTabStop(HWND w) {
    const LONG style = ::GetWindowLongW(w, GWL_STYLE);
    return (style & WS_TABSTOP) && ::IsWindowVisible(w) && ::IsWindowEnabled(w);
}
}  // namespace

void CDlgTabNavigator::Init(Query query, CWnd* owner) {
    m_query = query;
    m_owner = owner;
}

BOOL CDlgTabNavigator::PreTranslateMessage(CWnd* owner, MSG* msg) {
    if (msg == nullptr || msg->message != WM_KEYDOWN || msg->wParam != VK_TAB) return FALSE;
    return HandleTab();
}

BOOL CDlgTabNavigator::HandleTab() {
    const HWND focus = ::GetFocus();
    if (focus == nullptr || m_query == nullptr) return FALSE;
    const HWND first = m_query(0, m_owner);
    const HWND next = m_query(1, m_owner);
    const HWND last = m_query(2, m_owner);
    if (last == nullptr || focus != last) return FALSE;
    // Shift+TAB on the last stop goes backwards inside the owner, as the dialog manager does.
    if (::GetKeyState(VK_SHIFT) < 0) return FALSE;
    // The second call wins when both windows exist; without a next window the focus wraps to the
    // first stop.
    if (first != nullptr) ::SetFocus(first);
    if (next != nullptr) ::SetFocus(next);
    return TRUE;
}

HWND CDlgTabNavigator::StandardQuery(int code, CWnd* owner) {
    if (owner == nullptr || owner->GetSafeHwnd() == nullptr) return nullptr;
    switch (code) {
        case 0:
            return FindFirstTabStop(owner->m_hWnd);
        case 1: {
            const HWND parent = ::GetParent(owner->m_hWnd);
            return parent != nullptr ? ::GetParent(parent) : nullptr;
        }
        case 2:
            return FindLastTabStop(owner->m_hWnd);
        default:
            return nullptr;
    }
}

HWND CDlgTabNavigator::FindFirstTabStop(HWND window) {
    for (HWND w = ::GetWindow(window, GW_CHILD); w != nullptr; w = ::GetWindow(w, GW_HWNDNEXT))
        if (isTabStop(w)) return w;
    return nullptr;
}

HWND CDlgTabNavigator::FindLastTabStop(HWND window) {
    HWND found = nullptr;
    // Goes through all siblings, so the last match stays; controls nested deeper are not visited.
    for (HWND w = ::GetWindow(window, GW_CHILD); w != nullptr; w = ::GetWindow(w, GW_HWNDNEXT))
        if (isTabStop(w)) found = w;
    return found;
}
