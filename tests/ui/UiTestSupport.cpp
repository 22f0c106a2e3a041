// Support of the ui tests.
#include "UiTestSupport.h"

#include <vector>

#include "WindowPicture.h"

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
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), &s[0], n, nullptr, nullptr);
    return s;
}

std::string tabLabels(HWND tabs) {
    std::string labels;
    for (int i = 0; i < TabCtrl_GetItemCount(tabs); ++i) {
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
            const size_t i = (static_cast<size_t>(y) * width + x) * 3;
            if (rgb[i] + rgb[i + 1] + rgb[i + 2] < 200) ++dark;
        }
    return dark;
}
}  // namespace

int darkPixelsOnScreen(HWND window, HWND control) {
    ::RedrawWindow(window, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    std::wstring error;
    if (!afxCaptureWindowFromScreen(window, &w, &h, &rgb, &error)) return -1;
    return darkPixels(rgb, w, controlArea(window, control));
}

int darkPixelsInPicture(HWND window, HWND control) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    std::wstring error;
    if (!afxCaptureWindow(window, &w, &h, &rgb, &error)) return -1;
    return darkPixels(rgb, w, controlArea(window, control));
}
