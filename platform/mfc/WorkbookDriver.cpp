// Reading the CREATE TABLE and INSERT statements of the workbook connection.
#include "WorkbookDriver.h"

#include <cwctype>

#include "afxdb.h"

namespace afx_detail {
namespace {

// Parses one statement at a time into changes to the sheets held in memory, and writes those
// sheets out as a workbook file on flush. execute runs a Scanner over the text from left to right:
// the accept methods step past a match and report it, while expect, name and value throw through
// fail when the text does not fit. Each statement is built up in local data and reaches m_sheets
// in its last steps, so a throw part way leaves the sheets as they were. m_dirty joins the two
// halves: execute sets it and flush clears it after a successful write.
[[noreturn]] void fail(const std::wstring& message) {
    AfxThrowDBException(SQL_ERROR, CString(message));
}

// Keeps a reference to the statement, so that string must outlive the scanner. m_i is the next
// character to read and moves only forward.
class Scanner {
public:
    explicit Scanner(const std::wstring& s) : m_s(s) {}
    void skip() {
        while (m_i < m_s.size() && std::iswspace(m_s[m_i])) ++m_i;
    }
    bool atEnd() {
        skip();
        return m_i >= m_s.size();
    }
    bool accept(wchar_t c) {
        skip();
        if (m_i < m_s.size() && m_s[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
    }
    void expect(wchar_t c) {
        if (!accept(c))
            fail(std::wstring(L"Syntax error in the workbook statement: '") + c + L"' expected: " +
                 m_s);
    }
    // The word must be given in capitals, since only the statement's side is folded. A longer word
    // does not match: CREATED is refused for CREATE because a letter follows. After a refusal m_i
    // still stands at the start of the word, so another word can be tried there.
    bool acceptWord(const wchar_t* word) {
        skip();
        size_t j = m_i;
        for (const wchar_t* w = word; *w; ++w, ++j)
            if (j >= m_s.size() || std::towupper(m_s[j]) != *w) return false;
        if (j < m_s.size() && (std::iswalnum(m_s[j]) || m_s[j] == L'_')) return false;
        m_i = j;
        return true;
    }
    // A name, bare or in square brackets.
    std::wstring name() {
        skip();
        std::wstring out;
        // Inside brackets, blanks and punctuation belong to the name, and the first ] ends it.
        if (accept(L'[')) {
            while (m_i < m_s.size() && m_s[m_i] != L']') out += m_s[m_i++];
            expect(L']');
        } else {
            while (m_i < m_s.size() && (std::iswalnum(m_s[m_i]) || m_s[m_i] == L'_'))
                out += m_s[m_i++];
        }
        if (out.empty()) fail(L"Syntax error in the workbook statement: a name expected: " + m_s);
        return out;
    }
    XlsCell value() {
        skip();
        XlsCell cell;
        if (accept(L'\'')) {
            cell.kind = XlsCell::Text;
            for (;;) {
                if (m_i >= m_s.size()) fail(L"Unterminated text in the workbook statement: " + m_s);
                wchar_t c = m_s[m_i++];
                if (c == L'\'') {
                    // A doubled quote stands for one quote in the text, so 'it''s' gives it's; a
                    // single quote ends the text.
                    if (m_i < m_s.size() && m_s[m_i] == L'\'') {
                        ++m_i;
                    } else {
                        break;
                    }
                }
                cell.text += c;
            }
            return cell;
        }
        if (acceptWord(L"NULL")) return cell;
        const wchar_t* begin = m_s.c_str() + m_i;
        wchar_t* end = nullptr;
        cell.number = AfxDbParseReal(begin, &end);
        // An end that has not moved means that no number was read; otherwise it shows how far to
        // advance m_i.
        if (end == begin) fail(L"Syntax error in the workbook statement: a value expected: " + m_s);
        cell.kind = XlsCell::Number;
        m_i += static_cast<size_t>(end - begin);
        return cell;
    }

private:
    const std::wstring& m_s;
    size_t m_i = 0;
};

bool sameName(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towupper(a[i]) != std::towupper(b[i])) return false;
    return true;
}

}  // namespace

// The pointer goes into m_sheets, so it holds only until a sheet is added or the sheets are
// replaced.
XlsSheet* WorkbookConnection::findSheet(const std::wstring& name) {
    for (XlsSheet& s : m_sheets)
        if (sameName(s.name, name)) return &s;
    return nullptr;
}

void WorkbookConnection::execute(const std::wstring& sql) {
    Scanner in(sql);
    if (in.acceptWord(L"CREATE")) {
        if (!in.acceptWord(L"TABLE")) fail(L"The workbook takes CREATE TABLE only: " + sql);
        XlsSheet sheet;
        sheet.name = in.name();
        if (findSheet(sheet.name)) fail(L"The workbook already has a sheet " + sheet.name);
        std::vector<XlsCell> header;
        in.expect(L'(');
        do {
            XlsCell c;
            c.kind = XlsCell::Text;
            c.text = in.name();
            // One name is taken here, so a type with a length, such as CHAR(10), fails at the
            // closing bracket expected below.
            in.name();  // the type: every value keeps its own kind in a sheet
            header.push_back(c);
        } while (in.accept(L','));
        in.expect(L')');
        if (!in.atEnd()) fail(L"Syntax error in the workbook statement: " + sql);
        if (header.size() > kXlsMaxColumns) fail(L"Too many columns for a sheet: " + sheet.name);
        sheet.rows.push_back(std::move(header));
        m_sheets.push_back(std::move(sheet));
        m_dirty = true;
        return;
    }
    if (in.acceptWord(L"INSERT")) {
        if (!in.acceptWord(L"INTO")) fail(L"Syntax error in the workbook statement: " + sql);
        std::wstring table = in.name();
        XlsSheet* sheet = findSheet(table);
        if (!sheet) fail(L"The workbook has no sheet " + table);
        // Maps the position of a value to its column in the sheet. With the header A, B, C, the
        // list (C, A) gives {2, 0}, so VALUES (1, 2) puts 1 under C and 2 under A, and B keeps the
        // cell made with the row.
        std::vector<size_t> columns;
        const std::vector<XlsCell>& header = sheet->rows.front();
        in.expect(L'(');
        do {
            std::wstring name = in.name();
            size_t c = 0;
            while (c < header.size() && !sameName(header[c].text, name)) ++c;
            if (c == header.size()) fail(L"The sheet " + table + L" has no column " + name);
            columns.push_back(c);
        } while (in.accept(L','));
        in.expect(L')');
        if (!in.acceptWord(L"VALUES")) fail(L"Syntax error in the workbook statement: " + sql);
        std::vector<XlsCell> row(header.size());
        in.expect(L'(');
        size_t n = 0;
        do {
            XlsCell v = in.value();
            if (n >= columns.size()) fail(L"More values than columns: " + sql);
            if (v.kind == XlsCell::Text && v.text.size() > 32767)
                fail(L"A text is longer than a cell holds (32767 characters) in " + table);
            row[columns[n++]] = std::move(v);
        } while (in.accept(L','));
        in.expect(L')');
        if (n != columns.size()) fail(L"Fewer values than columns: " + sql);
        if (!in.atEnd()) fail(L"Syntax error in the workbook statement: " + sql);
        // rows includes the row of column names, which is why the message gives one less than the
        // limit.
        if (sheet->rows.size() >= kXlsMaxRows)
            fail(L"The sheet " + table + L" is full: a workbook sheet holds " +
                 std::to_wstring(kXlsMaxRows - 1) + L" rows besides the column names");
        while (!row.empty() && row.back().kind == XlsCell::Empty) row.pop_back();
        sheet->rows.push_back(std::move(row));
        m_dirty = true;
        return;
    }
    fail(L"The workbook takes CREATE TABLE and INSERT statements only: " + sql);
}

void WorkbookConnection::flush() {
    if (!m_dirty || m_sheets.empty()) return;
    std::wstring error;
    if (!writeXlsWorkbook(m_path, m_sheets, error)) fail(error);
    // Reached only when the write succeeded; after a failure the flag stays set and a later flush
    // tries again.
    m_dirty = false;
}

void WorkbookConnection::beginTransaction() {
    // Copies all the sheets, so rollback can undo new sheets as well as new rows.
    m_saved = m_sheets;
    m_dirtyAtBegin = m_dirty;
}

void WorkbookConnection::rollback() {
    // Needs a beginTransaction before it, because m_saved is taken as it stands and left empty.
    m_sheets = std::move(m_saved);
    m_saved.clear();
    m_dirty = m_dirtyAtBegin;
}

}  // namespace afx_detail
