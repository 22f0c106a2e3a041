// Window objects: handle maps, the shared window procedure, map dispatch and reflection.
#include "CWnd.h"

#include <map>
#include <memory>
#include <vector>

#include "Gdi.h"

// Ties CWnd objects to window handles and routes messages to them. Attach enters an object in the
// permanent map; subclassing and the creation hook also install AfxWndProc and keep the old
// procedure in m_pfnSuper. AfxWndProc finds the object, records the current message and calls
// WindowProc, which tries OnWndMsg and the message maps before the old procedure. A control with a
// permanent object can answer its notifications before the parent's map is searched. OnNcDestroy
// ends the tie, with PostNcDestroy as its last step. Most remaining methods wrap Win32 calls on
// m_hWnd.
HINSTANCE afxThisModule();

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // The entry with a null pfn ends the table; searches stop on it.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    // The null base function marks the root of the chain, where a search ends.
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, entries};
    return &map;
}
const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

// Window objects of the user-interface thread. The permanent map is one per process (the
// program's copy, found through its export, as the dialog driver's state), so that the host's
// message pump reaches a module's windows as MFC's shared maps do. Temporary objects stay with
// the copy that made them: their code may go away with an unloaded module.
struct AfxWndRegistry {
    // Separately built modules can share one registry, so this number must change with the
    // struct's layout. It has to stay the first member, readable whatever follows it.
    int layoutVersion = 2;
    // Plain pointers without ownership; an entry lasts from Attach to Detach.
    std::map<HWND, CWnd*> permanent;
    // A stack, because handling one message often sends another before the first is finished.
    std::vector<MSG> current;  // messages being handled, innermost last
    // The object that waits for its window during CreateEx. The hook clears it at the first window
    // with the expected parent.
    CWnd* creating = nullptr;
    HWND creatingParent = nullptr;
    HHOOK createHook = nullptr;
    HWND paintWindow = nullptr;  // while a picture is taken: CPaintDC of it paints into paintDC
    HDC paintDC = nullptr;

    static AfxWndRegistry& get();
};

// C linkage gives the export a plain name that GetProcAddress can find. The static belongs to the
// module that contains this copy, and the executable's copy is the one to be shared.
extern "C" __declspec(dllexport) void* afxSharedWindowRegistry() {
    static AfxWndRegistry registry;
    return &registry;
}

AfxWndRegistry& AfxWndRegistry::get() {
    static AfxWndRegistry* r = [] {
        using Fn = void* (*)();
        // A null module name means the executable. When it has no such export, this module's own
        // registry is used.
        auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(
            ::GetProcAddress(::GetModuleHandleW(nullptr), "afxSharedWindowRegistry")));
        auto* shared = static_cast<AfxWndRegistry*>(fn ? fn() : afxSharedWindowRegistry());
        // A registry with another layout is read no further than its version. The module then
        // keeps its own, and its windows are not found through the shared one.
        return shared->layoutVersion == 2 ? shared
                                          : static_cast<AfxWndRegistry*>(afxSharedWindowRegistry());
    }();
    return *r;
}

// Owns the wrappers that FromHandle makes for windows without a permanent object. Since the map
// holds pointers, a wrapper's address stays the same when others are added.
static std::map<HWND, std::unique_ptr<CWnd>>& temporaryWindows() {
    static std::map<HWND, std::unique_ptr<CWnd>> t;
    return t;
}

namespace {
// Keeps a message on the stack while its window procedure runs. The destructor pops it even when a
// handler throws, so the stack cannot get out of step.
struct CurrentMessage {
    CurrentMessage(HWND h, UINT m, WPARAM w, LPARAM l) {
        // Time and cursor position stay zero, as a window procedure receives just the four values
        // copied here.
        MSG msg{};
        msg.hwnd = h, msg.message = m, msg.wParam = w, msg.lParam = l;
        AfxWndRegistry::get().current.push_back(msg);
    }
    ~CurrentMessage() { AfxWndRegistry::get().current.pop_back(); }
};

// Relies on the colour messages having consecutive numbers, 0x132 to 0x138.
bool isCtlColor(UINT m) { return m >= WM_CTLCOLORMSGBOX && m <= WM_CTLCOLORSTATIC; }
}  // namespace

CWnd* afx_detail::wndFromHandle(HWND h) { return h ? CWnd::FromHandle(h) : nullptr; }

UINT afx_detail::ctlColorType(UINT message) {
    // The CTLCOLOR_ codes follow the order of the messages: WM_CTLCOLORBTN, 0x135, less 0x132
    // gives 3, which is CTLCOLOR_BTN.
    return isCtlColor(message) ? message - WM_CTLCOLORMSGBOX : CTLCOLOR_MSGBOX;
}

// The wrapper borrows the HDC and must go back to releaseTempDC.
CDC* afx_detail::tempDC(HDC h) {
    CDC* dc = new CDC;
    dc->Attach(h);
    return dc;
}

void afx_detail::releaseTempDC(CDC* dc) {
    // Detached before the delete, so that the wrapper goes away without the borrowed HDC.
    dc->Detach();
    delete dc;
}

CWnd::~CWnd() {
    // A temporary wrapper does not own its window, so its end leaves the window alone.
    if (m_hWnd && !m_temporary) {
        // The handle is saved because UnsubclassWindow clears m_hWnd. Unsubclassing comes before
        // the destruction so that its messages go to the old procedure and do not reach virtual
        // functions of an object that is half destroyed.
        HWND h = m_hWnd;
        UnsubclassWindow();
        Detach();
        if (::IsWindow(h)) ::DestroyWindow(h);
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    auto& r = AfxWndRegistry::get();
    auto it = r.permanent.find(hWnd);
    return it == r.permanent.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (!hWnd) return nullptr;
    if (CWnd* p = FromHandlePermanent(hWnd)) return p;
    // operator[] makes an empty slot for a new handle, filled below; later calls for the same
    // handle return the same wrapper.
    auto& slot = temporaryWindows()[hWnd];
    if (!slot) {
        slot = std::make_unique<CWnd>(hWnd);
        slot->m_temporary = true;
    }
    return slot.get();
}

// Deletes the wrappers whose window is gone. Pointers from FromHandle to such windows dangle
// afterwards, so call it when none are in use.
void afxDeleteTempMaps() {
    auto& t = temporaryWindows();
    for (auto it = t.begin(); it != t.end();)
        it = ::IsWindow(it->first) ? std::next(it) : t.erase(it);
}

BOOL CWnd::Attach(HWND hWnd) {
    // A window has at most one permanent object and an object at most one window; a breach changes
    // nothing. A temporary wrapper does not stand in the way, since FromHandle looks in the
    // permanent map first.
    if (!hWnd || m_hWnd || FromHandlePermanent(hWnd)) return FALSE;
    m_hWnd = hWnd;
    AfxWndRegistry::get().permanent[hWnd] = this;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (h) {
        auto& p = AfxWndRegistry::get().permanent;
        auto it = p.find(h);
        // The entry goes only if it names this object, because a temporary wrapper can hold a
        // handle that the map assigns to another.
        if (it != p.end() && it->second == this) p.erase(it);
    }
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    // Attach has to precede the change of procedure: AfxWndProc gives a window missing from the
    // map only default handling.
    if (!::IsWindow(hWnd) || !Attach(hWnd)) return FALSE;
    // Called with m_hWnd set but the old procedure still in place.
    PreSubclassWindow();
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    HWND h = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
    return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    // The old procedure is restored only while AfxWndProc is the current one. If other code has
    // subclassed the window since, writing here would cut that code out of the chain.
    if (m_hWnd && m_pfnSuper &&
        ::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&AfxWndProc))
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

static LRESULT CALLBACK afxCreateHookProc(int code, WPARAM wParam, LPARAM lParam) {
    auto& r = AfxWndRegistry::get();
    // This event comes before the window's first messages, so binding here lets the object see
    // WM_NCCREATE and WM_CREATE.
    if (code == HCBT_CREATEWND && r.creating) {
        auto* cbt = reinterpret_cast<CBT_CREATEWNDW*>(lParam);
        // The thread may create other windows in the meantime; the parent tells the expected one
        // from most of them.
        if (cbt->lpcs->hwndParent == r.creatingParent) {
            CWnd* wnd = r.creating;
            // Cleared before binding, so that windows created later by the new window's handlers
            // are not tied to the same object.
            r.creating = nullptr;
            HWND h = reinterpret_cast<HWND>(wParam);
            afxSubclassCreated(wnd, h);
        }
    }
    // Passed on whether or not a window was bound, so that other hooks of the thread still see the
    // event.
    return ::CallNextHookEx(r.createHook, code, wParam, lParam);
}

// Binds a window that is still being created. Unlike SubclassWindow it does not call
// PreSubclassWindow, and when Attach refuses, the window keeps its own procedure.
void afxSubclassCreated(CWnd* wnd, HWND hWnd) {
    if (!wnd->Attach(hWnd)) return;
    wnd->m_pfnSuper = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
}

// Pairs with afxUnhookWindowCreate, to be called right after the creation call. The hook covers
// the current thread only.
void afxHookWindowCreate(CWnd* wnd, HWND parent) {
    auto& r = AfxWndRegistry::get();
    r.creating = wnd;
    r.creatingParent = parent;
    if (!r.createHook)
        r.createHook =
            ::SetWindowsHookExW(WH_CBT, afxCreateHookProc, nullptr, ::GetCurrentThreadId());
}

void afxUnhookWindowCreate() {
    auto& r = AfxWndRegistry::get();
    // Also forgets an object that no window matched, so that a later window cannot be bound to it.
    r.creating = nullptr;
    if (r.createHook) ::UnhookWindowsHookEx(r.createHook);
    r.createHook = nullptr;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    // The object may be detached while AfxWndProc is still in the chain, as when UnsubclassWindow
    // could not restore the old procedure.
    if (!wnd) return ::DefWindowProcW(hWnd, message, wParam, lParam);
    CurrentMessage current(hWnd, message, wParam, lParam);
    // An exception must not unwind through the system code that called this procedure, so it is
    // reported on stderr and the message ends with the result 0.
    try {
        return wnd->WindowProc(message, wParam, lParam);
    } catch (CException* e) {
        wchar_t text[256];
        if (!e->GetErrorMessage(text, 256)) text[0] = 0;
        std::fprintf(stderr, "mfc: exception in window procedure (message 0x%x): %ls\n", message,
                     text);
        // MFC exceptions are released with Delete, which leaves those that are not on the heap
        // alone.
        e->Delete();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mfc: exception in window procedure (message 0x%x): %s\n", message,
                     e.what());
    } catch (...) {
        std::fprintf(stderr, "mfc: exception in window procedure (message 0x%x)\n", message);
    }
    return 0;
}

// Redirects the painting of one window at a time; null arguments end the redirection.
void afxSetPaintTarget(HWND hWnd, HDC dc) {
    auto& r = AfxWndRegistry::get();
    r.paintWindow = hWnd;
    r.paintDC = dc;
}

HDC afxPaintTarget(HWND hWnd) {
    auto& r = AfxWndRegistry::get();
    return hWnd && r.paintWindow == hWnd ? r.paintDC : nullptr;
}

BOOL CWnd::HandlesMessage(UINT message) const {
    // Walks the maps in the order of dispatchToMap, the most derived class first, but calls no
    // handler and ignores codes and ids.
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e)
            if (e->nMessage == message) return TRUE;
    return FALSE;
}

const MSG* CWnd::GetCurrentMessage() {
    auto& c = AfxWndRegistry::get().current;
    // The pointer goes into a vector that a nested message can reallocate, so read it before
    // sending anything.
    return c.empty() ? nullptr : &c.back();
}

// Repeats the current message with its original parameters, so changes a handler made to its own
// arguments have no effect. With no message being handled it returns 0.
LRESULT CWnd::Default() {
    const MSG* m = GetCurrentMessage();
    return m ? DefWindowProc(m->message, m->wParam, m->lParam) : 0;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // TRUE means handled, and result is then the answer; otherwise the original procedure decides.
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // CallWindowProcW is required because the saved value may be a special handle, as between ANSI
    // and Unicode procedures, and not a callable address.
    if (m_pfnSuper) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::dispatchToMap(UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam,
                         LRESULT* result) {
    // The derived class's map comes before its bases, so its entry for the same message wins.
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            // Registered messages get their number at run time, so their entry points to the
            // variable that holds it.
            UINT m = e->pRegisteredMessage ? *e->pRegisteredMessage : e->nMessage;
            if (m != message || e->nCode != code) continue;
            // Ids 0 and 0 accept any id. Otherwise both ends belong to the range: 100 to 105 takes
            // 105 and rejects 106.
            if (e->nID != 0 || e->nLastID != 0)
                if (id < e->nID || id > e->nLastID) continue;
            // A handler that returns FALSE lets the search go on to later entries and base maps.
            if (e->pfn(this, wParam, lParam, result)) return TRUE;
        }
    }
    return FALSE;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    if (message == WM_COMMAND) return OnCommand(wParam, lParam);
    if (message == WM_NOTIFY) return OnNotify(wParam, lParam, result);
    if (isCtlColor(message)) {
        // Maps have a single WM_CTLCOLOR entry for all the colour messages, so the real message
        // travels in this MSG, whose address is passed as lParam and is good only during the call.
        MSG m{m_hWnd, message, wParam, lParam, 0, {0, 0}};
        if (dispatchToMap(WM_CTLCOLOR, 0, 0, 0, reinterpret_cast<LPARAM>(&m), result)) return TRUE;
        CDC dc;
        dc.Attach(reinterpret_cast<HDC>(wParam));
        *result = reinterpret_cast<LRESULT>(OnCtlColor(
            &dc, FromHandle(reinterpret_cast<HWND>(lParam)), message - WM_CTLCOLORMSGBOX));
        // The HDC belongs to the sender and must leave the wrapper before its destructor runs.
        dc.Detach();
        // Counts as handled even without a brush, because OnCtlColor has already asked the default
        // procedure.
        return TRUE;
    }
    // A scroll message with a zero lParam comes from the window's own scroll bar, so there is no
    // control to reflect it to.
    if ((message == WM_HSCROLL || message == WM_VSCROLL || message == WM_DRAWITEM ||
         message == WM_MEASUREITEM) &&
        lParam) {
        // WM_MEASUREITEM carries a control id but no window handle, so it is not reflected here
        // and goes to this window's map.
        HWND child = message == WM_DRAWITEM ? reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem
                     : message == WM_MEASUREITEM ? nullptr
                                                 : reinterpret_cast<HWND>(lParam);
        CWnd* c = child ? FromHandlePermanent(child) : nullptr;
        if (c && c->OnChildNotify(message, wParam, lParam, result)) return TRUE;
    }
    if (message == WM_NCDESTROY && !dispatchToMap(message, 0, 0, wParam, lParam, result)) {
        OnNcDestroy();
        // OnNcDestroy has already run the default handling, and PostNcDestroy may have deleted
        // this object. TRUE keeps WindowProc from touching it again.
        return TRUE;
    }
    return dispatchToMap(message, 0, 0, wParam, lParam, result);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam), code = HIWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    LRESULT result = 0;
    if (control) {
        CWnd* c = FromHandlePermanent(control);
        // If the control handles its own notification, the parent's map is not searched.
        if (c && c->OnChildNotify(WM_COMMAND, wParam, lParam, &result)) return TRUE;
    }
    // Menus and accelerators send codes 0 and 1; ON_COMMAND entries carry code 0.
    if (!control && code == 1) code = 0;
    return dispatchToMap(WM_COMMAND, code, id, wParam, lParam, &result);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    if (!nm) return FALSE;
    CWnd* c = nm->hwndFrom ? FromHandlePermanent(nm->hwndFrom) : nullptr;
    // The test against this keeps a notification that names this window as its sender from being
    // reflected onto itself.
    if (c && c != this && c->OnChildNotify(WM_NOTIFY, wParam, lParam, result)) return TRUE;
    return dispatchToMap(WM_NOTIFY, nm->code, static_cast<UINT>(nm->idFrom), wParam, lParam,
                         result);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Adding WM_REFLECT_BASE keeps a control's entries for its own notifications apart from those
    // for its children's. The id is passed as 0, since the control answers for itself.
    switch (message) {
        case WM_COMMAND:
            return dispatchToMap(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0, wParam, lParam,
                                 result);
        case WM_NOTIFY:
            return dispatchToMap(WM_REFLECT_BASE + WM_NOTIFY,
                                 reinterpret_cast<NMHDR*>(lParam)->code, 0, wParam, lParam, result);
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
            return dispatchToMap(WM_REFLECT_BASE + message, 0, 0, wParam, lParam, result);
        default:
            if (isCtlColor(message)) {
                MSG m{m_hWnd, message, wParam, lParam, 0, {0, 0}};
                // A null brush counts as no answer, and the parent's OnCtlColor then goes on to
                // the default.
                if (dispatchToMap(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0,
                                  reinterpret_cast<LPARAM>(&m), result))
                    return *result != 0;
            }
            return FALSE;
    }
}

HBRUSH CWnd::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    // The control's own CtlColor (ON_WM_CTLCOLOR_REFLECT) answers first, as in MFC.
    const MSG* m = GetCurrentMessage();
    // The control needs the original parameters, which are on the message stack; outside a colour
    // message there are none and the result is null.
    if (!m || !isCtlColor(m->message)) return nullptr;
    LRESULT r = 0;
    CWnd* child = wnd ? FromHandlePermanent(wnd->m_hWnd) : nullptr;
    if (child && child->OnChildNotify(m->message, m->wParam, m->lParam, &r))
        return reinterpret_cast<HBRUSH>(r);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnNcDestroy() {
    // The default handling comes first, because UnsubclassWindow clears m_pfnSuper, the procedure
    // that must see this last message. PostNcDestroy comes last, since an override may delete the
    // object.
    Default();
    UnsubclassWindow();
    PostNcDestroy();
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
    // Windows without a permanent object are passed over. GetParent also gives a popup's owner, so
    // the walk can go from a dialog to the window that owns it.
    for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
        CWnd* wnd = FromHandlePermanent(h);
        if (wnd && wnd->PreTranslateMessage(msg)) return TRUE;
        // Tested after the call, so the stop window is asked too. A null stop matches no window
        // and the walk goes to the top.
        if (h == stop) break;
    }
    return FALSE;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTW&) { return TRUE; }

BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, void*) {
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, nullptr);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id, LPVOID param) {
    // The rectangle becomes position and size: (10, 20, 110, 70) gives 100 by 50 at (10, 20). For
    // a child window the menu argument carries the control id.
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, parent->GetSafeHwnd(),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU idOrMenu, LPVOID param) {
    if (m_hWnd) return FALSE;
    CREATESTRUCTW cs{};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className ? className : AfxRegisterWndClass(CS_DBLCLKS);
    cs.lpszName = windowName;
    cs.style = style;
    cs.x = x, cs.y = y, cs.cx = width, cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = idOrMenu;
    cs.hInstance = afxThisModule();
    cs.lpCreateParams = param;
    // An override may change the fields, so the code below reads cs and not the arguments.
    if (!PreCreateWindow(cs)) {
        // No window exists to send WM_NCDESTROY, so the final call is made here for classes that
        // free themselves in it. The object may be gone afterwards.
        PostNcDestroy();
        return FALSE;
    }
    afxHookWindowCreate(this, cs.hwndParent);
    HWND h = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx,
                               cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // Removed on success and failure alike, before the result is examined.
    afxUnhookWindowCreate();
    if (!h) {
        // A window that failed after WM_NCCREATE was already destroyed and detached.
        if (m_hWnd) UnsubclassWindow();
        return FALSE;
    }
    // Covers a window that the hook did not bind; its creation messages have then passed without
    // reaching the object.
    if (!m_hWnd) SubclassWindow(h);
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    // WM_NCDESTROY is handled during this call and may end in the deletion of the object, so no
    // member is used after it.
    return ::DestroyWindow(m_hWnd);
}

LPCWSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
    // Keeps the names alive, because callers hold the returned pointer. Map nodes do not move when
    // others are added.
    static std::map<std::wstring, std::wstring> registered;
    wchar_t name[96];
    // The name spells out the module, style, cursor, brush and icon, so equal requests share a
    // class and different ones get different names.
    std::swprintf(name, 96, L"Afx:%p:%x:%p:%p:%p", static_cast<void*>(afxThisModule()), classStyle,
                  static_cast<void*>(cursor), static_cast<void*>(background),
                  static_cast<void*>(icon));
    auto it = registered.find(name);
    if (it != registered.end()) return it->second.c_str();
    WNDCLASSW wc{};
    wc.style = classStyle;
    // Default handling is enough for the class itself, as CreateEx puts AfxWndProc in its place
    // for a window with an object.
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = afxThisModule();
    wc.hCursor = cursor ? cursor : ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = name;
    ::RegisterClassW(&wc);
    return registered.emplace(name, name).first->second.c_str();
}

void CWnd::SetWindowText(LPCWSTR text) { ::SetWindowTextW(m_hWnd, text); }
int CWnd::GetWindowText(LPWSTR buffer, int maxCount) const {
    return ::GetWindowTextW(m_hWnd, buffer, maxCount);
}
void CWnd::GetWindowText(CString& text) const {
    int n = ::GetWindowTextLengthW(m_hWnd);
    // One more character than the length, for the terminator.
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    n = ::GetWindowTextW(m_hWnd, &s[0], n + 1);
    // The reported length can exceed the real text, so the string is cut to the count that was
    // copied.
    s.resize(static_cast<size_t>(n > 0 ? n : 0));
    text = CString(s);
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
void CWnd::GetDlgItem(int id, HWND* out) const { *out = ::GetDlgItem(m_hWnd, id); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int id) {
    return static_cast<int>(::SetWindowLongPtrW(m_hWnd, GWLP_ID, id));
}
void CWnd::SetDlgItemText(int id, LPCWSTR text) { ::SetDlgItemTextW(m_hWnd, id, text); }
int CWnd::GetDlgItemText(int id, CString& text) const {
    text.Empty();
    // A missing control leaves the text empty and gives the length 0.
    if (HWND h = ::GetDlgItem(m_hWnd, id)) FromHandle(h)->GetWindowText(text);
    return text.GetLength();
}
void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
    ::SetDlgItemInt(m_hWnd, id, value, isSigned);
}
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
    return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}
void CWnd::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
UINT CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
void CWnd::CheckRadioButton(int first, int last, int check) {
    ::CheckRadioButton(m_hWnd, first, last, check);
}
int CWnd::GetCheckedRadioButton(int first, int last) const {
    // Both ends of the range are tested, and the first checked button wins; 0 means none.
    for (int id = first; id <= last; ++id)
        if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) return id;
    return 0;
}
LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendDlgItemMessageW(m_hWnd, id, message, wParam, lParam);
}
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsChild(const CWnd* wnd) const { return ::IsChild(m_hWnd, wnd->GetSafeHwnd()); }
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(LPCRECT r, BOOL repaint) {
    MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
}
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    // The special CWnd pointers of MFC (wndTop...) are passed as their HWND values.
    HWND after = reinterpret_cast<HWND>(const_cast<CWnd*>(insertAfter));
    if (insertAfter && reinterpret_cast<ULONG_PTR>(insertAfter) > 0xFFFF)
        after = insertAfter->m_hWnd;
    return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags);
}
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
// The rectangle is passed as two points, its top left and bottom right corners, and the null
// window stands for the screen.
void CWnd::ClientToScreen(LPRECT r) const {
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(r), 2);
}
void CWnd::ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
void CWnd::ScreenToClient(LPRECT r) const {
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(r), 2);
}
void CWnd::MapWindowPoints(CWnd* to, LPRECT r) const {
    ::MapWindowPoints(m_hWnd, to->GetSafeHwnd(), reinterpret_cast<LPPOINT>(r), 2);
}
void CWnd::MapWindowPoints(CWnd* to, LPPOINT p, UINT count) const {
    ::MapWindowPoints(m_hWnd, to->GetSafeHwnd(), p, count);
}
void CWnd::CenterWindow(CWnd* alternateOwner) {
    HWND around = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    // A child is centred in its parent, whatever owner was given.
    if (GetStyle() & WS_CHILD) around = ::GetParent(m_hWnd);
    CRect area, self;
    ::GetWindowRect(m_hWnd, &self);
    // A hidden or minimised window has no useful position, so the work area of the nearest monitor
    // takes its place.
    if (around && ::IsWindowVisible(around) && !::IsIconic(around)) {
        ::GetWindowRect(around, &area);
    } else {
        MONITORINFO mi{sizeof(mi)};
        ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
        area = mi.rcWork;
    }
    // An area from 100 to 900 and a window 300 wide give 100 + (800 - 300) / 2 = 350.
    int x = area.left + (area.Width() - self.Width()) / 2;
    int y = area.top + (area.Height() - self.Height()) / 2;
    if (GetStyle() & WS_CHILD) {
        // SetWindowPos takes a child's position in its parent's client coordinates, while both
        // rectangles are in screen coordinates.
        POINT p{x, y};
        ::ScreenToClient(::GetParent(m_hWnd), &p);
        x = p.x, y = p.y;
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* wp) const {
    // Windows requires the length to be set before the call.
    wp->length = sizeof(*wp);
    return ::GetWindowPlacement(m_hWnd, wp);
}
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* wp) {
    return ::SetWindowPlacement(m_hWnd, wp);
}
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const {
    return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE));
}
static BOOL modifyLong(HWND h, int index, DWORD remove, DWORD add, UINT swpFlags) {
    DWORD old = static_cast<DWORD>(::GetWindowLongPtrW(h, index));
    // Removal comes first, so a bit in both masks ends up set. Old 5, remove 4, add 2 gives 3.
    DWORD now = (old & ~remove) | add;
    if (old == now) return FALSE;
    ::SetWindowLongPtrW(h, index, static_cast<LONG_PTR>(now));
    // Windows caches frame data, so a change of border styles needs SWP_FRAMECHANGED here to show.
    // The zero position and size are ignored because of the flags.
    if (swpFlags)
        ::SetWindowPos(h, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    return TRUE;
}
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
    return modifyLong(m_hWnd, GWL_STYLE, remove, add, swpFlags);
}
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags) {
    return modifyLong(m_hWnd, GWL_EXSTYLE, remove, add, swpFlags);
}

// Returns the window that had the focus before, or null.
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::SetParent(CWnd* parent) {
    return FromHandle(::SetParent(m_hWnd, parent->GetSafeHwnd()));
}
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
// Despite its name, GWLP_HWNDPARENT sets the owner of a top-level window.
void CWnd::SetOwner(CWnd* owner) {
    ::SetWindowLongPtrW(m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner->GetSafeHwnd()));
}
CWnd* CWnd::GetTopLevelParent() const {
    // Stops at the first window without WS_CHILD, because GetParent would go on from there to its
    // owner.
    HWND h = m_hWnd;
    while (h && (::GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD)) h = ::GetParent(h);
    return FromHandle(h);
}
CWnd* CWnd::GetParentOwner() const { return GetTopLevelParent(); }
CWnd* CWnd::GetWindow(UINT cmd) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
CWnd* CWnd::GetNextWindow(UINT flag) const { return FromHandle(::GetWindow(m_hWnd, flag)); }
CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const {
    return FromHandle(::GetNextDlgTabItem(m_hWnd, control->GetSafeHwnd(), previous));
}

CWnd* AfxGetMainWnd();
HINSTANCE afxThisModule();

CWnd* CWnd::GetSafeOwner(CWnd* parent, HWND* topLevel) {
    HWND h = parent ? parent->m_hWnd : nullptr;
    if (!h) {
        // Without a usable parent the search starts from the main window; when there is none
        // either, the result is null.
        CWnd* main = AfxGetMainWnd();
        h = main ? main->m_hWnd : nullptr;
    }
    while (h && (::GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD)) h = ::GetParent(h);
    // Takes the top-level window before the popup step below, so it can differ from the returned
    // owner.
    if (topLevel) *topLevel = h;
    // A window that is not enabled belongs to a modal dialog: its last active popup owns.
    if (h && !parent) {
        HWND popup = ::GetLastActivePopup(h);
        if (popup) h = popup;
    }
    return FromHandle(h);
}

void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

int afxMessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
int CWnd::MessageBox(LPCWSTR text, LPCWSTR caption, UINT type) {
    // Uses the shared function, so an empty caption becomes the application name.
    return afxMessageBox(m_hWnd, text, caption, type);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) {
    return ::SetTimer(m_hWnd, id, elapse, proc);
}
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
void CWnd::SetFont(CFont* font, BOOL redraw) {
    // A null font makes the control go back to the system font.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}
CFont* CWnd::GetFont() const {
    return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
}
void CWnd::SetIcon(HICON icon, BOOL big) {
    SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}
void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT rect, HRGN region, UINT flags) {
    return ::RedrawWindow(m_hWnd, rect, region, flags);
}
void CWnd::SetRedraw(BOOL redraw) { SendMessage(WM_SETREDRAW, redraw); }
// The caller must pass the result to ReleaseDC of the same window, which frees both the device
// context and the wrapper.
CDC* CWnd::GetDC() {
    CDC* dc = new CDC;
    dc->Attach(::GetDC(m_hWnd));
    return dc;
}
int CWnd::ReleaseDC(CDC* dc) {
    if (!dc) return 0;
    // Detach hands over the HDC and leaves the wrapper empty for the delete.
    int r = ::ReleaseDC(m_hWnd, dc->Detach());
    delete dc;
    return r;
}
int CWnd::GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
int CWnd::SetScrollPos(int bar, int pos, BOOL redraw) {
    return ::SetScrollPos(m_hWnd, bar, pos, redraw);
}
// The two flags mark the uncovered area for repainting, background included.
void CWnd::ScrollWindow(int dx, int dy, LPCRECT rect, LPCRECT clip) {
    ::ScrollWindowEx(m_hWnd, dx, dy, rect, clip, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
}
