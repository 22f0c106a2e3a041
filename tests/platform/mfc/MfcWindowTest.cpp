// Window objects over real windows: creation seen from WM_CREATE on, timers and painting
// through the message map, handle maps, an object that deletes itself with its window, and
// exceptions that stop at the window procedure.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "WindowPicture.h"
#include "afxcmn.h"
#include "afxwin.h"

namespace {
// Drives real windows and checks what their handlers leave behind. Messages come from window
// creation, from the pump in pumpUntil or straight from SendMessageW, pass through a class's
// message map and end in a handler that notes its call: CProbeWnd in this shared list, CAllMacros
// in a list of its own, CReflectingStatic in a counter and the device context. The picture tests
// capture a window into RGB bytes and examine single pixels or count dark ones. This list is
// global because CProbeWnd deletes itself and cannot be asked afterwards; a test clears it before
// it starts.
std::vector<std::string> seen;

bool saw(const std::string& e) { return std::find(seen.begin(), seen.end(), e) != seen.end(); }

// Must be created with new, because PostNcDestroy deletes it. Each stage of its life adds an entry
// to seen, so the order can be checked when the object is gone.
class CProbeWnd : public CWnd {
public:
    ~CProbeWnd() override { seen.push_back("deleted"); }

protected:
    int OnCreate(LPCREATESTRUCTW cs) {
        // The title given to CreateEx has to arrive in the creation data; otherwise "create?" is
        // noted and the test's first check fails.
        seen.push_back(cs && cs->lpszName && std::wstring(cs->lpszName) == L"Próba" ? "create"
                                                                                    : "create?");
        // A return of -1 from WM_CREATE makes the creation of the window fail.
        if (CWnd::OnCreate(cs) == -1) return -1;
        // Timer 7 fires after about 10 ms and leaves "timer:7".
        SetTimer(7, 10);
        return 0;
    }
    void OnTimer(UINT_PTR id) {
        seen.push_back("timer:" + std::to_string(id));
        // Stopped at the first tick, so the entry is not added again and again.
        KillTimer(id);
    }
    void OnPaint() {
        // CPaintDC marks the area as painted; without it Windows would keep sending WM_PAINT.
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, RGB(255, 255, 255));
        seen.push_back("paint");
    }
    // Thrown on purpose: the exception must not travel through the system code that called the
    // window procedure.
    LRESULT OnBoom(WPARAM, LPARAM) { throw std::runtime_error("boom"); }
    void PostNcDestroy() override {
        // Noted before the delete, whose destructor adds "deleted"; no member may be used after
        // that.
        seen.push_back("postncdestroy");
        delete this;
    }
    DECLARE_MESSAGE_MAP()
};
// PostNcDestroy is a virtual function and needs no entry here; the other handlers are reached only
// through this map.
BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
ON_WM_CREATE()
ON_WM_TIMER()
ON_WM_PAINT()
ON_MESSAGE(WM_APP + 1, &CProbeWnd::OnBoom)
END_MESSAGE_MAP()

// Pumps this thread's messages until the event was seen or a generous limit passed.
bool pumpUntil(const std::string& event) {
    // At most 400 rounds with pauses of 5 ms, so at least two seconds pass before the wait is
    // given up.
    for (int i = 0; i < 400 && !saw(event); ++i) {
        MSG msg;
        // Empties the queue before the event is looked for again; one message may lead to others.
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        // The pause keeps the wait from using a whole processor, and is left out once the event is
        // there.
        if (!saw(event)) ::Sleep(5);
    }
    return saw(event);
}
}  // namespace

TEST(WindowObject, LivesFromCreationToItsOwnDeletion) {
    seen.clear();
    // Not deleted here: the object goes with its window.
    auto* wnd = new CProbeWnd;
    ASSERT_TRUE(wnd->CreateEx(0, AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW), L"Próba",
                              WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 200, 120, nullptr,
                              nullptr));
    // Kept apart, since wnd must not be touched once the window is destroyed.
    HWND h = wnd->m_hWnd;
    ASSERT_FALSE(seen.empty());
    // "create" can only be there if the object was tied to its window before WM_CREATE arrived.
    EXPECT_EQ(seen.front(), "create");
    // The permanent map must lead from the handle back to this very object.
    EXPECT_EQ(CWnd::FromHandlePermanent(h), wnd);
    EXPECT_TRUE(pumpUntil("timer:7"));
    // Makes a paint due, which the pump then delivers.
    wnd->Invalidate();
    EXPECT_TRUE(pumpUntil("paint"));
    // An exception in a handler is reported and stops at the window procedure.
    EXPECT_EQ(::SendMessageW(h, WM_APP + 1, 0, 0), 0);
    // The failed handler costs only its own message; the window lives on.
    EXPECT_TRUE(::IsWindow(h));
    ::DestroyWindow(h);
    // The handle must be out of the map, or a later lookup would return a deleted object.
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
    ASSERT_GE(seen.size(), 2u);
    // The last two entries show the order: PostNcDestroy first, then the destructor it triggers.
    EXPECT_EQ(seen[seen.size() - 2], "postncdestroy");
    EXPECT_EQ(seen.back(), "deleted");
}

TEST(WindowObject, HandleMaps_TemporaryUntilAttached) {
    // Created straight through the system, so no CWnd object belongs to it yet.
    HWND h = ::CreateWindowExW(0, L"STATIC", L"címke", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    // FromHandle makes up a temporary object, which the permanent lookup below must not find.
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
        // Once subclassed, the handle leads to label and no longer to a temporary object.
        EXPECT_EQ(CWnd::FromHandle(h), &label);
        // Attaching no window at all is refused.
        EXPECT_FALSE(CStatic().Attach(nullptr));
        // Gives the handle back and lets go of it, so the destructor of label has nothing to
        // destroy at the end of the block.
        EXPECT_EQ(label.UnsubclassWindow(), h);
        EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
    }
    // Unsubclassed and detached before its object went, the window is still there.
    EXPECT_TRUE(::IsWindow(h));
    {
        CStatic owner;
        // Here the window is not released before the block ends, so the destructor takes it along.
        ASSERT_TRUE(owner.Attach(h));
    }
    // An object that still holds its window destroys it.
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    EXPECT_EQ(static_cast<CWnd*>(nullptr)->GetSafeHwnd(), nullptr);
}

namespace {
// The system hands out this number at run time, so the map entry has to read it from a variable,
// unlike the fixed WM_APP + 5.
UINT registeredPing = ::RegisterWindowMessageW(L"MfcTestPing");

// Every message-map macro in one map: each handler records its name and what it was given.
class CAllMacros : public CWnd {
public:
    // Kept per object; entries carry an argument where one shows that the macro unpacked the
    // message properly.
    std::vector<std::string> got;

protected:
    void add(const std::string& s) { got.push_back(s); }
    void OnCmd() { add("command"); }
    void OnRange(UINT id) { add("range:" + std::to_string(id)); }
    void OnControl() { add("control"); }
    void OnControlRange(UINT id) { add("control-range:" + std::to_string(id)); }
    // The 42 stored through the pointer becomes the result of the WM_NOTIFY message.
    void OnNotifyCode(NMHDR* nm, LRESULT* r) {
        add("notify:" + std::to_string(nm->idFrom));
        *r = 42;
    }
    BOOL OnNotifyEx(UINT id, NMHDR*, LRESULT*) {
        add("notify-ex:" + std::to_string(id));
        // FALSE means not finished, so the search goes on to the next entry that fits the same
        // notification.
        return FALSE;
    }
    void OnNotifyRange(UINT id, NMHDR*, LRESULT*) { add("notify-range:" + std::to_string(id)); }
    LRESULT OnUser(WPARAM w, LPARAM) {
        add("message:" + std::to_string(w));
        // The values 7 and 8 differ between the two handlers, so a mix-up would show in the
        // result.
        return 7;
    }
    LRESULT OnPing(WPARAM, LPARAM) {
        add("registered");
        return 8;
    }
    void OnSize(UINT, int cx, int) { add("size:" + std::to_string(cx)); }
    // Handlers without a body, here and below, still make the compiler check that their macros
    // accept these signatures.
    void OnMove(int, int) {}
    void OnShowWindow(BOOL, UINT) {}
    void OnGetMinMaxInfo(MINMAXINFO*) {}
    // TRUE tells Windows that the background is done, provided the macro delivered a device
    // context.
    BOOL OnEraseBkgnd(CDC* dc) { return dc != nullptr; }
    void OnSetFocus(CWnd*) {}
    void OnKillFocus(CWnd*) {}
    void OnChar(UINT c, UINT, UINT) { add("char:" + std::to_string(c)); }
    void OnKeyDown(UINT, UINT, UINT) {}
    void OnKeyUp(UINT, UINT, UINT) {}
    void OnSysKeyDown(UINT, UINT, UINT) {}
    UINT OnGetDlgCode() { return DLGC_WANTALLKEYS; }
    void OnLButtonDown(UINT, CPoint p) {
        add("down:" + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    void OnLButtonUp(UINT, CPoint) {}
    void OnLButtonDblClk(UINT, CPoint) {}
    void OnRButtonDown(UINT, CPoint) {}
    void OnRButtonUp(UINT, CPoint) {}
    void OnMouseMove(UINT, CPoint) {}
    BOOL OnMouseWheel(UINT, short, CPoint) { return TRUE; }
    void OnMouseLeave() {}
    BOOL OnSetCursor(CWnd*, UINT, UINT) { return FALSE; }
    void OnHScroll(UINT, UINT, CScrollBar*) {}
    void OnVScroll(UINT, UINT, CScrollBar*) {}
    void OnContextMenu(CWnd*, CPoint) {}
    void OnDrawItem(int, LPDRAWITEMSTRUCT) {}
    void OnMeasureItem(int, LPMEASUREITEMSTRUCT) {}
    // Default passes the message being handled on to the standard processing, with its original
    // parameters.
    void OnSysCommand(UINT, LPARAM) { Default(); }
    LRESULT OnNcHitTest(CPoint) { return Default(); }
    // Does not call the base class, so WM_CLOSE leaves the window standing.
    void OnClose() { add("close"); }
    void OnDestroy() { add("destroy"); }
    HBRUSH OnCtlColor(CDC*, CWnd*, UINT type) {
        add("ctlcolor:" + std::to_string(type));
        // A stock brush belongs to the system and must not be deleted.
        return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    }
    DECLARE_MESSAGE_MAP()
};
// Order matters for notification 600: ON_NOTIFY_EX stands before ON_NOTIFY, so its handler runs
// first and its FALSE lets the second one run as well.
BEGIN_MESSAGE_MAP(CAllMacros, CWnd)
ON_COMMAND(100, &CAllMacros::OnCmd)
ON_COMMAND_RANGE(200, 210, &CAllMacros::OnRange)
ON_CONTROL(EN_UPDATE, 300, &CAllMacros::OnControl)
ON_CONTROL_RANGE(BN_DOUBLECLICKED, 400, 410, &CAllMacros::OnControlRange)
ON_BN_DOUBLECLICKED(500, &CAllMacros::OnControl)
ON_BN_SETFOCUS(500, &CAllMacros::OnControl)
ON_BN_KILLFOCUS(500, &CAllMacros::OnControl)
ON_EN_UPDATE(501, &CAllMacros::OnControl)
ON_EN_SETFOCUS(501, &CAllMacros::OnControl)
ON_EN_MAXTEXT(501, &CAllMacros::OnControl)
ON_CBN_SELENDOK(502, &CAllMacros::OnControl)
ON_CBN_SELENDCANCEL(502, &CAllMacros::OnControl)
ON_CBN_EDITCHANGE(502, &CAllMacros::OnControl)
ON_CBN_EDITUPDATE(502, &CAllMacros::OnControl)
ON_CBN_DROPDOWN(502, &CAllMacros::OnControl)
ON_CBN_CLOSEUP(502, &CAllMacros::OnControl)
ON_CBN_KILLFOCUS(502, &CAllMacros::OnControl)
ON_CBN_SETFOCUS(502, &CAllMacros::OnControl)
ON_LBN_SELCHANGE(503, &CAllMacros::OnControl)
ON_LBN_DBLCLK(503, &CAllMacros::OnControl)
ON_STN_CLICKED(504, &CAllMacros::OnControl)
ON_NOTIFY_EX(NM_CLICK, 600, &CAllMacros::OnNotifyEx)
ON_NOTIFY(NM_CLICK, 600, &CAllMacros::OnNotifyCode)
ON_NOTIFY_RANGE(NM_RCLICK, 700, 710, &CAllMacros::OnNotifyRange)
ON_MESSAGE(WM_APP + 5, &CAllMacros::OnUser)
ON_REGISTERED_MESSAGE(registeredPing, &CAllMacros::OnPing)
ON_WM_SIZE()
ON_WM_MOVE()
ON_WM_SHOWWINDOW()
ON_WM_GETMINMAXINFO()
ON_WM_ERASEBKGND()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_SYSKEYDOWN()
ON_WM_GETDLGCODE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_MOUSEWHEEL()
ON_WM_MOUSELEAVE()
ON_WM_SETCURSOR()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_CONTEXTMENU()
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
ON_WM_SYSCOMMAND()
ON_WM_NCHITTEST()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

// A static that answers its own colour request and its own click.
class CReflectingStatic : public CStatic {
public:
    // Public, so that the test can read it after sending the click.
    int clicks = 0;

protected:
    // The device context is the one the parent was given for this control: the text colour is set
    // in it, and the brush goes back as the answer to the parent's message.
    HBRUSH CtlColor(CDC* dc, UINT) {
        dc->SetTextColor(RGB(200, 0, 0));
        return static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));
    }
    void OnClicked() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};
// The reflect macros take messages that Windows sends to the parent, after the parent has left
// them unanswered.
BEGIN_MESSAGE_MAP(CReflectingStatic, CStatic)
ON_WM_CTLCOLOR_REFLECT()
ON_CONTROL_REFLECT(STN_CLICKED, &CReflectingStatic::OnClicked)
END_MESSAGE_MAP()

class CHost : public CWnd {
protected:
    DECLARE_MESSAGE_MAP()
};
// Left empty on purpose: with no entry of its own, the host passes colour requests and clicks back
// to the control.
BEGIN_MESSAGE_MAP(CHost, CWnd)
END_MESSAGE_MAP()
}  // namespace

TEST(MessageMapMacros, EachUnpacksItsMessage) {
    CAllMacros wnd;
    ASSERT_TRUE(
        wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, 0, 0, 100, 50, nullptr, nullptr));
    // Creation itself sends messages such as WM_SIZE, whose entries do not belong to the rows
    // below.
    wnd.got.clear();
    HWND h = wnd.m_hWnd;
    // The id 600 stands in the header as well as in wParam, as in a real notification.
    NMHDR click{nullptr, 600, static_cast<UINT>(NM_CLICK)};
    NMHDR rclick{nullptr, 705, static_cast<UINT>(NM_RCLICK)};
    // One message, the result it must return and the entry it must leave. The id 211 lies just
    // past the range 200 to 210. The letter ő is 337, which a single byte would cut to 81. The x
    // of -5 travels as 65531 in the low word and must come back signed.
    struct Row {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        // Null when no entry is expected.
        const char* recorded;
    } rows[] = {
        {"ON_COMMAND", WM_COMMAND, 100, 0, 0, "command"},
        {"ON_COMMAND_RANGE", WM_COMMAND, 205, 0, 0, "range:205"},
        {"outside the range", WM_COMMAND, 211, 0, 0, nullptr},
        {"ON_CONTROL", WM_COMMAND, MAKEWPARAM(300, EN_UPDATE), 0, 0, "control"},
        {"ON_CONTROL_RANGE", WM_COMMAND, MAKEWPARAM(402, BN_DOUBLECLICKED), 0, 0,
         "control-range:402"},
        {"ON_NOTIFY_EX passes on", WM_NOTIFY, 600, reinterpret_cast<LPARAM>(&click), 42,
         "notify-ex:600"},
        {"ON_NOTIFY_RANGE", WM_NOTIFY, 705, reinterpret_cast<LPARAM>(&rclick), 0,
         "notify-range:705"},
        {"ON_MESSAGE", WM_APP + 5, 3, 0, 7, "message:3"},
        {"ON_REGISTERED_MESSAGE", registeredPing, 0, 0, 8, "registered"},
        {"ON_WM_SIZE", WM_SIZE, SIZE_RESTORED, MAKELPARAM(321, 12), 0, "size:321"},
        {"ON_WM_CHAR", WM_CHAR, L'ő', 1, 0, "char:337"},
        {"ON_WM_LBUTTONDOWN signed point", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, 9), 0,
         "down:-5,9"},
        {"ON_WM_GETDLGCODE", WM_GETDLGCODE, 0, 0, DLGC_WANTALLKEYS, nullptr},
        {"ON_WM_CLOSE keeps the window", WM_CLOSE, 0, 0, 0, "close"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        wnd.got.clear();
        EXPECT_EQ(::SendMessageW(h, row.message, row.wParam, row.lParam), row.result);
        if (row.recorded) {
            // Searched for, not compared with the whole list, because one message may leave more
            // than one entry, as ON_NOTIFY_EX does.
            EXPECT_NE(std::find(wnd.got.begin(), wnd.got.end(), row.recorded), wnd.got.end());
        } else if (row.message == WM_COMMAND) {
            // An id outside each range must reach no handler at all.
            EXPECT_TRUE(wnd.got.empty());
        }
    }
    // ON_NOTIFY_EX returned FALSE, so the plain ON_NOTIFY entry ran too.
    wnd.got.clear();
    ::SendMessageW(h, WM_NOTIFY, 600, reinterpret_cast<LPARAM>(&click));
    // Compared as a whole, since here the order and the number of calls matter.
    EXPECT_EQ(wnd.got, (std::vector<std::string>{"notify-ex:600", "notify:600"}));
    // The WM_CLOSE row came before this, so the handler did keep the window alive.
    EXPECT_TRUE(::IsWindow(h));
    wnd.DestroyWindow();
    // WM_DESTROY is the last message that leaves an entry. The object is a local variable and is
    // still there to be read.
    EXPECT_EQ(wnd.got.back(), "destroy");
}

TEST(MessageMapMacros, ControlAnswersItsOwnColourAndClick) {
    CHost host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 80,
                              nullptr, nullptr));
    CReflectingStatic label;
    ASSERT_TRUE(
        label.Create(L"címke", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(5, 5, 100, 25), &host, 77));
    // Passed in place of the context Windows would supply, so the text colour set by the control
    // can be read back below.
    HDC dc = ::GetDC(label.m_hWnd);
    // Sent to the host, as Windows does for a static control. The host has no handler, so the grey
    // brush can only come from the label.
    LRESULT brush = ::SendMessageW(host.m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                   reinterpret_cast<LPARAM>(label.m_hWnd));
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(brush), ::GetStockObject(GRAY_BRUSH));
    EXPECT_EQ(::GetTextColor(dc), RGB(200, 0, 0));
    ::ReleaseDC(label.m_hWnd, dc);
    ::SendMessageW(host.m_hWnd, WM_COMMAND, MAKEWPARAM(77, STN_CLICKED),
                   reinterpret_cast<LPARAM>(label.m_hWnd));
    EXPECT_EQ(label.clicks, 1);
    CFont font;
    // The size is in tenths of a point: 90 is 9 points.
    ASSERT_TRUE(font.CreatePointFont(90, L"Tahoma"));
    label.SetFont(&font);
    EXPECT_EQ(label.GetFont()->m_hObject, font.m_hObject);
    // The font is declared after the label and so goes first at the end of the test; destroying
    // the window here makes sure it no longer uses the font.
    label.DestroyWindow();
    host.DestroyWindow();
}

namespace {
// Paints itself in OnPaint only: a red field with a blue square.
class CPainted : public CWnd {
protected:
    void OnPaint() {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, RGB(255, 0, 0));
        // Position and size, not corners: the square covers 10 to 29 both ways.
        dc.FillSolidRect(10, 10, 20, 20, RGB(0, 0, 255));
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPainted, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()
}  // namespace

TEST(WindowPicture, HoldsWhatOnPaintDraws_WhateverCoversTheWindow) {
    CPainted wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"Kép", WS_POPUP | WS_VISIBLE, 30, 30, 80,
                             60, nullptr, nullptr));
    // Another window over it: the picture does not come from the screen.
    HWND cover = ::CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 200,
                                   200, nullptr, nullptr, nullptr, nullptr);
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    std::wstring error;
    ASSERT_TRUE(afxCaptureWindow(wnd.m_hWnd, &w, &h, &rgb, &error));
    ASSERT_EQ(w, 80);
    ASSERT_EQ(h, 60);
    auto pixel = [&](int x, int y) {
        // Rows run from the top down, three bytes per pixel with no padding: (15, 15) in a picture
        // 80 wide starts at (15 * 80 + 15) * 3 = 3645.
        size_t i = (static_cast<size_t>(y) * w + x) * 3;
        return RGB(rgb[i], rgb[i + 1], rgb[i + 2]);
    };
    // The popup has no border, so window and client coordinates agree: (50, 40) lies in the field
    // and (15, 15) in the square.
    EXPECT_EQ(pixel(50, 40), RGB(255, 0, 0));
    EXPECT_EQ(pixel(15, 15), RGB(0, 0, 255));
    ::DestroyWindow(cover);
    wnd.DestroyWindow();
    // No window means failure with a message, not an empty picture.
    EXPECT_FALSE(afxCaptureWindow(nullptr, &w, &h, &rgb, &error));
    EXPECT_FALSE(error.empty());
}

namespace {
// A child window to create; the style is added to WS_CHILD and WS_VISIBLE.
struct Sibling {
    const wchar_t* className;
    const wchar_t* text;
    DWORD style;
    RECT rect;  // left, top, right, bottom in the parent's client area
};

// Pixels of the picture inside the area (window coordinates) darker than the limit (the sum
// of the three channels): text, glyphs.
int darkIn(const std::vector<std::uint8_t>& rgb, int width, const RECT& area, int limit = 200) {
    // The area must lie within the picture; its right and bottom edges do not count. With the
    // limit of 200, a grey of 60 per channel (180) is dark and one of 70 (210) is not.
    int dark = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            size_t i = (static_cast<size_t>(y) * width + x) * 3;
            if (rgb[i] + rgb[i + 1] + rgb[i + 2] < limit) ++dark;
        }
    return dark;
}

// A rectangle of the screen in the coordinates of the window's picture.
RECT inPicture(HWND window, RECT screen) {
    // The picture starts at the corner of the window's frame, not of its client area, so that
    // corner becomes (0, 0).
    RECT frame;
    ::GetWindowRect(window, &frame);
    ::OffsetRect(&screen, -frame.left, -frame.top);
    return screen;
}

// Dark pixels (text) of the picture inside the child's client area.
int darkPixels(HWND parent, HWND child, int width, const std::vector<std::uint8_t>& rgb) {
    // The client rectangle starts at (0, 0) of the child; it goes to screen coordinates as two
    // points, then into the picture.
    RECT r;
    ::GetClientRect(child, &r);
    ::MapWindowPoints(child, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return darkIn(rgb, width, inPicture(parent, r));
}
}  // namespace

// Siblings that overlap paint as the system paints them: from the top of the Z order down, so
// the lower one wins unless it clips its siblings.
TEST(WindowPicture, OverlappingSiblings_ShowWhatTheScreenShows) {
    struct Case {
        const char* name;
        // The first entry lies on top; the loop below builds this order.
        std::vector<Sibling> topFirst;
        int shown;  // the sibling whose text must be in the picture
    };
    // In the first case the edit box lies lower and does not clip, so it paints over the label's
    // empty right part and its number shows. In the other two the lower window has WS_CLIPSIBLINGS
    // and leaves out the label's area, so the label's text shows.
    const Case cases[] = {
        {"a label wider than its text lies over the edit box beside it",
         {{L"STATIC", L"A:", SS_LEFT, {4, 8, 124, 24}},
          {L"EDIT", L"1.000", ES_AUTOHSCROLL | WS_BORDER, {60, 4, 140, 28}}},
         1},
        {"a panel under a label clips its siblings",
         {{L"STATIC", L"Feladatok:", SS_LEFT, {4, 8, 124, 24}},
          {L"STATIC", L"", SS_WHITERECT | WS_CLIPSIBLINGS, {0, 0, 160, 60}}},
         0},
        {"a read-only box that clips its siblings lies under a label",
         {{L"STATIC", L"Oszlop", SS_LEFT, {10, 10, 100, 26}},
          {L"EDIT", L"", ES_READONLY | WS_BORDER | WS_CLIPSIBLINGS, {4, 4, 150, 50}}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND parent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 40, 40, 160, 60,
                                        nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
        std::vector<HWND> children;
        for (const Sibling& s : c.topFirst) {
            HWND h =
                ::CreateWindowExW(0, s.className, s.text, WS_CHILD | WS_VISIBLE | s.style,
                                  s.rect.left, s.rect.top, s.rect.right - s.rect.left,
                                  s.rect.bottom - s.rect.top, parent, nullptr, nullptr, nullptr);
            // Each child then goes to the bottom, below those made before it, which turns the
            // order of the list into the Z order.
            ASSERT_NE(h, nullptr);
            ::SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            children.push_back(h);
        }
        // GW_CHILD gives the topmost child, which confirms the order before anything is captured.
        ASSERT_EQ(::GetWindow(parent, GW_CHILD), children.front());
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgb;
        std::wstring error;
        ASSERT_TRUE(afxCaptureWindow(parent, &w, &h, &rgb, &error));
        // A sibling painted over leaves hardly any dark pixels, while even a short text has more
        // than ten.
        EXPECT_GT(darkPixels(parent, children[c.shown], w, rgb), 10);
        ::DestroyWindow(parent);
    }
}

// Scroll bars are drawn outside the client area: the picture draws them as the screen does.
TEST(WindowPicture, ScrollBarsOfAControl_AreInThePicture) {
    // The list view class has to be registered before a window of it can be created.
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&init);
    HWND parent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 40, 40, 220, 120,
                                    nullptr, nullptr, nullptr, nullptr);
    HWND list =
        ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT,
                          10, 10, 200, 100, parent, nullptr, nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH | LVCF_TEXT;
    // Twice the width of the list, so a horizontal scroll bar must appear.
    column.cx = 400;
    // The member is not const because it also serves for reading a column's text; inserting only
    // reads it.
    column.pszText = const_cast<wchar_t*>(L"Paraméter");
    ::SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    SCROLLBARINFO bar{};
    // The call fails unless the size is filled in first.
    bar.cbSize = sizeof(bar);
    ASSERT_TRUE(::GetScrollBarInfo(list, OBJID_HSCROLL, &bar));
    // Makes sure that there is a bar to find; otherwise the pixel count below would blame the
    // picture for a missing bar.
    ASSERT_FALSE(bar.rgstate[0] & STATE_SYSTEM_INVISIBLE);
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    std::wstring error;
    ASSERT_TRUE(afxCaptureWindow(parent, &w, &h, &rgb, &error));
    // The arrows' glyphs at least.
    EXPECT_GT(darkIn(rgb, w, inPicture(parent, bar.rcScrollBar), 300), 8);
    ::DestroyWindow(parent);
}
