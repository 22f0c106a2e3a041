// GDI wrappers: brushes, fonts, bitmaps, pens and device contexts, each owning its handle.
#pragma once
#include "CObject.h"
#include "CString.h"

// Wraps GDI handles in objects whose lifetime governs the handle's. Object wrappers keep their
// handle in m_hObject, which the base destructor passes to DeleteObject(), while CDC keeps its own
// in m_hDC and forwards most drawing straight to the Win32 call of the same name. Typed
// conversions hand the raw handle to Win32 without giving up ownership. An object selected into a
// device context has to be selected out again before its wrapper is destroyed. The window-bound
// contexts at the end also hold the HWND they were made for.
class CWnd;

class CGdiObject : public CObject {
public:
    CGdiObject() = default;
    ~CGdiObject() override { DeleteObject(); }
    // A copy would hold the same handle, and both destructors would then try to delete it.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    HGDIOBJ m_hObject = nullptr;
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ h);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    // Returns the number of bytes written to out, or 0 on failure, so check the result before
    // reading the structure.
    int GetObject(int size, void* out) const { return ::GetObjectW(m_hObject, size, out); }

protected:
    bool m_temporary = false;
    friend void afxDeleteTempGdiMaps();
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    // A constructor cannot return the BOOL; a caller who needs to know whether creation worked has
    // to look at the handle.
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateSysColorBrush(int index);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    static CBrush* FromHandle(HBRUSH h);
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color);
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONTW* lf);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                    BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCWSTR faceName);
    // Size in tenths of a point for the screen (or the given device context).
    BOOL CreatePointFont(int pointSize10, LPCWSTR faceName, class CDC* dc = nullptr);
    // Success gives the size of the structure, 92 bytes for LOGFONTW: 20 for five LONGs, 8 for the
    // byte fields and 64 for the face name.
    int GetLogFont(LOGFONTW* lf) const { return GetObject(sizeof(*lf), lf); }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    static CFont* FromHandle(HFONT h);
};

class CBitmap : public CGdiObject {
public:
    // From the resource module (AfxGetResourceHandle).
    BOOL LoadBitmap(UINT id);
    BOOL LoadBitmap(LPCWSTR name);
    BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    int GetBitmap(BITMAP* bm) const { return GetObject(sizeof(*bm), bm); }
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    static CBitmap* FromHandle(HBITMAP h);
};

class CDC : public CObject {
public:
    CDC() = default;
    ~CDC() override;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    HDC m_hDC = nullptr;
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL Attach(HDC h);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    static CDC* FromHandle(HDC h);

    CGdiObject* SelectObject(CGdiObject* object);
    // Raw handles such as HFONT convert to HGDIOBJ and land here, while wrapper pointers match the
    // typed overloads exactly. Keep the returned handle to select it back later.
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    CFont* SelectObject(CFont* font);
    CBrush* SelectObject(CBrush* brush);
    CPen* SelectObject(CPen* pen);
    CBitmap* SelectObject(CBitmap* bitmap);
    // Stock objects belong to the system, so selecting one is a simple way to release a wrapper's
    // object before it is deleted.
    HGDIOBJ SelectStockObject(int index) { return ::SelectObject(m_hDC, ::GetStockObject(index)); }
    int SaveDC() { return ::SaveDC(m_hDC); }
    // Takes the number SaveDC() returned, or a negative count relative to the current state: -1
    // undoes the latest save. States saved after the restored one are discarded too.
    BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }

    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    BOOL TextOut(int x, int y, const CString& text);
    int DrawText(const CString& text, LPRECT rect, UINT format);
    CSize GetTextExtent(const CString& text) const;
    BOOL GetTextMetrics(TEXTMETRICW* tm) const { return ::GetTextMetricsW(m_hDC, tm); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }
    // Dereferences brush to reach its HBRUSH conversion, so it must not be null. The right and
    // bottom edges are left out: a rectangle from 0 to 10 fills pixels 0 to 9.
    void FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, *brush); }
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FrameRect(LPCRECT rect, CBrush* brush) { ::FrameRect(m_hDC, rect, *brush); }
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
    CPoint MoveTo(int x, int y);
    // The end point itself is not drawn: from (0,0) to (5,0) sets pixels 0 to 4, and the current
    // position becomes (5,0).
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop);
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh,
                    DWORD rop);
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
    // Draws by XOR, so a second call with the same rectangle removes the focus mark.
    BOOL DrawFocusRect(LPCRECT rect) { return ::DrawFocusRect(m_hDC, rect); }
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }

protected:
    bool m_temporary = false;
    friend void afxDeleteTempGdiMaps();
};

// The paint context of a WM_PAINT handler (BeginPaint / EndPaint); while a picture of the
// window is taken, the picture's context.
class CPaintDC : public CDC {
public:
    // printTree names its window and memory DC with afxSetPaintTarget just before it sends
    // WM_PAINT and clears both straight after, so the redirection spans that one synchronous
    // message.
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd;
    bool m_printing = false;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

protected:
    // Has no default value, so the constructor must set it. ~CClientDC runs before ~CDC, and what
    // it leaves in m_hDC is what the base destructor finds.
    HWND m_hWnd;
};

class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};

// A friend of both CGdiObject and CDC because m_temporary is protected in each of them.
void afxDeleteTempGdiMaps();
