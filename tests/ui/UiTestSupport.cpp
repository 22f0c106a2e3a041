// Support of the ui tests.
#include "UiTestSupport.h"

#include <vector>

#include "WindowPicture.h"

// Turns windows into text and pixel counts that a test can compare. The fixture switches the
// dialog driver to scripted mode around a test, and driverLog joins the driver's lines through
// utf8. The pixel helpers take either a fresh screen capture or the window's picture, both as
// packed three-byte pixels. They then look inside a rectangle moved to the window's own top left
// corner, frame included, because that is where the pixel rows begin.
void ScriptedDialogTest::SetUp() {
    DialogDriver::reset();
    DialogDriver::setScripted(true);
}

void ScriptedDialogTest::TearDown() {
    DialogDriver::setScripted(false);
    DialogDriver::reset();
}

std::string driverLog() {
    std::string s;
    for (const CString& line : DialogDriver::takeLog()) s += utf8(line) + "\n";
    return s;
}

std::string utf8(const CString& text) {
    // The first call only measures. With an explicit length the count includes no terminating
    // null, so the string gets exactly n bytes; empty text gives 0 and skips the second call.
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), &s[0], n, nullptr, nullptr);
    return s;
}

std::string tabLabels(HWND tabs) {
    std::string labels;
    for (int i = 0; i < TabCtrl_GetItemCount(tabs); ++i) {
        // Holds 63 characters and the terminating null; a longer label is cut.
        wchar_t text[64] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        ::SendMessageW(tabs, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
        labels += (labels.empty() ? "" : " | ") + utf8(text);
    }
    return labels;
}

namespace {
// The control's client area in the coordinates of the window's rectangle.
RECT controlArea(HWND window, HWND control) {
    // Goes from client to screen coordinates, then subtracts the window's corner: a client corner
    // at screen 110,140 in a window at 100,100 becomes 10,40.
    RECT area, frame;
    ::GetClientRect(control, &area);
    ::MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&area), 2);
    ::GetWindowRect(window, &frame);
    ::OffsetRect(&area, -frame.left, -frame.top);
    return area;
}

int darkPixels(const std::vector<std::uint8_t>& rgb, int width, const RECT& area) {
    int dark = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            // Rows follow each other without padding: in a picture 100 wide, x 5 on row 2 starts
            // at byte (200 + 5) * 3 = 615.
            const size_t i = (static_cast<size_t>(y) * width + x) * 3;
            // The three channels are summed, so a grey of 66 (198) counts as dark and one of 67
            // (201) does not.
            if (rgb[i] + rgb[i + 1] + rgb[i + 2] < 200) ++dark;
        }
    return dark;
}
}  // namespace

// The window as the screen shows it after it is painted again whole (a person uncovering it).
static bool screenOf(HWND window, int* width, std::vector<std::uint8_t>* rgb) {
    ::RedrawWindow(window, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // RDW_UPDATENOW has the paint messages handled before RedrawWindow returns, so the capture
    // comes after the painting.
    int height = 0;
    std::wstring error;
    return afxCaptureWindowFromScreen(window, width, &height, rgb, &error);
}

static bool pictureOf(HWND window, int* width, std::vector<std::uint8_t>* rgb) {
    int height = 0;
    std::wstring error;
    return afxCaptureWindow(window, width, &height, rgb, &error);
}

// A failed capture gives -1, which a caller can tell from a control without dark pixels (0).
int darkPixelsOnScreen(HWND window, HWND control) {
    int w = 0;
    std::vector<std::uint8_t> rgb;
    return screenOf(window, &w, &rgb) ? darkPixels(rgb, w, controlArea(window, control)) : -1;
}

int darkPixelsInPicture(HWND window, HWND control) {
    int w = 0;
    std::vector<std::uint8_t> rgb;
    return pictureOf(window, &w, &rgb) ? darkPixels(rgb, w, controlArea(window, control)) : -1;
}

// The result runs from 0.0 to 1.0: 5 differing pixels of 200 give 0.025. A failed capture, unequal
// widths or an empty part also give 1.0, so they cannot pass for a match.
double pictureDiffersFromScreen(HWND window, HWND part) {
    int w = 0, pw = 0;
    std::vector<std::uint8_t> screen, picture;
    if (!screenOf(window, &w, &screen) || !pictureOf(window, &pw, &picture) || w != pw) return 1.0;
    RECT area, frame;
    ::GetWindowRect(part, &area);
    ::GetWindowRect(window, &frame);
    ::OffsetRect(&area, -frame.left, -frame.top);
    long differing = 0, all = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x, ++all) {
            const size_t i = (static_cast<size_t>(y) * w + x) * 3;
            if (screen[i] != picture[i] || screen[i + 1] != picture[i + 1] ||
                screen[i + 2] != picture[i + 2])
                ++differing;
        }
    return all > 0 ? static_cast<double>(differing) / all : 1.0;
}
