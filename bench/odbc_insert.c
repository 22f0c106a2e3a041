/* The native peer of bench_exchange: the same INSERT statements, one per line of a file, run in
 * one transaction through unixODBC and the SQLite ODBC driver.  odbc_insert DRIVER DBFILE SQLFILE
 * (the table is created first from the file's first line). */
#include <sql.h>
#include <sqlext.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Seconds on the monotonic clock, which setting the system time does not move; only the difference
   of two calls means anything. */
static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

/* Returns 1 to go on and 0 once the first diagnostic record of the handle has been printed.
   SQL_NO_DATA passes too, since a statement that touches no rows did not fail. */
static int check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE h, const char* what) {
    if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) return 1;
    SQLCHAR state[6], msg[512];
    SQLINTEGER native;
    SQLSMALLINT len;
    SQLGetDiagRec(type, h, 1, state, &native, msg, sizeof msg, &len);
    fprintf(stderr, "odbc_insert: %s: %s\n", what, msg);
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    FILE* f = fopen(argv[3], "r");
    if (!f) return 1;
    SQLHENV env;
    SQLHDBC dbc;
    SQLHSTMT st;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    /* The ODBC version has to be set before a connection is allocated on the environment. */
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    char cs[4096];
    snprintf(cs, sizeof cs, "DRIVER={%s};Database=%s", argv[1], argv[2]);
    if (!check(SQLDriverConnect(dbc, NULL, (SQLCHAR*)cs, SQL_NTS, NULL, 0, NULL,
                                SQL_DRIVER_NOPROMPT), SQL_HANDLE_DBC, dbc, "connect"))
        return 1;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    static char line[65536];
    if (!fgets(line, sizeof line, f)) return 1;
    /* Cuts at the newline, or at the terminator when the last line has none, so both forms work. */
    line[strcspn(line, "\n")] = 0;
    if (!check(SQLExecDirect(st, (SQLCHAR*)line, SQL_NTS), SQL_HANDLE_STMT, st, "create")) return 1;
    /* Closes the result but keeps the handle, so that the next statement can run on it. */
    SQLFreeStmt(st, SQL_CLOSE);
    /* Connecting and creating the table stay outside the measured time; the commit is inside it. */
    double t0 = now();
    /* From here the inserts collect in one transaction until SQLEndTran, instead of each being
       committed by itself. */
    SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0);
    long rows = 0;
    while (fgets(line, sizeof line, f)) {
        line[strcspn(line, "\n")] = 0;
        if (!check(SQLExecDirect(st, (SQLCHAR*)line, SQL_NTS), SQL_HANDLE_STMT, st, "insert"))
            return 1;
        SQLFreeStmt(st, SQL_CLOSE);
        ++rows;
    }
    if (!check(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT), SQL_HANDLE_DBC, dbc, "commit")) return 1;
    printf("native odbc %ld rows %.3f s\n", rows, now() - t0);
    /* Children go before parents: the statement, the connection once disconnected, then the
       environment. */
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return 0;
}
