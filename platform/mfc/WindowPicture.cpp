// Window pictures: each window painted into a bitmap by its own WM_PRINTCLIENT in the order the
// screen paints them, the frames, scroll bars and caption drawn here, written by a small PNG
// encoder that needs no zlib.
#include "WindowPicture.h"

#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>
#include <cstdio>

#include "CWnd.h"

namespace {
std::uint32_t crc32(const std::uint8_t* data, size_t n, std::uint32_t crc = 0) {
    static std::uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        ready = true;
    }
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

void chunk(std::vector<std::uint8_t>& out, const char* type,
           const std::vector<std::uint8_t>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(&out[start], out.size() - start));
}

// Stored (uncompressed) deflate blocks inside a zlib stream.
std::vector<std::uint8_t> zlibStored(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> z{0x78, 0x01};
    size_t pos = 0;
    do {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n & 0xFF));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n & 0xFF));
        z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos),
                 raw.begin() + static_cast<long>(pos + n));
        pos += n;
    } while (pos < raw.size());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);
    return z;
}
}  // namespace

std::vector<std::uint8_t> afxEncodePng(int width, int height,
                                       const std::vector<std::uint8_t>& rgb) {
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});
    chunk(out, "IHDR", header);
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (static_cast<size_t>(width) * 3 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        auto row = rgb.begin() + static_cast<long>(y) * width * 3;
        raw.insert(raw.end(), row, row + width * 3);
    }
    chunk(out, "IDAT", zlibStored(raw));
    chunk(out, "IEND", {});
    return out;
}

namespace {
// One scroll bar of a control as the non-client painting draws it: the arrow buttons, the
// track on either side of the thumb and the thumb, in the scroll bars' theme when one is active
// (the look follows the control's enabled state, as the system's). `offset` takes screen
// coordinates to the picture's.
void drawScrollBar(HDC dc, HWND child, LONG object, POINT offset) {
    SCROLLBARINFO info{};
    info.cbSize = sizeof(info);
    if (!::GetScrollBarInfo(child, object, &info)) return;
    if (info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)) return;
    const bool horizontal = object == OBJID_HSCROLL;
    RECT bar = info.rcScrollBar;
    ::OffsetRect(&bar, offset.x, offset.y);
    if (::IsRectEmpty(&bar)) return;
    // A part of the bar from `from` to `to` along it.
    auto along = [&](int from, int to) {
        RECT r = bar;
        if (horizontal) {
            r.left = bar.left + from;
            r.right = bar.left + to;
        } else {
            r.top = bar.top + from;
            r.bottom = bar.top + to;
        }
        return r;
    };
    const int length = horizontal ? bar.right - bar.left : bar.bottom - bar.top;
    // Wine's answer for the line button is not its size: the system's arrow size, halved on a
    // bar too short for two.
    const int button =
        std::min(::GetSystemMetrics(horizontal ? SM_CXHSCROLL : SM_CYVSCROLL), length / 2);
    const bool hasThumb = info.xyThumbBottom > info.xyThumbTop;
    RECT first = along(0, button), last = along(length - button, length);
    const RECT before = along(button, hasThumb ? info.xyThumbTop : button);
    RECT thumb = along(info.xyThumbTop, info.xyThumbBottom);
    const RECT after = along(hasThumb ? info.xyThumbBottom : button, length - button);
    const bool disabled = !::IsWindowEnabled(child);
    if (HTHEME theme = ::OpenThemeData(nullptr, L"Scrollbar")) {
        const int state = disabled ? SCRBS_DISABLED : SCRBS_NORMAL;
        int firstState = horizontal ? ABS_LEFTNORMAL : ABS_UPNORMAL;
        int lastState = horizontal ? ABS_RIGHTNORMAL : ABS_DOWNNORMAL;
        if (disabled) {
            firstState = horizontal ? ABS_LEFTDISABLED : ABS_UPDISABLED;
            lastState = horizontal ? ABS_RIGHTDISABLED : ABS_DOWNDISABLED;
        }
        ::DrawThemeBackground(theme, dc, SBP_ARROWBTN, firstState, &first, nullptr);
        ::DrawThemeBackground(theme, dc, SBP_ARROWBTN, lastState, &last, nullptr);
        if (!::IsRectEmpty(&before))
            ::DrawThemeBackground(theme, dc, horizontal ? SBP_UPPERTRACKHORZ : SBP_UPPERTRACKVERT,
                                  state, &before, nullptr);
        if (hasThumb) {
            const int thumbPart = horizontal ? SBP_THUMBBTNHORZ : SBP_THUMBBTNVERT;
            const int gripperPart = horizontal ? SBP_GRIPPERHORZ : SBP_GRIPPERVERT;
            ::DrawThemeBackground(theme, dc, thumbPart, state, &thumb, nullptr);
            SIZE gripper{};
            MARGINS margins{};
            const int room = info.xyThumbBottom - info.xyThumbTop;
            if (SUCCEEDED(::GetThemePartSize(theme, dc, gripperPart, state, nullptr, TS_DRAW,
                                             &gripper)) &&
                SUCCEEDED(::GetThemeMargins(theme, dc, thumbPart, state, TMT_CONTENTMARGINS, &thumb,
                                            &margins))) {
                const int needed = horizontal
                                       ? gripper.cx + margins.cxLeftWidth + margins.cxRightWidth
                                       : gripper.cy + margins.cyTopHeight + margins.cyBottomHeight;
                if (needed <= room)
                    ::DrawThemeBackground(theme, dc, gripperPart, state, &thumb, nullptr);
            }
        }
        if (!::IsRectEmpty(&after))
            ::DrawThemeBackground(theme, dc, horizontal ? SBP_LOWERTRACKHORZ : SBP_LOWERTRACKVERT,
                                  state, &after, nullptr);
        ::CloseThemeData(theme);
        return;
    }
    ::FillRect(dc, &bar, ::GetSysColorBrush(COLOR_SCROLLBAR));
    const UINT inactive = disabled ? DFCS_INACTIVE : 0;
    ::DrawFrameControl(dc, &first, DFC_SCROLL,
                       (horizontal ? DFCS_SCROLLLEFT : DFCS_SCROLLUP) | inactive);
    ::DrawFrameControl(dc, &last, DFC_SCROLL,
                       (horizontal ? DFCS_SCROLLRIGHT : DFCS_SCROLLDOWN) | inactive);
    if (hasThumb && !disabled) ::DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

// What a child control's own painting leaves to the non-client area: its frame (in its theme's
// look when it has one, as the common controls draw it) and its scroll bars.
void drawNonClient(HDC dc, HWND child, RECT frame) {
    DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(child, GWL_STYLE));
    DWORD ex = static_cast<DWORD>(::GetWindowLongPtrW(child, GWL_EXSTYLE));
    RECT screen;
    ::GetWindowRect(child, &screen);
    const POINT offset{frame.left - screen.left, frame.top - screen.top};
    HTHEME theme = ::GetWindowTheme(child);
    if ((ex & WS_EX_CLIENTEDGE) && theme) {
        // The theme paints the edge's width only; what lies inside is the client's or the bars'.
        int saved = ::SaveDC(dc);
        ::ExcludeClipRect(dc, frame.left + ::GetSystemMetrics(SM_CXEDGE),
                          frame.top + ::GetSystemMetrics(SM_CYEDGE),
                          frame.right - ::GetSystemMetrics(SM_CXEDGE),
                          frame.bottom - ::GetSystemMetrics(SM_CYEDGE));
        ::DrawThemeBackground(theme, dc, 0, 0, &frame, nullptr);
        ::RestoreDC(dc, saved);
        ::InflateRect(&frame, -::GetSystemMetrics(SM_CXEDGE), -::GetSystemMetrics(SM_CYEDGE));
    } else if (ex & WS_EX_CLIENTEDGE) {
        ::DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    } else if (ex & WS_EX_STATICEDGE) {
        ::DrawEdge(dc, &frame, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    }
    if (style & WS_BORDER)
        ::FrameRect(dc, &frame, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    if (style & WS_HSCROLL) drawScrollBar(dc, child, OBJID_HSCROLL, offset);
    if (style & WS_VSCROLL) drawScrollBar(dc, child, OBJID_VSCROLL, offset);
    if ((style & (WS_HSCROLL | WS_VSCROLL)) == (WS_HSCROLL | WS_VSCROLL)) {
        // The corner between two bars.
        SCROLLBARINFO h{}, v{};
        h.cbSize = v.cbSize = sizeof(SCROLLBARINFO);
        if (::GetScrollBarInfo(child, OBJID_HSCROLL, &h) &&
            ::GetScrollBarInfo(child, OBJID_VSCROLL, &v) &&
            !(h.rgstate[0] & STATE_SYSTEM_INVISIBLE) && !(v.rgstate[0] & STATE_SYSTEM_INVISIBLE)) {
            RECT corner{v.rcScrollBar.left, h.rcScrollBar.top, v.rcScrollBar.right,
                        h.rcScrollBar.bottom};
            ::OffsetRect(&corner, offset.x, offset.y);
            ::FillRect(dc, &corner, ::GetSysColorBrush(COLOR_BTNFACE));
        }
    }
}

// A window's rectangle in the picture, for a window whose parent's client origin is at (x, y).
RECT frameIn(HWND child, HWND parent, int x, int y) {
    RECT frame;
    ::GetWindowRect(child, &frame);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&frame), 2);
    ::OffsetRect(&frame, x, y);
    return frame;
}

// Paints the window's client area and then its visible children in the order the system
// paints them on the screen: a window before its children, siblings from the top of the Z
// order down. Where siblings overlap, the lower one thus paints last and wins, as on the
// screen, unless it clips siblings (WS_CLIPSIBLINGS): then the siblings above it are cut out
// of its area and its children's. The window's client origin is at (x, y) of the picture and
// it paints only inside `visible`. Each window draws by its own WM_PRINTCLIENT into a bitmap of
// its own that starts as what the picture shows there (controls assume their DC's origin is
// theirs, and some draw only part of their area), so the picture does not depend on what else
// the screen shows.
void printTree(HWND w, HDC picture, int x, int y, HRGN visible) {
    RECT client;
    ::GetClientRect(w, &client);
    HRGN area = ::CreateRectRgn(x, y, x + client.right, y + client.bottom);
    if (::CombineRgn(area, area, visible, RGN_AND) == NULLREGION) {
        ::DeleteObject(area);
        return;
    }
    HDC dc = ::CreateCompatibleDC(picture);
    HBITMAP bitmap = ::CreateCompatibleBitmap(picture, client.right, client.bottom);
    if (dc && bitmap) {
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        ::BitBlt(dc, 0, 0, client.right, client.bottom, picture, x, y, SRCCOPY);
        ::SendMessageW(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ::SendMessageW(w, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        // A window object that paints in its own OnPaint paints into the picture too.
        CWnd* object = CWnd::FromHandlePermanent(w);
        if (object && object->HandlesMessage(WM_PAINT)) {
            afxSetPaintTarget(w, dc);
            ::SendMessageW(w, WM_PAINT, 0, 0);
            afxSetPaintTarget(nullptr, nullptr);
        }
        int saved = ::SaveDC(picture);
        ::SelectClipRgn(picture, area);
        ::BitBlt(picture, x, y, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        ::RestoreDC(picture, saved);
        ::SelectObject(dc, old);
    }
    if (bitmap) ::DeleteObject(bitmap);
    if (dc) ::DeleteDC(dc);
    std::vector<HWND> above;
    for (HWND c = ::GetWindow(w, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(c)) continue;
        RECT frame = frameIn(c, w, x, y);
        HRGN own = ::CreateRectRgnIndirect(&frame);
        ::CombineRgn(own, own, area, RGN_AND);
        if (::GetWindowLongPtrW(c, GWL_STYLE) & WS_CLIPSIBLINGS) {
            for (HWND higher : above) {
                RECT cut = frameIn(higher, w, x, y);
                HRGN cutRegion = ::CreateRectRgnIndirect(&cut);
                ::CombineRgn(own, own, cutRegion, RGN_DIFF);
                ::DeleteObject(cutRegion);
            }
        }
        above.push_back(c);
        int saved = ::SaveDC(picture);
        ::SelectClipRgn(picture, own);
        drawNonClient(picture, c, frame);
        ::RestoreDC(picture, saved);
        POINT origin{0, 0};
        ::MapWindowPoints(c, w, &origin, 1);
        printTree(c, picture, x + origin.x, y + origin.y, own);
        ::DeleteObject(own);
    }
    ::DeleteObject(area);
}
}  // namespace

namespace {
// Runs paint on a memory DC over a 32-bit bitmap of the window's size and hands back its pixels
// as RGB rows.
template <typename Paint>
bool paintPicture(HWND hWnd, int* width, int* height, std::vector<std::uint8_t>* rgbOut,
                  std::wstring* error, Paint paint) {
    RECT r;
    if (!::IsWindow(hWnd) || !::GetWindowRect(hWnd, &r)) return *error = L"no window", false;
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return *error = L"empty window", false;

    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HBITMAP dib = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC mem = ::CreateCompatibleDC(screen);
    if (!dib || !mem) {
        if (dib) ::DeleteObject(dib);
        if (mem) ::DeleteDC(mem);
        ::ReleaseDC(nullptr, screen);
        return *error = L"no memory for the picture", false;
    }
    HGDIOBJ old = ::SelectObject(mem, dib);
    paint(mem, screen, r);
    ::GdiFlush();
    std::vector<std::uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    const auto* px = static_cast<const std::uint8_t*>(bits);
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
        rgb[i * 3] = px[i * 4 + 2];
        rgb[i * 3 + 1] = px[i * 4 + 1];
        rgb[i * 3 + 2] = px[i * 4];
    }
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::DeleteObject(dib);
    ::ReleaseDC(nullptr, screen);
    *width = w;
    *height = h;
    rgbOut->swap(rgb);
    return true;
}
}  // namespace

bool afxCaptureWindow(HWND hWnd, int* width, int* height, std::vector<std::uint8_t>* rgbOut,
                      std::wstring* error) {
    return paintPicture(hWnd, width, height, rgbOut, error, [hWnd](HDC mem, HDC, RECT r) {
        const int w = r.right - r.left, h = r.bottom - r.top;
        // Under X without a window manager nobody paints the frame, so frame and caption are
        // drawn here from the window's own text; Wine's PrintWindow paints no children, so the
        // client area is painted window by window.
        RECT all{0, 0, w, h};
        ::FillRect(mem, &all, ::GetSysColorBrush(COLOR_BTNFACE));
        POINT origin{0, 0};
        ::ClientToScreen(hWnd, &origin);
        int cx = origin.x - r.left, cy = origin.y - r.top;
        DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(hWnd, GWL_STYLE));
        if (style & (WS_BORDER | WS_THICKFRAME | WS_DLGFRAME))
            ::DrawEdge(mem, &all, EDGE_RAISED, BF_RECT);
        if ((style & WS_CAPTION) == WS_CAPTION) {
            int frame = cx > 0 ? cx : 0;
            RECT caption{frame, frame, w - frame, cy};
            if (caption.bottom > caption.top)
                ::DrawCaption(hWnd, mem, &caption, DC_ACTIVE | DC_TEXT | DC_GRADIENT | DC_ICON);
        }
        HRGN whole = ::CreateRectRgn(0, 0, w, h);
        printTree(hWnd, mem, cx, cy, whole);
        ::DeleteObject(whole);
    });
}

bool afxCaptureWindowFromScreen(HWND hWnd, int* width, int* height,
                                std::vector<std::uint8_t>* rgbOut, std::wstring* error) {
    return paintPicture(hWnd, width, height, rgbOut, error, [](HDC mem, HDC screen, RECT r) {
        ::BitBlt(mem, 0, 0, r.right - r.left, r.bottom - r.top, screen, r.left, r.top, SRCCOPY);
    });
}

bool afxSaveWindowPicture(HWND hWnd, const wchar_t* path, std::wstring* error) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    if (!afxCaptureWindow(hWnd, &w, &h, &rgb, error)) return false;
    std::vector<std::uint8_t> png = afxEncodePng(w, h, rgb);
    FILE* f = _wfopen(path, L"wb");
    if (!f) return *error = L"cannot write the file", false;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) return *error = L"cannot write the file", false;
    return true;
}
