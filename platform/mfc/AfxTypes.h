// Basic MFC value types and macros: points, sizes, rectangles, POSITION, ASSERT/TRACE.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// windows.h comes first.
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <tchar.h>
// clang-format on

#include <cstdio>
#include <utility>

#define afx_msg
#define AFX_CDECL
#define AFXAPI
// Expands to nothing, so its argument is not evaluated and no module state is switched.
#define AFX_MANAGE_STATE(p)
inline void* AfxGetStaticModuleState() { return nullptr; }

#ifdef NDEBUG
// The condition vanishes in NDEBUG builds, so it must have no side effects the program relies on;
// VERIFY still evaluates its own.
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#else
// A failed check prints the expression and its place to stderr, then execution goes on: code after
// an ASSERT still runs with the bad value.
#define ASSERT(f)                                                                          \
    ((f) ? (void)0                                                                         \
         : (void)std::fprintf(stderr, "mfc: assertion failed: %s (%s:%d)\n", #f, __FILE__, \
                              __LINE__))
#define VERIFY(f) ASSERT(f)
#endif
#define ASSERT_VALID(p) ASSERT((p) != nullptr)
#define TRACE(...) ((void)0)
#define UNUSED_ALWAYS(x) ((void)(x))

// Owners of a handle (GDI objects, device contexts, image lists) take one only when empty.
template <typename H>
inline BOOL afxAttachHandle(H& slot, H h) {
    // A null handle or an occupied slot gives FALSE and leaves the slot as it was, so the handle
    // already owned is not overwritten and lost.
    if (!h || slot) return FALSE;
    slot = h;
    return TRUE;
}
template <typename H>
inline H afxDetachHandle(H& slot) {
    // Ownership passes to the caller: the slot is emptied without the handle being destroyed.
    H h = slot;
    slot = nullptr;
    return h;
}

struct __POSITION {};
typedef __POSITION* POSITION;

class CSize : public SIZE {
public:
    CSize() { cx = cy = 0; }
    CSize(int x, int y) { cx = x, cy = y; }
    CSize(SIZE s) { cx = s.cx, cy = s.cy; }
    bool operator==(const SIZE& s) const { return cx == s.cx && cy == s.cy; }
    bool operator!=(const SIZE& s) const { return !(*this == s); }
};

class CPoint : public POINT {
public:
    CPoint() { x = y = 0; }
    CPoint(int px, int py) { x = px, y = py; }
    CPoint(POINT p) { x = p.x, y = p.y; }
    explicit CPoint(LPARAM lParam) {
        // Each half is sign-extended, because mouse coordinates may be negative on screens left of
        // or above the primary one: a low word of 0xFFF6 gives x = -10, not 65526.
        x = static_cast<short>(LOWORD(lParam));
        y = static_cast<short>(HIWORD(lParam));
    }
    void Offset(int dx, int dy) { x += dx, y += dy; }
    bool operator==(const POINT& p) const { return x == p.x && y == p.y; }
    bool operator!=(const POINT& p) const { return !(*this == p); }
    CPoint operator+(const POINT& p) const { return CPoint(x + p.x, y + p.y); }
    CPoint operator-(const POINT& p) const { return CPoint(x - p.x, y - p.y); }
};

class CRect : public RECT {
public:
    CRect() { left = top = right = bottom = 0; }
    CRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    CRect(const RECT& r) { left = r.left, top = r.top, right = r.right, bottom = r.bottom; }
    CRect(const RECT* r) : CRect(*r) {}
    CRect(POINT p, SIZE s) : CRect(p.x, p.y, p.x + s.cx, p.y + s.cy) {}
    // Negative while left exceeds right; NormalizeRect puts the edges in order.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division drops the half: edges 0 and 5 give 2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    bool IsRectEmpty() const { return ::IsRectEmpty(this) != 0; }
    // Stricter than IsRectEmpty: (5, 5, 5, 9) has no width and is empty, but it is not null.
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // The right and bottom edges lie outside: (0, 0, 10, 10) holds (9, 9) but not (10, 5).
    bool PtInRect(POINT p) const { return ::PtInRect(this, p) != 0; }
    void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
    void DeflateRect(int l, int t, int r, int b) { left += l, top += t, right -= r, bottom -= b; }
    void NormalizeRect() {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }
    // Without an overlap the result is false and this rectangle becomes empty.
    bool IntersectRect(const RECT* a, const RECT* b) { return ::IntersectRect(this, a, b) != 0; }
    // An empty source rectangle does not count, so the union is then the other one.
    bool UnionRect(const RECT* a, const RECT* b) { return ::UnionRect(this, a, b) != 0; }
    bool operator==(const RECT& r) const { return ::EqualRect(this, &r) != 0; }
    bool operator!=(const RECT& r) const { return !(*this == r); }
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
};
