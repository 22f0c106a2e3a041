// Window pictures: each window painted into a bitmap by its own WM_PRINTCLIENT, the frame and
// caption drawn here, written by a small PNG encoder that needs no zlib.
#include "WindowPicture.h"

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
// The frame of a child control that its own painting leaves to the non-client area.
void drawChildFrame(HDC dc, HWND child, RECT frame) {
    DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(child, GWL_STYLE));
    DWORD ex = static_cast<DWORD>(::GetWindowLongPtrW(child, GWL_EXSTYLE));
    if (ex & WS_EX_CLIENTEDGE) {
        ::DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    } else if (ex & WS_EX_STATICEDGE) {
        ::DrawEdge(dc, &frame, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    }
    if (style & WS_BORDER)
        ::FrameRect(dc, &frame, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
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
        drawChildFrame(picture, c, frame);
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
