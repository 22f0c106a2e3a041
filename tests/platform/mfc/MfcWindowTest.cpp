// Window objects over real windows: creation seen from WM_CREATE on, timers and painting
// through the message map, handle maps, an object that deletes itself with its window, and
// exceptions that stop at the window procedure.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "afxwin.h"

namespace {
std::vector<std::string> seen;

bool saw(const std::string& e) { return std::find(seen.begin(), seen.end(), e) != seen.end(); }

class CProbeWnd : public CWnd {
public:
    ~CProbeWnd() override { seen.push_back("deleted"); }

protected:
    int OnCreate(LPCREATESTRUCTW cs) {
        seen.push_back(cs && cs->lpszName && std::wstring(cs->lpszName) == L"Próba" ? "create"
                                                                                    : "create?");
        if (CWnd::OnCreate(cs) == -1) return -1;
        SetTimer(7, 10);
        return 0;
    }
    void OnTimer(UINT_PTR id) {
        seen.push_back("timer:" + std::to_string(id));
        KillTimer(id);
    }
    void OnPaint() {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, RGB(255, 255, 255));
        seen.push_back("paint");
    }
    LRESULT OnBoom(WPARAM, LPARAM) { throw std::runtime_error("boom"); }
    void PostNcDestroy() override {
        seen.push_back("postncdestroy");
        delete this;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
ON_WM_CREATE()
ON_WM_TIMER()
ON_WM_PAINT()
ON_MESSAGE(WM_APP + 1, &CProbeWnd::OnBoom)
END_MESSAGE_MAP()

// Pumps this thread's messages until the event was seen or a generous limit passed.
bool pumpUntil(const std::string& event) {
    for (int i = 0; i < 400 && !saw(event); ++i) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (!saw(event)) ::Sleep(5);
    }
    return saw(event);
}
}  // namespace

TEST(WindowObject, LivesFromCreationToItsOwnDeletion) {
    seen.clear();
    auto* wnd = new CProbeWnd;
    ASSERT_TRUE(wnd->CreateEx(0, AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW), L"Próba",
                              WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 200, 120, nullptr,
                              nullptr));
    HWND h = wnd->m_hWnd;
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "create");
    EXPECT_EQ(CWnd::FromHandlePermanent(h), wnd);
    EXPECT_TRUE(pumpUntil("timer:7"));
    wnd->Invalidate();
    EXPECT_TRUE(pumpUntil("paint"));
    // An exception in a handler is reported and stops at the window procedure.
    EXPECT_EQ(::SendMessageW(h, WM_APP + 1, 0, 0), 0);
    EXPECT_TRUE(::IsWindow(h));
    ::DestroyWindow(h);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen.size() - 2], "postncdestroy");
    EXPECT_EQ(seen.back(), "deleted");
}

TEST(WindowObject, HandleMaps_TemporaryUntilAttached) {
    HWND h = ::CreateWindowExW(0, L"STATIC", L"címke", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    CWnd* temp = CWnd::FromHandle(h);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->m_hWnd, h);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
    CString text;
    temp->GetWindowText(text);
    EXPECT_EQ(text, L"címke");
    {
        CStatic label;
        ASSERT_TRUE(label.SubclassWindow(h));
        EXPECT_EQ(CWnd::FromHandle(h), &label);
        EXPECT_FALSE(CStatic().Attach(nullptr));
        EXPECT_EQ(label.UnsubclassWindow(), h);
        EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
    }
    // Unsubclassed and detached before its object went, the window is still there.
    EXPECT_TRUE(::IsWindow(h));
    {
        CStatic owner;
        ASSERT_TRUE(owner.Attach(h));
    }
    // An object that still holds its window destroys it.
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    EXPECT_EQ(static_cast<CWnd*>(nullptr)->GetSafeHwnd(), nullptr);
}
