#!/usr/bin/python3
"""Exchange databases for the import tests, as SQLite files with the eighteen tables of the
exchange database (the tables of peer_test.py, which checks them against the module's own).
  make_import_fixtures.py OUTDIR
posts.mdb holds posts and post pairs of every kind; each bad_*.mdb is posts.mdb with one fault."""
import os
import sqlite3
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from peer_test import TABLES, columns  # noqa: E402

SETTINGS = [("VERSION", "11.0.0"), ("SCALE_LIST", "1000/500"), ("CURRENT_SCALE", "500"),
            ("BASEPOINTD", "2.000000"), ("POST_ALPHA0", "30.000000"), ("ANNO_HEIGHT", "2.500000"),
            ("ANNO_TYPE", "Arial"), ("POST_DEFAULT_TYPE", "1"), ("UNKNOWN_KEY", "7")]

POST = "Oszlopok", "Jelzőoszlop.dwg"
TABLE = "Tilalmi táblák", "T01 Behajtani tilos.dwg"
EXTRA = "Kiegészítő táblák", "K01 Távolság.dwg"
LAMP = "Lámpák", "Sárga villogó.dwg"

# MORVANE_OBJ rows: ID, HANDLE, OBJ_TIP, AX, AY, BX, BY, CX, CY, DX, DY, UTIRANY, FORG_KOVET,
# KULSO_ID, RETEG.
OBJECTS = [
    (1, "", "oszlop", 10, 10, 10, 16, 12, 18, 12, 24, 0, "nem", 4000000000, "Oszlopok 'x'"),
    (2, "", "portál", 40, 10, 60, 10, None, None, None, None, 90, "igen", None, "Portálok"),
    (3, "", "konzol", 80, 10, 95, 10, None, None, None, None, 45, "igen", 7, "Portálok"),
    (4, "", "nagy benyúlású", 120, 10, 140, 10, None, None, None, None, 0, "nem", 8, "0"),
    (5, "", "villanyoszlop", 160, 10, 160, 16, 0, 0, 0, 0, 0, "nem", 9, "0"),
]
# OSZLOP rows: ID, OBJ_ID, OSZLOP_SZAM, KIHELY_TIP, ANYAG, HOSSZ, folder and file.
POSTS = [
    (1, 1, 1, "tervezett", "ACÉL", 3.5) + POST,
    (2, 2, 1, "megszüntetendő", "Alumínium", 6.0) + POST,
    (3, 3, 1, "meglévő", "acél", 5.0) + POST,
    (4, 3, 2, "tervezett", "", 5.5) + POST,
    (5, 4, 2, "meglévő", "alumínium", 7.0) + POST,
]
# TABLA rows: ID, OBJ_ID, TIPUS, CSOPORT, SORSZAM, KIEG_SORSZAM, folder, file, PX, PY, ELFORG,
# LEPTEK, KIHELY_TIP.
BLOCKS = [
    (1, 1, "tábla", 1, 1, None) + TABLE + (12, 24, 0, 1.0, "tervezett"),
    (2, 1, "tábla", 1, 2, 3) + EXTRA + (12, 25, 0, 1.5, "letakart"),
    (3, 1, "lámpa", 1, 3, None) + LAMP + (13, 10, 0, 1.0, "meglévő"),
    (4, 1, "lámpa", 2, 1, None) + LAMP + (7, 10, 90, 1.0, "tervezett"),
    (5, 1, "tábla", 2, 4, None) + TABLE + (0, 0, 0, 1.0, "meglévő"),
    (6, 2, "tábla", 1, 1, None) + TABLE + (45, 10, 0, 1.0, "meglévő"),
    (7, 2, "lámpa", 1, 2, None) + LAMP + (45, 10, 0, 1.0, "meglévő"),
    (8, 2, "sorompó", 2, 1, None) + TABLE + (55, 10, 0, 1.0, "meglévő"),
    (9, 2, "tábla", 2, 2, 0) + TABLE + (55, 10, 0, 2.0, "megszüntetendő"),
]
# MORVANE_OBJ_SCALE rows: ID, OBJ_ID, AX, AY, BX, BY, CX, CY, DX, DY, UTIRANY, VECX, VECY, E0X,
# E0Y, E1X, E1Y, SZOG, TORT, LEPTEK.
SCALES = [
    (1, 1, 10, 10, 10, 20, 14, 22, 14, 30, 0, 0, 10, 8, 12, None, None, 45, "igen", 1000),
    (2, 1, 10, 10, 10, 22, 16, 24, 16, 32, 0, 0, 12, 7, 12, None, None, 30, "nem", 1000),
    (3, 1, 10, 10, 10, 13, 11, 14, 11, 17, 0, 0, 3, 9, 11, None, None, 20, "", 250),
    (4, 2, 40, 10, 60, 10, None, None, None, None, None, None, None, 41, 15, 61, 15, None, None,
     1000),
]
# Texts and parameters: FELIRAT (ID, TABLA_ID, NEV, ERTEK), ATTRIBUTUM, OSZLOP_FELIRAT (ID,
# OSZLOP_ID, ERTEK, BX, BY), OSZLOP_ATTRIBUTUM (ID, OSZLOP_ID, NEV, ERTEK).
TEXTS = [(1, 2, "TAVOLSAG", "250 m"), (2, 2, "tavolsag", "nem ez"), (3, 2, "NINCS", "x")]
PARAMS = [(1, 1, "Méret", "600"), (2, 1, "Méret", "900"), (3, 3, "Fényerő", "magas")]
ANNOTATIONS = [(1, 1, "első", 5, 5), (2, 1, "O-1 'a'", 4, 13), (3, 2, "P-1", 38, 14),
               (4, 4, "K-2", None, 20)]
POST_PARAMS = [(1, 1, "Alap", "beton"), (2, 5, "Alap", "föld")]


def create(path, skip_table=None):
    if os.path.exists(path):
        os.remove(path)
    con = sqlite3.connect(path)
    for table, declared in TABLES:
        if table == skip_table:
            continue
        con.execute("CREATE TABLE %s (%s)" % (table, ", ".join(
            "%s %s" % c for c in columns(declared))))
    return con


def insert(con, table, names, rows):
    if not rows:
        return
    marks = ",".join("?" * len(names.split()))
    con.executemany("INSERT INTO %s (%s) VALUES (%s)" % (table, ",".join(names.split()), marks),
                    rows)


def fill(con, settings=SETTINGS, objects=OBJECTS, posts=POSTS, blocks=BLOCKS):
    insert(con, "SETTINGS", "NEV ERTEK", settings)
    insert(con, "MORVANE_OBJ", "ID HANDLE OBJ_TIP AX AY BX BY CX CY DX DY UTIRANY FORG_KOVET "
           "KULSO_ID RETEG", objects)
    insert(con, "OSZLOP", "ID OBJ_ID OSZLOP_SZAM KIHELY_TIP ANYAG HOSSZ KONYVTAR_TIP1 "
           "KONYVTAR_TIP2", posts)
    insert(con, "TABLA", "ID OBJ_ID TIPUS CSOPORT SORSZAM KIEG_SORSZAM KONYVTAR_TIP1 "
           "KONYVTAR_TIP2 PX PY ELFORG LEPTEK KIHELY_TIP", blocks)
    insert(con, "MORVANE_OBJ_SCALE", "ID OBJ_ID AX AY BX BY CX CY DX DY UTIRANY VECX VECY E0X "
           "E0Y E1X E1Y SZOG TORT LEPTEK", SCALES)
    insert(con, "FELIRAT", "ID TABLA_ID NEV ERTEK", TEXTS)
    insert(con, "ATTRIBUTUM", "ID TABLA_ID NEV ERTEK", PARAMS)
    insert(con, "OSZLOP_FELIRAT", "ID OSZLOP_ID ERTEK BX BY", ANNOTATIONS)
    insert(con, "OSZLOP_ATTRIBUTUM", "ID OSZLOP_ID NEV ERTEK", POST_PARAMS)
    con.commit()
    con.close()


def only_post(rows):
    return [r for r in rows if r[1] == 1]


# Each bad database: its name, the table left out, and what replaces the good rows.
BAD = [
    ("bad_no_table", "GYALOGATKELO", {}),
    ("bad_no_current_scale", None, {"settings": [s for s in SETTINGS if s[0] != "CURRENT_SCALE"]}),
    ("bad_nulls", None, {"objects": [(1, None, "oszlop") + (None,) * 11 + ("0",)],
                         "posts": [(1, 1, None, None, None, None) + POST],
                         "blocks": [(1, 1, "tábla", None, None, None) + TABLE +
                                    (None, None, None, None, None)]}),
    ("bad_groups", None, {"objects": OBJECTS[1:2],
                          "blocks": [(1, 2, "tábla", 0, 1, None) + TABLE + (45, 10, 0, 1, ""),
                                     (2, 2, "tábla", 3, 1, None) + TABLE + (50, 10, 0, 1, ""),
                                     (3, 2, "lámpa", 7, 1, None) + LAMP + (55, 10, 0, 1, "")]}),
    ("bad_post_number", None, {"objects": OBJECTS[1:2],
                               "posts": [(2, 2, 3, "meglévő", "acél", 6.0) + POST,
                                         (3, 2, 2, "meglévő", "acél", 6.0) + POST]}),
    ("bad_library_path", None, {"objects": OBJECTS[:1],
                                "posts": [(1, 1, 1, "meglévő", "acél", 3.0, "..",
                                           "Szimbólumok\\TrfcBlockSelect.dwg")],
                                "blocks": [(1, 1, "tábla", 1, 1, None, "C:\\Windows",
                                            "win.ini", 12, 24, 0, 1, "")]}),
]


def failing_midway(path):
    """posts.mdb whose TABLA is a view that fails while the rows of object 2 are read: the
    database passes every check and breaks in the middle of the run."""
    con = create(path, "TABLA")
    declared = dict(TABLES)["TABLA"]
    con.execute("CREATE TABLE TABLA_ROWS (%s)" % ", ".join("%s %s" % c for c in columns(declared)))
    names = [c for c, _ in columns(declared)]
    picks = ["CASE WHEN OBJ_ID = 2 THEN abs(-9223372036854775808) ELSE LEPTEK END AS LEPTEK"
             if n == "LEPTEK" else n for n in names]
    con.execute("CREATE VIEW TABLA AS SELECT %s FROM TABLA_ROWS" % ", ".join(picks))
    insert(con, "TABLA_ROWS", "ID OBJ_ID TIPUS CSOPORT SORSZAM KIEG_SORSZAM KONYVTAR_TIP1 "
           "KONYVTAR_TIP2 PX PY ELFORG LEPTEK KIHELY_TIP", BLOCKS)
    fill(con, blocks=[])


def dependent_keys(path):
    """Dependent rows whose parent ids a statement of one parent matches, or does not: 2.0 and
    '2' as 2, 2.5, NULL, a text and a number beyond the integers as no parent's; rows of one
    parent out of their order; two ZEBRA rows of one ID."""
    con = create(path)
    insert(con, "TABLA", "ID OBJ_ID TIPUS CSOPORT SORSZAM", [
        (9, 2, "tábla", 2, 1), (3, 2.0, "tábla", 1, 2), (4, 2.5, "tábla", 1, 1),
        (6, None, "tábla", 1, 1), (7, "x", "tábla", 1, 1), (8, "2", "lámpa", 1, 1),
        (1, 3, "tábla", 1, 1), (2, 1e12, "tábla", 1, 1), (5, 2, "tábla", 1, 2)])
    insert(con, "OSZLOP_FELIRAT", "ID OSZLOP_ID ERTEK BX BY", [
        (5, 1, "b", 1, None), (2, 1, "a", None, 2), (3, 0, "nulla", 0, 0), (4, -1, "m", 1, 1)])
    insert(con, "ZEBRA", "ID TIPUS BX BY", [(4, 1, 10, 10), (4, 2, 20, 20), (1, 0, 5, 5)])
    insert(con, "OSZLOP", "ID OBJ_ID OSZLOP_SZAM", [(1, 1, 2), (2, 1, 1), (3, 1, None)])
    con.commit()
    con.close()


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    fill(create(os.path.join(out, "posts.mdb")))
    for name, skip, rows in BAD:
        fill(create(os.path.join(out, name + ".mdb"), skip), **rows)
    failing_midway(os.path.join(out, "bad_failing_midway.mdb"))
    dependent_keys(os.path.join(out, "dependent_keys.mdb"))


if __name__ == "__main__":
    main()
