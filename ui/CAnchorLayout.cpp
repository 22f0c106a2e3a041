// Anchoring of child windows.
#include "CAnchorLayout.h"

// Moves child windows with their parent's edges by applying each change of the client size to
// stored rectangles. Init must come first, since it records the parent and its starting size. An
// added window's place at that moment is its base, and every Apply builds on the rectangles of the
// one before, not on where the windows really are. The destructor frees the list entries but
// leaves the windows alone.
CAnchorLayout::~CAnchorLayout() {
    while (m_first != nullptr) {
        Entry* next = m_first->next;
        delete m_first;
        m_first = next;
    }
}

bool CAnchorLayout::Init(HWND parent) {
    if (!::IsWindow(parent)) return false;
    m_parent = parent;
    ::GetClientRect(parent, &m_client);
    return true;
}

bool CAnchorLayout::Add(int controlId, unsigned flags) {
    return m_parent != nullptr && AddWindow(::GetDlgItem(m_parent, controlId), flags);
}

bool CAnchorLayout::AddWindow(HWND window, unsigned flags) {
    RECT r{};
    if (window == nullptr || !::GetWindowRect(window, &r)) return false;
    ::MapWindowPoints(nullptr, m_parent, reinterpret_cast<POINT*>(&r), 2);
    Entry* entry = new Entry{window, flags, r, nullptr};
    Entry** tail = &m_first;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = entry;
    return true;
}

namespace {
// One direction: the near and far edges of a window for the parent's old and new extent.
void anchor(LONG& nearEdge, LONG& farEdge, bool keepNear, bool keepFar, LONG oldFar, LONG newFar,
            LONG oldSize, LONG newSize) {
    // Keeping both edges stretches the window; keeping only the far one moves it at its old size.
    if (keepNear && keepFar) {
        farEdge += newFar - oldFar;
    } else if (keepFar) {
        nearEdge += newFar - oldFar;
        farEdge += newFar - oldFar;
    } else if (!keepNear) {
        // With neither edge kept, the window moves by half the growth. Halving before subtracting
        // stops rounding losses from adding up: 100 to 101 to 102 shifts by 0 and then 1, where
        // halving each difference would give 0 twice.
        const LONG shift = newSize / 2 - oldSize / 2;
        nearEdge += shift;
        farEdge += shift;
    }
}
}  // namespace

bool CAnchorLayout::Apply(bool repaint) {
    RECT now{};
    if (m_parent == nullptr || !::GetClientRect(m_parent, &now)) return false;
    for (Entry* e = m_first; e != nullptr; e = e->next) {
        RECT& r = e->rect;
        anchor(r.left, r.right, (e->flags & kLeft) != 0, (e->flags & kRight) != 0, m_client.right,
               now.right, m_client.right - m_client.left, now.right - now.left);
        anchor(r.top, r.bottom, (e->flags & kTop) != 0, (e->flags & kBottom) != 0, m_client.bottom,
               now.bottom, m_client.bottom - m_client.top, now.bottom - now.top);
        // Pins come after anchoring and overrule it: they put one edge on the client border and
        // leave the opposite edge, so the window's size can change.
        if (e->flags & kPinTop) r.top = now.top;
        if (e->flags & kPinLeft) r.left = now.left;
        if (e->flags & kPinRight) r.right = now.right;
        if (e->flags & kPinBottom) r.bottom = now.bottom;
        ::MoveWindow(e->window, r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
    }
    // The new base for the next call; without it the same growth would be applied again.
    m_client = now;
    return true;
}
