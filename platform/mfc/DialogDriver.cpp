// The dialog driver: queued steps and answers, kept once per process (every module that links
// this library finds the same queues through the program's export), run from the modal loop's
// idle time and from a hook that sees message boxes open.
#include "DialogDriver.h"

#include <shlobj.h>

#include <algorithm>
#include <deque>
#include <map>

#include "CDialog.h"
#include "WindowPicture.h"

namespace {
// Plays a script against the program's dialogs: steps queued by template id, and answers for
// message boxes, file choosers and folder browsers. For modal dialogs afxDriverIdle runs one
// queued step a call, between afxDriverDialogOpened and afxDriverDialogClosed; runModelessSteps
// serves the other marked windows. Both go through runStep, which finds the control and calls the
// function in the step's kVerbs row. System message boxes and folder browsers are caught by a
// window hook as they open. Everything shares one DriverState, and results and failures go to its
// log through note.
const wchar_t kLayerDialogProp[] = L"MfcLayerDialog";

// An answer with ok false is a queued cancel, and its path is then empty.
struct FileAnswer {
    bool ok;
    CString path;
};

// A dialog between its opened and closed calls. The picture due is taken before the dialog's
// queued steps, and unansweredIdles counts the idle calls that found no step, which decides
// between asking the dialog to close and ending it.
struct OpenDialog {
    HWND hWnd;
    UINT templateId;
    CString pictureDue;
    int unansweredIdles;
};

// Modules built separately may reach this object through the export, so they must agree on its
// layout. The version comes first, where it can be read before anything else is relied on. A
// change of the members needs a new number here and in the test in state().
struct DriverState {
    int layoutVersion = 2;
    bool scripted = false;
    std::map<UINT, std::deque<DialogStep>> steps;
    std::deque<int> boxAnswers;
    std::deque<FileAnswer> fileAnswers;
    std::deque<FileAnswer> folderAnswers;
    CString folderInFlight;  // the folder being chosen in the open browser
    std::deque<CString> nextPictures;
    std::vector<CString> log;
    std::vector<OpenDialog> open;
    HHOOK boxHook = nullptr;
    void (*sink)(const CString&) = nullptr;
};
}  // namespace

// The program's copy of the state wins, so that a module DLL and its host share one queue.
extern "C" __declspec(dllexport) void* afxSharedDialogDriverState() {
    static DriverState state;
    return &state;
}

namespace {
DriverState& state() {
    // Resolved once per module. The executable's export is preferred; a module uses its own copy
    // when the executable has none or when the version differs, and then its queues are separate
    // from the program's.
    static DriverState* s = [] {
        using Fn = void* (*)();
        auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(
            ::GetProcAddress(::GetModuleHandleW(nullptr), "afxSharedDialogDriverState")));
        auto* shared = static_cast<DriverState*>(fn ? fn() : afxSharedDialogDriverState());
        return shared->layoutVersion == 2 ? shared
                                          : static_cast<DriverState*>(afxSharedDialogDriverState());
    }();
    return *s;
}

CString className(HWND h) {
    wchar_t name[64] = {};
    ::GetClassNameW(h, name, 64);
    return CString(name);
}

CString windowText(HWND h) {
    CString s;
    CWnd::FromHandle(h)->GetWindowText(s);
    return s;
}

// Lines stay in the log until takeLog or reset, whether or not a sink also receives them.
void note(const CString& line) {
    state().log.push_back(line);
    if (state().sink)
        state().sink(line);
    else
        std::fprintf(stderr, "dialog driver: %s\n", CStringToUtf8(line).c_str());
}

CString dialogName(UINT templateId) {
    CString s;
    s.Format(L"dialog %u", templateId);
    return s;
}

// The visible control with the id among the dialog's descendants (pages included).
HWND findControl(HWND dialog, int id) {
    HWND found = nullptr;
    std::vector<HWND> pending{dialog};
    while (!pending.empty()) {
        HWND parent = pending.back();
        pending.pop_back();
        for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            if (::GetDlgCtrlID(c) == id) {
                if (::IsWindowVisible(c)) return c;
                if (!found) found = c;
            }
            pending.push_back(c);
        }
    }
    return found;
}

// Starts at the parent and stops at the nearest dialog, so a control on a property page gives the
// page and not the sheet around it.
HWND dialogOf(HWND control) {
    for (HWND h = ::GetParent(control); h; h = ::GetParent(h))
        if (className(h) == L"#32770") return h;
    return nullptr;
}

void focusControl(HWND control) {
    if (HWND dialog = dialogOf(control))
        ::SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    // The dialog may not have moved the focus, so it is set directly as a second try. A focus
    // inside the control counts as success: a combo box passes it on to its edit field.
    HWND now = ::GetFocus();
    if (now != control && !::IsChild(control, now)) ::SetFocus(control);
}

// Builds the lParam of a key message: repeat count 1 in the low word, the scan code from bit 16,
// and for a release bits 30 and 31 (was down, going up). TAB with scan code 0x0F gives 0x000F0001
// down and 0xC00F0001 up.
LPARAM keyLParam(int vk, bool up) {
    LPARAM l =
        1 | (static_cast<LPARAM>(::MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC)) << 16);
    return up ? (l | 0xC0000000) : l;
}

// Hands a keyboard message to its window at once, the way the modal loop would: pre-translation
// from the window up to the dialog, then translation and dispatch. Posted, it would wait in the
// queue behind whatever arrives meanwhile; on a shared display another program taking the
// input focus arrives that way, and the key would then find no focus (a TAB starting from
// nowhere, a space whose button lost its pushed state before the key came up).
void deliverKey(HWND dialog, HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{target, message, wParam, lParam, static_cast<DWORD>(::GetTickCount()), {}};
    ::GetCursorPos(&msg.pt);
    if (!CWnd::WalkPreTranslateTree(dialog, &msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

void pressKey(HWND dialog, HWND target, int vk) {
    deliverKey(dialog, target, WM_KEYDOWN, static_cast<WPARAM>(vk), keyLParam(vk, false));
    // The key press may have closed the dialog, as ENTER does on a default button, and then no
    // window is left to take the release.
    if (::IsWindow(target))
        deliverKey(dialog, target, WM_KEYUP, static_cast<WPARAM>(vk), keyLParam(vk, true));
}

void notifyParent(HWND control, UINT code) {
    ::SendMessageW(::GetParent(control), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(control), code),
                   reinterpret_cast<LPARAM>(control));
}

// Buttons get BM_CLICK by SendMessage, so the call returns after the click has been handled,
// including a modal dialog opened by the handler. Other controls get a posted press and release in
// their middle, which are handled when messages are next pumped.
bool click(HWND control, CString* error) {
    if (!::IsWindowVisible(control) || !::IsWindowEnabled(control)) {
        error->Format(L"control %d cannot be clicked (hidden or disabled)",
                      ::GetDlgCtrlID(control));
        return false;
    }
    if (className(control).CompareNoCase(L"Button") == 0) {
        ::SendMessageW(control, BM_CLICK, 0, 0);
        return true;
    }
    RECT r;
    ::GetClientRect(control, &r);
    LPARAM at = MAKELPARAM((r.right) / 2, (r.bottom) / 2);
    ::PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(control, WM_LBUTTONUP, 0, at);
    return true;
}

// Follows a path such as "Root\Child\Leaf" one level a call. Names are compared with case, and the
// first sibling with the right name decides: later siblings of the same name are not tried.
// Nothing is expanded, so items that a tree adds on expansion have to be there already.
HTREEITEM findTreeItem(HWND tree, HTREEITEM parent, const CString& path) {
    int slash = path.Find(L'\\');
    CString head = slash < 0 ? path : path.Left(slash);
    HTREEITEM item = parent ? TreeView_GetChild(tree, parent) : TreeView_GetRoot(tree);
    for (; item; item = TreeView_GetNextSibling(tree, item)) {
        wchar_t text[512] = {};
        TVITEMW tv{};
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = text;
        tv.cchTextMax = 512;
        TreeView_GetItem(tree, &tv);
        if (head == text) return slash < 0 ? item : findTreeItem(tree, item, path.Mid(slash + 1));
    }
    return nullptr;
}

// Selects an item by text or by index, depending on the step's kind, with a separate way for each
// control class. Trees accept text alone. An item that does not exist gives an error and leaves
// the selection as it was.
bool choose(HWND control, const DialogStep& step, CString* error) {
    CString cls = className(control);
    bool byIndex = step.kind == DialogStep::Kind::ChooseIndex;
    int id = ::GetDlgCtrlID(control);
    auto missing = [&] {
        if (byIndex)
            error->Format(L"control %d has no item %d", id, step.value);
        else
            error->Format(L"control %d has no item \"%s\"", id, step.text);
        return false;
    };
    if (cls.CompareNoCase(L"ComboBox") == 0 || cls.CompareNoCase(L"ListBox") == 0) {
        bool combo = cls.CompareNoCase(L"ComboBox") == 0;
        LRESULT i = byIndex
                        ? step.value
                        : ::SendMessageW(control, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT,
                                         static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(step.text.GetString()));
        LRESULT count = ::SendMessageW(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
        // Also covers a failed text search, which returns -1.
        if (i < 0 || i >= count) return missing();
        focusControl(control);
        // As a choice in the opened list: the selection changes and the parent is told once.
        ::SendMessageW(control, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        // Setting the selection by message does not notify the parent, so the notification is sent
        // here. A list box without LBS_NOTIFY would not tell its parent about a real click either.
        if (combo)
            notifyParent(control, CBN_SELCHANGE);
        else if (::GetWindowLongPtrW(control, GWL_STYLE) & LBS_NOTIFY)
            notifyParent(control, LBN_SELCHANGE);
        return true;
    }
    if (cls == WC_LISTVIEWW) {
        int i = step.value;
        if (!byIndex) {
            LVFINDINFOW find{};
            find.flags = LVFI_STRING;
            find.psz = step.text;
            i = ListView_FindItem(control, -1, &find);
        }
        if (i < 0 || i >= ListView_GetItemCount(control)) return missing();
        focusControl(control);
        // Index -1 addresses all items: the old selection is cleared first, or a list with
        // multiple selection would keep it beside the new one.
        ListView_SetItemState(control, -1, 0, LVIS_SELECTED);
        ListView_SetItemState(control, i, LVIS_SELECTED | LVIS_FOCUSED,
                              LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(control, i, FALSE);
        return true;
    }
    if (cls == WC_TREEVIEWW) {
        HTREEITEM item = byIndex ? nullptr : findTreeItem(control, nullptr, step.text);
        if (!item) return missing();
        focusControl(control);
        TreeView_SelectItem(control, item);
        return true;
    }
    if (cls == WC_TABCONTROLW) {
        int count = TabCtrl_GetItemCount(control), i = byIndex ? step.value : -1;
        // With several tabs of the same text the last one is taken.
        for (int k = 0; !byIndex && k < count; ++k) {
            wchar_t text[256] = {};
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = 256;
            TabCtrl_GetItem(control, k, &item);
            if (step.text == text) i = k;
        }
        if (i < 0 || i >= count) return missing();
        // A click on the tab: the control asks its parent (TCN_SELCHANGING, which may refuse)
        // and tells it (TCN_SELCHANGE) itself.
        RECT r{};
        if (!TabCtrl_GetItemRect(control, i, &r)) return missing();
        LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ::SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(control, WM_LBUTTONUP, 0, at);
        return true;
    }
    error->Format(L"control %d (%s) has no items to choose", id, cls);
    return false;
}

// A double click on the selected item, at its place: the control notifies as for the mouse.
bool doubleClick(HWND control, CString* error) {
    CString cls = className(control);
    RECT r{};
    bool found = false;
    if (cls == WC_LISTVIEWW) {
        int i = ListView_GetNextItem(control, -1, LVNI_SELECTED);
        found = i >= 0 && ListView_GetItemRect(control, i, &r, LVIR_LABEL);
    } else if (cls == WC_TREEVIEWW) {
        HTREEITEM item = TreeView_GetSelection(control);
        found = item && TreeView_GetItemRect(control, item, &r, TRUE);
    } else if (cls.CompareNoCase(L"ListBox") == 0) {
        LRESULT i = ::SendMessageW(control, LB_GETCURSEL, 0, 0);
        found = i >= 0 && ::SendMessageW(control, LB_GETITEMRECT, static_cast<WPARAM>(i),
                                         reinterpret_cast<LPARAM>(&r)) != LB_ERR;
    }
    if (!found) {
        error->Format(L"control %d has no item to double-click", ::GetDlgCtrlID(control));
        return false;
    }
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ::SendMessageW(control, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    ::SendMessageW(control, WM_LBUTTONUP, 0, at);
    return true;
}

// Finds the row by the text of its first column and takes the column from step.value, counted from
// 0. A list without a header is treated as having one column.
bool clickCell(HWND control, const DialogStep& step, CString* error) {
    int id = ::GetDlgCtrlID(control);
    if (className(control) != WC_LISTVIEWW) {
        error->Format(L"control %d is no list view", id);
        return false;
    }
    LVFINDINFOW find{};
    find.flags = LVFI_STRING;
    find.psz = step.text;
    int item = ListView_FindItem(control, -1, &find);
    HWND header = ListView_GetHeader(control);
    int columns = header ? Header_GetItemCount(header) : 1;
    if (item < 0 || step.value < 0 || step.value >= columns) {
        error->Format(L"control %d has no cell \"%s\" in column %d", id, step.text, step.value);
        return false;
    }
    // Scrolling moves the row, so this has to come before its rectangle is read.
    ListView_EnsureVisible(control, item, FALSE);
    RECT r{};
    // For column 0 LVIR_BOUNDS would give the whole row, whose middle can lie in another column;
    // the label rectangle keeps the click in the first one.
    ListView_GetSubItemRect(control, item, step.value, step.value ? LVIR_BOUNDS : LVIR_LABEL, &r);
    // Posted, as a click comes: a control may wait for the button to come up in its queue.
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ::PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(control, WM_LBUTTONUP, 0, at);
    return true;
}

// Types the text as characters, so the edit control sends its usual change notifications and its
// filters see each one. The whole content is selected first, so the first character replaces it;
// an empty text is typed as one backspace on that selection.
bool setText(HWND dialog, HWND control, const CString& text, CString* error) {
    focusControl(control);
    // Typing goes to the window that holds the focus, which for a combo box is the edit field
    // inside it. Focus elsewhere, or on something that is no edit field, means the control cannot
    // be typed into.
    HWND target = ::GetFocus();
    if (!target || (target != control && !::IsChild(control, target)) ||
        className(target).CompareNoCase(L"Edit") != 0) {
        error->Format(L"control %d takes no typing", ::GetDlgCtrlID(control));
        return false;
    }
    if (::GetWindowLongPtrW(target, GWL_STYLE) & ES_READONLY) {
        error->Format(L"control %d is read-only", ::GetDlgCtrlID(control));
        return false;
    }
    ::SendMessageW(target, EM_SETSEL, 0, -1);
    if (text.IsEmpty()) {
        deliverKey(dialog, target, WM_CHAR, VK_BACK, keyLParam(VK_BACK, false));
        return true;
    }
    // The window is tested before each character because a change handler may destroy it.
    for (int i = 0; i < text.GetLength() && ::IsWindow(target); ++i)
        deliverKey(dialog, target, WM_CHAR, text[i], 1);
    return true;
}

// ---- the steps: one row a verb ------------------------------------------------------------

// What a step needs of the dialog's controls: none, its control, or its control when the
// dialog has it (OK and Cancel are commands without a button too).
enum class Needs { kDialog, kControl, kControlOrCommand };
// The words a script gives after the verb.
enum class Args {
    kNone,
    kKey,
    kPath,
    kId,
    kIdText,
    kIdIndex,
    kIdFlag,
    kIdTextColumn,
    kIdBar,
    kIdPoint
};

// Bundles references for the length of one step. The dialog, step and error string belong to the
// caller, so a context must not be kept. The control is null for verbs that need just the dialog.
struct StepContext {
    const OpenDialog& dialog;
    HWND control;
    const DialogStep& step;
    CString* error;
};
using RunStep = bool (*)(const StepContext& c);

// Ties together a script word, its step kind, its arguments and the function that runs it. A new
// verb needs a row here, a DialogStep::Kind at the same position and, for a new argument form, an
// entry in Args and in kWords.
struct Verb {
    const wchar_t* word;
    DialogStep::Kind kind;
    Args args;
    Needs needs;
    int control;  // the control of a verb without an id argument
    RunStep run;
};

bool runPicture(const StepContext& c) {
    std::wstring why;
    if (!afxSaveWindowPicture(c.dialog.hWnd, c.step.text, &why)) {
        c.error->Format(L"picture %s: %s", c.step.text, why.c_str());
        return false;
    }
    note(dialogName(c.dialog.templateId) + L": picture " + c.step.text);
    return true;
}

bool runKey(const StepContext& c) {
    HWND dlg = c.dialog.hWnd, target = ::GetFocus();
    // When the focus is absent or in another window, the key goes to the dialog itself, so it
    // cannot land outside the dialog being driven.
    if (!target || (target != dlg && !::IsChild(dlg, target))) target = dlg;
    pressKey(dlg, target, c.step.value);
    return true;
}

bool runFocus(const StepContext& c) {
    focusControl(c.control);
    return true;
}

bool runSetText(const StepContext& c) {
    return setText(c.dialog.hWnd, c.control, c.step.text, c.error);
}

bool runChoose(const StepContext& c) { return choose(c.control, c.step, c.error); }

bool runDoubleClick(const StepContext& c) {
    return choose(c.control, c.step, c.error) && doubleClick(c.control, c.error);
}

bool runClickCell(const StepContext& c) { return clickCell(c.control, c.step, c.error); }

// The step's value and y are x and y in the control's client area. A hover is the move alone; a
// click at a point adds the press and release.
bool runPointer(const StepContext& c) {
    // Posted, as the mouse's messages come.
    const LPARAM at = MAKELPARAM(c.step.value, c.step.y);
    ::PostMessageW(c.control, WM_MOUSEMOVE, 0, at);
    if (c.step.kind == DialogStep::Kind::ClickAt) {
        ::PostMessageW(c.control, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageW(c.control, WM_LBUTTONUP, 0, at);
    }
    return true;
}

bool runScroll(const StepContext& c) {
    // Scrolls by one line towards the end, then sends the end-of-scroll code that follows a real
    // scroll. The lParam is 0, as for a window's own scroll bar and not a separate scroll bar
    // control.
    const UINT message = c.step.value == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
    ::SendMessageW(c.control, message, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    ::SendMessageW(c.control, message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    return true;
}

bool runCheck(const StepContext& c) {
    // Clicks just when the state differs, since a click toggles: asking for a checked box that is
    // checked already changes nothing. An indeterminate box counts as not checked.
    if ((::SendMessageW(c.control, BM_GETCHECK, 0, 0) == BST_CHECKED) == (c.step.value != 0))
        return true;
    return click(c.control, c.error);
}

bool runClick(const StepContext& c) { return click(c.control, c.error); }

// Does nothing by itself. In afxDriverIdle the step uses up one idle call, and in runModelessSteps
// it ends the turn of its window, so the steps after it run later.
bool runWait(const StepContext&) { return true; }

using K = DialogStep::Kind;
// In the order of DialogStep::Kind.
const Verb kVerbs[] = {
    {L"focus", K::Focus, Args::kId, Needs::kControl, 0, runFocus},
    {L"text", K::SetText, Args::kIdText, Needs::kControl, 0, runSetText},
    {L"choose", K::Choose, Args::kIdText, Needs::kControl, 0, runChoose},
    {L"index", K::ChooseIndex, Args::kIdIndex, Needs::kControl, 0, runChoose},
    {L"dblclick", K::DoubleClick, Args::kIdText, Needs::kControl, 0, runDoubleClick},
    {L"cell", K::ClickCell, Args::kIdTextColumn, Needs::kControl, 0, runClickCell},
    {L"check", K::Check, Args::kIdFlag, Needs::kControl, 0, runCheck},
    {L"click", K::Click, Args::kId, Needs::kControl, 0, runClick},
    {L"key", K::Key, Args::kKey, Needs::kDialog, 0, runKey},
    {L"scroll", K::Scroll, Args::kIdBar, Needs::kControl, 0, runScroll},
    {L"hover", K::Hover, Args::kIdPoint, Needs::kControl, 0, runPointer},
    {L"clickat", K::ClickAt, Args::kIdPoint, Needs::kControl, 0, runPointer},
    {L"ok", K::Ok, Args::kNone, Needs::kControlOrCommand, IDOK, runClick},
    {L"cancel", K::Cancel, Args::kNone, Needs::kControlOrCommand, IDCANCEL, runClick},
    {L"picture", K::Picture, Args::kPath, Needs::kDialog, 0, runPicture},
    {L"wait", K::Wait, Args::kNone, Needs::kDialog, 0, runWait},
};
// Proves the count but not the order; verbOf indexes by kind, so a row in the wrong place would
// run another verb's function.
static_assert(sizeof kVerbs / sizeof kVerbs[0] == static_cast<size_t>(K::Wait) + 1,
              "a verb for every kind of step");

const Verb& verbOf(DialogStep::Kind kind) { return kVerbs[static_cast<size_t>(kind)]; }

bool runStep(const OpenDialog& dialog, const DialogStep& step, CString* error) {
    HWND dlg = dialog.hWnd;
    const Verb& verb = verbOf(step.kind);
    // The person works in the dialog on top: it is the active window (another program on the
    // same display may have taken the activation), so focus changes take.
    if (::GetActiveWindow() != dlg && ::IsWindowEnabled(dlg)) ::SetActiveWindow(dlg);
    HWND control = verb.needs == Needs::kDialog ? nullptr : findControl(dlg, step.controlId);
    // Without a button the dialog gets the command the button would send, so OK and Cancel work on
    // dialogs that handle just the command. A button that exists but is hidden or disabled is not
    // bypassed: click reports it.
    if (!control && verb.needs == Needs::kControlOrCommand) {
        ::SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(step.controlId, BN_CLICKED), 0);
        return true;
    }
    if (!control && verb.needs != Needs::kDialog) {
        error->Format(L"no control %d", step.controlId);
        return false;
    }
    // The step functions report failure by returning false with the error text filled in; the
    // callers log it and go on with the script.
    return verb.run({dialog, control, step, error});
}

// Message boxes are dialogs whose text static has the id 0xFFFF and that this layer did not
// make; they are answered by clicking the chosen button once their loop runs.
bool isMessageBox(HWND h) {
    if (className(h) != L"#32770" || ::GetPropW(h, kLayerDialogProp)) return false;
    HWND text = ::GetDlgItem(h, 0xFFFF);
    return text && className(text).CompareNoCase(L"Static") == 0;
}

// Runs inside the hook while the box is still being set up, so the answer is posted and takes
// effect once the box pumps messages.
void answerMessageBox(HWND box) {
    auto& s = state();
    CString text = windowText(::GetDlgItem(box, 0xFFFF)), caption = windowText(box);
    int answer = 0;
    bool queued = !s.boxAnswers.empty();
    if (queued) {
        answer = s.boxAnswers.front();
        // The answer is used up even when the box turns out to have no such button, so later boxes
        // still meet the answers meant for them.
        s.boxAnswers.pop_front();
    }
    if (!answer || !::GetDlgItem(box, answer)) {
        if (queued) note(CString(L"message box has no button for the queued answer"));
        // Picks the least committing button the box has: a Yes/No box with OK queued is answered
        // with No, and a Yes/No/Cancel box with Cancel.
        for (int id : {IDCANCEL, IDNO, IDOK, IDABORT})
            if (::GetDlgItem(box, id)) {
                answer = id;
                break;
            }
        CString line;
        line.Format(L"no answer for message box \"%s\" (%s): cancelled with %d", text, caption,
                    answer);
        note(line);
    } else {
        CString line;
        line.Format(L"message box \"%s\" (%s): %d", text, caption, answer);
        note(line);
    }
    if (HWND button = ::GetDlgItem(box, answer))
        ::PostMessageW(button, BM_CLICK, 0, 0);
    else
        ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
}

// The shell's folder browser: a dialog with the shell's tree view (id 0x3741).
const wchar_t kBrowserProcProp[] = L"MfcDriverBrowserProc";

// A registered message has a number outside the ranges windows use privately, so it cannot be
// mistaken for one of the browser's own messages.
UINT folderChoiceMessage() {
    static UINT m = ::RegisterWindowMessageW(L"MfcDriverFolderChoice");
    return m;
}

// Gives an empty string for a null item or a failed query, so callers can use it without testing
// the item first.
CString treeItemText(HWND tree, HTREEITEM item) {
    wchar_t text[MAX_PATH] = {};
    TVITEMW tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = MAX_PATH;
    return item && TreeView_GetItem(tree, &tv) ? CString(text) : CString();
}

// Chooses the answered folder as a person would: the browser is asked to show the folder's
// drive, then the folders below it are opened by name down to the answer, which is selected
// and taken with OK. The browser's own selection by path compares each folder's item id, which
// holds the folder's last-write time: a folder written to after the browser listed it (the
// temporary folder, while other programs run) is then not found.
void chooseFolder(HWND browser, WNDPROC old) {
    auto& s = state();
    wchar_t full[MAX_PATH] = {};
    DWORD length = ::GetFullPathNameW(s.folderInFlight, MAX_PATH, full, nullptr);
    // The full path resolves relative parts and forward slashes. When it fails or does not fit the
    // buffer, the answer is used as it was given.
    CString path = length && length < MAX_PATH ? CString(full) : s.folderInFlight;
    HWND tree = ::GetDlgItem(browser, 0x3741);
    HTREEITEM item = nullptr;
    CString why;
    // The walk starts at a drive, so the path must begin like "C:\"; a network path such as
    // "\\server\share" is refused.
    if (path.GetLength() < 3 || path[1] != L':' || path[2] != L'\\') {
        why = L"not a path on a drive";
    } else {
        CString drive = path.Left(3);
        ::CallWindowProcW(old, browser, BFFM_SETSELECTIONW, TRUE,
                          reinterpret_cast<LPARAM>(drive.GetString()));
        item = TreeView_GetSelection(tree);
        CString shown = treeItemText(tree, item), letter = path.Left(2);
        // The selected item has to name the drive, as "(C:)" does for a path on C:, or the walk
        // below would start from an unrelated place.
        if (!item || shown.MakeUpper().Find(letter.MakeUpper()) < 0) {
            why = L"the browser does not show the drive";
            item = nullptr;
        }
        // Index 3 is just behind "C:\". For "C:\Temp\a" the loop takes "Temp" and then "a"; the
        // next call finds no name, sets start below zero and leaves item on the last folder. For
        // "C:\" alone the first call already does so, and the drive itself is chosen.
        int start = 3;
        while (item) {
            CString name = path.Tokenize(L"\\", start);
            if (start < 0) break;
            // The browser fills in subfolders when a folder is expanded, so this must come before
            // the children are searched.
            TreeView_Expand(tree, item, TVE_EXPAND);
            HTREEITEM child = TreeView_GetChild(tree, item);
            while (child && treeItemText(tree, child).CompareNoCase(name) != 0)
                child = TreeView_GetNextSibling(tree, child);
            if (!child)
                why = L"the browser does not show " + name + L" in " + treeItemText(tree, item);
            // A missing child makes item null, which ends the loop and leads to the cancel below,
            // with why telling the level that failed.
            item = child;
        }
    }
    if (item) {
        TreeView_SelectItem(tree, item);
        TreeView_EnsureVisible(tree, item);
        note(L"folder browser: " + s.folderInFlight);
    } else {
        note(L"folder browser: could not select " + s.folderInFlight + L" (" + why +
             L"): cancelled");
    }
    // The command goes straight to the browser's original procedure, so selection and confirmation
    // happen in one go with no message handled between them.
    int button = item ? IDOK : IDCANCEL;
    ::CallWindowProcW(old, browser, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(browser, button)));
}

// Stands in front of the browser's own procedure after answerFolderBrowser has installed it. The
// original is kept in a window property, and messages that arrive before the property is set get
// default handling.
LRESULT CALLBACK folderBrowserProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    auto old = reinterpret_cast<WNDPROC>(::GetPropW(h, kBrowserProcProp));
    if (!old) return ::DefWindowProcW(h, message, wParam, lParam);
    if (message == folderChoiceMessage()) {
        chooseFolder(h, old);
        return 0;
    }
    // The original procedure is put back and the property removed with the window's last message,
    // which is then still passed on through the saved pointer.
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        ::RemovePropW(h, kBrowserProcProp);
    }
    return ::CallWindowProcW(old, h, message, wParam, lParam);
}

bool isFolderBrowser(HWND h) {
    if (className(h) != L"#32770" || ::GetPropW(h, kLayerDialogProp)) return false;
    HWND tree = ::GetDlgItem(h, 0x3741);
    return tree && className(tree) == WC_TREEVIEWW;
}

// Also runs inside the hook while the browser initializes. One answer is used for each browser; a
// queued cancel, a path that does not exist and a path to a file all end in a posted cancel.
void answerFolderBrowser(HWND browser) {
    auto& s = state();
    if (s.folderAnswers.empty()) {
        note(L"no answer for the folder browser: cancelled");
        ::PostMessageW(browser, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
    }
    FileAnswer a = s.folderAnswers.front();
    s.folderAnswers.pop_front();
    DWORD attributes = a.ok ? ::GetFileAttributesW(a.path) : INVALID_FILE_ATTRIBUTES;
    if (!a.ok || attributes == INVALID_FILE_ATTRIBUTES ||
        !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        note(a.ok ? L"folder browser: no folder " + a.path + L": cancelled"
                  : CString(L"folder browser: cancel"));
        ::PostMessageW(browser, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
    }
    // The choice is made later in one step (select, check, OK) from inside the browser's own
    // window procedure, so that nothing the browser does meanwhile can change the selection
    // between the check and OK.
    s.folderInFlight = a.path;
    auto old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(browser, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&folderBrowserProc)));
    ::SetPropW(browser, kBrowserProcProp, reinterpret_cast<HANDLE>(old));
    ::PostMessageW(browser, folderChoiceMessage(), 0, 0);
}

// This hook type runs after the window procedure has handled the message, so at WM_INITDIALOG the
// child controls that identify the dialog are there. The message is passed on to the next hook in
// each case.
LRESULT CALLBACK boxHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && state().scripted) {
        auto* m = reinterpret_cast<CWPRETSTRUCT*>(lParam);
        if (m->message == WM_INITDIALOG && isMessageBox(m->hwnd)) answerMessageBox(m->hwnd);
        if (m->message == WM_INITDIALOG && isFolderBrowser(m->hwnd)) answerFolderBrowser(m->hwnd);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}
}  // namespace

void afxMarkLayerDialog(HWND hWnd, UINT templateId) {
    // The property holds the template id plus one, so that a named template still marks.
    ::SetPropW(hWnd, kLayerDialogProp,
               reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(templateId) + 1));
}

// Runs queued steps for the visible marked windows of this thread and returns how many were taken,
// failed ones included. Each window is served until its queue is empty, it is closed or hidden, or
// a wait step is reached.
int DialogDriver::runModelessSteps() {
    auto& s = state();
    // Long operations call this at every pump; with nothing queued no window needs finding.
    if (std::all_of(s.steps.begin(), s.steps.end(),
                    [](const auto& queued) { return queued.second.empty(); }))
        return 0;
    std::vector<HWND> windows;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM out) -> BOOL {
            if (::IsWindowVisible(h) && ::GetPropW(h, kLayerDialogProp))
                reinterpret_cast<std::vector<HWND>*>(out)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    int count = 0;
    for (HWND h : windows) {
        // Dialogs in the open list are left out because afxDriverIdle runs their steps from the
        // modal loop.
        if (std::any_of(s.open.begin(), s.open.end(),
                        [&](const OpenDialog& o) { return o.hWnd == h; }))
            continue;
        // Subtracting one undoes the offset added by afxMarkLayerDialog.
        OpenDialog d{
            h, static_cast<UINT>(reinterpret_cast<UINT_PTR>(::GetPropW(h, kLayerDialogProp)) - 1),
            CString(), 0};
        auto& queue = s.steps[d.templateId];
        while (!queue.empty() && ::IsWindow(h) && ::IsWindowVisible(h)) {
            // Copied and removed before it runs, because the step can pump messages and reach this
            // queue again.
            DialogStep step = queue.front();
            queue.pop_front();
            CString error;
            if (!runStep(d, step, &error)) note(dialogName(d.templateId) + L": " + error);
            ++count;
            MSG msg;
            // Handles the posted clicks and what follows from them before the next step looks at
            // the window; otherwise that step would meet the state from before the click.
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) {
                    ::TranslateMessage(&msg);
                    ::DispatchMessageW(&msg);
                }
            }
            if (step.kind == DialogStep::Kind::Wait) break;
        }
    }
    return count;
}
void afxDriverNote(const CString& line) { note(line); }

// The hook covers the calling thread alone, so this belongs on the thread that opens the dialogs.
// Turning it on twice installs one hook. Turning it off removes the hook but keeps the queues.
void DialogDriver::setScripted(bool on) {
    auto& s = state();
    s.scripted = on;
    if (on && !s.boxHook)
        s.boxHook =
            ::SetWindowsHookExW(WH_CALLWNDPROCRET, boxHookProc, nullptr, ::GetCurrentThreadId());
    if (!on && s.boxHook) {
        ::UnhookWindowsHookEx(s.boxHook);
        s.boxHook = nullptr;
    }
}

bool DialogDriver::isScripted() { return state().scripted; }
void DialogDriver::setNoteSink(void (*sink)(const CString& line)) { state().sink = sink; }
// Queuing an answer means a script runs: what it does not answer is cancelled.
static DriverState& scripted() {
    if (!state().scripted) DialogDriver::setScripted(true);
    return state();
}

void DialogDriver::queueStep(UINT templateId, const DialogStep& step) {
    scripted().steps[templateId].push_back(step);
}
void DialogDriver::queueSteps(UINT templateId, const std::vector<DialogStep>& steps) {
    for (const DialogStep& s : steps) queueStep(templateId, s);
}
void DialogDriver::queueMessageBoxAnswer(int buttonId) {
    scripted().boxAnswers.push_back(buttonId);
}
void DialogDriver::queueFileAnswer(const CString& path) {
    scripted().fileAnswers.push_back({true, path});
}
void DialogDriver::queueFileCancel() { scripted().fileAnswers.push_back({false, CString()}); }
void DialogDriver::queueFolderAnswer(const CString& path) {
    scripted().folderAnswers.push_back({true, path});
}
void DialogDriver::queueFolderCancel() { scripted().folderAnswers.push_back({false, CString()}); }
void DialogDriver::queuePictureOfNextDialog(const CString& path) {
    scripted().nextPictures.push_back(path);
}

// Swapping hands over the lines and empties the log in one move, so a line is returned once.
std::vector<CString> DialogDriver::takeLog() {
    std::vector<CString> out;
    out.swap(state().log);
    return out;
}

// Clears the queues and the log. Scripted mode, the hook, the sink and the list of open dialogs
// stay, since dialogs may still be on the screen and will report their closing.
void DialogDriver::reset() {
    auto& s = state();
    s.steps.clear();
    s.boxAnswers.clear();
    s.fileAnswers.clear();
    s.folderAnswers.clear();
    s.nextPictures.clear();
    s.log.clear();
}

void afxDriverDialogOpened(CDialog* dialog) {
    auto& s = state();
    OpenDialog d{dialog->m_hWnd, dialog->GetTemplateId(), CString(), 0};
    // The picture belongs to the next dialog that opens, whatever its template. It is taken in the
    // first idle call and not here, before the dialog has had a chance to paint.
    if (s.scripted && !s.nextPictures.empty()) {
        d.pictureDue = s.nextPictures.front();
        s.nextPictures.pop_front();
    }
    s.open.push_back(d);
    if (s.scripted) note(dialogName(d.templateId) + L" opened");
}

// Found by window handle, so the dialog's m_hWnd must still be set when this is called.
void afxDriverDialogClosed(CDialog* dialog) {
    auto& open = state().open;
    for (auto it = open.begin(); it != open.end(); ++it)
        if (it->hWnd == dialog->m_hWnd) {
            open.erase(it);
            break;
        }
}

// Does at most one thing a call and returns true when it did, so the modal loop can handle the
// resulting messages before the next step. It returns false when no script runs or the dialog is
// not in the open list.
bool afxDriverIdle(CDialog* dialog) {
    auto& s = state();
    if (!s.scripted) return false;
    OpenDialog* d = nullptr;
    for (auto& o : s.open)
        if (o.hWnd == dialog->m_hWnd) d = &o;
    if (!d) return false;
    if (!d->pictureDue.IsEmpty()) {
        DialogStep picture = DialogStep::picture(d->pictureDue);
        // Cleared before the step runs, so a failed picture is logged once and not tried again at
        // each idle call.
        d->pictureDue.Empty();
        CString error;
        if (!runStep(*d, picture, &error)) note(dialogName(d->templateId) + L": " + error);
        return true;
    }
    auto& queue = s.steps[d->templateId];
    if (queue.empty()) {
        // Cancel as a person would (the close box); a dialog that refuses is ended.
        if (d->unansweredIdles++ == 0) {
            note(L"no scripted answer for " + dialogName(d->templateId) + L": cancelled");
            ::SendMessageW(d->hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        } else {
            note(dialogName(d->templateId) + L" refused to close: ended with IDCANCEL");
            dialog->EndDialog(IDCANCEL);
        }
        return true;
    }
    DialogStep step = queue.front();
    queue.pop_front();
    // The step can open or close dialogs, which changes the open list and leaves d pointing at a
    // moved or erased entry. The copy stays valid throughout.
    OpenDialog current = *d;
    CString error;
    if (!runStep(current, step, &error)) note(dialogName(current.templateId) + L": " + error);
    return true;
}

// Returns false when no script runs, leaving the choice to the caller. True means the chooser has
// been answered, with an empty path for a cancel.
bool afxDriverFileAnswer(bool open, CString* path) {
    auto& s = state();
    if (!s.scripted) return false;
    const wchar_t* kind = open ? L"open" : L"save";
    if (s.fileAnswers.empty()) {
        note(CString(L"no answer for the file chooser (") + kind + L"): cancelled");
        path->Empty();
        return true;
    }
    FileAnswer a = s.fileAnswers.front();
    s.fileAnswers.pop_front();
    *path = a.ok ? a.path : CString();
    note(CString(L"file chooser (") + kind + L"): " + (a.ok ? a.path : CString(L"cancel")));
    return true;
}

// Accepts a button name in either case or a positive decimal id. Zero is refused because
// answerMessageBox takes 0 to mean that there is no answer.
bool DialogDriver::parseButton(const std::wstring& word, int* buttonId) {
    static const struct {
        const wchar_t* name;
        int id;
    } names[] = {{L"OK", IDOK},       {L"CANCEL", IDCANCEL}, {L"YES", IDYES},      {L"NO", IDNO},
                 {L"ABORT", IDABORT}, {L"RETRY", IDRETRY},   {L"IGNORE", IDIGNORE}};
    for (const auto& n : names)
        if (CString(word.c_str()).CompareNoCase(n.name) == 0) return *buttonId = n.id, true;
    wchar_t* end = nullptr;
    long v = std::wcstol(word.c_str(), &end, 10);
    if (word.empty() || *end || v <= 0) return false;
    *buttonId = static_cast<int>(v);
    return true;
}

// Turns the words of one script line into a step, with the verb's row telling which arguments to
// expect. For example, "cell 1005 Total 2" gives control 1005, text "Total" and column 2 in value.
// The step is written at the very end, so on failure the caller's copy is unchanged and error
// holds the reason.
bool DialogDriver::parseStep(const std::vector<std::wstring>& words, DialogStep* step,
                             std::wstring* error) {
    if (words.empty()) return *error = L"empty step", false;
    const Verb* verb = nullptr;
    for (const Verb& v : kVerbs)
        if (CString(words[0].c_str()).CompareNoCase(v.word) == 0) verb = &v;
    if (!verb) return *error = L"unknown step \"" + words[0] + L"\"", false;
    // The whole word has to be a decimal number, so "12x" and an empty word fail. A sign is
    // accepted, and the cases that need a value of 0 or more test for it themselves.
    auto number = [&](size_t i, int* out) {
        if (i >= words.size()) return false;
        wchar_t* end = nullptr;
        long v = std::wcstol(words[i].c_str(), &end, 10);
        if (words[i].empty() || *end) return false;
        *out = static_cast<int>(v);
        return true;
    };
    auto fail = [&](const std::wstring& what) {
        *error = L"step \"" + words[0] + L"\" " + what;
        return false;
    };
    static const size_t kWords[] = {1, 2, 2, 2, 3, 3, 3, 4, 3, 4};  // by Args, the verb included
    const size_t want = kWords[static_cast<size_t>(verb->args)];
    if (words.size() != want) return fail(L"takes " + std::to_wstring(want - 1) + L" argument(s)");
    DialogStep s;
    s.kind = verb->kind;
    // Gives OK and Cancel their fixed control; for verbs with an id argument it is replaced by the
    // first argument below.
    s.controlId = verb->control;
    switch (verb->args) {
        case Args::kNone:
            break;
        case Args::kKey: {
            static const struct {
                const wchar_t* name;
                int vk;
            } keys[] = {{L"ENTER", VK_RETURN},  {L"RETURN", VK_RETURN}, {L"ESC", VK_ESCAPE},
                        {L"ESCAPE", VK_ESCAPE}, {L"TAB", VK_TAB},       {L"SPACE", VK_SPACE},
                        {L"UP", VK_UP},         {L"DOWN", VK_DOWN},     {L"LEFT", VK_LEFT},
                        {L"RIGHT", VK_RIGHT},   {L"DELETE", VK_DELETE}, {L"F1", VK_F1}};
            auto k = std::find_if(std::begin(keys), std::end(keys), [&](const auto& k) {
                return CString(words[1].c_str()).CompareNoCase(k.name) == 0;
            });
            if (k == std::end(keys)) return *error = L"unknown key \"" + words[1] + L"\"", false;
            s.value = k->vk;
            break;
        }
        case Args::kPath:
            s.text = CString(words[1].c_str());
            break;
        // Each remaining argument form begins with a control id. It is read here once, and the
        // second switch reads what follows it.
        default:
            if (!number(1, &s.controlId)) return fail(L"needs a control id");
            break;
    }
    switch (verb->args) {
        case Args::kIdText:
        case Args::kIdTextColumn:
            s.text = CString(words[2].c_str());
            if (verb->args == Args::kIdTextColumn && (!number(3, &s.value) || s.value < 0))
                return fail(L"needs a column number");
            break;
        case Args::kIdIndex:
        case Args::kIdFlag:
            // An index may be any number from 0 up, while a flag is limited to 0 and 1.
            if (!number(2, &s.value) || s.value < 0 || (verb->args == Args::kIdFlag && s.value > 1))
                return fail(L"needs a number");
            break;
        case Args::kIdBar: {
            CString bar(words[2].c_str());
            if (bar.CompareNoCase(L"V") != 0 && bar.CompareNoCase(L"H") != 0)
                return fail(L"needs V or H");
            s.value = bar.CompareNoCase(L"H") == 0 ? SB_HORZ : SB_VERT;
            break;
        }
        case Args::kIdPoint:
            // Negative coordinates are accepted, so a point may lie outside the control's client
            // area.
            if (!number(2, &s.value) || !number(3, &s.y)) return fail(L"needs a point X Y");
            break;
        default:
            break;
    }
    *step = s;
    return true;
}
