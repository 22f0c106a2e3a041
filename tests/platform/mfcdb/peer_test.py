#!/usr/bin/python3
"""Peer tests of the database layer: files written by dbpeer.exe (under Wine) read by Debian's
tools.  peer_test.py db|xls|xls-large|xml WINRUN DBPEER WORKDIR
  db   the exchange database through Wine's odbc32 is a SQLite file Python's sqlite3 reads
  xls  the workbook is an Excel 97-2003 file xlrd reads, every sheet, name and value
  xls-large  a sheet at the row limit, in a compound file past 109 allocation sectors
  xml  the XML writer's output passes xmllint and keeps every escaped value
"""
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

TEXTS = ["Árvíztűrő tükörfúrógép", "O'Brien", 'a;b {c} "d"', ""]


def win(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run(winrun, tool, what, path):
    subprocess.run([winrun, tool, what, win(path)], check=True)


def check_db(path):
    import sqlite3
    con = sqlite3.connect(path)
    cols = [(r[1], r[2]) for r in con.execute("PRAGMA table_info(MINTA)")]
    assert cols == [("ID", "NUMBER"), ("NEV", "TEXT"), ("X", "NUMBER")], cols
    rows = con.execute("SELECT ID, NEV, X FROM MINTA ORDER BY ID").fetchall()
    expected = [(i + 1, t, (i + 1) * 0.25) for i, t in enumerate(TEXTS)] + [(5, None, None)]
    assert rows == expected, rows


def check_xls(path):
    import xlrd
    book = xlrd.open_workbook(path)
    assert book.sheet_names() == ["SETTINGS", "OSZLOP"], book.sheet_names()
    s = book.sheet_by_name("SETTINGS")
    assert s.row_values(0) == ["NEV", "ERTEK"]
    assert [s.row_values(r) for r in range(1, s.nrows)] == [[t, t] for t in TEXTS]
    o = book.sheet_by_name("OSZLOP")
    assert o.row_values(0) == ["ID", "ANYAG", "HOSSZ"]
    assert o.nrows == 3002, o.nrows
    for i in range(1, 3001):
        assert o.row_values(i) == [float(i), "acél ő %d" % i, i * 0.5], (i, o.row_values(i))
    last = o.row_values(3001)
    assert last[0] == 3001.0 and last[1:] in (["", ""], []), last


def check_xls_large(path):
    import xlrd
    assert os.path.getsize(path) > 109 * 128 * 512, os.path.getsize(path)
    sheet = xlrd.open_workbook(path).sheet_by_name("NAGY")
    assert sheet.nrows == 65536 and sheet.ncols == 16, (sheet.nrows, sheet.ncols)
    for r in (1, 30000, 65535):
        assert sheet.row_values(r) == [float(r)] + [r + c + 0.5 for c in range(1, 16)], r


def check_xml(path):
    subprocess.run(["xmllint", "--noout", path], check=True)
    root = ET.parse(path).getroot()
    texts = ["a & b", "<tag>", "\"quoted\" 'single'", "tükör > ű"]
    got = [(t.get("id"), t.get("handle"), t.findtext("ERTEK")) for t in root.findall("Text")]
    assert got == [(str(i + 1), v, v) for i, v in enumerate(texts)], got


def main():
    what, winrun, tool, work = sys.argv[1:5]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    name = {"db": "próba ő.mdb", "xls": "próba ő.xls", "xls-large": "nagy.xls",
            "xml": "morvane.xml"}[what]
    path = os.path.join(work, name)
    run(winrun, tool, what, path)
    {"db": check_db, "xls": check_xls, "xls-large": check_xls_large,
     "xml": check_xml}[what](path)
    print("ok", what)


if __name__ == "__main__":
    main()
