#!/usr/bin/env python3
"""Builds the example block library: DXF drawings under their .dwg names, the folders'
attributes.xml parameter lists and folder icons. Remaking gives byte-identical files.
Usage: make_library.py [--output DIR]   (DIR defaults to the folder of this script)"""

import argparse
import math
import os
import struct
import sys

if os.environ.get("PYTHONHASHSEED") != "0":
    # ezdxf writes some objects in set order, which follows the string hash seed.
    os.environ["PYTHONHASHSEED"] = "0"
    os.execv(sys.executable, [sys.executable] + sys.argv)

import ezdxf
from ezdxf import bbox
from ezdxf.entities import MText
from ezdxf.enums import MTextEntityAlignment, TextEntityAlignment
from ezdxf.lldxf import const

# Constant dates and GUIDs in the header, so that a remade file equals the committed one.
ezdxf.options.write_fixed_meta_data_for_testing = True

BYBLOCK = 0
RED, YELLOW, GREEN, BLUE = 1, 2, 3, 5
BLACK = 250  # darkest grey: ACI 7 would turn white on a dark screen
WHITE = 255
LW_BYBLOCK = -2

SYMBOLS = "Szimbólumok"
POSTS = "Oszloptár"
TABLES = "Táblatár"
LAMPS = "Lámpatár"
MARKINGS = "Burkolati jelek"
TABLES_COMPL = "Kiegészítő táblák"
TABLES_UNIQ = "Egyedi táblák"
TABLES_TEMP = "Temp"


def r6(v):
    # Rounded coordinates keep the files short and free of float noise.
    v = round(v, 6)
    return 0.0 if v == 0 else v


class Drawing:
    """One library file: everything in model space on layer 0, block origin at (0, 0)."""

    def __init__(self):
        self.doc = ezdxf.new("R2018", setup=False, units=ezdxf.units.M)
        self.doc.header["$MEASUREMENT"] = 1
        self.doc.header["$LUNITS"] = 2
        self.doc.styles.get("Standard").dxf.font = "arial.ttf"
        self.msp = self.doc.modelspace()

    @staticmethod
    def _attribs(color, extra=None):
        attribs = {"layer": "0", "color": color, "lineweight": LW_BYBLOCK, "linetype": "BYBLOCK"}
        attribs.update(extra or {})
        return attribs

    def fill(self, outer, color, holes=()):
        """Solid hatch; a loop is a list of (x, y) or (x, y, bulge)."""
        hatch = self.msp.add_hatch(color=color, dxfattribs=self._attribs(color))
        hatch.paths.add_polyline_path(_loop(outer), is_closed=True,
                                      flags=const.BOUNDARY_PATH_EXTERNAL)
        for hole in holes:
            hatch.paths.add_polyline_path(_loop(hole), is_closed=True,
                                          flags=const.BOUNDARY_PATH_OUTERMOST)
        return hatch

    def outline(self, points, color=BYBLOCK, closed=True):
        return self.msp.add_lwpolyline(_loop(points), format="xyb", close=closed,
                                       dxfattribs=self._attribs(color))

    def circle(self, center, radius, color=BYBLOCK):
        return self.msp.add_circle((r6(center[0]), r6(center[1])), r6(radius),
                                   dxfattribs=self._attribs(color))

    def line(self, p1, p2, color=BYBLOCK):
        return self.msp.add_line((r6(p1[0]), r6(p1[1])), (r6(p2[0]), r6(p2[1])),
                                 dxfattribs=self._attribs(color))

    def text(self, content, at, height, color, align=TextEntityAlignment.MIDDLE_CENTER):
        text = self.msp.add_text(content, height=height,
                                 dxfattribs=self._attribs(color, {"style": "Standard"}))
        text.set_placement((r6(at[0]), r6(at[1])), align=align)
        return text

    def attdef(self, tag, default, prompt, at, height, color, flags=0,
               align=TextEntityAlignment.MIDDLE_CENTER):
        attdef = self.msp.add_attdef(tag, text=default, height=height,
                                     dxfattribs=self._attribs(color, {
                                         "prompt": prompt, "style": "Standard",
                                         "flags": flags}))
        attdef.set_placement((r6(at[0]), r6(at[1])), align=align)
        return attdef

    def mtext_attdef(self, tag, default, prompt, at, height, color, width):
        """Multi-line attribute definition (an ATTDEF with an embedded MTEXT)."""
        attdef = self.attdef(tag, default.replace("\\P", " "), prompt, at, height, color)
        mtext = MText.new(dxfattribs=self._attribs(color, {
            "insert": (r6(at[0]), r6(at[1])), "char_height": height, "width": width,
            "style": "Standard",
            "attachment_point": MTextEntityAlignment.TOP_CENTER}))
        mtext.text = default
        attdef.set_mtext(mtext)
        return attdef

    def save(self, path):
        geometry = [e for e in self.msp if e.dxftype() in ("LINE", "LWPOLYLINE", "CIRCLE",
                                                            "HATCH")]
        box = bbox.extents(geometry, fast=True)
        if box.has_data:
            self.doc.header["$EXTMIN"] = (r6(box.extmin.x), r6(box.extmin.y), 0)
            self.doc.header["$EXTMAX"] = (r6(box.extmax.x), r6(box.extmax.y), 0)
            center = box.center
            self.doc.set_modelspace_vport(r6(max(box.size.x, box.size.y) * 1.2),
                                          (r6(center.x), r6(center.y)))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self.doc.saveas(path)


def _loop(points):
    return [tuple(r6(c) for c in p) if len(p) == 3 else (r6(p[0]), r6(p[1]), 0.0)
            for p in points]


# Geometry helpers, in block units.

def disc(cx, cy, r):
    """A circle as a closed loop of two half-circle bulges."""
    return [(cx + r, cy, 1.0), (cx - r, cy, 1.0)]


def regular_polygon(cx, cy, r, n, start_deg):
    return [(cx + r * math.cos(math.radians(start_deg + 360.0 * i / n)),
             cy + r * math.sin(math.radians(start_deg + 360.0 * i / n))) for i in range(n)]


def scaled(points, cx, cy, f):
    return [(cx + (x - cx) * f, cy + (y - cy) * f) for x, y in points]


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def rotated_rect(cx, cy, length, width, deg):
    a = math.radians(deg)
    ux, uy = math.cos(a) * length / 2, math.sin(a) * length / 2
    vx, vy = -math.sin(a) * width / 2, math.cos(a) * width / 2
    return [(cx - ux - vx, cy - uy - vy), (cx + ux - vx, cy + uy - vy),
            (cx + ux + vx, cy + uy + vy), (cx - ux + vx, cy - uy + vy)]


def _unit(dx, dy):
    n = math.hypot(dx, dy)
    return dx / n, dy / n


def _sides(path, width):
    """Left and right edges of a band of the given width along a polyline (mitred joins)."""
    h = width / 2
    left, right = [], []
    for i, (x, y) in enumerate(path):
        if i == 0:
            dx, dy = _unit(path[1][0] - x, path[1][1] - y)
            ox, oy = -dy * h, dx * h
        elif i == len(path) - 1:
            dx, dy = _unit(x - path[i - 1][0], y - path[i - 1][1])
            ox, oy = -dy * h, dx * h
        else:
            ax, ay = _unit(x - path[i - 1][0], y - path[i - 1][1])
            bx, by = _unit(path[i + 1][0] - x, path[i + 1][1] - y)
            mx, my = _unit(-ay - by, ax + bx)
            k = h / (mx * -ay + my * ax)
            ox, oy = mx * k, my * k
        left.append((x + ox, y + oy))
        right.append((x - ox, y - oy))
    return left, right


def band(path, width):
    left, right = _sides(path, width)
    return left + right[::-1]


def arrow(path, shaft, head_width, head_length):
    """One outline: a band along the path whose last head_length becomes the arrow head."""
    (px, py), (tx, ty) = path[-2], path[-1]
    dx, dy = _unit(tx - px, ty - py)
    base = (tx - dx * head_length, ty - dy * head_length)
    left, right = _sides(path[:-1] + [base], shaft)
    nx, ny = -dy * head_width / 2, dx * head_width / 2
    head = [(base[0] + nx, base[1] + ny), (tx, ty), (base[0] - nx, base[1] - ny)]
    return left + head + right[::-1]


def hatch_lines(x0, y0, x1, y1, step):
    """45-degree lines clipped to a rectangle."""
    lines = []
    c = x0 - y1 + step
    while c < x1 - y0:
        pts = []
        for x, y in ((x0, x0 - c), (x1, x1 - c), (y0 + c, y0), (y1 + c, y1)):
            if x0 - 1e-9 <= x <= x1 + 1e-9 and y0 - 1e-9 <= y <= y1 + 1e-9:
                pts.append((x, y))
        pts = sorted(set((r6(x), r6(y)) for x, y in pts))
        if len(pts) >= 2:
            lines.append((pts[0], pts[-1]))
        c += step
    return lines


# Sign faces. Tables and lamps are drawn in units of their size setting: the main sign fits
# the box x -0.5..0.5, y 0..1 and stands on its insertion point at the bottom centre.

TRIANGLE_UP = [(-0.5, 0.0), (0.5, 0.0), (0.0, math.sqrt(3) / 2)]
TRIANGLE_UP_C = (0.0, math.sqrt(3) / 6)
TRIANGLE_DOWN = [(-0.5, 0.9), (0.0, 0.9 - math.sqrt(3) / 2), (0.5, 0.9)]
TRIANGLE_DOWN_C = (0.0, 0.9 - math.sqrt(3) / 3)


def warning_face(d):
    inner = scaled(TRIANGLE_UP, *TRIANGLE_UP_C, 0.7)
    d.fill(TRIANGLE_UP, RED, holes=[inner])
    d.fill(inner, WHITE)
    d.outline(TRIANGLE_UP)


def prohibition_face(d, face=WHITE):
    d.fill(disc(0, 0.5, 0.5), RED, holes=[disc(0, 0.5, 0.4)])
    d.fill(disc(0, 0.5, 0.4), face)
    d.circle((0, 0.5), 0.5)


def info_face(d, x0, y0, x1, y1, face=BLUE, rim=WHITE, rim_width=0.04):
    inner = rect(x0 + rim_width, y0 + rim_width, x1 - rim_width, y1 - rim_width)
    d.fill(rect(x0, y0, x1, y1), rim, holes=[inner])
    d.fill(inner, face)
    d.outline(rect(x0, y0, x1, y1))


def plate(d, height):
    """Supplementary plate: white field with a black rim, 1 wide."""
    info_face(d, -0.5, 0.0, 0.5, height, face=WHITE, rim=BLACK, rim_width=0.025)


def sign_veszelyes_kanyar(d):
    warning_face(d)
    d.fill(arrow([(-0.08, 0.1), (-0.08, 0.26), (0.1, 0.4), (0.1, 0.56)], 0.07, 0.18, 0.1),
           BLACK)


def sign_egyeb_veszely(d):
    warning_face(d)
    d.fill([(-0.04, 0.26), (0.04, 0.26), (0.06, 0.56), (-0.06, 0.56)], BLACK)
    d.fill(disc(0, 0.17, 0.045), BLACK)


def sign_utszukulet(d):
    warning_face(d)
    for s in (-1, 1):
        d.fill(band([(s * 0.16, 0.1), (s * 0.16, 0.25), (s * 0.07, 0.38), (s * 0.07, 0.55)],
                    0.05), BLACK)


def sign_sebesseg(d):
    prohibition_face(d)
    d.attdef("SEBESSEG", "50", "Megengedett sebesség (km/h)", (0, 0.5), 0.32, BLACK)
    d.attdef("KOD", "T-30", "Katalógus kód", (0, 0.15), 0.08, BLACK,
             flags=const.ATTRIB_INVISIBLE)


def sign_behajtani_tilos(d):
    d.fill(disc(0, 0.5, 0.5), RED, holes=[rect(-0.32, 0.42, 0.32, 0.58)])
    d.fill(rect(-0.32, 0.42, 0.32, 0.58), WHITE)
    d.circle((0, 0.5), 0.5)


def sign_megallni_tilos(d):
    prohibition_face(d, face=BLUE)
    for deg in (45, -45):
        d.fill(rotated_rect(0, 0.5, 0.8, 0.09, deg), RED)


def sign_sulykorlatozas(d):
    prohibition_face(d)
    d.attdef("SULY", "7,5 t", "Megengedett össztömeg", (0, 0.5), 0.2, BLACK)


def sign_elsobbsegadas(d):
    inner = scaled(TRIANGLE_DOWN, *TRIANGLE_DOWN_C, 0.7)
    d.fill(TRIANGLE_DOWN, RED, holes=[inner])
    d.fill(inner, WHITE)
    d.outline(TRIANGLE_DOWN)


def sign_stop(d):
    outer = regular_polygon(0, 0.5, 0.5, 8, 22.5)
    rim = regular_polygon(0, 0.5, 0.46, 8, 22.5)
    face = regular_polygon(0, 0.5, 0.43, 8, 22.5)
    d.fill(outer, RED, holes=[rim])
    d.fill(rim, WHITE, holes=[face])
    d.fill(face, RED)
    d.outline(outer)
    d.attdef("FELIRAT", "STOP", "Felirat", (0, 0.5), 0.21, WHITE, flags=const.ATTRIB_CONST)


def sign_foutvonal(d):
    outer = [(0, 0), (0.5, 0.5), (0, 1), (-0.5, 0.5)]
    inner = scaled(outer, 0, 0.5, 0.68)
    d.fill(outer, WHITE, holes=[inner])
    d.fill(inner, YELLOW)
    d.outline(outer)


def sign_gyalogos(d):
    info_face(d, -0.5, 0.0, 0.5, 1.0)
    tri = [(-0.4, 0.1), (0.4, 0.1), (0.0, 0.86)]
    d.fill(tri, WHITE)
    for x in (-0.22, -0.11, 0.0, 0.11, 0.22):
        d.fill(rect(x - 0.035, 0.14, x + 0.035, 0.2), BLACK)
    d.fill(disc(0.0, 0.62, 0.045), BLACK)
    d.fill(band([(0.0, 0.56), (-0.02, 0.4)], 0.05), BLACK)
    d.fill(band([(-0.02, 0.42), (-0.1, 0.24)], 0.04), BLACK)
    d.fill(band([(-0.02, 0.42), (0.08, 0.24)], 0.04), BLACK)
    d.fill(band([(-0.09, 0.42), (0.0, 0.52), (0.09, 0.44)], 0.035), BLACK)


def sign_parkolo(d):
    info_face(d, -0.5, 0.0, 0.5, 1.0)
    d.text("P", (0, 0.5), 0.62, WHITE)


def sign_iranyjelzo(d):
    info_face(d, -0.5, 0.0, 0.5, 0.5)
    d.fill(arrow([(0.24, 0.25), (0.44, 0.25)], 0.05, 0.16, 0.09), WHITE)
    d.attdef("CEL", "Budapest", "Úti cél", (-0.44, 0.3), 0.095, WHITE,
             align=TextEntityAlignment.MIDDLE_LEFT)
    d.attdef("TAVOLSAG", "12 km", "Távolság", (-0.44, 0.14), 0.09, WHITE,
             align=TextEntityAlignment.MIDDLE_LEFT)


def sign_helysegnev(d):
    info_face(d, -0.5, 0.0, 0.5, 0.45, face=WHITE, rim=BLACK, rim_width=0.03)
    d.attdef("HELYSEG", "Kisvárda", "Helység neve", (0, 0.225), 0.13, BLACK)
    d.attdef("KOD", "H-01", "Katalógus kód", (0, 0.06), 0.05, BLACK,
             flags=const.ATTRIB_INVISIBLE)


def plate_tavolsag(d):
    plate(d, 0.36)
    d.attdef("TAVOLSAG", "150 m", "Távolság", (0, 0.18), 0.18, BLACK)


def plate_szoveg(d):
    plate(d, 0.36)
    d.attdef("SZOVEG", "Kivéve célforgalom", "Kiegészítő szöveg", (0, 0.18), 0.065, BLACK)


def plate_irany(d):
    plate(d, 0.36)
    d.fill(arrow([(-0.3, 0.18), (0.3, 0.18)], 0.06, 0.2, 0.14), BLACK)


def custom_table(d):
    info_face(d, -0.5, 0.0, 0.5, 0.6)
    d.attdef("SOR1", "Városközpont", "Első sor", (0, 0.4), 0.085, WHITE)
    d.attdef("SOR2", "Ipari park", "Második sor", (0, 0.2), 0.085, WHITE)


def import_table(d):
    info_face(d, -0.5, 0.0, 0.5, 0.5, face=YELLOW, rim=BLACK, rim_width=0.03)
    d.attdef("FELIRAT", "Terelőút", "Felirat", (0, 0.25), 0.13, BLACK)


# Lamps: housing and lights keep their colours; the bracket takes the entity's colour.

def lamp(d, height, lights):
    d.line((0, 0), (0, 0.1))
    width = 0.6 if len(lights) == 1 else 0.4
    box = rect(-width / 2, 0.1, width / 2, 0.1 + height)
    d.fill(box, BLACK, holes=[disc(0, y, r) for y, r, _ in lights])
    for y, r, color in lights:
        d.fill(disc(0, y, r), color)
    d.outline(box)


def lamp_sarga_villogo(d):
    lamp(d, 0.6, [(0.4, 0.22, YELLOW)])


def lamp_haromfenyu(d):
    lamp(d, 0.9, [(0.85, 0.12, RED), (0.55, 0.12, YELLOW), (0.25, 0.12, GREEN)])


def lamp_gyalogos(d):
    lamp(d, 0.6, [(0.55, 0.12, RED), (0.25, 0.12, GREEN)])


# Post symbols: drawn to the base-point diameter 1, centred on the base point; the entity
# draws its base circle around them. They take the entity's colour.

def post_jelzooszlop(d):
    d.fill(disc(0, 0, 0.3), BYBLOCK)
    d.circle((0, 0), 0.3)


def post_tervezett(d):
    d.circle((0, 0), 0.3)
    d.circle((0, 0), 0.12)


def post_megszuntetendo(d):
    d.fill(disc(0, 0, 0.3), BYBLOCK)
    d.circle((0, 0), 0.3)
    k = 0.45 / math.sqrt(2)
    d.line((-k, -k), (k, k))
    d.line((-k, k), (k, -k))


def post_idegen(d):
    square = rect(-0.25, -0.25, 0.25, 0.25)
    d.fill([(-0.25, -0.25), (0.25, -0.25), (0.25, 0.25)], BYBLOCK)
    d.outline(square)


def post_csooszlop(d):
    d.fill(disc(0, 0, 0.3), BYBLOCK, holes=[disc(0, 0, 0.18)])
    d.circle((0, 0), 0.3)
    d.circle((0, 0), 0.18)


# Road markings: real size in metres (placed at scale 1), hanging below the insertion point at
# their top centre, so that the strike-through overlay, placed at the top point, covers them.

def marking_fill(d, points):
    d.fill(points, BYBLOCK)
    d.outline(points)


def marking_egyenes(d):
    marking_fill(d, arrow([(0, -5.0), (0, 0)], 0.2, 0.7, 1.6))


def marking_jobbra(d):
    marking_fill(d, arrow([(-0.3, -5.0), (-0.3, -2.8), (0.5, -2.0), (0.5, 0)], 0.2, 0.7, 1.3))


def marking_capafog(d):
    for x in (-1.2, 0.0, 1.2):
        marking_fill(d, [(x - 0.3, 0.0), (x + 0.3, 0.0), (x, -0.9)])


def marking_buszsav(d):
    d.mtext_attdef("FELIRAT", "BUSZ\\PSÁV", "Burkolati felirat", (0, 0), 1.0, BYBLOCK, 3.0)
    marking_fill(d, rect(-1.2, -3.4, 1.2, -3.1))


# System symbols.

def sym_select(d):
    # The block preview scales it to the picked block's width and height; red stands out
    # against whatever colour the previewed block has.
    d.outline(rect(-0.5, 0.0, 0.5, 1.0), RED)
    t = 0.12
    for x, y, sx, sy in ((-0.5, 0, 1, 1), (0.5, 0, -1, 1), (0.5, 1, -1, -1), (-0.5, 1, 1, -1)):
        d.outline([(x + sx * t, y - sy * 0.04), (x - sx * 0.04, y - sy * 0.04),
                   (x - sx * 0.04, y + sy * t)], RED, closed=False)


def sym_eliminate(d):
    d.line((-0.5, 0.0), (0.5, 1.0))
    d.line((-0.5, 1.0), (0.5, 0.0))


def sym_covered(d):
    d.outline(rect(-0.5, 0.0, 0.5, 1.0))
    for p1, p2 in hatch_lines(-0.5, 0.0, 0.5, 1.0, 0.2):
        d.line(p1, p2)


def sym_base_existing(d):
    d.circle((0, 0), 0.5)
    d.fill(disc(0, 0, 0.2), BYBLOCK)


def sym_base_planned(d):
    d.circle((0, 0), 0.5)
    d.circle((0, 0), 0.2)


def sym_base_eliminate(d):
    d.circle((0, 0), 0.5)
    k = 0.5 / math.sqrt(2)
    d.line((-k, -k), (k, k))
    d.line((-k, k), (k, -k))


def sym_base_alien(d):
    d.circle((0, 0), 0.5)
    d.outline(rect(-0.2, -0.2, 0.2, 0.2))


def sym_not_found(d):
    d.outline(rect(-0.5, 0.0, 0.5, 1.0))
    d.outline(rect(-0.45, 0.05, 0.45, 0.95))
    d.text("?", (0, 0.5), 0.6, BYBLOCK)


def sym_default(d):
    # Placeholder of a new road marking: real size like the markings, hanging like them.
    d.outline(rect(-1.0, -2.0, 1.0, 0.0))
    d.line((-1.0, -2.0), (1.0, 0.0))
    d.line((-1.0, 0.0), (1.0, -2.0))
    d.text("?", (0, -1.0), 0.8, BYBLOCK)


DRAWINGS = [
    (SYMBOLS, "TrfcBlockSelect.dwg", sym_select),
    (SYMBOLS, "TrfcTableEliminate.dwg", sym_eliminate),
    (SYMBOLS, "TrfcTableCovered.dwg", sym_covered),
    (SYMBOLS, "TrfcPostBaseExisting.dwg", sym_base_existing),
    (SYMBOLS, "TrfcPostBasePlanned.dwg", sym_base_planned),
    (SYMBOLS, "TrfcPostBaseEliminate.dwg", sym_base_eliminate),
    (SYMBOLS, "TrfcPostBaseAlien.dwg", sym_base_alien),
    (SYMBOLS, "TrfcBlockNotFound.dwg", sym_not_found),
    (SYMBOLS, "TrfcBlockDefault.dwg", sym_default),
    (POSTS, "Oszlopok/Jelzőoszlop.dwg", post_jelzooszlop),
    (POSTS, "Oszlopok/$Jelzőoszlop.dwg", post_tervezett),
    (POSTS, "Oszlopok/$$Jelzőoszlop.dwg", post_megszuntetendo),
    (POSTS, "Oszlopok/Idegen oszlop.dwg", post_idegen),
    (POSTS, "Oszlopok/Csőoszlop.dwg", post_csooszlop),
    (TABLES, "Veszélyt jelző táblák/V01 Veszélyes útkanyarulat.dwg", sign_veszelyes_kanyar),
    (TABLES, "Veszélyt jelző táblák/V02 Útszűkület.dwg", sign_utszukulet),
    (TABLES, "Veszélyt jelző táblák/V03 Egyéb veszély.dwg", sign_egyeb_veszely),
    (TABLES, "Elsőbbségi táblák/E01 Elsőbbségadás kötelező.dwg", sign_elsobbsegadas),
    (TABLES, "Elsőbbségi táblák/E02 Állj! Elsőbbségadás kötelező.dwg", sign_stop),
    (TABLES, "Elsőbbségi táblák/E03 Főútvonal.dwg", sign_foutvonal),
    (TABLES, "Tilalmi táblák/T01 Behajtani tilos.dwg", sign_behajtani_tilos),
    (TABLES, "Tilalmi táblák/T02 Megállni tilos.dwg", sign_megallni_tilos),
    (TABLES, "Tilalmi táblák/T03 Sebességkorlátozás.dwg", sign_sebesseg),
    (TABLES, "Tilalmi táblák/T04 Súlykorlátozás.dwg", sign_sulykorlatozas),
    (TABLES, "Tájékoztató táblák/J01 Kijelölt gyalogos-átkelőhely.dwg", sign_gyalogos),
    (TABLES, "Tájékoztató táblák/J02 Parkolóhely.dwg", sign_parkolo),
    (TABLES, "Tájékoztató táblák/J03 Irányjelző tábla.dwg", sign_iranyjelzo),
    (TABLES, "Tájékoztató táblák/J04 Helységnév tábla.dwg", sign_helysegnev),
    (TABLES, TABLES_COMPL + "/K01 Távolság.dwg", plate_tavolsag),
    (TABLES, TABLES_COMPL + "/K02 Szöveges kiegészítő tábla.dwg", plate_szoveg),
    (TABLES, TABLES_COMPL + "/K03 Irány.dwg", plate_irany),
    (TABLES, TABLES_UNIQ + "/Egyedi tábla minta.dwg", custom_table),
    (TABLES, TABLES_TEMP + "/Terelőút tábla.dwg", import_table),
    (LAMPS, "Lámpák/Sárga villogó.dwg", lamp_sarga_villogo),
    (LAMPS, "Lámpák/Háromfényű jelzőlámpa.dwg", lamp_haromfenyu),
    (LAMPS, "Lámpák/Gyalogos jelzőlámpa.dwg", lamp_gyalogos),
    (MARKINGS, "Nyilak/Egyenes nyíl.dwg", marking_egyenes),
    (MARKINGS, "Nyilak/Jobbra kanyarodó nyíl.dwg", marking_jobbra),
    (MARKINGS, "Jelek/Cápafog.dwg", marking_capafog),
    (MARKINGS, "Jelek/Buszsáv felirat.dwg", marking_buszsav),
]

# Parameter lists: (folder, [(name, default or None, value list or None)]).
PARAMETER_LISTS = [
    (POSTS, [("Alapozás", "Betonozott", "Betonozott;Földbe vert;Talplemezes"),
             ("Kezelő", "Közútkezelő", "Közútkezelő;Önkormányzat;Magánkezelő")]),
    (POSTS + "/Oszlopok", [("Átmérő", "60 mm", "60 mm;76 mm;89 mm")]),
    (TABLES, [("Méret", "Normál", "Kicsi;Normál;Nagy;Különlegesen nagy"),
              ("Fólia", "RA2", "RA1;RA2;RA3")]),
    (TABLES + "/" + TABLES_COMPL, [("Rögzítés", "Bilincses", "Bilincses;Csavaros")]),
    # The registry number is exported only (no value list); the direction has no default.
    (TABLES + "/Tájékoztató táblák", [("Nyilvántartási szám", "", None),
                                       ("Irány", None, "Balra;Jobbra;Egyenesen")]),
    (LAMPS, [("Fényforrás", "LED", "LED;Halogén;Izzó"),
             ("Tápellátás", "Hálózati", "Hálózati;Napelemes")]),
    (MARKINGS, [("Anyag", "Festék", "Festék;Hideg plasztik;Termoplasztik")]),
]


def _xml_text(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def parameter_list_xml(entries):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<AttributeList>"]
    for name, default, values in entries:
        lines.append("  <Attribute>")
        lines.append("    <Name>%s</Name>" % _xml_text(name))
        if default is not None:
            lines.append("    <DefaultValue>%s</DefaultValue>" % _xml_text(default))
        if values is not None:
            lines.append("    <ValueList>%s</ValueList>" % _xml_text(values))
        lines.append("  </Attribute>")
    lines.append("</AttributeList>")
    return ("\r\n".join(lines) + "\r\n").encode("utf-8")


# Folder icons of the block picker's tree: 18 x 22 pixels, 24-bit, white is transparent.
ICON_W, ICON_H = 18, 22
RGB = {RED: (220, 0, 0), YELLOW: (255, 204, 0), BLUE: (0, 70, 200), BLACK: (40, 40, 40)}


def _inside(poly, x, y):
    inside = False
    for i in range(len(poly)):
        (x1, y1), (x2, y2) = poly[i], poly[i - 1]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def folder_icon(shapes):
    """shapes: (polygon in unit coordinates, x -0.5..0.5 and y 0..1, colour or None for
    white); later shapes lie on top."""
    rows = []
    for py in range(ICON_H):  # bottom-up, as BMP stores rows
        row = bytearray()
        for px in range(ICON_W):
            x = (px + 0.5 - ICON_W / 2) / 16.0
            y = (py + 0.5 - (ICON_H - 16) / 2) / 16.0
            r, g, b = 255, 255, 255
            for poly, color in shapes:
                if _inside(poly, x, y):
                    r, g, b = RGB.get(color, (255, 255, 255))
            row += bytes((b, g, r))
        row += b"\0" * (-len(row) % 4)
        rows.append(bytes(row))
    pixels = b"".join(rows)
    header = struct.pack("<IiiHHIIiiII", 40, ICON_W, ICON_H, 1, 24, 0, len(pixels), 2835, 2835,
                         0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(pixels), 0, 0,
                               14 + len(header)) + header + pixels


FOLDER_ICONS = [
    ("Veszélyt jelző táblák", [(TRIANGLE_UP, RED),
                               (scaled(TRIANGLE_UP, *TRIANGLE_UP_C, 0.55), None)]),
    ("Elsőbbségi táblák", [([(0, 0), (0.5, 0.5), (0, 1), (-0.5, 0.5)], BLACK),
                           ([(0, 0.12), (0.38, 0.5), (0, 0.88), (-0.38, 0.5)], YELLOW)]),
    ("Tilalmi táblák", [(regular_polygon(0, 0.5, 0.5, 24, 0), RED),
                        (regular_polygon(0, 0.5, 0.3, 24, 0), None)]),
    ("Tájékoztató táblák", [(rect(-0.45, 0.05, 0.45, 0.95), BLUE)]),
    (TABLES_COMPL, [(rect(-0.5, 0.3, 0.5, 0.7), BLACK), (rect(-0.42, 0.38, 0.42, 0.62), None)]),
]


def build_icons():
    icons = []
    for folder, shapes in FOLDER_ICONS:
        icons.append((TABLES + "/" + folder + "/folder.bmp", folder_icon(shapes)))
    return icons


def build(out):
    written = []
    for library, name, draw in DRAWINGS:
        d = Drawing()
        draw(d)
        path = os.path.join(out, library, *name.split("/"))
        d.save(path)
        written.append(path)
    for folder, entries in PARAMETER_LISTS:
        written.append(_write(os.path.join(out, *folder.split("/"), "attributes.xml"),
                              parameter_list_xml(entries)))
    for name, data in build_icons():
        written.append(_write(os.path.join(out, *name.split("/")), data))
    return written


def _write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return path


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", default=os.path.dirname(os.path.abspath(__file__)))
    args = parser.parse_args()
    written = build(args.output)
    print("%d files written under %s" % (len(written), args.output))
    return 0


if __name__ == "__main__":
    sys.exit(main())
