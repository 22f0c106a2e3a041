// Dialog data exchange and validation.
#include "DataExchange.h"

#include <cmath>
#include <cwchar>
#include <locale>
#include <sstream>

// Moves values between a dialog's controls and bound variables, in the direction
// m_bSaveAndValidate gives: FALSE fills the controls, TRUE reads them back. UpdateData makes one
// CDataExchange and hands it to DoDataExchange, from where the DDX_ and DDV_ functions work on it.
// PrepareCtrl finds a control and remembers it; when input is refused, Fail focuses that
// remembered control and throws, and UpdateData turns the exception into FALSE. A DDV_ check must
// therefore follow the DDX_ call of its own control, before another one is prepared.
int AfxMessageBox(LPCWSTR text, UINT type, UINT helpId);

// Fields exchanged before a failure keep their new values, since nothing is rolled back.
// Exceptions other than CUserException pass through to the caller.
BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
        return TRUE;
    } catch (CUserException* e) {
        e->Delete();
        return FALSE;
    }
}

HWND CDataExchange::PrepareCtrl(int id) {
    HWND h = ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), id);
    if (!h) {
        std::fprintf(stderr, "mfc: dialog data exchange: no control %d\n", id);
        AfxThrowUserException();
    }
    // Set after the lookup has succeeded, so Fail does not aim the focus at a control that was not
    // found.
    m_lastControl = h;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int id) { return PrepareCtrl(id); }

void CDataExchange::Fail() {
    // When filling controls there is no user input to correct, so the focus stays where it is and
    // just the exception is raised.
    if (m_bSaveAndValidate && m_lastControl) {
        ::SendMessageW(m_pDlgWnd->GetSafeHwnd(), WM_NEXTDLGCTL,
                       reinterpret_cast<WPARAM>(m_lastControl), 1);
        ::SendMessageW(m_lastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // An attached object skips PrepareCtrl too, so the control remembered for Fail stays the one
    // from the previous exchange.
    if (control.m_hWnd) return;
    HWND h = dx->PrepareCtrl(id);
    if (!control.SubclassWindow(h)) {
        std::fprintf(stderr, "mfc: DDX_Control: control %d is already attached\n", id);
        AfxThrowUserException();
    }
}

namespace {
CString windowText(HWND h) {
    CString s;
    CWnd::FromHandle(h)->GetWindowText(s);
    return s;
}

// Shared by the integer overloads of DDX_Text. Values pass through a 64-bit type, so one format
// and one range test serve each width; on refused input Fail throws and value keeps what it had.
template <typename T>
void textNumber(CDataExchange* dx, int id, T& value, bool isSigned) {
    HWND h = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        CString s;
        if (isSigned)
            s.Format(L"%lld", static_cast<long long>(value));
        else
            s.Format(L"%llu", static_cast<unsigned long long>(value));
        ::SetWindowTextW(h, s);
        return;
    }
    CString s = windowText(h);
    s.Trim();
    const wchar_t* begin = s.GetString();
    wchar_t* end = nullptr;
    // The conversion functions set errno on overflow but do not clear it on success, so an old
    // error would otherwise refuse a good number.
    errno = 0;
    long long v = isSigned ? std::wcstoll(begin, &end, 10)
                           : static_cast<long long>(std::wcstoull(begin, &end, 10));
    // Casting to T and back detects values that do not fit: for int, 3000000000 comes back as
    // -1294967296 and is refused. The minus test is separate because wcstoull accepts a sign and
    // wraps: "-18446744073709551615" would read as 1. The *end test refuses trailing text such as
    // "12a", and end == begin refuses an empty field.
    bool ok = end != begin && *end == 0 && errno == 0 && (isSigned || *begin != L'-') &&
              static_cast<long long>(static_cast<T>(v)) == v;
    if (!ok) {
        AfxMessageBox(L"Please enter an integer.", MB_OK | MB_ICONEXCLAMATION, 0);
        dx->Fail();
    }
    value = static_cast<T>(v);
}
}  // namespace

CString afxFormatReal(double value, int digits) {
    CString s;
    s.Format(L"%.*g", digits, value);
    return s;
}

bool afxParseReal(const wchar_t* text, double* value) {
    if (!text) return false;
    std::wistringstream in(text);
    // The classic locale makes the point the decimal separator, so "1.5" is read alike under each
    // user setting and "1,5" stops at the comma and is refused.
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    if (in.fail()) return false;
    in >> std::ws;
    // After trailing spaces are skipped the stream must be at its end: "1.5 " passes, "1.5 kg"
    // does not.
    if (!in.eof()) return false;
    *value = v;
    return true;
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    HWND h = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = windowText(h);
    else
        ::SetWindowTextW(h, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) { textNumber(dx, id, value, true); }
void DDX_Text(CDataExchange* dx, int id, UINT& value) { textNumber(dx, id, value, false); }
void DDX_Text(CDataExchange* dx, int id, long& value) { textNumber(dx, id, value, true); }
void DDX_Text(CDataExchange* dx, int id, DWORD& value) { textNumber(dx, id, value, false); }

void DDX_Text(CDataExchange* dx, int id, double& value) {
    HWND h = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        ::SetWindowTextW(h, afxFormatReal(value));
        return;
    }
    double v = 0;
    if (!afxParseReal(windowText(h), &v)) {
        AfxMessageBox(L"Please enter a number.", MB_OK | MB_ICONEXCLAMATION, 0);
        dx->Fail();
    }
    value = v;
}

// Formatted with 7 digits because a float holds about that many: 0.1f widened to double would show
// as 0.100000001490116 with the default 15, but shows as 0.1 here.
void DDX_Text(CDataExchange* dx, int id, float& value) {
    double v = value;
    HWND h = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        ::SetWindowTextW(h, afxFormatReal(v, 7));
        return;
    }
    DDX_Text(dx, id, v);
    value = static_cast<float>(v);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageW(h, BM_GETCHECK, 0, 0));
    else
        ::SendMessageW(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
    // The group starts at the given control and runs to the next WS_GROUP control.
    HWND h = dx->PrepareCtrl(id);
    // Stays -1 when no button of the group is checked. In the other direction, a value of -1
    // matches no index and so clears the whole group.
    if (dx->m_bSaveAndValidate) value = -1;
    int index = 0;
    do {
        if (::SendMessageW(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (dx->m_bSaveAndValidate) {
                if (::SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
            } else {
                ::SendMessageW(h, BM_SETCHECK, index == value, 0);
            }
            // Just radio buttons advance the index, so a label or edit field placed between them
            // does not shift the numbering.
            ++index;
        }
        h = ::GetWindow(h, GW_HWNDNEXT);
    } while (h && !(::GetWindowLongPtrW(h, GWL_STYLE) & WS_GROUP));
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageW(h, CB_GETCURSEL, 0, 0));
    else
        ::SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = windowText(h);
        return;
    }
    // CB_SELECTSTRING matches a beginning, without regard to case: "Re" selects an item "Red".
    // Without a match the text goes into the edit part. DDX_CBStringExact is the variant that
    // compares whole items.
    if (::SendMessageW(h, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR)
        ::SetWindowTextW(h, value);
}

void DDX_CBStringExact(CDataExchange* dx, int id, CString& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = windowText(h);
        return;
    }
    LRESULT i = ::SendMessageW(h, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>(value.GetString()));
    if (i == CB_ERR)
        ::SetWindowTextW(h, value);
    else
        ::SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageW(h, LB_GETCURSEL, 0, 0));
    else
        ::SendMessageW(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_LBString(CDataExchange* dx, int id, CString& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        // Emptied first, so that a list without a selection yields an empty string and not the old
        // value.
        value.Empty();
        LRESULT i = ::SendMessageW(h, LB_GETCURSEL, 0, 0);
        if (i == LB_ERR) return;
        LRESULT n = ::SendMessageW(h, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        if (n == LB_ERR) return;
        ::SendMessageW(h, LB_GETTEXT, static_cast<WPARAM>(i),
                       reinterpret_cast<LPARAM>(value.GetBuffer(static_cast<int>(n) + 1)));
        value.ReleaseBuffer();
    } else {
        ::SendMessageW(h, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(value.GetString()));
    }
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
    if (!dx->m_bSaveAndValidate) return;
    if (value.GetLength() > maxChars) {
        CString text;
        text.Format(L"Enter no more than %d characters.", maxChars);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION, 0);
        dx->Fail();
    }
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue) {
    if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
    CString text;
    text.Format(L"Enter an integer between %d and %d.", minValue, maxValue);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION, 0);
    dx->Fail();
}

void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double minValue, double maxValue) {
    // Written as a test for being inside the range, so a NaN, which fails both comparisons, is
    // refused. Both bounds are allowed values.
    if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
    CString text;
    text.Format(L"Enter a number between %s and %s.", afxFormatReal(minValue),
                afxFormatReal(maxValue));
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION, 0);
    dx->Fail();
}
