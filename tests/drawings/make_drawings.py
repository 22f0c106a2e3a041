#!/usr/bin/python3
"""Writes the sample drawings of the tests with ezdxf: library-like symbol files (their model
space is the symbol, as the block loader expects), and a plan that inserts blocks.

Run: /usr/bin/python3 tests/drawings/make_drawings.py [output folder]   (default: beside it)
The files are DXF text whatever their extension; library symbols keep the .dwg names.
"""
import os
import sys

import ezdxf
from ezdxf.enums import TextEntityAlignment


def new_drawing():
    doc = ezdxf.new("R2018", setup=False)
    doc.header["$INSUNITS"] = 6  # metres
    doc.header["$MEASUREMENT"] = 1
    doc.header["$HANDSEED"] = "FFFF"  # ezdxf sets it on save
    doc.layers.add("JEL", color=1)
    doc.layers.add("SZÖVEG", color=7)
    return doc


def sign_table(doc_or_block, attdef_tags=True):
    """A round speed-limit table of 0.6 m with its number and two attribute definitions."""
    msp = doc_or_block
    msp.add_circle((0, 0.3), 0.3, dxfattribs={"layer": "JEL", "color": 1})
    msp.add_circle((0, 0.3), 0.24, dxfattribs={"layer": "JEL", "color": 7})
    msp.add_lwpolyline([(-0.3, 0), (0.3, 0), (0.3, 0.6), (-0.3, 0.6)], close=True,
                       dxfattribs={"layer": "0", "color": 0})
    msp.add_text("50", height=0.2, dxfattribs={"layer": "SZÖVEG"}).set_placement(
        (0, 0.3), align=TextEntityAlignment.MIDDLE_CENTER)
    if attdef_tags:
        msp.add_attdef("SZAM", (0, -0.1), "50", height=0.08,
                       dxfattribs={"prompt": "Sebesség (km/h)", "layer": "SZÖVEG"})
        msp.add_attdef("MEGJEGYZÉS", (0, -0.2), "árvíztűrő", height=0.05,
                       dxfattribs={"prompt": "Megjegyzés", "flags": 1, "layer": "SZÖVEG"})


def write(doc, folder, name):
    auditor = doc.audit()
    if auditor.has_errors:
        raise SystemExit(f"{name}: ezdxf audit found errors")
    doc.saveas(os.path.join(folder, name), encoding="utf-8")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    main_into(folder)


def main_into(folder):
    ezdxf.options.write_fixed_meta_data_for_testing = True  # same files on every run
    os.makedirs(folder, exist_ok=True)

    # 1. Library sign table with attribute definitions (Hungarian tags and texts).
    doc = new_drawing()
    sign_table(doc.modelspace())
    write(doc, folder, "Tábla_sebesség.dwg")

    # 2. A multi-line attribute definition (an ATTDEF holding an MTEXT, R2018 and later).
    doc = new_drawing()
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (1.2, 0), (1.2, 0.4), (0, 0.4)], close=True)
    attdef = msp.add_attdef("FELIRAT", (0.05, 0.35), "Első sor", height=0.1,
                            dxfattribs={"prompt": "Felirat"})
    mtext = msp.add_mtext("Első sor\\PMásodik sor", dxfattribs={"char_height": 0.1})
    mtext.dxf.insert = (0.05, 0.35)
    attdef.embed_mtext(mtext)
    write(doc, folder, "Többsoros_felirat.dwg")

    # 3. A road marking: a solid hatch inside a closed outline, with a polyline path and an
    # edge path of a line and an arc.
    doc = new_drawing()
    msp = doc.modelspace()
    outline = [(0, 0), (3, 0), (3, 0.5), (0, 0.5)]
    msp.add_lwpolyline(outline, close=True, dxfattribs={"layer": "JEL"})
    hatch = msp.add_hatch(color=7, dxfattribs={"layer": "JEL"})
    hatch.paths.add_polyline_path(outline, is_closed=True)
    hatch2 = msp.add_hatch(color=1)
    edges = hatch2.paths.add_edge_path()
    edges.add_line((3.5, 0), (4.5, 0))
    edges.add_arc((4.0, 0), radius=0.5, start_angle=0, end_angle=180)
    write(doc, folder, "Burkolati_jel.dwg")

    # 4. A lamp that hangs below its insertion point: everything has y < 0.
    doc = new_drawing()
    msp = doc.modelspace()
    msp.add_line((0, 0), (0, -0.5), dxfattribs={"layer": "JEL"})
    msp.add_circle((0, -0.7), 0.2, dxfattribs={"layer": "JEL", "color": 2})
    msp.add_arc((0, -0.7), 0.25, 200, 340)
    msp.add_ellipse((0, -1.0), major_axis=(0.15, 0), ratio=0.5)
    msp.add_attdef("LAMPA", (0.3, -0.7), "L1", height=0.08)
    write(doc, folder, "Függő_lámpa.dwg")

    # 5. A plan: block definitions with attribute definitions, inserts with attributes,
    # and plain geometry in model space.
    doc = new_drawing()
    blk = doc.blocks.new("TABLA_50")
    sign_table(blk)
    lamp = doc.blocks.new("LAMPA")
    lamp.add_line((0, 0), (0, -0.5))
    lamp.add_circle((0, -0.7), 0.2)
    msp = doc.modelspace()
    for i in range(3):
        ref = msp.add_blockref("TABLA_50", (5 * i, 10), dxfattribs={"rotation": 15 * i,
                                                                   "layer": "JEL"})
        ref.add_auto_attribs({"SZAM": str(30 + 10 * i), "MEGJEGYZÉS": f"tábla {i}"})
    msp.add_blockref("LAMPA", (20, 10), dxfattribs={"xscale": 2, "yscale": 2})
    msp.add_line((0, 0), (30, 0))
    msp.add_arc((15, 0), 5, 0, 90)
    msp.add_lwpolyline([(0, 5, 0.2, 0.2, 0), (10, 5, 0, 0, 0.5), (10, 8)],
                       format="xyseb", dxfattribs={"const_width": 0})
    msp.add_text("Fő utca", height=1.5, rotation=10, dxfattribs={"layer": "SZÖVEG"}).\
        set_placement((2, 2))
    write(doc, folder, "Terv.dxf")


if __name__ == "__main__":
    main()
