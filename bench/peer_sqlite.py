#!/usr/bin/python3
"""The Python peer of bench_exchange: the same statements through Python's sqlite3 in one
transaction.  peer_sqlite.py DBFILE SQLFILE (first line: the CREATE TABLE)."""
import sqlite3
import sys
import time

db, sql = sys.argv[1:3]
with open(sql, encoding="utf-8") as f:
    lines = f.read().splitlines()
con = sqlite3.connect(db, isolation_level=None)
con.execute(lines[0])
t0 = time.monotonic()
con.execute("BEGIN")
for line in lines[1:]:
    con.execute(line)
con.execute("COMMIT")
print("python sqlite3 %d rows %.3f s" % (len(lines) - 1, time.monotonic() - t0))
