// GDI wrappers.
#include "Gdi.h"

#include <map>
#include <memory>

#include "CWnd.h"

// Wraps GDI handles in C++ objects that create, select, draw with and release them. A raw handle
// that comes from GDI, such as the object a SelectObject call replaces, is looked up in one static
// map per kind, which keeps a wrapper for it between calls. The m_temporary flag separates these
// borrowed handles from owned ones and decides whether releasing a wrapper also destroys the GDI
// object. Borrowed wrappers stay in the maps until afxDeleteTempGdiMaps finds their handles dead.
// The paint, client and window DCs instead give their handle back to the window in their
// destructors.
HINSTANCE AfxGetResourceHandle();

namespace {
template <typename T, typename H>
T* tempObject(std::map<H, std::unique_ptr<T>>& map, H h) {
    if (!h) return nullptr;
    // A reference to the slot, so the wrapper made below lands in the map itself. The map holds
    // pointers, so a wrapper's address stays the same while other entries come and go.
    auto& slot = map[h];
    if (!slot) {
        slot = std::make_unique<T>();
        slot->Attach(h);
    }
    return slot.get();
}

std::map<HBRUSH, std::unique_ptr<CBrush>>& tempBrushes() {
    static std::map<HBRUSH, std::unique_ptr<CBrush>> m;
    return m;
}
std::map<HFONT, std::unique_ptr<CFont>>& tempFonts() {
    static std::map<HFONT, std::unique_ptr<CFont>> m;
    return m;
}
std::map<HBITMAP, std::unique_ptr<CBitmap>>& tempBitmaps() {
    static std::map<HBITMAP, std::unique_ptr<CBitmap>> m;
    return m;
}
std::map<HDC, std::unique_ptr<CDC>>& tempDCs() {
    static std::map<HDC, std::unique_ptr<CDC>> m;
    return m;
}

// Temporary wrappers never own their handle.
template <typename M>
void dropDead(M& map) {
    for (auto it = map.begin(); it != map.end();) {
        // GetObjectType returns 0 for a handle that GDI no longer knows.
        if (::GetObjectType(it->first) == 0) {
            // Emptied before the erase, so the wrapper's destructor finds no dead handle to act
            // on.
            it->second->Detach();
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}
}  // namespace

// A pointer from FromHandle outlives this call only while its handle is alive; for a dead handle
// the wrapper is destroyed here, so callers must not keep such pointers.
void afxDeleteTempGdiMaps() {
    dropDead(tempBrushes());
    dropDead(tempFonts());
    dropDead(tempBitmaps());
    dropDead(tempDCs());
}

BOOL CGdiObject::Attach(HGDIOBJ h) { return afxAttachHandle(m_hObject, h); }
HGDIOBJ CGdiObject::Detach() { return afxDetachHandle(m_hObject); }

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    // The wrapper is empty afterwards, whatever GDI answers. For a borrowed handle that is all
    // that happens: the GDI object lives on and the result is TRUE.
    HGDIOBJ h = Detach();
    return m_temporary ? TRUE : ::DeleteObject(h);
}

BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
BOOL CBrush::CreateSysColorBrush(int index) {
    // The system owns this brush, so the flag keeps DeleteObject from destroying it. The
    // assignment runs only if Attach succeeded, and its value true becomes the result.
    return Attach(::GetSysColorBrush(index)) && (m_temporary = true);
}
CBrush* CBrush::FromHandle(HBRUSH h) {
    CBrush* b = tempObject(tempBrushes(), h);
    // tempObject does not set the flag, so each FromHandle marks its wrapper as borrowed before
    // handing it out.
    if (b) b->m_temporary = true;
    return b;
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    return Attach(::CreatePen(style, width, color));
}

BOOL CFont::CreateFontIndirect(const LOGFONTW* lf) { return Attach(::CreateFontIndirectW(lf)); }
BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                       BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCWSTR faceName) {
    return Attach(::CreateFontW(height, width, escapement, orientation, weight, italic, underline,
                                strikeOut, charSet, outPrecision, clipPrecision, quality,
                                pitchAndFamily, faceName));
}
BOOL CFont::CreatePointFont(int pointSize10, LPCWSTR faceName, CDC* dc) {
    // Without a DC the screen's is borrowed, just to read its resolution.
    HDC h = dc ? dc->m_hDC : ::GetDC(nullptr);
    LOGFONTW lf{};
    // The size is in tenths of a point and an inch has 72 points, hence 720. Size 90 (9 points) at
    // 96 dots per inch gives 90 * 96 / 720 = 12, stored as -12; the minus sign asks for character
    // height rather than cell height.
    lf.lfHeight = -MulDiv(pointSize10, ::GetDeviceCaps(h, LOGPIXELSY), 720);
    lf.lfCharSet = DEFAULT_CHARSET;
    // Cuts a longer name to LF_FACESIZE - 1 characters plus the terminator.
    lstrcpynW(lf.lfFaceName, faceName ? faceName : L"", LF_FACESIZE);
    if (!dc) ::ReleaseDC(nullptr, h);
    return CreateFontIndirect(&lf);
}
CFont* CFont::FromHandle(HFONT h) {
    CFont* f = tempObject(tempFonts(), h);
    if (f) f->m_temporary = true;
    return f;
}

BOOL CBitmap::LoadBitmap(UINT id) { return LoadBitmap(MAKEINTRESOURCEW(id)); }
BOOL CBitmap::LoadBitmap(LPCWSTR name) {
    // Zero width and height keep the resource's own size; the DIB section flag keeps its own
    // colour format instead of converting it to the display's.
    return Attach(
        ::LoadImageW(AfxGetResourceHandle(), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}
BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    // Pass a window's or the screen's DC: a fresh memory DC holds a monochrome bitmap, so a bitmap
    // compatible with it would be monochrome too.
    return Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height));
}
BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                           const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}
CBitmap* CBitmap::FromHandle(HBITMAP h) {
    CBitmap* b = tempObject(tempBitmaps(), h);
    if (b) b->m_temporary = true;
    return b;
}

CDC::~CDC() {
    // Derived classes that got their DC from a window must detach it first, since DeleteDC is
    // wrong for those.
    if (m_hDC && !m_temporary) DeleteDC();
}
BOOL CDC::Attach(HDC h) { return afxAttachHandle(m_hDC, h); }
HDC CDC::Detach() { return afxDetachHandle(m_hDC); }
BOOL CDC::CreateCompatibleDC(CDC* dc) {
    return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr));
}
BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    return ::DeleteDC(Detach());
}
CDC* CDC::FromHandle(HDC h) {
    CDC* dc = tempObject(tempDCs(), h);
    if (dc) dc->m_temporary = true;
    return dc;
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
    // The previous object is handed back as a temporary wrapper of its own kind.
    HGDIOBJ old = ::SelectObject(m_hDC, object ? object->m_hObject : nullptr);
    switch (::GetObjectType(old)) {
        case OBJ_FONT:
            return CFont::FromHandle(static_cast<HFONT>(old));
        case OBJ_BRUSH:
            return CBrush::FromHandle(static_cast<HBRUSH>(old));
        case OBJ_BITMAP:
            return CBitmap::FromHandle(static_cast<HBITMAP>(old));
        // Also reached for a previous pen, so null does not mean that the selection failed.
        default:
            return nullptr;
    }
}
CFont* CDC::SelectObject(CFont* font) {
    return CFont::FromHandle(
        static_cast<HFONT>(::SelectObject(m_hDC, font ? font->m_hObject : nullptr)));
}
CBrush* CDC::SelectObject(CBrush* brush) {
    return CBrush::FromHandle(
        static_cast<HBRUSH>(::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr)));
}
CPen* CDC::SelectObject(CPen* pen) {
    // Pens are rarely asked back; the previous one is restored by SelectObject(HGDIOBJ).
    ::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr);
    return nullptr;
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    return CBitmap::FromHandle(
        static_cast<HBITMAP>(::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr)));
}

BOOL CDC::TextOut(int x, int y, const CString& text) {
    return ::TextOutW(m_hDC, x, y, text, text.GetLength());
}
int CDC::DrawText(const CString& text, LPRECT rect, UINT format) {
    return ::DrawTextW(m_hDC, text, text.GetLength(), rect, format);
}
CSize CDC::GetTextExtent(const CString& text) const {
    SIZE s{};
    ::GetTextExtentPoint32W(m_hDC, text, text.GetLength(), &s);
    return CSize(s);
}
void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
    // An opaque text call with no characters fills the rectangle with the background colour, which
    // needs no brush. The old colour is put back afterwards.
    COLORREF old = ::SetBkColor(m_hDC, color);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}
CPoint CDC::MoveTo(int x, int y) {
    POINT old{};
    ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old);
}
BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
    // A null source suits raster operations that read none, such as PATCOPY.
    return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, rop);
}
BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh,
                     DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, rop);
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->GetSafeHwnd()) {
    // When a target DC is supplied for this window, painting goes there without BeginPaint, and
    // the entire client area counts as needing paint.
    if (HDC picture = afxPaintTarget(m_hWnd)) {
        m_printing = true;
        m_ps.hdc = picture;
        ::GetClientRect(m_hWnd, &m_ps.rcPaint);
        Attach(picture);
        return;
    }
    Attach(::BeginPaint(m_hWnd, &m_ps));
}
CPaintDC::~CPaintDC() {
    // Detached first, so that ~CDC has nothing to delete. EndPaint may only follow a BeginPaint,
    // so a supplied DC is just let go.
    Detach();
    if (!m_printing) ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd->GetSafeHwnd()) { Attach(::GetDC(m_hWnd)); }
// Detach yields the handle for ReleaseDC and empties the wrapper, so ~CDC, which runs next, skips
// DeleteDC.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

// Covers the whole window, title bar and borders included, with the origin at the window's top
// left corner.
CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd->GetSafeHwnd()) { Attach(::GetWindowDC(m_hWnd)); }
CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
