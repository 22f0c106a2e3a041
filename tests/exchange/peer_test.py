#!/usr/bin/python3
"""A new exchange database made by exchangepeer.exe (under Wine) is a SQLite file with the
eighteen tables and their columns, and its workbook an Excel 97-2003 file with the same sheets.
  peer_test.py WINRUN EXCHANGEPEER WORKDIR"""
import os
import shutil
import sqlite3
import subprocess
import sys

N, T = "NUMBER", "TEXT"
TABLES = [
    ("SETTINGS", "NEV T ERTEK T"),
    ("MORVANE_OBJ", "ID N HANDLE T OBJ_TIP T AX N AY N BX N BY N CX N CY N DX N DY N UTIRANY N "
     "FORG_KOVET T KULSO_ID N MODOSITVA T RETEG T TABLA_SZAM N LAMPA_SZAM N"),
    ("MORVANE_OBJ_SCALE", "ID N OBJ_ID N AX N AY N BX N BY N CX N CY N DX N DY N UTIRANY N VECX N "
     "VECY N E0X N E0Y N E1X N E1Y N SZOG N TORT T LEPTEK N"),
    ("OSZLOP", "ID N OBJ_ID N OSZLOP_SZAM N OSZLOPEGYEZES N OSZLOPE_SZAM N PX N PY N SZELESSEG N "
     "MAGASSAG N ELFORG N KIHELY_TIP T ANYAG T HOSSZ N KONYVTAR_TIP1 T KONYVTAR_TIP2 T"),
    ("OSZLOP_FELIRAT", "ID N OSZLOP_ID N ERTEK T AX N AY N BX N BY N CX N CY N FX N FY N FONT T "
     "MERET N ELFORG N"),
    ("OSZLOP_ATTRIBUTUM", "ID N OSZLOP_ID N NEV T ERTEK T"),
    ("TABLA", "ID N OBJ_ID N TIPUS T CSOPORT N SORSZAM N KIEG_SORSZAM N KONYVTAR_TIP1 T "
     "KONYVTAR_TIP2 T PX N PY N ELTOLAS N SZELESSEG N MAGASSAG N ELFORG N LEPTEK N KIHELY_TIP T"),
    ("BLOKK", "ID N HANDLE T KONYVTAR_TIP1 T KONYVTAR_TIP2 T PX N PY N SZELESSEG N MAGASSAG N "
     "ELFORG N KULSO_ID N MODOSITVA T RETEG T KIHELY_TIP T"),
    ("FELIRAT", "ID N TABLA_ID N NEV T ERTEK T PX N PY N FONT T IGAZITAS T MERET N ELFORG N"),
    ("ATTRIBUTUM", "ID N TABLA_ID N NEV T ERTEK T"),
    ("BLOKK_ATTRIBUTUM", "ID N BLOKK_ID N NEV T ERTEK T"),
    ("BLOKK_FELIRAT", "ID N BLOKK_ID N NEV T ERTEK T PX N PY N FONT T IGAZITAS T MERET N ELFORG N"),
    ("ZEBRA", "ID N TIPUS N HOSSZ N SZELESSEG N BX N BY N ELFORG N KULSO_ID N"),
    ("ZEBRA_ELEMEK", "ID N ZEBRA_ID N HANDLE T"),
    ("ZEBRA_PONTOK", "ID N ELEM_ID N PX N PY N"),
    ("GYALOGATKELO", "ID N HANDLE T KIHELY_TIP T HOSSZ N SZELESSEG N AX N AY N BX N BY N CX N "
     "CY N EX N EY N ELFORG N RETEG T TERULET N MODOSITVA T KULSO_ID N KEREKPAROS T"),
    ("GYALOGATKELO_ELEMEK", "ID N GYALOGATKELO_ID N ELEM_TERULET N"),
    ("GYALOGATKELO_PONTOK", "ID N ELEM_ID N GYALOGATKELO_ID N PX N PY N"),
]


def columns(declared):
    words = declared.split()
    return [(words[i], {"N": N, "T": T}[words[i + 1]]) for i in range(0, len(words), 2)]


def main():
    import xlrd  # only the workbook check needs it

    winrun, tool, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    path = os.path.join(work, "Út ő.MDB")
    with open(path, "wb") as f:
        f.write(b"an old file that the new database replaces")
    subprocess.run([winrun, tool, "Z:" + path.replace("/", "\\")], check=True)
    assert sorted(os.listdir(work)) == ["Út ő.MDB", "Út ő.xls"], os.listdir(work)

    con = sqlite3.connect(path)
    names = [r[0] for r in con.execute("SELECT name FROM sqlite_master WHERE type='table' "
                                       "ORDER BY rowid")]
    assert names == [t for t, _ in TABLES], names
    for table, declared in TABLES:
        got = [(r[1], r[2]) for r in con.execute("PRAGMA table_info(%s)" % table)]
        assert got == columns(declared), (table, got)
    settings = con.execute("SELECT NEV, ERTEK FROM SETTINGS ORDER BY rowid").fetchall()
    assert len(settings) == 29 and settings[0] == ("VERSION", "11.0.0"), settings[:2]
    values = dict(settings)
    assert values["BASEPOINTD"] == "1.500000" and values["ANNO_TYPE"] == "Árvíz 'x'", values
    assert con.execute("SELECT ID, TIPUS FROM TABLA").fetchall() == [(1, "tábla")]

    book = xlrd.open_workbook(os.path.join(work, "Út ő.xls"))
    assert book.sheet_names() == [t for t, _ in TABLES], book.sheet_names()
    for table, declared in TABLES:
        assert book.sheet_by_name(table).row_values(0) == [c for c, _ in columns(declared)], table
    s = book.sheet_by_name("SETTINGS")
    assert [tuple(s.row_values(r)) for r in range(1, s.nrows)] == settings
    assert book.sheet_by_name("TABLA").row_values(1)[:3] == [1.0, 1.0, "tábla"]
    print("ok")


if __name__ == "__main__":
    main()
