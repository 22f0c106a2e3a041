// The exchange database's drivers, schema, counters, settings rows and files.
#include "ExchangeDatabase.h"

#include <odbcinst.h>

#include <deque>

#include "DocSettings.h"
#include "SettingsKeys.h"

namespace {

using GetInstalledDrivers = BOOL(WINAPI*)(LPWSTR, WORD, WORD*);
using ConfigDataSource = BOOL(WINAPI*)(HWND, WORD, LPCWSTR, LPCWSTR);

// The ODBC installer, loaded on first use; a missing library or entry point is a failed call.
FARPROC installerEntry(const char* name) {
    // The handle is static, so the library is loaded once and stays loaded, and a failed load is
    // not tried again.
    static HMODULE installer = LoadLibraryW(L"odbccp32.dll");
    return installer ? GetProcAddress(installer, name) : nullptr;
}

// The result is empty when the library, its entry point or the call itself fails, just as when no
// driver matches.
CString findOdbcDriver(const wchar_t* text) {
    auto fn = reinterpret_cast<GetInstalledDrivers>(
        reinterpret_cast<void*>(installerEntry("SQLGetInstalledDriversW")));
    const WORD size = 2000;
    wchar_t buffer[size] = {};
    WORD used = 0;
    if (!fn || !fn(buffer, size, &used)) return CString();
    return findDriverInList(buffer, size, text);
}

const wchar_t* const kVersionText = L"11.0.0";

// A temporary name beside the target, in the same folder so that the move is a rename.
CString temporaryPath(const CString& path) {
    // Without a backslash ReverseFind gives -1, so the folder part is empty and the whole path is
    // the name: plan.mdb becomes ~plan.mdb.tmp.
    int slash = path.ReverseFind(L'\\');
    return path.Left(slash + 1) + L"~" + path.Mid(slash + 1) + L".tmp";
}

bool replaceFile(const CString& from, const CString& to) {
    // An existing target is replaced, and the copy flag lets the move succeed even if the two
    // paths lie on different volumes.
    return MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != FALSE;
}

// Call this directly after the Windows call that failed, because another call in between may
// overwrite the last error that goes into the message.
[[noreturn]] void throwFileError(const wchar_t* what, const CString& path) {
    CString message;
    message.Format(L"%s: %s (%u)", what, path.GetString(), static_cast<unsigned>(GetLastError()));
    AfxThrowDBException(SQL_ERROR, message);
}

}  // namespace

// The list holds names that each end in a zero, with an empty name after the last. For "SQL
// Server" followed by an Excel driver, the first name ends at index 10 and the search goes on at
// 11. The first name containing the text wins, case included, and the length keeps the scan inside
// the buffer.
CString findDriverInList(const wchar_t* list, size_t length, const wchar_t* text) {
    size_t i = 0;
    while (i < length && list[i]) {
        size_t end = i;
        while (end < length && list[end]) ++end;
        std::wstring name(list + i, end - i);
        if (name.find(text) != std::wstring::npos) return CString(name);
        i = end + 1;
    }
    return CString();
}

// The file pattern is part of the driver's name, so this also finds a driver whose name lists
// further patterns after *.mdb.
CString findAccessOdbcDriver() { return findOdbcDriver(L"*.mdb"); }

CString findExcelOdbcDriver() { return findOdbcDriver(L"Excel"); }

// Both drivers are needed because createNew writes a database and a workbook side by side. When
// both are missing, only the Excel message appears.
bool exchangeDriversPresent(const CString& accessDriver, const CString& excelDriver) {
    if (excelDriver.IsEmpty()) {
        acutPrintf(L"Az exportáláshoz Excel ODBC driver szükséges.");
        return false;
    }
    if (accessDriver.IsEmpty()) {
        acutPrintf(L"Az exportáláshoz Access ODBC driver szükséges.");
        return false;
    }
    return true;
}

bool findExchangeDrivers(CString& accessDriver, CString& excelDriver) {
    excelDriver = findExcelOdbcDriver();
    accessDriver = findAccessOdbcDriver();
    return exchangeDriversPresent(accessDriver, excelDriver);
}

bool isExchangeDatabasePath(const CString& path) {
    return path.GetLength() >= 4 && path.Right(4).CompareNoCase(L".mdb") == 0;
}

// The last three characters are exchanged whatever they are, so the path should already have
// passed isExchangeDatabasePath: plan.mdb becomes plan.xls.
CString exchangeWorkbookPath(const CString& path) {
    if (path.GetLength() < 3) return path;
    return path.Left(path.GetLength() - 3) + L"xls";
}

CString exchangeConnectString(const CString& driver, const CString& path, bool workbook) {
    CString braced = path;
    // The path stands in braces in the connection string, where a closing brace must be doubled:
    // a}b.mdb is written as {a}}b.mdb}.
    braced.Replace(L"}", L"}}");
    CString s;
    s.Format(L"ODBC;DRIVER={%s};DSN='';%sREADONLY=FALSE;DBQ={%s}", driver.GetString(),
             workbook ? L"FIRSTROWHASNAMES=1;" : L"", braced.GetString());
    return s;
}

CString sqlText(const CString& text) {
    CString quoted = text;
    // A quote inside a literal is doubled so that it does not end the literal: it's becomes
    // 'it''s'.
    quoted.Replace(L"'", L"''");
    return L"'" + quoted + L"'";
}

CString sqlReal(double value) {
    CString s;
    s.Format(L"%f", value);
    // The decimal sign can follow the locale, while SQL expects a point: 2.5 may be formatted as
    // 2,500000 and leaves as 2.500000. Six decimals are kept.
    s.Replace(L',', L'.');
    return s;
}

double settingsReal(const CString& text) { return AfxDbParseReal(text); }

const std::vector<ExchangeTable>& exchangeTables() {
    static const std::vector<ExchangeTable> tables = [] {
        auto table = [](const wchar_t* name, const wchar_t* numbers, const wchar_t* columns) {
            // `columns` lists the names in order; `numbers` the NUMBER ones among them.
            ExchangeTable t{name, {}};
            // Blanks around the number list make the search match whole names only. Without them
            // ID would be found inside OBJ_ID and a text column could be taken for a number.
            std::wstring list = columns, numeric = std::wstring(L" ") + numbers + L" ";
            size_t i = 0;
            while (i < list.size()) {
                size_t end = list.find(L' ', i);
                if (end == std::wstring::npos) end = list.size();
                std::wstring column = list.substr(i, end - i);
                // A deque does not move its elements when it grows, so the pointers stored in the
                // columns remain valid.
                static std::deque<std::wstring> names;  // the names live as long as the tables
                names.push_back(column);
                t.columns.push_back({names.back().c_str(),
                                     numeric.find(L" " + column + L" ") != std::wstring::npos});
                // Exactly one blank is skipped, so the lists must not contain double blanks, which
                // would produce a column without a name.
                i = end + 1;
            }
            return t;
        };
        // SETTINGS has to stay first, because createNew creates the front table and fills it
        // before the others. A name in the number list must be spelled as in the column list,
        // otherwise the column silently becomes text.
        return std::vector<ExchangeTable>{
            table(L"SETTINGS", L"", L"NEV ERTEK"),
            table(L"MORVANE_OBJ",
                  L"ID AX AY BX BY CX CY DX DY UTIRANY KULSO_ID TABLA_SZAM LAMPA_SZAM",
                  L"ID HANDLE OBJ_TIP AX AY BX BY CX CY DX DY UTIRANY FORG_KOVET KULSO_ID "
                  L"MODOSITVA RETEG TABLA_SZAM LAMPA_SZAM"),
            table(L"MORVANE_OBJ_SCALE",
                  L"ID OBJ_ID AX AY BX BY CX CY DX DY UTIRANY VECX VECY E0X E0Y E1X E1Y SZOG "
                  L"LEPTEK",
                  L"ID OBJ_ID AX AY BX BY CX CY DX DY UTIRANY VECX VECY E0X E0Y E1X E1Y SZOG "
                  L"TORT LEPTEK"),
            table(L"OSZLOP",
                  L"ID OBJ_ID OSZLOP_SZAM OSZLOPEGYEZES OSZLOPE_SZAM PX PY SZELESSEG MAGASSAG "
                  L"ELFORG HOSSZ",
                  L"ID OBJ_ID OSZLOP_SZAM OSZLOPEGYEZES OSZLOPE_SZAM PX PY SZELESSEG MAGASSAG "
                  L"ELFORG KIHELY_TIP ANYAG HOSSZ KONYVTAR_TIP1 KONYVTAR_TIP2"),
            table(L"OSZLOP_FELIRAT", L"ID OSZLOP_ID AX AY BX BY CX CY FX FY MERET ELFORG",
                  L"ID OSZLOP_ID ERTEK AX AY BX BY CX CY FX FY FONT MERET ELFORG"),
            table(L"OSZLOP_ATTRIBUTUM", L"ID OSZLOP_ID", L"ID OSZLOP_ID NEV ERTEK"),
            table(L"TABLA",
                  L"ID OBJ_ID CSOPORT SORSZAM KIEG_SORSZAM PX PY ELTOLAS SZELESSEG MAGASSAG "
                  L"ELFORG LEPTEK",
                  L"ID OBJ_ID TIPUS CSOPORT SORSZAM KIEG_SORSZAM KONYVTAR_TIP1 KONYVTAR_TIP2 PX "
                  L"PY ELTOLAS SZELESSEG MAGASSAG ELFORG LEPTEK KIHELY_TIP"),
            table(L"BLOKK", L"ID PX PY SZELESSEG MAGASSAG ELFORG KULSO_ID",
                  L"ID HANDLE KONYVTAR_TIP1 KONYVTAR_TIP2 PX PY SZELESSEG MAGASSAG ELFORG "
                  L"KULSO_ID MODOSITVA RETEG KIHELY_TIP"),
            table(L"FELIRAT", L"ID TABLA_ID PX PY MERET ELFORG",
                  L"ID TABLA_ID NEV ERTEK PX PY FONT IGAZITAS MERET ELFORG"),
            table(L"ATTRIBUTUM", L"ID TABLA_ID", L"ID TABLA_ID NEV ERTEK"),
            table(L"BLOKK_ATTRIBUTUM", L"ID BLOKK_ID", L"ID BLOKK_ID NEV ERTEK"),
            table(L"BLOKK_FELIRAT", L"ID BLOKK_ID PX PY MERET ELFORG",
                  L"ID BLOKK_ID NEV ERTEK PX PY FONT IGAZITAS MERET ELFORG"),
            table(L"ZEBRA", L"ID TIPUS HOSSZ SZELESSEG BX BY ELFORG KULSO_ID",
                  L"ID TIPUS HOSSZ SZELESSEG BX BY ELFORG KULSO_ID"),
            table(L"ZEBRA_ELEMEK", L"ID ZEBRA_ID", L"ID ZEBRA_ID HANDLE"),
            table(L"ZEBRA_PONTOK", L"ID ELEM_ID PX PY", L"ID ELEM_ID PX PY"),
            table(L"GYALOGATKELO",
                  L"ID HOSSZ SZELESSEG AX AY BX BY CX CY EX EY ELFORG TERULET KULSO_ID",
                  L"ID HANDLE KIHELY_TIP HOSSZ SZELESSEG AX AY BX BY CX CY EX EY ELFORG RETEG "
                  L"TERULET MODOSITVA KULSO_ID KEREKPAROS"),
            table(L"GYALOGATKELO_ELEMEK", L"ID GYALOGATKELO_ID ELEM_TERULET",
                  L"ID GYALOGATKELO_ID ELEM_TERULET"),
            table(L"GYALOGATKELO_PONTOK", L"ID ELEM_ID GYALOGATKELO_ID PX PY",
                  L"ID ELEM_ID GYALOGATKELO_ID PX PY"),
        };
    }();
    return tables;
}

// For SETTINGS the result is: CREATE TABLE SETTINGS (NEV TEXT, ERTEK TEXT).
CString createTableStatement(const ExchangeTable& table) {
    CString s = CString(L"CREATE TABLE ") + table.name + L" (";
    for (size_t i = 0; i < table.columns.size(); ++i) {
        if (i) s += L", ";
        s += table.columns[i].name;
        s += table.columns[i].number ? L" NUMBER" : L" TEXT";
    }
    return s + L")";
}

void ExchangeCounters::reset() {
    for (int& v : m_values) v = 0;
}

// Each listed counter takes the highest ID already in its table, so that numbering can go on from
// there: the IDs 1, 2 and 7 give 7.
void ExchangeCounters::seedFromDatabase(CDatabase& db) {
    static const std::pair<ExchangeCounter, const wchar_t*> seeded[] = {
        {ExchangeCounter::MorvaneObj, L"MORVANE_OBJ"},
        {ExchangeCounter::Oszlop, L"OSZLOP"},
        {ExchangeCounter::OszlopAttributum, L"OSZLOP_ATTRIBUTUM"},
        {ExchangeCounter::OszlopFelirat, L"OSZLOP_FELIRAT"},
        {ExchangeCounter::Tabla, L"TABLA"},
        {ExchangeCounter::Blokk, L"BLOKK"},
        {ExchangeCounter::Attributum, L"ATTRIBUTUM"},
        {ExchangeCounter::Felirat, L"FELIRAT"},
        {ExchangeCounter::BlokkAttributum, L"BLOKK_ATTRIBUTUM"},
        {ExchangeCounter::Zebra, L"ZEBRA"},
        {ExchangeCounter::ZebraElemek, L"ZEBRA_ELEMEK"},
        {ExchangeCounter::ZebraPontok, L"ZEBRA_PONTOK"},
        {ExchangeCounter::Gyalogatkelo, L"GYALOGATKELO"},
        {ExchangeCounter::GyalogatkeloElemek, L"GYALOGATKELO_ELEMEK"},
        {ExchangeCounter::GyalogatkeloPontok, L"GYALOGATKELO_PONTOK"},
    };
    for (const auto& [counter, table] : seeded) {
        CRecordset rs(&db);
        rs.Open(CRecordset::forwardOnly, CString(L"SELECT MAX(ID) AS MID FROM ") + table,
                CRecordset::readOnly);
        // MAX over an empty table returns one row holding NULL, which is no double, so the counter
        // is set to 0.
        CDBVariant mid;
        if (!rs.IsEOF()) rs.GetFieldValue(L"MID", mid);
        set(counter, mid.m_dwType == DBVT_DOUBLE ? static_cast<int>(mid.m_dblVal) : 0);
    }
}

const std::vector<ExchangeSetting>& exchangeSettings() {
    using K = ExchangeSetting::Kind;
    // The kind decides which getter exchangeSettingsRows uses and how the value is written as
    // text, so it must match the way the setting is stored in the drawing.
    static const std::vector<ExchangeSetting> keys = {
        {DOC_SCALE_LIST, K::Text},
        {DOC_CURRENT_SCALE, K::Int},
        {DOC_BASEPOINTD, K::Real},
        {DOC_POST_ALPHA0, K::Real},
        {DOC_POST_MIN_AB, K::Real},
        {DOC_POST_MIN_CD, K::Real},
        {DOC_POST_OVERLAP_ERR, K::Real},
        {DOC_POST_DEFAULT_TYPE, K::Int},
        {DOC_POST_DEFAULT_DWG, K::Text},
        {DOC_POST_ALIEN_DWG, K::Text},
        {DOC_CROSSWALK_DEFAULT_TYPE, K::Int},
        {DOC_ANNO_MIN_DIST, K::Real},
        {DOC_ANNO_HEIGHT, K::Real},
        {DOC_ANNO_COLOR, K::Int},
        {DOC_ANNO_TYPE, K::Text},
        {DOC_ANNO_LINE_COLOR, K::Int},
        {DOC_ANNO_LINE_TYPE, K::Text},
        {DOC_ANNO_LINE_WEIGHT, K::Int},
        {DOC_EXISTING_TABLE_D, K::Real},
        {DOC_PLANNED_TABLE_D, K::Real},
        {DOC_EXISTING_LAMP_D, K::Real},
        {DOC_PLANNED_LAMP_D, K::Real},
        {DOC_BLOCK_DEFAULT_TYPE, K::Int},
        {DOC_BLOCK_ENT_DEFAULT_TYPE, K::Int},
        {DOC_USE_OTHER_COLOR_TABLES, K::Int},
        {DOC_USE_GRAYSCALE_TABLES, K::Int},
        {DOC_USE_WHITESCALE_TABLES, K::Int},
        {DOC_AUTO_ORDER_TABLES, K::Int},
    };
    return keys;
}

std::vector<std::pair<CString, CString>> exchangeSettingsRows() {
    using K = ExchangeSetting::Kind;
    std::vector<std::pair<CString, CString>> rows;
    rows.emplace_back(L"VERSION", kVersionText);
    for (const auto& [key, kind] : exchangeSettings()) {
        CString value;
        switch (kind) {
            case K::Text:
                value = getDocString(key);
                break;
            case K::Int:
                value.Format(L"%d", getDocInt(key));
                break;
            case K::Real:
                // Reals go through sqlReal, so the stored text has a decimal point in every
                // locale.
                value = sqlReal(getDocReal(key));
                break;
        }
        // Four characters are cut from every key without a check, so a new key must begin with
        // this prefix or its name loses letters.
        rows.emplace_back(CString(key).Mid(4), value);  // the name without "DOC_"
    }
    return rows;
}

// Both values are stored as text, so numbers are quoted too. The first row ends in VALUES
// ('VERSION','11.0.0').
CString settingsInsertStatement(const CString& name, const CString& value) {
    return L"INSERT INTO [SETTINGS] ([NEV],[ERTEK]) VALUES (" + sqlText(name) + L"," +
           sqlText(value) + L")";
}

std::vector<std::pair<std::wstring, std::wstring>> exchangeAttributeRows(
    const std::map<std::wstring, std::wstring>& parameterList,
    const std::map<std::wstring, std::wstring>& ownValues) {
    std::vector<std::pair<std::wstring, std::wstring>> rows;
    // The parameter list decides which rows exist and in what order. An own value replaces the
    // default even when it is empty, and an own value whose name the list lacks is left out.
    for (const auto& [name, fallback] : parameterList) {
        auto own = ownValues.find(name);
        rows.emplace_back(name, own != ownValues.end() ? own->second : fallback);
    }
    return rows;
}

void openExchangeConnection(CDatabase& db, const CString& driver, const CString& path,
                            bool workbook) {
    // The connection needs no registered data source, since the string itself names the driver and
    // the file. It is opened for writing and with the ODBC cursor library. A false result is
    // turned into an exception, so callers have only one kind of failure to handle.
    if (!db.Open(nullptr, FALSE, FALSE, exchangeConnectString(driver, path, workbook), TRUE)) {
        CString message;
        message.Format(L"A kapcsolat nem jött létre: %s", path.GetString());
        AfxThrowDBException(SQL_ERROR, message);
    }
}

void ExchangeDatabase::createNew(const CString& accessDriver, const CString& excelDriver,
                                 const CString& path) {
    // This must come before the paths change, because abandon() deletes the temporary files of an
    // unfinished earlier run by the paths still stored.
    abandon();
    // The flag is set before any file exists, so that abandon() removes the temporary files if a
    // later step throws.
    m_new = true;
    m_path = path;
    m_workbookPath = exchangeWorkbookPath(path);
    m_workingPath = temporaryPath(path);
    m_workingWorkbookPath = temporaryPath(m_workbookPath);
    // Files left under the temporary names by an interrupted run would get in the way of creating
    // new ones.
    DeleteFileW(m_workingPath);
    DeleteFileW(m_workingWorkbookPath);

    auto config = reinterpret_cast<ConfigDataSource>(
        reinterpret_cast<void*>(installerEntry("SQLConfigDataSourceW")));
    CString attributes = L"CREATE_DB=\"" + m_workingPath + L"\" General";
    // The installer expects a list that ends in two zeros: one is added here, and c_str() supplies
    // the other.
    std::wstring list = attributes.str() + L'\0';
    // The call creates the empty database file, and the null window keeps the installer from
    // showing a dialog. Its result is not used: without the file, opening the connection below
    // fails and throws.
    if (config) config(nullptr, ODBC_ADD_DSN, accessDriver, list.c_str());

    openExchangeConnection(m_database, accessDriver, m_workingPath, false);
    openExchangeConnection(m_workbook, excelDriver, m_workingWorkbookPath, true);
    // Both transactions start before the first statement, so tables and rows alike are committed
    // by finish() or rolled back by abandon().
    m_database.BeginTrans();
    m_workbook.BeginTrans();
    const std::vector<ExchangeTable>& tables = exchangeTables();
    executeOnBoth(createTableStatement(tables.front()));
    for (const auto& [name, value] : exchangeSettingsRows())
        executeOnBoth(settingsInsertStatement(name, value));
    // The loop starts at 1 because the settings table at index 0 has already been created.
    for (size_t i = 1; i < tables.size(); ++i) executeOnBoth(createTableStatement(tables[i]));
    m_counters.reset();
}

void ExchangeDatabase::openExisting(const CString& accessDriver, const CString& path) {
    abandon();
    m_new = false;
    // Both paths are the same, so the work goes directly into the user's file and only the
    // transaction can undo it. With m_new false, abandon() does not delete that file.
    m_path = m_workingPath = path;
    openExchangeConnection(m_database, accessDriver, path, false);
    m_database.BeginTrans();
    m_counters.reset();
    // New rows are added to filled tables here, so the counters must start from the IDs in use and
    // not from 0.
    m_counters.seedFromDatabase(m_database);
}

void ExchangeDatabase::executeOnBoth(const CString& sql) {
    // The workbook is open only for a new export. It goes first, so if it refuses a statement the
    // database does not receive it either; the exception reaches the caller.
    if (m_workbook.IsOpen()) m_workbook.ExecuteSQL(sql);
    m_database.ExecuteSQL(sql);
}

void ExchangeDatabase::finish() {
    // The commits must come before Close, or the pending changes would be lost, and the files must
    // be closed before they can be renamed.
    if (m_database.InTransaction()) m_database.CommitTrans();
    if (m_workbook.InTransaction()) m_workbook.CommitTrans();
    m_database.Close();
    m_workbook.Close();
    if (!m_new) return;
    // The old target goes only now, when both new files are complete.
    if (!replaceFile(m_workingPath, m_path)) throwFileError(L"A fájl nem írható", m_path);
    if (!replaceFile(m_workingWorkbookPath, m_workbookPath))
        throwFileError(L"A fájl nem írható", m_workbookPath);
    // The flag is cleared only after both moves. If one throws, it is still set, and abandon() can
    // delete the temporary files that remain.
    m_new = false;
}

// This can be called in any state, also when nothing is open or after finish(), and it lets no
// database exception out.
void ExchangeDatabase::abandon() noexcept {
    try {
        if (m_database.InTransaction()) m_database.Rollback();
        if (m_workbook.InTransaction()) m_workbook.Rollback();
    } catch (CException* e) {
        e->Delete();
    }
    // Each connection is closed in its own try block, so a failure on the first does not leave the
    // second open.
    for (CDatabase* db : {&m_database, &m_workbook}) {
        try {
            db->Close();
        } catch (CException* e) {
            e->Delete();
        }
    }
    // Only files created by this export are deleted, and only after the connections are closed,
    // since Windows may refuse to delete an open file. A file that does not exist makes
    // DeleteFileW fail without further effect.
    if (m_new) {
        DeleteFileW(m_workingPath);
        DeleteFileW(m_workingWorkbookPath);
        DeleteFileW(m_workingWorkbookPath + L".tmp");
        m_new = false;
    }
}
