// CDatabase, CDBException and CDBVariant over Wine's odbc32 (and the layer's workbook driver).
#include <locale.h>

#include <cwchar>
#include <string>

#include "DbConnectString.h"
#include "WorkbookDriver.h"
#include "afxdb.h"

// Runs a database connection on one of two routes: an ODBC connection handle, or a workbook
// connection held in memory. OpenEx picks the route from the connect string, and the later calls
// test m_workbook first to follow it. m_inTransaction is shared by both routes: BeginTrans sets
// it, endTransaction clears it, and Close rolls back when it is still set. Failed ODBC calls
// become CDBException pointers carrying the driver's diagnostics, which must be read before the
// failing handle is freed or used again.
IMPLEMENT_DYNAMIC(CDBException, CException)
IMPLEMENT_DYNAMIC(CDatabase, CObject)

namespace {

// One ODBC environment for the process, made on first use.
SQLHENV odbcEnvironment() {
    // The initialiser runs once, so a failed allocation leaves a null environment for the rest of
    // the process, and OpenEx tests for it.
    static SQLHENV env = [] {
        SQLHENV h = SQL_NULL_HENV;
        // The ODBC version has to be declared before a connection handle is allocated from the
        // environment; the driver manager refuses the allocation otherwise.
        if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h)))
            SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return h;
    }();
    return env;
}

// A fixed "C" locale keeps the point as decimal separator whatever locale the host program has
// set.
_locale_t cLocale() {
    static _locale_t locale = _create_locale(LC_ALL, "C");
    return locale;
}

bool sameNoCase(const std::wstring& a, const wchar_t* b) { return _wcsicmp(a.c_str(), b) == 0; }

}  // namespace

// Reads a leading real number and reports where it stops. For "12.5 mm" the result is 12.5 and end
// points at " mm"; for "1,5" it is 1 with end at ",5". Null counts as empty text, giving 0 with
// end at an empty string.
double AfxDbParseReal(LPCWSTR text, LPWSTR* end) {
    // A number is plain ASCII: its characters map one to one onto a narrow copy.
    const wchar_t* s = text ? text : L"";
    std::string narrow;
    // Copying stops at the zero, at the first character outside ASCII or after 400 characters, so
    // the number cannot extend past that point.
    for (const wchar_t* p = s; *p > 0 && *p < 0x80 && narrow.size() < 400; ++p)
        narrow += static_cast<char>(*p);
    char* stop = nullptr;
    double v = _strtod_l(narrow.c_str(), &stop, cLocale());
    // One narrow character stands for one wide character, so the offset in the copy is also the
    // offset in the caller's text.
    if (end) *end = const_cast<LPWSTR>(s + (stop - narrow.c_str()));
    return v;
}

BOOL CDBException::GetErrorMessage(LPWSTR buffer, UINT maxChars, PUINT helpContext) const {
    if (helpContext) *helpContext = 0;
    if (!buffer || maxChars == 0) return FALSE;
    CString text = m_strError.IsEmpty() ? CString(L"Unknown database error.") : m_strError;
    // wcsncpy writes no zero when the text fills the space, hence the explicit one: with maxChars
    // 10, at most 9 characters are copied and buffer[9] ends them.
    wcsncpy(buffer, text.GetString(), maxChars - 1);
    buffer[maxChars - 1] = 0;
    return TRUE;
}

void AfxThrowDBException(RETCODE retCode, const CString& message) {
    // Thrown as a pointer to a heap object, in the MFC manner: the handler that ends the exception
    // calls Delete on it.
    auto* e = new CDBException(retCode);
    e->m_strError = message;
    throw e;
}

void AfxThrowDBException(RETCODE retCode, SQLSMALLINT handleType, SQLHANDLE handle) {
    auto* e = new CDBException(retCode);
    SQLWCHAR state[6];
    SQLWCHAR message[1024];
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // Diagnostic records count from 1. A null handle skips the loop, and the general message below
    // is used instead.
    for (SQLSMALLINT i = 1; handle && SQLGetDiagRecW(handleType, handle, i, state, &native, message,
                                                     1024, &length) == SQL_SUCCESS;
         ++i) {
        if (!e->m_strError.IsEmpty()) e->m_strError += L"\n";
        e->m_strError += reinterpret_cast<wchar_t*>(message);
        CString origin;
        origin.Format(L"State:%s,Native:%d,Origin:%s\n", reinterpret_cast<wchar_t*>(state),
                      static_cast<int>(native), L"[ODBC]");
        // Messages and states are gathered in separate strings in the same order, one line per
        // record.
        e->m_strStateNativeOrigin += origin;
    }
    if (e->m_strError.IsEmpty()) e->m_strError = L"The ODBC call failed.";
    throw e;
}

CDBVariant::CDBVariant(const CDBVariant& other) { *this = other; }

// A string is copied into a new CString, so the two variants never own the same one. The
// self-assignment test has to come first, since Clear would delete the string about to be copied.
CDBVariant& CDBVariant::operator=(const CDBVariant& other) {
    if (this == &other) return *this;
    Clear();
    m_dwType = other.m_dwType;
    if (m_dwType == DBVT_STRING)
        m_pstring = new CString(*other.m_pstring);
    else
        m_dblVal = other.m_dblVal;  // the widest member carries every other one
    return *this;
}

void CDBVariant::Clear() {
    // The type tag alone tells whether the union holds an owned pointer; resetting it afterwards
    // keeps a second Clear from deleting the string again.
    if (m_dwType == DBVT_STRING) delete m_pstring;
    m_dwType = DBVT_NULL;
    m_dblVal = 0;
}

CDatabase::CDatabase() = default;

CDatabase::~CDatabase() {
    // An exception leaving a destructor would end the program, so a failure while closing is
    // dropped here. Callers who need to know of it call Close themselves first.
    try {
        Close();
    } catch (CException* e) {
        e->Delete();
    }
}

BOOL CDatabase::Open(LPCWSTR dsn, BOOL exclusive, BOOL readOnly, LPCWSTR connect,
                     BOOL useCursorLib) {
    CString text = connect ? connect : L"";
    if (dsn && *dsn) {
        CString withDsn;
        withDsn.Format(L"ODBC;DSN=%s;", dsn);
        // The connect text is expected to start with the five characters "ODBC;", which are cut
        // off because withDsn already has them: DSN Parts with "ODBC;UID=me" becomes
        // "ODBC;DSN=Parts;UID=me".
        if (text.GetLength() > 5) withDsn += text.GetString() + 5;
        text = withDsn;
    }
    DWORD options = noOdbcDialog;
    if (exclusive) options |= openExclusive;
    if (readOnly) options |= openReadOnly;
    if (useCursorLib) options |= CDatabase::useCursorLib;
    return OpenEx(text, options);
}

BOOL CDatabase::OpenEx(LPCWSTR connectString, DWORD options) {
    // Opening again closes the earlier connection first, which rolls back a transaction still open
    // on it.
    if (IsOpen()) Close();
    std::vector<afx_detail::ConnectAttribute> attributes =
        afx_detail::parseConnectString(connectString ? connectString : L"");
    const afx_detail::ConnectAttribute* driver = afx_detail::findAttribute(attributes, L"DRIVER");
    const afx_detail::ConnectAttribute* dsn = afx_detail::findAttribute(attributes, L"DSN");
    // A DSN written as two quote characters counts as no name.
    bool namesDsn = dsn && !dsn->value.empty() && dsn->value != L"''";
    if ((!driver || driver->value.empty()) && !namesDsn) return FALSE;  // MFC would ask

    // The workbook route returns before any ODBC handle is made, so m_hdbc stays null there.
    if (driver && sameNoCase(driver->value, AFX_DB_WORKBOOK_DRIVER)) {
        const afx_detail::ConnectAttribute* dbq = afx_detail::findAttribute(attributes, L"DBQ");
        if (!dbq || dbq->value.empty())
            AfxThrowDBException(SQL_ERROR,
                                CString(L"The workbook connection names no file (DBQ)."));
        m_workbook = std::make_unique<afx_detail::WorkbookConnection>(dbq->value);
        m_strConnect = CString(L"ODBC;") + afx_detail::joinConnectString(attributes).c_str();
        return TRUE;
    }

    std::wstring error;
    // A connection naming a file by DBQ also has its later statements translated;
    // translateStatement reads this flag.
    m_translateDialect = afx_detail::findAttribute(attributes, L"DBQ") != nullptr;
    if (!afx_detail::translateAccessAttributes(attributes, error))
        AfxThrowDBException(SQL_ERROR, CString(error));
    std::wstring text = afx_detail::joinConnectString(attributes);

    SQLHENV env = odbcEnvironment();
    if (!env) AfxThrowDBException(SQL_ERROR, CString(L"The ODBC environment cannot be made."));
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_DBC, env, &m_hdbc);
    if (!SQL_SUCCEEDED(rc)) AfxThrowDBException(rc, SQL_HANDLE_ENV, env);
    if (options & openReadOnly)
        SQLSetConnectAttrW(m_hdbc, SQL_ATTR_ACCESS_MODE,
                           reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    SQLWCHAR out[2048];
    SQLSMALLINT outLength = 0;
    // With SQL_DRIVER_NOPROMPT the driver shows no dialog: missing details make the call fail. The
    // completed connect string comes back in out.
    rc = SQLDriverConnectW(m_hdbc, nullptr, reinterpret_cast<SQLWCHAR*>(&text[0]), SQL_NTS, out,
                           2048, &outLength, SQL_DRIVER_NOPROMPT);
    if (rc == SQL_NO_DATA || !SQL_SUCCEEDED(rc)) {
        SQLHDBC h = m_hdbc;
        // The member is cleared before anything is thrown, so IsOpen answers false after a failed
        // attempt.
        m_hdbc = SQL_NULL_HDBC;
        if (rc == SQL_NO_DATA) {
            SQLFreeHandle(SQL_HANDLE_DBC, h);
            return FALSE;
        }
        // The diagnostics belong to this handle, so the exception is built from them first; the
        // handle is freed on the way out and the same exception goes on.
        try {
            AfxThrowDBException(rc, SQL_HANDLE_DBC, h);
        } catch (CDBException*) {
            SQLFreeHandle(SQL_HANDLE_DBC, h);
            throw;
        }
    }
    m_strConnect = CString(L"ODBC;") + reinterpret_cast<wchar_t*>(out);
    return TRUE;
}

BOOL CDatabase::IsOpen() const { return m_hdbc != SQL_NULL_HDBC || m_workbook != nullptr; }

void CDatabase::Close() {
    if (m_workbook) {
        // Moved out of the member first, so the database already counts as closed if the write
        // below throws.
        std::unique_ptr<afx_detail::WorkbookConnection> workbook = std::move(m_workbook);
        bool discard = m_inTransaction;
        m_inTransaction = false;
        // Work that was never committed is not written; otherwise a failed write is an error.
        if (discard) workbook->rollback();
        workbook->flush();
        return;
    }
    if (m_hdbc == SQL_NULL_HDBC) return;
    // The order matters: statements go before their connection, an open transaction is ended
    // because SQLDisconnect refuses to work inside one, and the handle is freed only once
    // disconnected.
    if (m_hstmtExec) SQLFreeHandle(SQL_HANDLE_STMT, m_hstmtExec);
    m_hstmtExec = SQL_NULL_HSTMT;
    if (m_inTransaction) SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_ROLLBACK);
    m_inTransaction = false;
    SQLDisconnect(m_hdbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_hdbc);
    m_hdbc = SQL_NULL_HDBC;
    m_strConnect.Empty();
}

CString CDatabase::translateStatement(LPCWSTR sql) const {
    std::wstring text = sql ? sql : L"";
    return m_translateDialect ? CString(afx_detail::translateAccessStatement(text)) : CString(text);
}

void CDatabase::ExecuteSQL(LPCWSTR sql) {
    if (m_workbook) {
        m_workbook->execute(sql ? sql : L"");
        return;
    }
    if (!m_hdbc) AfxThrowDBException(SQL_ERROR, CString(L"The database is not open."));
    // One statement handle is made on first use and kept until Close.
    if (!m_hstmtExec) {
        SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, m_hdbc, &m_hstmtExec);
        if (!SQL_SUCCEEDED(rc)) {
            m_hstmtExec = SQL_NULL_HSTMT;
            AfxThrowDBException(rc, SQL_HANDLE_DBC, m_hdbc);
        }
    }
    CString text = translateStatement(sql);
    SQLRETURN rc = SQLExecDirectW(
        m_hstmtExec, reinterpret_cast<SQLWCHAR*>(const_cast<wchar_t*>(text.GetString())), SQL_NTS);
    // SQL_NO_DATA is no error: an UPDATE or DELETE that matches no row answers with it.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        try {
            AfxThrowDBException(rc, SQL_HANDLE_STMT, m_hstmtExec);
        } catch (CDBException*) {
            // Closing the cursor readies the handle for the next statement. It comes after the
            // throw because a further call on the handle discards its diagnostics.
            SQLFreeStmt(m_hstmtExec, SQL_CLOSE);
            throw;
        }
    }
    SQLFreeStmt(m_hstmtExec, SQL_CLOSE);
}

BOOL CDatabase::BeginTrans() {
    // Transactions do not nest: a second BeginTrans gives FALSE and leaves the first one running.
    if (!IsOpen() || m_inTransaction) return FALSE;
    if (m_workbook) {
        m_workbook->beginTransaction();
    } else {
        // ODBC has no call to begin a transaction; with autocommit off, the next statement starts
        // one.
        SQLRETURN rc = SQLSetConnectAttrW(m_hdbc, SQL_ATTR_AUTOCOMMIT,
                                          reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
        if (!SQL_SUCCEEDED(rc)) AfxThrowDBException(rc, SQL_HANDLE_DBC, m_hdbc);
    }
    m_inTransaction = true;
    return TRUE;
}

BOOL CDatabase::endTransaction(bool commit) {
    if (!m_inTransaction) return FALSE;
    // Cleared before the work is done, so a commit that throws does not leave the object inside a
    // transaction.
    m_inTransaction = false;
    if (m_workbook) {
        if (commit) {
            m_workbook->flush();
        } else {
            m_workbook->rollback();
        }
        return TRUE;
    }
    SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_hdbc, commit ? SQL_COMMIT : SQL_ROLLBACK);
    SQLSetConnectAttrW(m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                       0);
    if (!SQL_SUCCEEDED(rc)) AfxThrowDBException(rc, SQL_HANDLE_DBC, m_hdbc);
    return TRUE;
}

BOOL CDatabase::CommitTrans() { return endTransaction(true); }

BOOL CDatabase::Rollback() { return endTransaction(false); }
