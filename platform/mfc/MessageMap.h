// Message maps with MFC's macro names. Each entry carries a small thunk that unpacks the
// message for its handler, so handlers keep MFC's signatures; reflected notifications use
// WM_REFLECT_BASE + message, as MFC does.
#pragma once
#include "AfxTypes.h"

// Builds one static table per class that ties window messages to member functions.
// BEGIN_MESSAGE_MAP opens a function holding the table, the ON_ macros add entries, and
// END_MESSAGE_MAP closes it and links it to the base class's map, so a lookup can walk from the
// derived class towards its bases. An entry holds the values to match and a thunk that casts the
// target to the class, unpacks wParam and lParam and calls the handler. The thunk's BOOL says
// whether the message was handled; the message's own result travels separately through the LRESULT
// pointer.
class CCmdTarget;
class CWnd;
class CDC;
class CScrollBar;

// Added to the message number so that a control can tell its own reflected notification from one
// sent by its children: WM_NOTIFY (0x004E) becomes 0xBC4E and WM_COMMAND (0x0111) becomes 0xBD11.
#define WM_REFLECT_BASE 0xBC00
#ifndef WM_CTLCOLOR
// One id stands for the whole family of Win32 colour messages. Its lParam points to an MSG holding
// the real message, whose number tells the kind of control.
#define WM_CTLCOLOR 0x0019
#endif
// Marks an entry whose message id is a variable (ON_REGISTERED_MESSAGE).
#define AFX_REGISTERED_MESSAGE_ 0xFFFFFFFFu

// A plain function pointer, so the lambdas stored in it must not capture anything. TRUE means
// handled; FALSE means the search may go on.
typedef BOOL (*AFX_MSG_THUNK)(CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT* result);

// The macros fill this by position, so a field that is added or moved has to be changed in every
// macro that writes an entry in full, and in the terminator.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    // Stored unsigned, as in NMHDR, because common control codes are negative: NM_CLICK, -2,
    // becomes 0xFFFFFFFE. Entries without a code hold 0.
    UINT nCode;
    UINT nID;
    // Inclusive end of the id range; a single-id entry repeats nID here.
    UINT nLastID;
    AFX_MSG_THUNK pfn;
    // Points to the variable rather than holding its value, since a registered message gets its
    // number at run time. Null in other entries.
    const UINT* pRegisteredMessage;
};

struct AFX_MSGMAP {
    // A function instead of a pointer to the map, so the base table is built when first asked for
    // and static initialisation order across source files does not matter.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Unpacking helpers used by the thunks.
namespace afx_detail {
CWnd* wndFromHandle(HWND h);
CDC* tempDC(HDC h);
// Pairs with tempDC once the handler has returned. A handler must therefore not keep the CDC
// pointer it was given.
void releaseTempDC(CDC* dc);
UINT ctlColorType(UINT message);
}  // namespace afx_detail

// Leaves the access at protected, as MFC's does.
#define DECLARE_MESSAGE_MAP()                     \
protected:                                        \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

// The typedefs let the entry macros name the class without being passed it, and the sizeof uses
// ThisClass even when the map has no entries. Because the table sits inside a member function, its
// lambdas can reach protected handlers.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
        typedef theClass ThisClass;                                                   \
        typedef baseClass TheBaseClass;                                               \
        (void)sizeof(ThisClass);                                                      \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {
// The all-zero entry with a null thunk marks the end of the table, which carries no count. Entry
// macros supply their own trailing comma, so an empty map compiles as well. Both statics live
// until the program ends, so the returned pointer stays valid.
#define END_MESSAGE_MAP()                                                                         \
    { 0, 0, 0, 0, nullptr, nullptr }                                                              \
    }                                                                                             \
    ;                                                                                             \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                           \
    }

// The cast is unchecked: the target must really be an object of the class that owns the map. The
// thunk returns TRUE whatever the handler does, and the result stays untouched unless body writes
// to r_. As body is a macro argument, its commas must be inside parentheses; braces do not protect
// them, so a declaration such as "int a, b;" would split it.
#define AFX_THUNK_(body)                                                    \
    [](CCmdTarget* t_, WPARAM wParam, LPARAM lParam, LRESULT* r_) -> BOOL { \
        ThisClass* self_ = static_cast<ThisClass*>(t_);                     \
        (void)self_;                                                        \
        (void)wParam;                                                       \
        (void)lParam;                                                       \
        (void)r_;                                                           \
        body;                                                               \
        return TRUE;                                                        \
    }
// Window messages are told apart by number alone, so code and ids stay 0.
#define AFX_MSG_(msg, body) {msg, 0, 0, 0, AFX_THUNK_(body), nullptr},

// Commands and control notifications (WM_COMMAND).
#define ON_COMMAND(id, fn) \
    {WM_COMMAND, 0, (UINT)(id), (UINT)(id), AFX_THUNK_((self_->*(fn))()), nullptr},
// Passes the id so that one handler can tell the commands apart. With a range of 100 to 105, a
// wParam of 0x00010067 from an accelerator calls the handler with 103; the high word is dropped.
#define ON_COMMAND_RANGE(first, last, fn)                                                    \
    {WM_COMMAND, 0, (UINT)(first), (UINT)(last), AFX_THUNK_((self_->*(fn))(LOWORD(wParam))), \
     nullptr},
// For WM_COMMAND from a control, the high word of wParam is the notification code and the low word
// the control's id; the handler receives neither.
#define ON_CONTROL(code, id, fn) \
    {WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id), AFX_THUNK_((self_->*(fn))()), nullptr},
#define ON_CONTROL_RANGE(code, first, last, fn)  \
    {WM_COMMAND,                                 \
     (UINT)(code),                               \
     (UINT)(first),                              \
     (UINT)(last),                               \
     AFX_THUNK_((self_->*(fn))(LOWORD(wParam))), \
     nullptr},
// BN_CLICKED is 0, so this yields the same entry fields as ON_COMMAND for that id.
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
// Buttons send their focus notifications only if they have the BS_NOTIFY style.
#define ON_BN_SETFOCUS(id, fn) ON_CONTROL(BN_SETFOCUS, id, fn)
#define ON_BN_KILLFOCUS(id, fn) ON_CONTROL(BN_KILLFOCUS, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
// Arrives before the edit control redraws its changed text, whereas EN_CHANGE arrives after.
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_MAXTEXT(id, fn) ON_CONTROL(EN_MAXTEXT, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(CBN_SELENDOK, id, fn)
#define ON_CBN_SELENDCANCEL(id, fn) ON_CONTROL(CBN_SELENDCANCEL, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_EDITUPDATE(id, fn) ON_CONTROL(CBN_EDITUPDATE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_CBN_SETFOCUS(id, fn) ON_CONTROL(CBN_SETFOCUS, id, fn)
// List boxes need the LBS_NOTIFY style to send this and the double-click notification.
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
// A static control sends this only with the SS_NOTIFY style.
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)

// Notifications (WM_NOTIFY): handler(NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, fn)                                        \
    {WM_NOTIFY,                                                        \
     (UINT)(code),                                                     \
     (UINT)(id),                                                       \
     (UINT)(id),                                                       \
     AFX_THUNK_((self_->*(fn))(reinterpret_cast<NMHDR*>(lParam), r_)), \
     nullptr},
// handler(UINT id, NMHDR*, LRESULT*) -> BOOL: FALSE lets the next entry or the default see it.
#define ON_NOTIFY_EX(code, id, fn)                                                          \
    {WM_NOTIFY,                                                                             \
     (UINT)(code),                                                                          \
     (UINT)(id),                                                                            \
     (UINT)(id),                                                                            \
     [](CCmdTarget* t_, WPARAM wParam, LPARAM lParam, LRESULT* r_) -> BOOL {                \
         return (static_cast<ThisClass*>(t_)->*(fn))((UINT)wParam,                          \
                                                     reinterpret_cast<NMHDR*>(lParam), r_); \
     },                                                                                     \
     nullptr},
// The handler gets the sender's id first, then the header and the result pointer. The notification
// counts as handled whatever it does.
#define ON_NOTIFY_RANGE(code, first, last, fn)                                       \
    {WM_NOTIFY,                                                                      \
     (UINT)(code),                                                                   \
     (UINT)(first),                                                                  \
     (UINT)(last),                                                                   \
     AFX_THUNK_((self_->*(fn))((UINT)wParam, reinterpret_cast<NMHDR*>(lParam), r_)), \
     nullptr},

// Notifications reflected to the control that sent them.
#define ON_NOTIFY_REFLECT(code, fn)                                    \
    {WM_REFLECT_BASE + WM_NOTIFY,                                      \
     (UINT)(code),                                                     \
     0,                                                                \
     0,                                                                \
     AFX_THUNK_((self_->*(fn))(reinterpret_cast<NMHDR*>(lParam), r_)), \
     nullptr},
// Written without AFX_THUNK_, which would return TRUE regardless: here the handler's own BOOL goes
// back, so FALSE reports the notification as not handled. The ids are 0 because the target is the
// control itself.
#define ON_NOTIFY_REFLECT_EX(code, fn)                                                      \
    {WM_REFLECT_BASE + WM_NOTIFY,                                                           \
     (UINT)(code),                                                                          \
     0,                                                                                     \
     0,                                                                                     \
     [](CCmdTarget* t_, WPARAM, LPARAM lParam, LRESULT* r_) -> BOOL {                       \
         return (static_cast<ThisClass*>(t_)->*(fn))(reinterpret_cast<NMHDR*>(lParam), r_); \
     },                                                                                     \
     nullptr},
#define ON_CONTROL_REFLECT(code, fn) \
    {WM_REFLECT_BASE + WM_COMMAND, (UINT)(code), 0, 0, AFX_THUNK_((self_->*(fn))()), nullptr},
// The handler takes no arguments and its BOOL decides whether the notification counts as handled.
#define ON_CONTROL_REFLECT_EX(code, fn)                     \
    {WM_REFLECT_BASE + WM_COMMAND,                          \
     (UINT)(code),                                          \
     0,                                                     \
     0,                                                     \
     [](CCmdTarget* t_, WPARAM, LPARAM, LRESULT*) -> BOOL { \
         return (static_cast<ThisClass*>(t_)->*(fn))();     \
     },                                                     \
     nullptr},
// The control supplies its own background brush through CtlColor. The brush is used after the
// handler returns, so it must outlive the call; a local CBrush would already be deleted.
#define ON_WM_CTLCOLOR_REFLECT()                                          \
    AFX_MSG_(WM_REFLECT_BASE + WM_CTLCOLOR, {                             \
        const MSG* m_ = reinterpret_cast<const MSG*>(lParam);             \
        CDC* dc_ = afx_detail::tempDC(reinterpret_cast<HDC>(m_->wParam)); \
        *r_ = reinterpret_cast<LRESULT>(                                  \
            self_->CtlColor(dc_, afx_detail::ctlColorType(m_->message))); \
        afx_detail::releaseTempDC(dc_);                                   \
    })

// Window messages and user messages.
#define ON_MESSAGE(msg, fn) AFX_MSG_(msg, *r_ = (self_->*(fn))(wParam, lParam))
// The address of msgVar is stored in a static table, so it must be a variable that lasts as long
// as the program. The marker cannot clash with a real message, as those numbers end at 0xFFFF.
#define ON_REGISTERED_MESSAGE(msgVar, fn) \
    {AFX_REGISTERED_MESSAGE_, 0, 0, 0, AFX_THUNK_(*r_ = (self_->*(fn))(wParam, lParam)), &(msgVar)},

// The handler's value becomes the message result: 0 lets creation continue and -1 makes it fail.
#define ON_WM_CREATE() \
    AFX_MSG_(WM_CREATE, *r_ = self_->OnCreate(reinterpret_cast<LPCREATESTRUCTW>(lParam)))
#define ON_WM_DESTROY() AFX_MSG_(WM_DESTROY, self_->OnDestroy())
#define ON_WM_NCDESTROY() AFX_MSG_(WM_NCDESTROY, self_->OnNcDestroy())
#define ON_WM_CLOSE() AFX_MSG_(WM_CLOSE, self_->OnClose())
// No device context is passed. The handler is expected to construct a CPaintDC, since a window
// whose update region is not validated keeps receiving WM_PAINT.
#define ON_WM_PAINT() AFX_MSG_(WM_PAINT, self_->OnPaint())
#define ON_WM_TIMER() AFX_MSG_(WM_TIMER, self_->OnTimer(static_cast<UINT_PTR>(wParam)))
#define ON_WM_SIZE() \
    AFX_MSG_(WM_SIZE, self_->OnSize((UINT)wParam, (short)LOWORD(lParam), (short)HIWORD(lParam)))
// The casts to short keep positions left of or above the origin negative: a low word of 0xFFF6
// gives -10, not 65526.
#define ON_WM_MOVE() AFX_MSG_(WM_MOVE, self_->OnMove((short)LOWORD(lParam), (short)HIWORD(lParam)))
#define ON_WM_SHOWWINDOW() AFX_MSG_(WM_SHOWWINDOW, self_->OnShowWindow((BOOL)wParam, (UINT)lParam))
// The handler edits the structure in place; that is how its limits get back to the system.
#define ON_WM_GETMINMAXINFO() \
    AFX_MSG_(WM_GETMINMAXINFO, self_->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)))
// A handler should draw on the context it is given, not on one of its own: printTree sends this
// message with a memory DC, and drawing elsewhere would miss the picture. A nonzero result says
// the background is erased.
#define ON_WM_ERASEBKGND()                                            \
    AFX_MSG_(WM_ERASEBKGND, {                                         \
        CDC* dc_ = afx_detail::tempDC(reinterpret_cast<HDC>(wParam)); \
        *r_ = self_->OnEraseBkgnd(dc_);                               \
        afx_detail::releaseTempDC(dc_);                               \
    })
// The parent's side of the colour request: unlike the reflected form, it also passes the control,
// taken from the inner MSG's lParam. The returned brush must outlive the call here too.
#define ON_WM_CTLCOLOR()                                                                          \
    AFX_MSG_(WM_CTLCOLOR, {                                                                       \
        const MSG* m_ = reinterpret_cast<const MSG*>(lParam);                                     \
        CDC* dc_ = afx_detail::tempDC(reinterpret_cast<HDC>(m_->wParam));                         \
        *r_ = reinterpret_cast<LRESULT>(                                                          \
            self_->OnCtlColor(dc_, afx_detail::wndFromHandle(reinterpret_cast<HWND>(m_->lParam)), \
                              afx_detail::ctlColorType(m_->message)));                            \
        afx_detail::releaseTempDC(dc_);                                                           \
    })
// The argument is the window losing the focus, and its handle may be null.
#define ON_WM_SETFOCUS()  \
    AFX_MSG_(WM_SETFOCUS, \
             self_->OnSetFocus(afx_detail::wndFromHandle(reinterpret_cast<HWND>(wParam))))
// Here the argument is the window gaining the focus; again the handle may be null.
#define ON_WM_KILLFOCUS()  \
    AFX_MSG_(WM_KILLFOCUS, \
             self_->OnKillFocus(afx_detail::wndFromHandle(reinterpret_cast<HWND>(wParam))))
// Splits lParam into repeat count and flags: 0x00390001 gives a count of 1 and flags of 0x39, the
// scan code. The previous-state bit, bit 30 of lParam, is therefore 0x4000 in the flags.
#define AFX_KEY_(msg, fn) AFX_MSG_(msg, self_->fn((UINT)wParam, LOWORD(lParam), HIWORD(lParam)))
#define ON_WM_CHAR() AFX_KEY_(WM_CHAR, OnChar)
#define ON_WM_KEYDOWN() AFX_KEY_(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_(WM_KEYUP, OnKeyUp)
#define ON_WM_SYSKEYDOWN() AFX_KEY_(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_GETDLGCODE() AFX_MSG_(WM_GETDLGCODE, *r_ = self_->OnGetDlgCode())
// The point is in client coordinates for the messages that use this macro.
#define AFX_MOUSE_(msg, fn) AFX_MSG_(msg, self_->fn((UINT)wParam, CPoint(lParam)))
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MOUSEMOVE() AFX_MOUSE_(WM_MOUSEMOVE, OnMouseMove)
// The point is in screen coordinates, unlike the other mouse handlers. The delta is signed, 120
// for one notch away from the user and -120 for one towards.
#define ON_WM_MOUSEWHEEL()                                          \
    AFX_MSG_(WM_MOUSEWHEEL,                                         \
             *r_ = self_->OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), \
                                       GET_WHEEL_DELTA_WPARAM(wParam), CPoint(lParam)))
// Sent once per TrackMouseEvent request, so a handler that wants it again must ask again.
#define ON_WM_MOUSELEAVE() AFX_MSG_(WM_MOUSELEAVE, self_->OnMouseLeave())
// A nonzero result stops further processing, so a handler that sets the cursor returns TRUE to
// keep it. The low word is the hit-test code and the high word the mouse message.
#define ON_WM_SETCURSOR()                                                                        \
    AFX_MSG_(WM_SETCURSOR,                                                                       \
             *r_ = self_->OnSetCursor(afx_detail::wndFromHandle(reinterpret_cast<HWND>(wParam)), \
                                      LOWORD(lParam), HIWORD(lParam)))
// The position is meaningful for SB_THUMBPOSITION and SB_THUMBTRACK and has 16 bits; larger ranges
// need GetScrollInfo. lParam is null for the window's own scroll bars. The reinterpret_cast
// compiles with CScrollBar merely declared and leaves the address unchanged.
#define AFX_SCROLL_(msg, fn)                                       \
    AFX_MSG_(msg, self_->fn(LOWORD(wParam), (short)HIWORD(wParam), \
                            reinterpret_cast<CScrollBar*>(         \
                                afx_detail::wndFromHandle(reinterpret_cast<HWND>(lParam)))))
#define ON_WM_HSCROLL() AFX_SCROLL_(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() AFX_SCROLL_(WM_VSCROLL, OnVScroll)
// lParam is -1 when the menu is opened from the keyboard, so the handler has to choose a position
// itself; otherwise the point is in screen coordinates.
#define ON_WM_CONTEXTMENU()                                                                  \
    AFX_MSG_(WM_CONTEXTMENU,                                                                 \
             self_->OnContextMenu(afx_detail::wndFromHandle(reinterpret_cast<HWND>(wParam)), \
                                  CPoint(lParam)))
#define ON_WM_DRAWITEM()  \
    AFX_MSG_(WM_DRAWITEM, \
             self_->OnDrawItem((int)wParam, reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)))
// The handler answers by filling in the item size in the structure. For owner-drawn controls in a
// dialog this can arrive before WM_INITDIALOG, so it must not rely on what is set up there.
#define ON_WM_MEASUREITEM()  \
    AFX_MSG_(WM_MEASUREITEM, \
             self_->OnMeasureItem((int)wParam, reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)))
// The id is passed unmasked, though the system uses its low four bits: 0xF012 has to be masked
// with 0xFFF0 to compare equal to SC_MOVE, 0xF010.
#define ON_WM_SYSCOMMAND() AFX_MSG_(WM_SYSCOMMAND, self_->OnSysCommand((UINT)wParam, lParam))
// Takes a point in screen coordinates and returns an HT code, which decides how the system treats
// the mouse there.
#define ON_WM_NCHITTEST() AFX_MSG_(WM_NCHITTEST, *r_ = self_->OnNcHitTest(CPoint(lParam)))
