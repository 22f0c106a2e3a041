// The invoke window. The message carries a token that the module handed out when it queued
// the function, so a message from elsewhere cannot make the window call an address of its
// choosing.
#include "CInvokeWindow.h"

#include <map>

namespace {
constexpr const wchar_t* kWindowClass = L"MessageOnlyWindow";

struct Pending {
    InvokeFunction function;
};
std::map<WPARAM, Pending>& pendingCalls() {
    static std::map<WPARAM, Pending> calls;
    return calls;
}
WPARAM g_lastToken = 0;
}  // namespace

UINT registerInvokeMessage() {
    static const UINT id = RegisterWindowMessageW(L"MyInvokeMessage");
    return id;
}

CInvokeWindow::CInvokeWindow() {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &CInvokeWindow::WindowProc;
    wc.hInstance = afxThisModule();
    wc.lpszClassName = kWindowClass;
    RegisterClassExW(&wc);
    m_hWnd = CreateWindowExW(0, kWindowClass, L"", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, HWND_MESSAGE, nullptr, afxThisModule(), nullptr);
}

CInvokeWindow::~CInvokeWindow() {
    if (m_hWnd != nullptr) DestroyWindow(m_hWnd);
    pendingCalls().clear();
    UnregisterClassW(kWindowClass, afxThisModule());
}

bool CInvokeWindow::post(InvokeFunction function, LPARAM argument) {
    if (m_hWnd == nullptr || function == nullptr) return false;
    WPARAM token = ++g_lastToken;
    if (token == 0) token = ++g_lastToken;
    pendingCalls()[token] = Pending{function};
    if (PostMessageW(m_hWnd, registerInvokeMessage(), token, argument)) return true;
    pendingCalls().erase(token);
    return false;
}

LRESULT CALLBACK CInvokeWindow::WindowProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    if (message == registerInvokeMessage()) {
        auto it = pendingCalls().find(wParam);
        if (it != pendingCalls().end()) {
            const InvokeFunction function = it->second.function;
            pendingCalls().erase(it);
            function(window, message, wParam, lParam);
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
