// The exchange database: its ODBC drivers and connection strings, the eighteen tables, the id
// counters, the SETTINGS and attribute rows, and a new database with its workbook written under
// temporary names that replace the target only when the run is complete.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "StdAfx.h"

// The first installed driver whose name contains "*.mdb" / "Excel"; empty when the list
// cannot be read or holds none.
CString findAccessOdbcDriver();
CString findExcelOdbcDriver();
// The search of one driver list (names ended by a zero, the list by an empty name), never
// past `length` characters even when the list was cut there.
CString findDriverInList(const wchar_t* list, size_t length, const wchar_t* text);

// Both drivers, or false after printing what is missing (the Excel driver first).
bool findExchangeDrivers(CString& accessDriver, CString& excelDriver);
bool exchangeDriversPresent(const CString& accessDriver, const CString& excelDriver);

bool isExchangeDatabasePath(const CString& path);   // ends in ".mdb", case ignored
CString exchangeWorkbookPath(const CString& path);  // the last three characters become "xls"
// "ODBC;DRIVER={..};DSN='';[FIRSTROWHASNAMES=1;]READONLY=FALSE;DBQ={path}", a "}" doubled.
CString exchangeConnectString(const CString& driver, const CString& path, bool workbook);

// Values written into statements: texts in single quotes with inner quotes doubled, reals
// "%f" with a decimal point whatever the locale, integers "%d".
CString sqlText(const CString& text);
CString sqlReal(double value);
// A real of a SETTINGS row, read with a decimal point whatever the locale.
double settingsReal(const CString& text);

struct ExchangeColumn {
    const wchar_t* name;
    bool number;  // NUMBER, else TEXT
};
struct ExchangeTable {
    const wchar_t* name;
    std::vector<ExchangeColumn> columns;
};
// The eighteen tables in their order of creation, SETTINGS first.
const std::vector<ExchangeTable>& exchangeTables();
CString createTableStatement(const ExchangeTable& table);

// The per-table id counters of one run. BLOKK_FELIRAT takes its ids from BLOKK_ATTRIBUTUM.
enum class ExchangeCounter {
    MorvaneObj,
    MorvaneObjScale,
    Oszlop,
    OszlopFelirat,
    OszlopAttributum,
    Tabla,
    Blokk,
    Felirat,
    Attributum,
    BlokkAttributum,
    Zebra,
    ZebraElemek,
    ZebraPontok,
    Gyalogatkelo,
    GyalogatkeloElemek,
    GyalogatkeloPontok,
    Count
};
class ExchangeCounters {
public:
    void reset();
    int next(ExchangeCounter c) { return ++m_values[static_cast<int>(c)]; }
    int current(ExchangeCounter c) const { return m_values[static_cast<int>(c)]; }
    void set(ExchangeCounter c, int value) { m_values[static_cast<int>(c)] = value; }
    // Every counter but MORVANE_OBJ_SCALE's from the largest ID of its table (0 when empty).
    void seedFromDatabase(CDatabase& db);

private:
    int m_values[static_cast<int>(ExchangeCounter::Count)] = {};
};

// The 28 per-drawing settings that SETTINGS carries (NEV is the key without "DOC_"), in the
// order of its rows.
struct ExchangeSetting {
    enum class Kind { Text, Int, Real };
    const wchar_t* key;
    Kind kind;
};
const std::vector<ExchangeSetting>& exchangeSettings();

// The 29 SETTINGS rows (NEV, ERTEK) from the working drawing's per-drawing settings.
std::vector<std::pair<CString, CString>> exchangeSettingsRows();
CString settingsInsertStatement(const CString& name, const CString& value);

// Attribute rows of one block: the names of its folder's parameter list in ascending order of
// code units, each with the block's own value when it has one, else the list's default.
std::vector<std::pair<std::wstring, std::wstring>> exchangeAttributeRows(
    const std::map<std::wstring, std::wstring>& parameterList,
    const std::map<std::wstring, std::wstring>& ownValues);

// The connections of one export or import run. Work goes into one transaction per
// connection: committed by finish, undone by abandon. A new database and its workbook are
// written beside the target under temporary names and put in place by finish.
class ExchangeDatabase {
public:
    ExchangeDatabase() = default;
    ~ExchangeDatabase() { abandon(); }
    ExchangeDatabase(const ExchangeDatabase&) = delete;
    ExchangeDatabase& operator=(const ExchangeDatabase&) = delete;

    // Throws CDBException, also for a connection that fails without one.
    void createNew(const CString& accessDriver, const CString& excelDriver, const CString& path);
    void openExisting(const CString& accessDriver, const CString& path);
    // Runs a statement on the database, and on the workbook too when there is one.
    void executeOnBoth(const CString& sql);
    // Commits and closes; a new database then replaces the target (and its workbook).
    void finish();
    // Rolls back and closes; temporary files are deleted, the target is left as it was.
    void abandon() noexcept;

    CDatabase& database() { return m_database; }
    CDatabase& workbook() { return m_workbook; }
    bool isNew() const { return m_new; }
    ExchangeCounters& counters() { return m_counters; }
    const CString& workingPath() const { return m_workingPath; }

private:
    CString m_path, m_workingPath, m_workbookPath, m_workingWorkbookPath;
    bool m_new = false;
    CDatabase m_database, m_workbook;
    ExchangeCounters m_counters;
};

// Opens a connection; an open that fails without an exception throws one naming the file.
void openExchangeConnection(CDatabase& db, const CString& driver, const CString& path,
                            bool workbook);
