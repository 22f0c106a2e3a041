// The workbook driver of the database layer: CREATE TABLE makes a sheet with the column names
// in its first row, INSERT adds a row; the workbook file is written when the work is committed
// or the connection closes.
#pragma once
#include <string>

#include "XlsWriter.h"

namespace afx_detail {

class WorkbookConnection {
public:
    explicit WorkbookConnection(std::wstring path) : m_path(std::move(path)) {}
    // Throws CDBException for a statement it cannot take or a sheet that would pass the row
    // limit; nothing of a refused statement is kept.
    void execute(const std::wstring& sql);
    // Writes the file when something changed; throws CDBException when it cannot.
    void flush();
    void beginTransaction();
    void rollback();
    const std::wstring& path() const { return m_path; }

private:
    XlsSheet* findSheet(const std::wstring& name);
    std::wstring m_path;
    std::vector<XlsSheet> m_sheets;
    std::vector<XlsSheet> m_saved;  // the sheets at the start of the transaction
    bool m_dirty = false;
    bool m_dirtyAtBegin = false;
};

}  // namespace afx_detail
