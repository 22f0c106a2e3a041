// CRecordset: forward-only queries whose current row is read whole, so fields can be asked for
// by name or index in any order and more than once.
#include <cwchar>
#include <cwctype>

#include "afxdb.h"

IMPLEMENT_DYNAMIC(CRecordset, CObject)

namespace {

// Columns of these types are read as doubles by fetch; the rest are read as text.
bool isNumericType(SWORD type) {
    switch (type) {
        case SQL_DOUBLE:
        case SQL_FLOAT:
        case SQL_REAL:
        case SQL_NUMERIC:
        case SQL_DECIMAL:
        case SQL_INTEGER:
        case SQL_SMALLINT:
        case SQL_TINYINT:
        case SQL_BIGINT:
        case SQL_BIT:
            return true;
        default:
            return false;
    }
}

// A number in the shortest form that reads back the same, always with a decimal point.
CString numberText(double v) {
    CString s;
    // Fifteen digits keep 0.1 as "0.1". The sum 0.1 + 0.2 would print as 0.3 and read back as
    // another value, so it gets seventeen digits: 0.30000000000000004.
    s.Format(L"%.15g", v);
    if (AfxDbParseReal(s) != v) s.Format(L"%.17g", v);
    return s;
}

}  // namespace

CRecordset::CRecordset(CDatabase* database) : m_pDatabase(database) {}

CRecordset::~CRecordset() { Close(); }

// Parameter numbers start at 1, and a lower one gives null, which the setters ignore. The list
// grows to fit the index. Open binds the addresses of its entries, so the list must not grow
// between binding and execution.
CRecordset::Param* CRecordset::param(int index, SQLSMALLINT cType) {
    if (index < 1) return nullptr;
    if (m_params.size() < static_cast<size_t>(index)) m_params.resize(index);
    m_params[index - 1].cType = cType;
    return &m_params[index - 1];
}

void CRecordset::SetParamValue(int index, long value) {
    if (Param* p = param(index, SQL_C_SLONG)) p->longValue = value;
}

void CRecordset::SetParamValue(int index, double value) {
    if (Param* p = param(index, SQL_C_DOUBLE)) p->doubleValue = value;
}

void CRecordset::SetParamValue(int index, const CString& value) {
    if (Param* p = param(index, SQL_C_WCHAR)) p->text = value.GetString();
}

// SQL_C_DEFAULT matches none of the typed cases in Open, so its default branch binds the parameter
// as NULL.
void CRecordset::SetParamNull(int index) { param(index, SQL_C_DEFAULT); }

// Binds the parameters, runs the statement, describes the columns and reads the first row, so a
// caller can use the fields at once. Errors are thrown, so a return is always TRUE.
BOOL CRecordset::Open(UINT openType, LPCWSTR sql, DWORD options) {
    // Close leaves m_params alone, so values set before this call, or for an earlier query, are
    // still bound.
    if (IsOpen()) Close();
    if (!m_pDatabase || !m_pDatabase->m_hdbc) {
        AfxThrowDBException(SQL_ERROR, CString(m_pDatabase && m_pDatabase->IsOpen()
                                                   ? L"The workbook connection cannot be read."
                                                   : L"The database is not open."));
    }
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, m_pDatabase->m_hdbc, &m_hstmt);
    if (!SQL_SUCCEEDED(rc)) {
        // The handle is cleared before the throw so that Close has nothing to free. With no
        // statement to ask, the error details come from the connection.
        m_hstmt = SQL_NULL_HSTMT;
        AfxThrowDBException(rc, SQL_HANDLE_DBC, m_pDatabase->m_hdbc);
    }
    try {
        // The cursor attributes must be set before the statement runs; an open cursor does not
        // accept them.
        SQLSetStmtAttrW(m_hstmt, SQL_ATTR_CURSOR_TYPE,
                        reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY), 0);
        if (options & readOnly)
            SQLSetStmtAttrW(m_hstmt, SQL_ATTR_CONCURRENCY,
                            reinterpret_cast<SQLPOINTER>(SQL_CONCUR_READ_ONLY), 0);
        // ODBC keeps the addresses of the values and indicators and reads them only at execution,
        // so they live in m_params and not in local variables.
        for (size_t i = 0; i < m_params.size(); ++i) {
            Param& p = m_params[i];
            SQLUSMALLINT n = static_cast<SQLUSMALLINT>(i + 1);
            switch (p.cType) {
                case SQL_C_SLONG:
                    p.indicator = 0;
                    rc = SQLBindParameter(m_hstmt, n, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0,
                                          0, &p.longValue, 0, &p.indicator);
                    break;
                case SQL_C_DOUBLE:
                    p.indicator = 0;
                    rc = SQLBindParameter(m_hstmt, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0,
                                          0, &p.doubleValue, 0, &p.indicator);
                    break;
                case SQL_C_WCHAR:
                    // The length is in bytes, not characters: "abc" with two-byte characters gives
                    // 6.
                    p.indicator = static_cast<SQLLEN>(p.text.size() * sizeof(wchar_t));
                    // The column size is one more than the text length, which keeps it above zero
                    // for an empty text.
                    rc = SQLBindParameter(m_hstmt, n, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                          p.text.size() + 1, 0, &p.text[0], p.indicator,
                                          &p.indicator);
                    break;
                default:
                    // The indicator alone marks the value as NULL, so no data pointer is needed.
                    p.indicator = SQL_NULL_DATA;
                    rc = SQLBindParameter(m_hstmt, n, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 1,
                                          0, nullptr, 0, &p.indicator);
                    break;
            }
            if (!SQL_SUCCEEDED(rc)) AfxThrowDBException(rc, SQL_HANDLE_STMT, m_hstmt);
        }
        CString text = m_pDatabase->translateStatement(sql);
        rc = SQLExecDirectW(
            m_hstmt, reinterpret_cast<SQLWCHAR*>(const_cast<wchar_t*>(text.GetString())), SQL_NTS);
        // SQL_NO_DATA is no error here: an UPDATE or DELETE that touches no rows returns it.
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
            AfxThrowDBException(rc, SQL_HANDLE_STMT, m_hstmt);

        SQLSMALLINT columns = 0;
        SQLNumResultCols(m_hstmt, &columns);
        m_fields.assign(columns, CODBCFieldInfo());
        m_numeric.assign(columns, false);
        for (SQLSMALLINT c = 0; c < columns; ++c) {
            SQLWCHAR name[256];
            SQLSMALLINT nameLength = 0, type = 0, scale = 0, nullable = 0;
            SQLULEN size = 0;
            rc = SQLDescribeColW(m_hstmt, c + 1, name, 256, &nameLength, &type, &size, &scale,
                                 &nullable);
            if (!SQL_SUCCEEDED(rc)) AfxThrowDBException(rc, SQL_HANDLE_STMT, m_hstmt);
            // Zeroed because the result of SQLColAttributeW is not checked; if the call fails, the
            // name is empty and does not match NUMBER.
            SQLWCHAR typeName[64] = {0};
            SQLSMALLINT typeNameLength = 0;
            // This buffer length is in bytes, while SQLDescribeColW above takes its 256 in
            // characters.
            SQLColAttributeW(m_hstmt, c + 1, SQL_DESC_TYPE_NAME, typeName, sizeof(typeName),
                             &typeNameLength, nullptr);
            CODBCFieldInfo& f = m_fields[c];
            f.m_strName = reinterpret_cast<wchar_t*>(name);
            f.m_nSQLType = type;
            f.m_nPrecision = static_cast<UDWORD>(size);
            f.m_nScale = scale;
            f.m_nNullability = nullable;
            // The exchange database declares its numbers NUMBER, which SQLite reports as text,
            // and an expression over them (MAX(ID)) by the kind of its value; Access gives
            // doubles for all of them.
            bool number = _wcsicmp(reinterpret_cast<wchar_t*>(typeName), L"NUMBER") == 0 ||
                          (m_pDatabase->m_translateDialect && isNumericType(type));
            if (number) {
                // Changing the stored type, and not just a flag, also makes GetFieldValue return a
                // double by default and GetODBCFieldInfo report one.
                f.m_nSQLType = SQL_DOUBLE;
                f.m_nPrecision = 15;
                f.m_nScale = 0;
            }
            // Taken from the adjusted type, so a NUMBER column that was reported as text is still
            // read as a double.
            m_numeric[c] = isNumericType(f.m_nSQLType);
        }
        // Must come before fetch, which loops over the size of m_row.
        m_row.assign(columns, Cell());
        // fetch only ever sets m_eof to true, so it has to be cleared first.
        m_eof = false;
        // A statement without a result set has no cursor, and SQLFetch on it would be an error.
        if (columns == 0) {
            m_eof = true;
        } else {
            fetch();
        }
        // Both flags are true only when there was no first row. MoveNext changes m_eof alone, so
        // after the last row of a filled result m_bof is still false.
        m_bof = m_eof;
    } catch (CDBException*) {
        // The exception was built while the handle was alive, as its details are read from it.
        // Clearing m_hstmt afterwards keeps Close from freeing it twice.
        SQLFreeHandle(SQL_HANDLE_STMT, m_hstmt);
        m_hstmt = SQL_NULL_HSTMT;
        throw;
    }
    return TRUE;
}

// Copies the whole row into m_row. Columns are read from left to right because many drivers let
// SQLGetData move only forward, and read a column only once. At the end m_row keeps the last row,
// but currentCell refuses access through m_eof.
void CRecordset::fetch() {
    SQLRETURN rc = SQLFetch(m_hstmt);
    if (rc == SQL_NO_DATA) {
        m_eof = true;
        return;
    }
    if (!SQL_SUCCEEDED(rc)) AfxThrowDBException(rc, SQL_HANDLE_STMT, m_hstmt);
    for (size_t c = 0; c < m_row.size(); ++c) {
        Cell& cell = m_row[c];
        SQLUSMALLINT n = static_cast<SQLUSMALLINT>(c + 1);
        SQLLEN indicator = 0;
        if (m_numeric[c]) {
            double v = 0;
            rc = SQLGetData(m_hstmt, n, SQL_C_DOUBLE, &v, sizeof(v), &indicator);
            if (!SQL_SUCCEEDED(rc)) AfxThrowDBException(rc, SQL_HANDLE_STMT, m_hstmt);
            cell.null = indicator == SQL_NULL_DATA;
            // A NULL becomes 0 with an empty text; only the null flag tells it from a real zero.
            cell.number = cell.null ? 0 : v;
            cell.text = cell.null ? CString() : numberText(v);
            continue;
        }
        std::wstring text;
        wchar_t buf[1024];
        // Long text arrives in pieces of at most 1023 characters plus a zero, and each call goes
        // on where the last one stopped. A text of 2500 characters takes three rounds: 1023, 1023
        // and 454.
        for (;;) {
            rc = SQLGetData(m_hstmt, n, SQL_C_WCHAR, buf, sizeof(buf), &indicator);
            // Everything has already been handed out, so the text gathered so far is complete.
            if (rc == SQL_NO_DATA) break;
            if (!SQL_SUCCEEDED(rc)) AfxThrowDBException(rc, SQL_HANDLE_STMT, m_hstmt);
            if (indicator == SQL_NULL_DATA) break;
            size_t got = wcsnlen(buf, 1023);
            text.append(buf, got);
            if (rc == SQL_SUCCESS) break;  // with info: truncated, more to read
        }
        cell.null = indicator == SQL_NULL_DATA;
        cell.text = text;
        // Text is parsed as well, so that a caller can ask for a text column as a numeric type.
        cell.number = AfxDbParseReal(text.c_str());
    }
}

// Moving on from the last row is allowed and sets m_eof; the next call after that throws.
void CRecordset::MoveNext() {
    if (!IsOpen() || m_eof)
        AfxThrowDBException(SQL_ERROR, CString(L"No current record: the recordset is at its end."));
    fetch();
}

// Can be called again on a closed recordset. The parameters stay for the next Open.
void CRecordset::Close() {
    if (m_hstmt) SQLFreeHandle(SQL_HANDLE_STMT, m_hstmt);
    m_hstmt = SQL_NULL_HSTMT;
    m_fields.clear();
    m_numeric.clear();
    m_row.clear();
    m_eof = m_bof = true;
}

// Ignores case, and the first match wins when two columns share a name. An unknown name throws, so
// callers can use the result as an index without a check.
short CRecordset::fieldIndex(LPCWSTR name) const {
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (_wcsicmp(m_fields[i].m_strName.GetString(), name ? name : L"") == 0)
            return static_cast<short>(i);
    CString message;
    message.Format(L"The recordset has no field %s.", name ? name : L"");
    AfxThrowDBException(SQL_ERROR, message);
}

// The reads of field values pass through here, so the checks for a current row and a valid index
// are made in one place.
const CRecordset::Cell& CRecordset::currentCell(short index) const {
    if (!IsOpen() || m_eof)
        AfxThrowDBException(SQL_ERROR, CString(L"No current record: the recordset is at its end."));
    if (index < 0 || static_cast<size_t>(index) >= m_row.size()) {
        CString message;
        message.Format(L"The recordset has no field %d.", static_cast<int>(index));
        AfxThrowDBException(SQL_ERROR, message);
    }
    return m_row[index];
}

// Needs the column list but no current row, so it also works on an empty result or after the last
// row.
void CRecordset::GetODBCFieldInfo(short index, CODBCFieldInfo& info) const {
    if (index < 0 || static_cast<size_t>(index) >= m_fields.size()) {
        CString message;
        message.Format(L"The recordset has no field %d.", static_cast<int>(index));
        AfxThrowDBException(SQL_ERROR, message);
    }
    info = m_fields[index];
}

void CRecordset::GetODBCFieldInfo(LPCWSTR name, CODBCFieldInfo& info) const {
    info = m_fields[fieldIndex(name)];
}

void CRecordset::GetFieldValue(LPCWSTR name, CDBVariant& value, short fieldType) {
    GetFieldValue(fieldIndex(name), value, fieldType);
}

void CRecordset::GetFieldValue(short index, CDBVariant& value, short fieldType) {
    // Runs before value is cleared, so a bad index or a missing row leaves the caller's value as
    // it was.
    const Cell& cell = currentCell(index);
    value.Clear();
    // A NULL field leaves value in its cleared state, whatever type was asked for.
    if (cell.null) return;
    short type = fieldType;
    // Without a requested type the column decides: SQL_INTEGER gives a long, while a column turned
    // into SQL_DOUBLE by Open falls to the default branch and gives a double.
    if (type == DEFAULT_FIELD_TYPE) {
        switch (m_fields[index].m_nSQLType) {
            case SQL_BIT:
                type = SQL_C_BIT;
                break;
            case SQL_TINYINT:
                type = SQL_C_UTINYINT;
                break;
            case SQL_SMALLINT:
                type = SQL_C_SSHORT;
                break;
            case SQL_INTEGER:
                type = SQL_C_SLONG;
                break;
            case SQL_REAL:
                type = SQL_C_FLOAT;
                break;
            default:
                // Covers the numeric types without a case of their own, such as SQL_DECIMAL and
                // SQL_BIGINT, which become doubles.
                type = m_numeric[index] ? SQL_C_DOUBLE : SQL_C_WCHAR;
                break;
        }
    }
    switch (type) {
        case SQL_C_BIT:
            value.m_dwType = DBVT_BOOL;
            value.m_boolVal = cell.number != 0;
            break;
        case SQL_C_UTINYINT:
        case SQL_C_TINYINT:
            value.m_dwType = DBVT_UCHAR;
            value.m_chVal = static_cast<unsigned char>(cell.number);
            break;
        case SQL_C_SSHORT:
        case SQL_C_SHORT:
            value.m_dwType = DBVT_SHORT;
            value.m_iVal = static_cast<short>(cell.number);
            break;
        case SQL_C_SLONG:
        case SQL_C_LONG:
            value.m_dwType = DBVT_LONG;
            // The conversion drops the fraction: 2.7 gives 2 and -2.7 gives -2.
            value.m_lVal = static_cast<long>(cell.number);
            break;
        case SQL_C_FLOAT:
            value.m_dwType = DBVT_SINGLE;
            value.m_fltVal = static_cast<float>(cell.number);
            break;
        case SQL_C_DOUBLE:
            value.m_dwType = DBVT_DOUBLE;
            value.m_dblVal = cell.number;
            break;
        // Types without a case above, SQL_C_WCHAR among them, are returned as text.
        default:
            value.m_dwType = DBVT_STRING;
            value.m_pstring = new CString(cell.text);
            break;
    }
}

// NULL and an empty text both give an empty string here; the CDBVariant overload tells them apart.
void CRecordset::GetFieldValue(LPCWSTR name, CString& value) {
    value = currentCell(fieldIndex(name)).text;
}

void CRecordset::GetFieldValue(short index, CString& value) { value = currentCell(index).text; }
