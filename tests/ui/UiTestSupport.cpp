// Support of the ui tests.
#include "UiTestSupport.h"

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
