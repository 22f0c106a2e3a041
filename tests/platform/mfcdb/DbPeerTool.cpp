// Writes files through the database layer for the peer tests (peer_test.py reads them with
// Python's sqlite3, xlrd and xmllint):  dbpeer db|xls|xml PATH
#include <shlwapi.h>
#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "DbTestSupport.h"
#include "XmlWriter.h"
#include "afxdb.h"

namespace {

// Writes one output file per run, chosen by the mode word on the command line. The database and
// workbook modes send SQL text through a CDatabase, and the xml mode drives a CXmlWriter over a
// file stream. The texts below feed both SQL paths and hold accents, a quote, separators and an
// empty string. Failures travel up as CDBException pointers or standard exceptions to wmain, which
// prints them and returns 1, while a wrong argument count or an unknown mode returns 2.
const wchar_t* const kTexts[] = {L"Árvíztűrő tükörfúrógép", L"O'Brien", L"a;b {c} \"d\"", L""};

void writeDatabase(const std::wstring& path) {
    if (!createAccessFile(path)) throw std::runtime_error("the database file was not created");
    CDatabase db;
    db.OpenEx(accessConnectString(path).c_str());
    db.BeginTrans();
    db.ExecuteSQL(L"CREATE TABLE MINTA (ID NUMBER, NEV TEXT, X NUMBER)");
    int id = 0;
    for (const wchar_t* text : kTexts) {
        // Doubling each quote keeps the text inside its SQL literal: O'Brien is sent as
        // 'O''Brien'.
        CString escaped = text;
        escaped.Replace(L"'", L"''");
        CString sql;
        ++id;
        // The ids run from 1 to 4, so X takes 0.25, 0.5, 0.75 and 1.0, values a double holds
        // exactly.
        sql.Format(L"INSERT INTO [MINTA] ([ID],[NEV],[X]) VALUES (%d,'%s',%f)", id,
                   escaped.GetString(), id * 0.25);
        db.ExecuteSQL(sql);
    }
    // Names only ID, so NEV and X stay NULL here, unlike row 4, whose NEV is an empty string.
    db.ExecuteSQL(L"INSERT INTO [MINTA] ([ID]) VALUES (5)");
    db.CommitTrans();
    db.Close();
}

void writeWorkbook(const std::wstring& path) {
    CDatabase wb;
    wb.OpenEx(workbookConnectString(path).c_str());
    wb.ExecuteSQL(L"CREATE TABLE SETTINGS (NEV TEXT, ERTEK TEXT)");
    for (const wchar_t* text : kTexts) {
        CString escaped = text;
        escaped.Replace(L"'", L"''");
        wb.ExecuteSQL(CString(L"INSERT INTO [SETTINGS] ([NEV],[ERTEK]) VALUES ('") + escaped +
                      L"','" + escaped + L"')");
    }
    // Enough distinct texts that the shared strings run over several records.
    wb.ExecuteSQL(L"CREATE TABLE OSZLOP (ID NUMBER, ANYAG TEXT, HOSSZ NUMBER)");
    for (int i = 1; i <= 3000; ++i) {
        CString sql;
        sql.Format(L"INSERT INTO [OSZLOP] ([ID],[ANYAG],[HOSSZ]) VALUES (%d,'acél ő %d',%f)", i, i,
                   i * 0.5);
        wb.ExecuteSQL(sql);
    }
    // A last row with two cells left out, after 3000 full ones.
    wb.ExecuteSQL(L"INSERT INTO [OSZLOP] ([ID]) VALUES (3001)");
    wb.Close();
}

// A sheet at the row limit, large enough that the compound file needs more than the header's
// 109 allocation-table sectors.
void writeLargeWorkbook(const std::wstring& path) {
    CDatabase wb;
    wb.OpenEx(workbookConnectString(path).c_str());
    wb.BeginTrans();
    // Both lists grow in step: create collects "C0 NUMBER, C1 NUMBER" and columns "C0,C1". The
    // separator is skipped for column 0.
    CString create = L"CREATE TABLE NAGY (", columns, values;
    for (int c = 0; c < 16; ++c) {
        CString name;
        name.Format(L"C%d", c);
        create += (c ? L", " : L"") + name + L" NUMBER";
        columns += (c ? L"," : L"") + name;
    }
    wb.ExecuteSQL(create + L")");
    // The column names take the first row of the sheet, so 65535 data rows fill it to exactly
    // 65536. One more insert would be refused.
    for (int r = 1; r < 65536; ++r) {
        CString sql;
        sql.Format(L"INSERT INTO [NAGY] (%s) VALUES (%d", columns.GetString(), r);
        // The first column holds r itself and the others r + c + 0.5, so row 1 reads 1, 2.5, 3.5
        // and so on up to 16.5.
        for (int c = 1; c < 16; ++c) sql.AppendFormat(L",%d.5", r + c);
        wb.ExecuteSQL(sql + L")");
    }
    wb.CommitTrans();
    wb.Close();
}

void writeXml(const std::wstring& path) {
    IStream* stream = nullptr;
    if (FAILED(SHCreateStreamOnFileW(path.c_str(), STGM_CREATE | STGM_WRITE, &stream)))
        throw std::runtime_error("no stream");
    CXmlWriter* w = nullptr;
    AfxCreateXmlWriter(&w);
    w->SetOutput(stream);
    w->SetProperty(XmlWriterProperty_Indent, TRUE);
    w->WriteStartDocument(XmlStandalone_Omit);
    w->WriteStartElement(nullptr, L"Morvane", nullptr);
    int id = 0;
    // The texts go in unescaped, since escaping is the writer's work. Each is written both as an
    // attribute and as element text, where the rules for quotes differ.
    for (const wchar_t* text : {L"a & b", L"<tag>", L"\"quoted\" 'single'", L"tükör > ű"}) {
        w->WriteStartElement(nullptr, L"Text", nullptr);
        w->WriteAttributeString(nullptr, L"id", nullptr, std::to_wstring(++id).c_str());
        w->WriteAttributeString(nullptr, L"handle", nullptr, text);
        w->WriteWhitespace(L"\n");
        w->WriteElementString(nullptr, L"ERTEK", nullptr, text);
        w->WriteWhitespace(L"\n");
        w->WriteFullEndElement();
        w->WriteWhitespace(L"\n");
    }
    w->WriteFullEndElement();
    w->WriteEndDocument();
    // A failed write stays with the writer, so this one result stands for the calls above. It is
    // kept until both objects are released, because throwing earlier would leak them.
    HRESULT hr = w->Flush();
    w->Release();
    stream->Release();
    if (FAILED(hr)) throw std::runtime_error("flush failed");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dbpeer db|xls|xls-large|xml PATH\n");
        return 2;
    }
    std::wstring what = argv[1], path = argv[2];
    try {
        if (what == L"db")
            writeDatabase(path);
        else if (what == L"xls")
            writeWorkbook(path);
        else if (what == L"xml")
            writeXml(path);
        else if (what == L"xls-large")
            writeLargeWorkbook(path);
        else
            return 2;
    } catch (CDBException* e) {
        std::fwprintf(stderr, L"dbpeer: %ls\n", e->m_strError.GetString());
        // The exception arrives as a pointer, so the handler has to free it, after its message has
        // been printed.
        e->Delete();
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dbpeer: %s\n", e.what());
        return 1;
    }
    return 0;
}
