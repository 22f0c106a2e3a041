#!/usr/bin/python3
"""The rows that MVEXP wrote (DatabaseExportTest leaves the files), read with sqlite3 and xlrd
and compared with the facts of the drawing that the test wrote beside them.
  export_check.py FOLDER"""
import json
import math
import os
import re
import sqlite3
import sys

import xlrd

YES_NO = ("igen", "nem")
STATES = ("meglévő", "tervezett", "megszüntetendő", "letakart")
AWKWARD = "Árvíztűrő 'Tükörfúrógép', \"x\"; y"
AWKWARD_LAYER = "Réteg 'ő' Árok"


def rows(con, sql, *args):
    cursor = con.cursor()
    cursor.row_factory = sqlite3.Row
    return [dict(r) for r in cursor.execute(sql, args)]


def near(a, b):
    return a is not None and abs(a - b) < 1e-5


def check_links(con):
    """No orphan: every parent id names a row of its parent table."""
    links = [("MORVANE_OBJ_SCALE", "OBJ_ID", "MORVANE_OBJ"), ("OSZLOP", "OBJ_ID", "MORVANE_OBJ"),
             ("TABLA", "OBJ_ID", "MORVANE_OBJ"), ("OSZLOP_FELIRAT", "OSZLOP_ID", "OSZLOP"),
             ("OSZLOP_ATTRIBUTUM", "OSZLOP_ID", "OSZLOP"), ("FELIRAT", "TABLA_ID", "TABLA"),
             ("ATTRIBUTUM", "TABLA_ID", "TABLA"), ("BLOKK_FELIRAT", "BLOKK_ID", "BLOKK"),
             ("BLOKK_ATTRIBUTUM", "BLOKK_ID", "BLOKK"),
             ("GYALOGATKELO_ELEMEK", "GYALOGATKELO_ID", "GYALOGATKELO"),
             ("GYALOGATKELO_PONTOK", "GYALOGATKELO_ID", "GYALOGATKELO"),
             ("GYALOGATKELO_PONTOK", "ELEM_ID", "GYALOGATKELO_ELEMEK")]
    for child, column, parent in links:
        orphans = con.execute("SELECT COUNT(*) FROM %s WHERE %s NOT IN (SELECT ID FROM %s)"
                              % (child, column, parent)).fetchone()[0]
        assert orphans == 0, (child, column, orphans)
    for table in ("MORVANE_OBJ", "OSZLOP", "TABLA", "BLOKK", "GYALOGATKELO", "FELIRAT"):
        ids = [r[0] for r in con.execute("SELECT ID FROM " + table)]
        assert len(ids) == len(set(ids)), (table, "duplicate ids")


def check_objects(con, facts):
    """Each object of the drawing has exactly one row with its dependent rows complete."""
    current = facts["current_scale"]
    objects = {r["HANDLE"]: r for r in rows(con, "SELECT * FROM MORVANE_OBJ")}
    markings = {r["HANDLE"]: r for r in rows(con, "SELECT * FROM BLOKK")}
    crossings = {r["HANDLE"]: r for r in rows(con, "SELECT * FROM GYALOGATKELO")}
    for f in facts["objects"]:
        kind, handle = f["kind"], f["handle"]
        assert re.fullmatch("[0-9A-F]+", handle), handle
        table = {"post": objects, "pair": objects, "marking": markings, "crossing": crossings}[kind]
        hits = [r for h, r in table.items() if h == handle]
        assert len(hits) == 1, (kind, handle, "rows", len(hits))
        r = hits[0]
        x, y = f["a"]
        if kind in ("post", "pair"):
            assert near(r["AX"], x) and near(r["AY"], y), (handle, r)
            assert r["RETEG"] == f["layer"], (r["RETEG"], f["layer"])
            assert r["FORG_KOVET"] in YES_NO and r["MODOSITVA"] in YES_NO, r
            posts = rows(con, "SELECT * FROM OSZLOP WHERE OBJ_ID=? ORDER BY ID", r["ID"])
            blocks = rows(con, "SELECT * FROM TABLA WHERE OBJ_ID=? ORDER BY ID", r["ID"])
            scales = rows(con, "SELECT * FROM MORVANE_OBJ_SCALE WHERE OBJ_ID=? ORDER BY ID",
                          r["ID"])
            stored = [s for s in f["scales"] if s and s != current]
            assert [s["LEPTEK"] for s in scales] == stored, (handle, scales, stored)
            for p in posts:
                felirat = rows(con, "SELECT * FROM OSZLOP_FELIRAT WHERE OSZLOP_ID=?", p["ID"])
                assert len(felirat) == 1, (handle, p["ID"])
                assert p["KIHELY_TIP"] in STATES[:3], p
                names = [a["NEV"] for a in rows(
                    con, "SELECT NEV FROM OSZLOP_ATTRIBUTUM WHERE OSZLOP_ID=? ORDER BY ID",
                    p["ID"])]
                assert names == sorted(names), names
        if kind == "post":
            assert r["OBJ_TIP"] == "oszlop" and r["CX"] is not None, r
            assert r["KULSO_ID"] == 3000000000, r["KULSO_ID"]
            assert r["TABLA_SZAM"] == f["tables"] and r["LAMPA_SZAM"] == sum(f["lamps"]), r
            assert [p["OSZLOP_SZAM"] for p in posts] == [1], posts
            assert posts[0]["ANYAG"] == f["material"] and near(posts[0]["PX"], x), posts[0]
            assert posts[0]["KONYVTAR_TIP1"] == "Oszlopok", posts[0]
            text = rows(con, "SELECT ERTEK FROM OSZLOP_FELIRAT WHERE OSZLOP_ID=?", posts[0]["ID"])
            assert text[0]["ERTEK"] == f["text"], text
            expected = [(1, i + 1, "tábla") for i in range(f["tables"])]
            for k, n in enumerate(f["lamps"]):
                expected += [(k + 1, i + 1, "lámpa") for i in range(n)]
            got = [(b["CSOPORT"], b["SORSZAM"], b["TIPUS"]) for b in blocks]
            assert got == expected, (got, expected)
            for s in scales:
                assert s["E1X"] is None and s["TORT"] in YES_NO and s["E0X"] is not None, s
                assert near(s["AX"], x) and s["VECX"] is not None, s
        if kind == "pair":
            assert r["OBJ_TIP"] in ("portál", "nagy benyúlású", "konzol"), r["OBJ_TIP"]
            assert [r[c] for c in ("CX", "CY", "DX", "DY", "KULSO_ID")] == [None] * 5, r
            assert r["TABLA_SZAM"] == sum(u for u, _ in f["chains"]), r
            assert r["LAMPA_SZAM"] == float(sum(d for _, d in f["chains"])), r
            numbers = [p["OSZLOP_SZAM"] for p in posts]
            assert numbers == [n for n in (1, 2) if n != f["missing"]], (handle, numbers)
            assert len(blocks) == sum(u + d for u, d in f["chains"]), blocks
            for s in scales:
                nulls = ("CX", "CY", "DX", "DY", "UTIRANY", "VECX", "VECY", "SZOG", "TORT")
                assert all(s[c] is None for c in nulls) and s["E1X"] is not None, s
        if kind == "marking":
            assert near(r["PX"], x) and near(r["PY"], y) and r["KIHELY_TIP"] == "tervezett", r
            texts = rows(con, "SELECT * FROM BLOKK_FELIRAT WHERE BLOKK_ID=? ORDER BY ID", r["ID"])
            assert len(texts) == f["texts"], texts
            if texts:
                assert texts[0]["ERTEK"] == AWKWARD, texts[0]
            params = rows(con, "SELECT * FROM BLOKK_ATTRIBUTUM WHERE BLOKK_ID=?", r["ID"])
            assert [(p["NEV"], p["ERTEK"]) for p in params] == [("Anyag", "Hideg plasztik")], params
            assert r["KULSO_ID"] is None, r
        if kind == "crossing":
            assert near(r["AX"], x) and r["KEREKPAROS"] == ("igen" if f["cycle"] else "nem"), r
            assert near(r["HOSSZ"], 6.0) and near(r["ELFORG"], math.pi / 2), r
            stripes = rows(con, "SELECT * FROM GYALOGATKELO_ELEMEK WHERE GYALOGATKELO_ID=? "
                           "ORDER BY ID", r["ID"])
            assert len(stripes) == f["stripes"] > 0, (len(stripes), f["stripes"])
            for s in stripes:
                corners = con.execute("SELECT COUNT(*) FROM GYALOGATKELO_PONTOK WHERE ELEM_ID=?",
                                      (s["ID"],)).fetchone()[0]
                assert corners == 4, s
    drawn = {f["handle"] for f in facts["objects"]}
    for table in (objects, markings, crossings):
        return_rows = set(table) - drawn
        assert not return_rows, ("rows of objects the drawing no longer has", return_rows)


def check_every_kind(folder):
    con = sqlite3.connect(os.path.join(folder, "every_kind.mdb"))
    facts = json.load(open(os.path.join(folder, "every_kind.json"), encoding="utf-8"))
    check_links(con)
    check_objects(con, facts)
    settings = con.execute("SELECT NEV, ERTEK FROM SETTINGS ORDER BY rowid").fetchall()
    assert len(settings) == 29 and settings[0] == ("VERSION", "11.0.0"), settings[:2]
    # Ids of every table count from 1 in a new database, in writing order.
    for table in ("MORVANE_OBJ", "MORVANE_OBJ_SCALE", "OSZLOP", "TABLA", "BLOKK", "FELIRAT",
                  "GYALOGATKELO", "GYALOGATKELO_PONTOK"):
        ids = [r[0] for r in con.execute("SELECT ID FROM %s ORDER BY rowid" % table)]
        assert ids == list(range(1, len(ids) + 1)), (table, ids)
    # Posts first, then the pairs, in model-space order.
    kinds = [r[0] for r in con.execute("SELECT OBJ_TIP FROM MORVANE_OBJ ORDER BY ID")]
    assert kinds == ["oszlop", "oszlop", "portál", "nagy benyúlású", "konzol"], kinds
    # BLOKK_FELIRAT and BLOKK_ATTRIBUTUM share one sequence of ids.
    shared = sorted([r[0] for r in con.execute("SELECT ID FROM BLOKK_FELIRAT")] +
                    [r[0] for r in con.execute("SELECT ID FROM BLOKK_ATTRIBUTUM")])
    assert shared == list(range(1, len(shared) + 1)), shared
    # The first two posts stand on one spot: the shorter names the longer.
    overlap = con.execute("SELECT OBJ_ID, OSZLOP_SZAM, OSZLOPEGYEZES, OSZLOPE_SZAM FROM OSZLOP "
                          "WHERE OSZLOPEGYEZES IS NOT NULL").fetchall()
    assert overlap == [(1, 1, 2, 1)], overlap
    # Texts with quotes, Hungarian letters and commas arrive exactly.
    post = rows(con, "SELECT * FROM MORVANE_OBJ WHERE ID=2")[0]
    assert post["RETEG"] == AWKWARD_LAYER, post["RETEG"]
    town = rows(con, "SELECT * FROM FELIRAT WHERE TABLA_ID=1 ORDER BY ID")
    assert town[0]["ERTEK"] == AWKWARD, town[0]
    # The parameters of the library's list and of the table's folder, in code-unit order, the
    # table's own value where it has one.
    params = rows(con, "SELECT NEV, ERTEK FROM ATTRIBUTUM WHERE TABLA_ID=1 ORDER BY ID")
    names = [p["NEV"] for p in params]
    assert names == sorted(names) and "Nyilvántartási szám" in names, names
    assert {"NEV": "Irány", "ERTEK": "Balra"} in params, params
    kieg = [r[0] for r in con.execute("SELECT KIEG_SORSZAM FROM TABLA WHERE OBJ_ID=1 ORDER BY ID")]
    assert kieg[0] is None, kieg
    # Reals arrive as numbers (written with a decimal point whatever the locale).
    kinds = {r[0] for r in con.execute("SELECT typeof(AX) FROM MORVANE_OBJ UNION "
                                       "SELECT typeof(PX) FROM TABLA")}
    assert kinds <= {"integer", "real"}, kinds
    check_workbook(con, os.path.join(folder, "every_kind.xls"))


def check_workbook(con, path):
    """The workbook holds the database's rows in the same order; its OSZLOP rows came from the
    database after the overlap marks, with NULL numbers as 0."""
    book = xlrd.open_workbook(path)
    for table in book.sheet_names():
        sheet = book.sheet_by_name(table)
        header = sheet.row_values(0)
        declared = [(r[1], r[2]) for r in con.execute("PRAGMA table_info(%s)" % table)]
        assert header == [c for c, _ in declared], table
        expected = []
        for row in con.execute("SELECT * FROM %s ORDER BY rowid" % table):
            values = []
            for (name, kind), value in zip(declared, row):
                if value is None:
                    value = 0.0 if (table == "OSZLOP" and kind == "NUMBER") else ""
                elif kind == "NUMBER":
                    value = float(value)
                values.append(value)
            expected.append(values)
        got = [sheet.row_values(r) for r in range(1, sheet.nrows)]
        assert len(got) == len(expected), (table, len(got), len(expected))
        for g, e in zip(got, expected):
            for a, b in zip(g, e):
                ok = near(a, b) if isinstance(b, float) and isinstance(a, float) else a == b
                assert ok, (table, g, e)


def check_area(folder):
    con = sqlite3.connect(os.path.join(folder, "area.mdb"))
    facts = json.load(open(os.path.join(folder, "area.json"), encoding="utf-8"))
    check_links(con)
    check_objects(con, facts)
    # The rows inside were written anew, after the largest ids that the old rows left.
    ids = [r[0] for r in con.execute("SELECT ID FROM MORVANE_OBJ ORDER BY ID")]
    assert len(ids) == len(set(ids)) == len([f for f in facts["objects"]
                                            if f["kind"] in ("post", "pair")]), ids


def main():
    folder = sys.argv[1]
    check_every_kind(folder)
    check_area(folder)
    print("ok")


if __name__ == "__main__":
    main()
