// Wrappers of the standard controls (button, edit, combo box, list box, static, progress bar,
// scroll bar, header): each call is the control's own message.
#pragma once
#include "CWnd.h"

// Wraps the standard Windows controls so that callers use typed methods in place of raw messages.
// Nearly all methods are a single SendMessage with casts, so state lives in the control and errors
// come back as its own codes, such as -1 from the combo and list boxes. The objects add no fields
// of their own to CWnd, and a window must be created or attached before they are used. Longer
// methods, such as reading text into a CString, are defined out of line on top of these.
class CBitmap;

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    BOOL Create(LPCWSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    // As BM_SETCHECK: the parent gets no notification.
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
    // Combines the check state in the low two bits with pushed and focus flags, so mask before
    // comparing: a checked button with the focus gives 1 + 8 = 9.
    UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
    // Changes only the pressed look, not the check mark.
    void SetState(BOOL highlight) { SendMessage(BM_SETSTATE, highlight); }
    // The button's type sits in the low byte of the window style: 0x50010003 gives 3, an automatic
    // check box.
    UINT GetButtonStyle() const { return static_cast<UINT>(GetStyle() & 0xFF); }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
    HBITMAP SetBitmap(HBITMAP bitmap);
    HICON SetIcon(HICON icon);
};

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(LPCWSTR text, BOOL canUndo = FALSE);
    // Limits what the user can type. Text already present, or set by the program, may be longer.
    void SetLimitText(UINT max) { SendMessage(EM_SETLIMITTEXT, max); }
    // EM_LIMITTEXT and EM_SETLIMITTEXT are the same message, so this equals SetLimitText. 0 asks
    // for the control's largest limit.
    void LimitText(int max = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(max)); }
    UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) {
        return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly));
    }
    // Counts wrapped lines in a multiline control, so it can change with the width. An empty
    // control has 1 line.
    int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
    BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
    // Deletes the selected text only, not the whole content.
    void Clear() { SendMessage(WM_CLEAR); }
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }
    BOOL Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
};

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // With CBS_SORT the string goes to its sorted place, so use the returned index and not the old
    // count.
    int AddString(LPCWSTR text) { return msgText(CB_ADDSTRING, 0, text); }
    // Does not sort, even with CBS_SORT. An index of -1 appends at the end.
    int InsertString(int index, LPCWSTR text) { return msgText(CB_INSERTSTRING, index, text); }
    // Returns the number of strings left, and later indexes move down by one.
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    // As CB_SETCURSEL: the parent gets no notification.
    int SetCurSel(int index) {
        return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)));
    }
    int GetLBTextLen(int index) const {
        return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
    }
    int GetLBText(int index, LPWSTR buffer) const;
    void GetLBText(int index, CString& text) const;
    // Prefix search from after start, case ignored (the control's rule).
    int FindString(int start, LPCWSTR text) const { return msgText(CB_FINDSTRING, start, text); }
    // Matches the whole string and not just a prefix, still ignoring case. A start of -1 searches
    // from the top.
    int FindStringExact(int start, LPCWSTR text) const {
        return msgText(CB_FINDSTRINGEXACT, start, text);
    }
    // Matches by prefix like FindString, and selects the string it finds.
    int SelectString(int start, LPCWSTR text) { return msgText(CB_SELECTSTRING, start, text); }
    DWORD_PTR GetItemData(int index) const {
        // A bad index gives CB_ERR, which after the cast is a value with all bits set, so a stored
        // -1 cannot be told from an error.
        return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
    }
    int SetItemData(int index, DWORD_PTR data) {
        return static_cast<int>(
            SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
    }
    BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
    void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, show); }
    BOOL SetEditSel(int start, int end) {
        // Both ends are packed into 16 bits each. A start of 0 with end -1 selects the whole edit
        // text.
        return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(start, end)));
    }
    BOOL LimitText(int max) {
        return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(max)));
    }
    int SetDroppedWidth(UINT width) {
        return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, width));
    }
    // An index of -1 sets the height of the selection field, 0 that of the list items. Other
    // indexes count only with CBS_OWNERDRAWVARIABLE.
    int SetItemHeight(int index, UINT height) {
        return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(index), height));
    }

private:
    // Shared by the adding and searching calls. A w of -1 widens to all bits set, which the
    // control reads as -1 again, and an error result stays negative in the int.
    int msgText(UINT m, int w, LPCWSTR text) const {
        return static_cast<int>(
            SendMessage(m, static_cast<WPARAM>(w), reinterpret_cast<LPARAM>(text)));
    }
};

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int AddString(LPCWSTR text) { return msgText(LB_ADDSTRING, 0, text); }
    int InsertString(int index, LPCWSTR text) { return msgText(LB_INSERTSTRING, index, text); }
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
    // Meant for single-selection lists; -1 when nothing is selected.
    int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
    // An index of -1 clears the selection and returns LB_ERR although nothing failed.
    int SetCurSel(int index) {
        return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index)));
    }
    int GetTextLen(int index) const {
        return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index)));
    }
    void GetText(int index, CString& text) const;
    // The search starts after start and wraps round: with 5 strings and start 2 it tries 3, 4, 0,
    // 1, 2.
    int FindString(int start, LPCWSTR text) const { return msgText(LB_FINDSTRING, start, text); }
    int FindStringExact(int start, LPCWSTR text) const {
        return msgText(LB_FINDSTRINGEXACT, start, text);
    }
    int SelectString(int start, LPCWSTR text) { return msgText(LB_SELECTSTRING, start, text); }
    DWORD_PTR GetItemData(int index) const {
        return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index)));
    }
    int SetItemData(int index, DWORD_PTR data) {
        return static_cast<int>(
            SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
    }
    int GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
    int SetTopIndex(int index) {
        return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index)));
    }

private:
    int msgText(UINT m, int w, LPCWSTR text) const {
        return static_cast<int>(
            SendMessage(m, static_cast<WPARAM>(w), reinterpret_cast<LPARAM>(text)));
    }
};

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    HBITMAP SetBitmap(HBITMAP bitmap);
    // The handle is still in use by the control and must not be deleted while it is shown.
    HBITMAP GetBitmap() const {
        return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP));
    }
    HICON SetIcon(HICON icon);
};

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The limits travel as 16-bit halves of one parameter, so an upper limit above 32767 needs
    // SetRange32.
    void SetRange(short lower, short upper) {
        SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper));
    }
    void SetRange32(int lower, int upper) {
        SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper);
    }
    void GetRange(int& lower, int& upper) const;
    // A position outside the range is moved to the nearest limit. The result is the position
    // before the call.
    int SetPos(int pos) {
        return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos)));
    }
    int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
    int OffsetPos(int delta) {
        return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta)));
    }
    int SetStep(int step) {
        return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step)));
    }
    // Advances by the amount given to SetStep and starts again from the lower limit once it passes
    // the upper one.
    int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
};

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    // The :: reaches the Windows function, which the member of the same name hides. SB_CTL says
    // that the window is itself the scroll bar.
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    int SetScrollPos(int pos, BOOL redraw = TRUE) {
        return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw);
    }
};

// Has no Create of its own here; a list view hands out its header through GetHeaderCtrl.
class CHeaderCtrl : public CWnd {
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
    // The caller sets the mask, and for text the buffer and its size, before the call.
    BOOL GetItem(int index, HDITEMW* item) const {
        return static_cast<BOOL>(
            SendMessage(HDM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
    }
};
