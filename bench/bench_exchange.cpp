// bench_exchange.exe: 100,000 rows of the exchange database's post table inserted through the
// database layer (Wine's odbc32, unixODBC, the SQLite ODBC driver) in one transaction, against
// the same statements run by a native program through the same driver and by Python's sqlite3.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "ExchangeDatabase.h"
#include "PeerRun.h"

namespace {

// Has one list of SQL statements run in three ways and compares the times. wmain builds the list,
// writes it to a file for the peers, and runs the inserts itself through ExchangeDatabase. It then
// starts the two peers with runUnixCommand and reads their seconds from the line each one prints.
// The temporary files are removed at the end.
const int kRows = 100000;

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

const ExchangeTable& postTable() {
    for (const ExchangeTable& t : exchangeTables())
        if (CString(t.name) == L"OSZLOP") return t;
    // Falls back to the first table so that there is something to refer to; the list must
    // therefore not be empty.
    return exchangeTables().front();
}

// A post row as the export writes it: every column, texts quoted, reals with "%f".
CString postInsert(int id) {
    CString sql, values;
    // The values must match the table's columns in number and order, because the names are taken
    // from t.columns below. Format takes raw pointers, hence each GetString. For id = 3 the
    // third-last integer division gives 3 / 2 + 1 = 2 as second value, and the first two reals are
    // 650000.375 and 239998.5. The doubled quotes around A stand for single ones in SQL.
    values.Format(
        L"%d,%d,1,NULL,NULL,%s,%s,%s,%s,%s,'tervezett','acél ''A''',%s,'Oszlopok\\Kör',"
        L"'oszlop_%d.dwg'",
        id, id / 2 + 1, sqlReal(650000.0 + id * 0.125).GetString(),
        sqlReal(240000.0 - id * 0.5).GetString(), sqlReal(0.076).GetString(),
        sqlReal(3.5).GetString(), sqlReal(id % 360).GetString(), sqlReal(3.0 + id % 4).GetString(),
        id % 7);
    sql = L"INSERT INTO [OSZLOP] (";
    const ExchangeTable& t = postTable();
    for (size_t i = 0; i < t.columns.size(); ++i) {
        if (i) sql += L",";
        sql += L"[";
        sql += t.columns[i].name;
        sql += L"]";
    }
    return sql + L") VALUES (" + values + L")";
}

// Writes one statement a line. Binary mode keeps the line feed a single byte, and passing the
// length explicitly keeps a closing zero out of the count.
bool writeUtf8Lines(const std::wstring& path, const std::vector<CString>& lines) {
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f) return false;
    for (const CString& line : lines) {
        int n =
            WideCharToMultiByte(CP_UTF8, 0, line, line.GetLength(), nullptr, 0, nullptr, nullptr);
        std::string s(n, '\0');
        WideCharToMultiByte(CP_UTF8, 0, line, line.GetLength(), &s[0], n, nullptr, nullptr);
        s += '\n';
        std::fwrite(s.data(), 1, s.size(), f);
    }
    return std::fclose(f) == 0;
}

}  // namespace

int wmain() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"mv_bench_exchange";
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring layerDb = folder + L"\\layer.mdb", nativeDb = folder + L"\\native.db",
                 pythonDb = folder + L"\\python.db", sqlFile = folder + L"\\rows.sql";
    // Removes what an interrupted run may have left, so that the databases do not start with old
    // tables or rows.
    for (const std::wstring& f : {layerDb, nativeDb, pythonDb}) DeleteFileW(f.c_str());

    std::vector<CString> statements;
    statements.push_back(createTableStatement(postTable()));
    for (int i = 1; i <= kRows; ++i) statements.push_back(postInsert(i));
    writeUtf8Lines(sqlFile, statements);

    CString access, excel;
    if (!findExchangeDrivers(access, excel)) return 1;
    double layer = 0;
    try {
        ExchangeDatabase x;
        x.createNew(access, excel, layerDb.c_str());  // the schema, the settings, the workbook
        CDatabase& db = x.database();
        // Ends the transaction that is open after createNew, so that BeginTrans below can start
        // one holding only the timed inserts.
        db.CommitTrans();
        // Done before the clock starts, so the inserts meet an empty table and the removal is not
        // timed.
        db.ExecuteSQL(L"DELETE * FROM OSZLOP");
        double t0 = now();
        db.BeginTrans();
        // Starts at 1 because statement 0 creates the table, which createNew has already done
        // here; the file for the peers includes it.
        for (size_t i = 1; i < statements.size(); ++i) db.ExecuteSQL(statements[i]);
        db.CommitTrans();
        layer = now() - t0;
        x.finish();
    } catch (CDBException* e) {
        std::fwprintf(stderr, L"bench_exchange: %ls\n", e->m_strError.GetString());
        // MFC throws its exceptions as pointers, and the handler that ends one must release it
        // with Delete.
        e->Delete();
        return 1;
    }
    std::printf("exchange database, %d post rows in one transaction\n", kRows);
    std::printf("  layer (Wine odbc32 > unixODBC > SQLite ODBC)  %.3f s  (%.1f us/row)\n", layer,
                layer * 1e6 / kRows);
    std::fflush(stdout);

    wchar_t odbcDir[MAX_PATH] = {};
    GetEnvironmentVariableW(L"ODBCSYSINI", odbcDir, MAX_PATH);
    // Wine hands the Unix environment over as it is: the folder is a Unix path already.
    std::string odbcEnv(odbcDir, odbcDir + wcslen(odbcDir));
    // Each wide character becomes one char, which is exact for a driver name in ASCII.
    std::string out, driver(access.GetString(), access.GetString() + access.GetLength());
    double native = -1, python = -1;
    if (runUnixCommand("ODBCSYSINI='" + odbcEnv + "' " BENCH_PEER_ODBC " '" + driver + "' '" +
                           unixPath(nativeDb) + "' '" + unixPath(sqlFile) + "'",
                       600, out)) {
        std::printf("  %s", out.c_str());
        // %*d reads the row count without storing it, so the seconds are the only value taken.
        // Without a match native stays -1 and its ratio is left out.
        std::sscanf(out.c_str(), "native odbc %*d rows %lf s", &native);
    } else {
        std::printf("  native odbc: did not run\n");
    }
    if (runUnixCommand("/usr/bin/python3 " BENCH_PEER_SQLITE " '" + unixPath(pythonDb) + "' '" +
                           unixPath(sqlFile) + "'",
                       600, out)) {
        std::printf("  %s", out.c_str());
        std::sscanf(out.c_str(), "python sqlite3 %*d rows %lf s", &python);
    } else {
        std::printf("  python sqlite3: did not run\n");
    }
    // Above 1 the layer is the slower one: 3 s against 2 s prints 1.50.
    if (native > 0) std::printf("  layer / native ODBC: %.2f\n", layer / native);
    if (python > 0) std::printf("  layer / python sqlite3: %.2f\n", layer / python);
    for (const std::wstring& f : {layerDb, nativeDb, pythonDb, sqlFile}) DeleteFileW(f.c_str());
    DeleteFileW((folder + L"\\layer.xls").c_str());
    // RemoveDirectoryW removes only an empty folder, so the databases, the statement file and the
    // workbook have to go first.
    RemoveDirectoryW(folder.c_str());
    return 0;
}
