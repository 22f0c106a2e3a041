#!/usr/bin/python3
"""Exchange databases for the road-surface import tests: road markings, crossings and older
crossings as the export writes them, and bad databases of the road-surface tables, one fault
each (make_import_fixtures.py has those of posts and post pairs). Every file is the SQLite
database that the Access driver of the build reaches.
  make_surface_fixtures.py OUTDIR"""
import os
import sqlite3
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from peer_test import TABLES, columns  # noqa: E402

SCALE = [("VERSION", "7"), ("CURRENT_SCALE", "1000"), ("SCALE_LIST", "1000")]

# A crossing from (X0, 0) to (X0 + 6, 0), 3 wide, unskewed: 6 stripes of 0.5 with 0.5 gaps.
def crossing_corners(x0, stripes=6, width=3.0, stripe=0.5):
    corners = []
    for i in range(stripes):
        x = x0 + 2 * i * stripe
        corners += [(x, 0.0), (x + stripe, 0.0), (x + stripe, width), (x, width)]
    return corners


def crossing(cid, x0, handle="", state="meglévő", cycle="nem", extra=0, layer="ZEBRA"):
    row = dict(ID=cid, HANDLE=handle, KIHELY_TIP=state, HOSSZ=6.0, SZELESSEG=3.0, AX=x0, AY=0.0,
               BX=x0 + 6.0, BY=0.0, CX=x0, CY=3.0, EX=x0, EY=0.0, ELFORG=0.0, RETEG=layer,
               TERULET=9.0, MODOSITVA="nem", KULSO_ID=700 + cid, KEREKPAROS=cycle)
    stripe = 0.3 if cycle == "igen" else 0.5
    stripes = int(round(6.0 / stripe)) // 2
    # Corner k moved by (0.01 k, -0.02 k); beyond the corners `extra` rows more.
    points = [(x + 0.01 * k, y - 0.02 * k)
              for k, (x, y) in enumerate(crossing_corners(x0, stripes, stripe=stripe))]
    points += [(x0 + 100.0 + k, 100.0) for k in range(extra)]
    return row, points


def marking(bid, path, px, height, state="meglévő", handle="", layer="JELEK", angle=30.0):
    folder, name = path.split("\\", 1)
    return dict(ID=bid, HANDLE=handle, KONYVTAR_TIP1=folder, KONYVTAR_TIP2=name, PX=px, PY=5.0,
                SZELESSEG=1.0, MAGASSAG=height, ELFORG=angle, KULSO_ID=500 + bid,
                MODOSITVA="nem", RETEG=layer, KIHELY_TIP=state)


def older(zid, kind, x0, elements=2):
    zebra = dict(ID=zid, TIPUS=kind, HOSSZ=4.0, SZELESSEG=3.0, BX=x0, BY=50.0, ELFORG=90.0,
                 KULSO_ID=900 + zid)
    stripes = []
    for e in range(elements):
        x = x0 + e
        stripes.append([(x, 50.0), (x + 0.5, 50.0), (x + 0.5, 53.0), (x, 53.0)])
    return zebra, stripes


class Db:
    def __init__(self, path, skip=()):
        if os.path.exists(path):
            os.remove(path)
        self.con = sqlite3.connect(path)
        for name, declared in TABLES:
            if name in skip:
                continue
            cols = ", ".join(f"{c} {t}" for c, t in columns(declared))
            self.con.execute(f"CREATE TABLE {name} ({cols})")

    def add(self, table, **row):
        names = ", ".join(row)
        marks = ", ".join("?" for _ in row)
        self.con.execute(f"INSERT INTO {table} ({names}) VALUES ({marks})", list(row.values()))

    def settings(self, rows=SCALE):
        for name, value in rows:
            self.add("SETTINGS", NEV=name, ERTEK=value)

    def crossing(self, row, points, next_id):
        self.add("GYALOGATKELO", **row)
        # Inserted backwards: the import must order the corners by their ID.
        ids = list(range(next_id, next_id + len(points)))
        for i in reversed(range(len(points))):
            self.add("GYALOGATKELO_PONTOK", ID=ids[i], ELEM_ID=0, GYALOGATKELO_ID=row["ID"],
                     PX=points[i][0], PY=points[i][1])
        return next_id + len(points)

    def older(self, zebra, stripes, ids):
        self.add("ZEBRA", **zebra)
        for outline in stripes:
            ids["element"] += 1
            element = ids["element"]
            self.add("ZEBRA_ELEMEK", ID=element, ZEBRA_ID=zebra["ID"], HANDLE="")
            first = ids["point"] + 1
            ids["point"] += len(outline)
            # Backwards again: the outline's vertices follow the IDs.
            for k in reversed(range(len(outline))):
                self.add("ZEBRA_PONTOK", ID=first + k, ELEM_ID=element, PX=outline[k][0],
                         PY=outline[k][1])

    def close(self):
        self.con.commit()
        self.con.close()


def surface(path):
    """Road markings, crossings and older crossings as the export writes them."""
    db = Db(path)
    db.settings()
    db.add("BLOKK", **marking(1, "Nyilak\\Egyenes nyíl.dwg", 0.0, 2.0, "tervezett"))
    db.add("BLOKK", **marking(2, "Jelek\\Cápafog.dwg", 10.0, None, "megszüntetendő"))
    db.add("BLOKK", **marking(3, 'Jelek\\Nincs, "ilyen".dwg', 20.0, 1.0, "x"))
    db.add("BLOKK", **marking(4, "..\\Szimbólumok\\TrfcBlockSelect.dwg", 30.0, 1.0))
    # The parameter of the markings' library list, as the export writes it for each.
    for bid, value in ((1, "Termoplasztik"), (2, "Festék"), (3, "Festék"), (4, "Hideg plasztik")):
        db.add("BLOKK_ATTRIBUTUM", ID=bid, BLOKK_ID=bid, NEV="Anyag", ERTEK=value)
    next_id = 1
    for row, points in (crossing(1, 0.0, state="tervezett"),
                        crossing(2, 20.0, extra=6),
                        crossing(3, 40.0, cycle="igen", state="megszüntetendő"),
                        crossing(4, 60.0, cycle="")):
        next_id = db.crossing(row, points, next_id)
    ids = {"element": 0, "point": 0}
    for zid, kind in ((1, 0), (2, 1), (3, 2)):
        db.older(*older(zid, kind, 20.0 * zid), ids)
    # An element whose ZEBRA row is missing and one with a single point.
    db.add("ZEBRA_ELEMEK", ID=90, ZEBRA_ID=77, HANDLE="")
    db.add("ZEBRA_PONTOK", ID=900, ELEM_ID=90, PX=0.0, PY=0.0)
    db.add("ZEBRA", ID=8, TIPUS=1, HOSSZ=1.0, SZELESSEG=1.0, BX=0.0, BY=80.0, ELFORG=0.0,
           KULSO_ID=8)
    db.add("ZEBRA_ELEMEK", ID=91, ZEBRA_ID=8, HANDLE="")
    db.add("ZEBRA_PONTOK", ID=901, ELEM_ID=91, PX=0.0, PY=80.0)
    db.close()


def missing_tables(path):
    """The tables of posts and post pairs only: every road-surface table is missing."""
    surface = ("BLOKK", "BLOKK_ATTRIBUTUM", "BLOKK_FELIRAT", "ZEBRA", "ZEBRA_ELEMEK",
               "ZEBRA_PONTOK", "GYALOGATKELO", "GYALOGATKELO_ELEMEK", "GYALOGATKELO_PONTOK")
    db = Db(path, skip=surface)
    db.settings()
    db.close()


def nulls(path):
    """NULL in every number column of the surface rows."""
    db = Db(path)
    db.settings()
    db.add("BLOKK", ID=1, HANDLE=None, KONYVTAR_TIP1="Nyilak", KONYVTAR_TIP2="Egyenes nyíl.dwg",
           PX=None, PY=None, MAGASSAG=None, ELFORG=None, KULSO_ID=None, RETEG=None,
           KIHELY_TIP=None)
    db.add("GYALOGATKELO", ID=1, AX=None, AY=None, BX=None, BY=None, CX=None, CY=None, EX=None,
           EY=None, SZELESSEG=None, KULSO_ID=None, KEREKPAROS=None, KIHELY_TIP=None)
    db.add("GYALOGATKELO_PONTOK", ID=1, GYALOGATKELO_ID=1, PX=None, PY=None)
    db.add("ZEBRA", ID=1, TIPUS=None, BX=None, BY=None)
    db.add("ZEBRA_ELEMEK", ID=1, ZEBRA_ID=1)
    db.add("ZEBRA_PONTOK", ID=1, ELEM_ID=1, PX=None, PY=None)
    db.add("ZEBRA_PONTOK", ID=2, ELEM_ID=1, PX=1.0, PY=None)
    db.close()


def too_many_corners(path):
    """A crossing with 24 corners and 500 corner rows."""
    db = Db(path)
    db.settings()
    row, points = crossing(1, 0.0, extra=500 - 24)
    db.crossing(row, points, 1)
    db.close()


def leaving_path(path):
    """Road markings whose library paths leave their base folder."""
    db = Db(path)
    db.settings()
    for bid, p in enumerate(("..\\Szimbólumok\\TrfcBlockSelect.dwg", "C:\\x\\y.dwg",
                             "Jelek\\..\\..\\Szimbólumok\\TrfcBlockSelect.dwg"), start=1):
        db.add("BLOKK", **marking(bid, p, 10.0 * bid, 1.0))
    db.close()


def no_current_scale(path):
    """SETTINGS without CURRENT_SCALE; one crossing."""
    db = Db(path)
    db.settings([("VERSION", "7")])
    row, points = crossing(1, 0.0)
    db.crossing(row, points, 1)
    db.close()


def older_types(path):
    """Older crossings of types 0, 1 and 2, two stripes each."""
    db = Db(path)
    db.settings()
    ids = {"element": 0, "point": 0}
    for zid, kind in ((1, 0), (2, 1), (3, 2)):
        db.older(*older(zid, kind, 20.0 * zid), ids)
    db.close()


FIXTURES = [surface, missing_tables, nulls, too_many_corners, leaving_path, no_current_scale,
            older_types]


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for make in FIXTURES:
        make(os.path.join(out, make.__name__ + ".mdb"))


if __name__ == "__main__":
    main()
