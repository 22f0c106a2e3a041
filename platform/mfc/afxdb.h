// The MFC database classes over ODBC: connections, forward-only recordsets, field values and
// the exception they throw. A connection to the layer's own workbook driver writes an Excel
// 97-2003 workbook instead of reaching ODBC (Wine's odbc32 loads only native drivers).
#pragma once
#include <memory>
#include <vector>

#include "AfxTypes.h"
#include "CObject.h"
#include "CString.h"

// clang-format off
#include <sql.h>
#include <sqlext.h>
// clang-format on

// The driver names that the prefix registers (tools/winrun, platform/odbc).
#define AFX_DB_ACCESS_DRIVER L"Morvane SQLite (*.mdb)"
#define AFX_DB_WORKBOOK_DRIVER L"Morvane Excel Workbook (*.xls)"

#define AFX_DB_USE_DEFAULT_TYPE (0xFFFFFFFF)
#define AFX_SQL_ERROR 1000
#define AFX_SQL_ERROR_API_CONFORMANCE (AFX_SQL_ERROR + 1)
#define AFX_SQL_ERROR_CONNECT_FAIL (AFX_SQL_ERROR + 2)
#define AFX_SQL_ERROR_FIELD_NOT_FOUND (AFX_SQL_ERROR + 23)
#define AFX_SQL_ERROR_NO_CURRENT_RECORD (AFX_SQL_ERROR + 24)
#define AFX_SQL_ERROR_RECORDSET_READONLY (AFX_SQL_ERROR + 29)
#define AFX_SQL_ERROR_ROW_LIMIT (AFX_SQL_ERROR + 60)
#define AFX_SQL_ERROR_SYNTAX (AFX_SQL_ERROR + 61)

class CDBException : public CException {
    DECLARE_DYNAMIC(CDBException)
public:
    CDBException(RETCODE retCode = SQL_SUCCESS) : m_nRetCode(retCode) {}
    // The driver's message; for errors of the layer itself a message of its own.
    BOOL GetErrorMessage(LPWSTR buffer, UINT maxChars, PUINT helpContext = nullptr) const override;

    RETCODE m_nRetCode;
    CString m_strError;
    CString m_strStateNativeOrigin;
};

// Throws a CDBException with the diagnostics of the handle (or the layer's text when given).
[[noreturn]] void AfxThrowDBException(RETCODE retCode, SQLSMALLINT handleType, SQLHANDLE handle);
[[noreturn]] void AfxThrowDBException(RETCODE retCode, const CString& message);

// A number with a decimal point whatever the C runtime's locale, as the layer writes them.
double AfxDbParseReal(LPCWSTR text, LPWSTR* end = nullptr);

namespace afx_detail {
class WorkbookConnection;
}

class CDatabase : public CObject {
    DECLARE_DYNAMIC(CDatabase)
public:
    enum DbOpenOptions {
        openExclusive = 0x0001,
        openReadOnly = 0x0002,
        useCursorLib = 0x0004,
        noOdbcDialog = 0x0008,
        forceOdbcDialog = 0x0010,
    };

    CDatabase();
    ~CDatabase() override;
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    // FALSE when the string names no driver or data source (MFC would ask in a dialog) or the
    // driver reports no data; a driver's refusal throws CDBException.
    virtual BOOL Open(LPCWSTR dsn, BOOL exclusive = FALSE, BOOL readOnly = FALSE,
                      LPCWSTR connect = L"ODBC;", BOOL useCursorLib = TRUE);
    virtual BOOL OpenEx(LPCWSTR connectString, DWORD options = 0);
    virtual void Close();
    BOOL IsOpen() const;
    CString GetConnect() const { return m_strConnect; }

    // Runs one statement; a statement the driver rejects throws CDBException.
    void ExecuteSQL(LPCWSTR sql);

    BOOL CanTransact() const { return IsOpen(); }
    // Until the commit or rollback every statement of the connection is in one transaction.
    BOOL BeginTrans();
    BOOL CommitTrans();
    BOOL Rollback();
    bool InTransaction() const { return m_inTransaction; }

    HDBC m_hdbc = SQL_NULL_HDBC;

private:
    friend class CRecordset;
    CString translateStatement(LPCWSTR sql) const;
    BOOL endTransaction(bool commit);

    CString m_strConnect;
    HSTMT m_hstmtExec = SQL_NULL_HSTMT;  // reused by ExecuteSQL
    bool m_translateDialect = false;
    bool m_inTransaction = false;
    std::unique_ptr<afx_detail::WorkbookConnection> m_workbook;
};

// A field value: the type says which member holds it.
enum {
    DBVT_NULL = 0,
    DBVT_BOOL,
    DBVT_UCHAR,
    DBVT_SHORT,
    DBVT_LONG,
    DBVT_SINGLE,
    DBVT_DOUBLE,
    DBVT_DATE,
    DBVT_STRING,
    DBVT_BINARY,
};

class CDBVariant {
public:
    CDBVariant() = default;
    CDBVariant(const CDBVariant& other);
    CDBVariant& operator=(const CDBVariant& other);
    ~CDBVariant() { Clear(); }
    void Clear();

    DWORD m_dwType = DBVT_NULL;
    union {
        BOOL m_boolVal;
        unsigned char m_chVal;
        short m_iVal;
        long m_lVal;
        float m_fltVal;
        double m_dblVal;
        CString* m_pstring;
    };
};

struct CODBCFieldInfo {
    CString m_strName;
    SWORD m_nSQLType = 0;
    UDWORD m_nPrecision = 0;
    SWORD m_nScale = 0;
    SWORD m_nNullability = 0;
};

class CRecordset : public CObject {
    DECLARE_DYNAMIC(CRecordset)
public:
    enum OpenType { dynaset, snapshot, forwardOnly, dynamic };
    enum OpenOptions {
        none = 0x0,
        readOnly = 0x0004,
        appendOnly = 0x0008,
        skipDeletedRecords = 0x0010,
        noDirtyFieldCheck = 0x0020,
        useBookmarks = 0x0100,
        executeDirect = 0x2000,
    };
    enum FieldType : short { DEFAULT_FIELD_TYPE = 0 };

    explicit CRecordset(CDatabase* database = nullptr);
    ~CRecordset() override;
    CRecordset(const CRecordset&) = delete;
    CRecordset& operator=(const CRecordset&) = delete;

    // Parameters for the "?" marks of the statement, numbered from 1, set before Open.
    void SetParamValue(int index, long value);
    void SetParamValue(int index, double value);
    void SetParamValue(int index, const CString& value);
    void SetParamNull(int index);

    // Runs the query and stands on its first row (IsEOF when there is none); errors throw.
    virtual BOOL Open(UINT openType = AFX_DB_USE_DEFAULT_TYPE, LPCWSTR sql = nullptr,
                      DWORD options = none);
    virtual void Close();
    BOOL IsOpen() const { return m_hstmt != SQL_NULL_HSTMT; }
    BOOL IsEOF() const { return m_eof; }
    BOOL IsBOF() const { return m_bof; }
    void MoveNext();

    short GetODBCFieldCount() const { return static_cast<short>(m_fields.size()); }
    // A column declared NUMBER reports SQL_DOUBLE whatever the driver says.
    void GetODBCFieldInfo(short index, CODBCFieldInfo& info) const;
    void GetODBCFieldInfo(LPCWSTR name, CODBCFieldInfo& info) const;
    // Values of the current row, by name or zero-based index, any number of times.
    void GetFieldValue(LPCWSTR name, CDBVariant& value, short fieldType = DEFAULT_FIELD_TYPE);
    void GetFieldValue(short index, CDBVariant& value, short fieldType = DEFAULT_FIELD_TYPE);
    // A NULL value reads as an empty text; numbers in the driver's text form.
    void GetFieldValue(LPCWSTR name, CString& value);
    void GetFieldValue(short index, CString& value);

    CDatabase* m_pDatabase;
    HSTMT m_hstmt = SQL_NULL_HSTMT;

private:
    struct Param {
        SQLSMALLINT cType = SQL_C_DEFAULT;
        long longValue = 0;
        double doubleValue = 0;
        std::wstring text;
        SQLLEN indicator = 0;
    };
    struct Cell {
        bool null = true;
        double number = 0;
        CString text;
    };
    Param* param(int index, SQLSMALLINT cType);
    short fieldIndex(LPCWSTR name) const;
    void fetch();
    const Cell& currentCell(short index) const;

    std::vector<Param> m_params;
    std::vector<CODBCFieldInfo> m_fields;
    std::vector<bool> m_numeric;  // read as a double
    std::vector<Cell> m_row;
    bool m_eof = true;
    bool m_bof = true;
};
