#!/usr/bin/python3
"""Peer tests of our DXF reading and writing against ezdxf (Debian's python3-ezdxf).

  peer_test.py read-ezdxf  WINRUN TOOL WORKDIR   drawings written by ezdxf are read by our
                                                 reader and saved again; ezdxf audits the saved
                                                 files and finds the same entities in them
  peer_test.py audit-ours  WINRUN TOOL WORKDIR   drawings made by our side (every standard
                                                 entity, custom objects, dictionaries,
                                                 xrecords, xdata, scales) pass ezdxf's audit
  peer_test.py host        WINRUN HOST WORKDIR   the host's NEW / SAVEAS and /i /o save files
                                                 that ezdxf audits clean
TOOL is dxfpeer.exe (Windows, run under WINRUN); paths given to it are Windows paths (Z:).
"""
import math
import os
import shutil
import subprocess
import sys

import ezdxf
from ezdxf.enums import TextEntityAlignment

HERE = os.path.dirname(os.path.abspath(__file__))
DRAWINGS = os.path.normpath(os.path.join(HERE, "..", "..", "drawings"))
sys.path.insert(0, DRAWINGS)
import make_drawings  # noqa: E402


def win(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run_windows(winrun, program, *args):
    cmd = [winrun, program] + [str(a) for a in args]
    proc = subprocess.run(cmd, capture_output=True, text=True, timeout=240)
    return proc.returncode, proc.stdout + proc.stderr


def audit_clean(path):
    """ezdxf reads the file strictly and its audit reports neither errors nor fixes."""
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    problems = [f"error {e.code}: {e.message}" for e in auditor.errors]
    problems += [f"fix {e.code}: {e.message}" for e in auditor.fixes]
    return doc, problems


def r(v):
    return round(float(v), 6)


def pt(v):
    return tuple(r(c) for c in v)


def describe(e):
    """What must survive of an entity, independent of handles and of the writer."""
    t = e.dxftype()
    # A 2D polyline of VERTEX records is read as the lightweight polyline it is.
    if t == "POLYLINE":
        t = "LWPOLYLINE"
    d = [t, e.dxf.layer, e.dxf.get("color", 256)]
    if t == "LINE":
        d += [pt(e.dxf.start), pt(e.dxf.end)]
    elif t == "CIRCLE":
        d += [pt(e.dxf.center), r(e.dxf.radius)]
    elif t == "ARC":
        # 360 and 0 degrees are one angle (the database keeps angles below a full turn).
        d += [pt(e.dxf.center), r(e.dxf.radius), r(e.dxf.start_angle % 360),
              r(e.dxf.end_angle % 360)]
    elif t == "ELLIPSE":
        d += [pt(e.dxf.center), pt(e.dxf.major_axis), r(e.dxf.ratio)]
    elif t == "LWPOLYLINE" and e.dxftype() == "POLYLINE":
        d += [e.is_closed, [tuple(r(c) for c in (v.dxf.location.x, v.dxf.location.y,
                                                 v.dxf.start_width, v.dxf.end_width,
                                                 v.dxf.bulge)) for v in e.vertices]]
    elif t == "LWPOLYLINE":
        d += [e.closed, [tuple(r(c) for c in p) for p in e.get_points("xyseb")]]
    elif t == "MTEXT":
        d += [e.text, pt(e.dxf.insert), r(e.dxf.char_height), r(e.dxf.get("width", 0))]
    elif t in ("TEXT", "ATTDEF", "ATTRIB"):
        halign, valign = e.dxf.get("halign", 0), e.dxf.get("valign", 0)
        # A justified text stands at its alignment point; its insert is derived from it (and
        # from the font), so each program writes its own.
        justified = (halign, valign) != (0, 0) and halign not in (3, 5)
        anchor = e.dxf.get("align_point", e.dxf.insert) if justified else e.dxf.insert
        d += [e.dxf.text, pt(anchor), r(e.dxf.height), r(e.dxf.get("rotation", 0))]
        d += [halign, valign]
        if t != "TEXT":
            d += [e.dxf.tag, e.dxf.get("flags", 0), e.has_embedded_mtext_entity and
                  e.virtual_mtext_entity().text]
    elif t == "HATCH":
        d += [e.dxf.solid_fill, e.dxf.pattern_name, len(e.paths)]
        for p in e.paths:
            if p.type == ezdxf.entities.BoundaryPathType.POLYLINE:
                d.append([tuple(r(c) for c in v) for v in p.vertices])
            else:
                d.append([(edge.type.name,) for edge in p.edges])
    elif t == "INSERT":
        d += [e.dxf.name, pt(e.dxf.insert), r(e.dxf.get("rotation", 0)),
              r(e.dxf.get("xscale", 1)), r(e.dxf.get("yscale", 1))]
        d += [describe(a) for a in e.attribs]
    return d


def first_difference(a, b):
    if a is None or b is None:
        return f"only one side has it ({a is None and 'we' or 'ezdxf'} wrote it)"
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return f"entity {i}:\n  ezdxf wrote {x}\n  we wrote    {y}"
    return f"{len(a)} entities against {len(b)}"


def content(doc):
    out = {"*Model_Space": [describe(e) for e in doc.modelspace()]}
    for b in doc.blocks:
        if not b.name.startswith("*"):
            out[b.name] = [describe(e) for e in b]
    return out


def extra_ezdxf_drawings(folder):
    """Drawings of every entity kind our reader must take from ezdxf, beyond the samples."""
    doc = ezdxf.new("R2010", setup=False)
    msp = doc.modelspace()
    doc.layers.add("ÚT", color=3)
    for i in range(20):
        msp.add_line((i, 0, 0), (i + 0.5, 1.25 * i, 0), dxfattribs={"layer": "ÚT"})
        msp.add_circle((i, 5), 0.1 + i / 10)
        msp.add_arc((i, 10), 1 + i, 10 * i, 10 * i + 270)
    msp.add_lwpolyline([(0, 0), (1, 0), (1, 1)], close=True)
    msp.add_lwpolyline([(0, 0, 0, 0, 1), (2, 0, 0, 0, -0.5), (2, 2)], format="xyseb")
    msp.add_polyline2d([(0, 0), (4, 0), (4, 3)], close=True)
    msp.add_mtext("Két\\Psor", dxfattribs={"char_height": 2.5, "width": 20, "insert": (1, 2)})
    h = msp.add_hatch(color=5)
    h.paths.add_polyline_path([(0, 0), (4, 0), (4, 4), (0, 4)], is_closed=True)
    h.paths.add_polyline_path([(1, 1), (2, 1), (2, 2)], is_closed=True)
    for align in (TextEntityAlignment.LEFT, TextEntityAlignment.MIDDLE_CENTER,
                  TextEntityAlignment.BOTTOM_RIGHT):
        msp.add_text("Árvíz ^ 100%", height=2.5, rotation=30).set_placement((3, 3), (9, 9),
                                                                            align=align)
    blk = doc.blocks.new("JEL")
    blk.add_circle((0, 0), 1)
    blk.add_attdef("A", (0, -1.5), "alap", height=0.5)
    blk.add_attdef("B", (0, -2.5), "", height=0.5, dxfattribs={"flags": 1})
    for i in range(5):
        ref = msp.add_blockref("JEL", (10 * i, 50), dxfattribs={"rotation": 45})
        ref.add_auto_attribs({"A": f"érték {i}", "B": ""})
    msp.add_blockref("JEL", (0, 70))  # an insert without attributes
    path = os.path.join(folder, "ezdxf_all.dxf")
    doc.saveas(path, encoding="utf-8")
    return [path]


def read_ezdxf(winrun, tool, work):
    src = os.path.join(work, "from_ezdxf")
    out = os.path.join(work, "saved_by_us")
    for d in (src, out):
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)
    make_drawings.main_into(src)
    files = sorted(os.path.join(src, f) for f in os.listdir(src)) + extra_ezdxf_drawings(src)
    failures = []
    for path in files:
        name = os.path.basename(path)
        target = os.path.join(out, name)
        rc, text = run_windows(winrun, tool, "roundtrip", win(path), win(target))
        if rc != 0:
            failures.append(f"{name}: our reader or writer failed ({rc}): {text.strip()}")
            continue
        doc, problems = audit_clean(target)
        failures += [f"{name}: {p}" for p in problems]
        expected, actual = content(ezdxf.readfile(path)), content(doc)
        for block in sorted(set(expected) | set(actual)):
            a, b = expected.get(block), actual.get(block)
            if a != b:
                failures.append(f"{name} block {block}: {first_difference(a, b)}")
    return failures


def audit_ours(winrun, tool, work):
    out = os.path.join(work, "made_by_us")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    target = os.path.join(out, "everything.dxf")
    rc, text = run_windows(winrun, tool, "make", win(target))
    if rc != 0:
        return [f"making the drawing failed ({rc}): {text.strip()}"]
    doc, problems = audit_clean(target)
    failures = problems
    msp = doc.modelspace()
    kinds = sorted({e.dxftype() for e in msp})
    for kind in ("LINE", "CIRCLE", "ARC", "ELLIPSE", "LWPOLYLINE", "HATCH", "TEXT", "MTEXT",
                 "INSERT"):
        if kind not in kinds:
            failures.append(f"ezdxf finds no {kind} in our drawing (it finds {kinds})")
    if "TRFC_TEST" not in doc.rootdict:
        failures.append("ezdxf finds no dictionary TRFC_TEST in the named-object dictionary")
    # ezdxf keeps SCALE objects as plain tags.
    scales = [s.xtags.get_subclass("AcDbScale").get_first_value(300)
              for _, s in doc.rootdict["ACAD_SCALELIST"].items()]
    if "1:500" not in scales:
        failures.append(f"ezdxf finds no annotation scale 1:500 (it finds {scales})")
    # A second save of the same drawing gives the same bytes.
    again = os.path.join(out, "again.dxf")
    rc, text = run_windows(winrun, tool, "roundtrip", win(target), win(again))
    if rc != 0:
        failures.append(f"reading our own drawing failed ({rc}): {text.strip()}")
    elif open(target, "rb").read() != open(again, "rb").read():
        failures.append("a drawing read and saved again differs from the file it was read from")
    return failures


def host(winrun, arxhost, work):
    out = os.path.join(work, "host")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    failures = []
    sample = os.path.join(DRAWINGS, "Terv.dxf")
    saved = os.path.join(out, "saveas.dwg")
    script = os.path.join(out, "save.scr")
    picture = os.path.join(out, "terv.svg")
    with open(script, "w", encoding="utf-8") as f:
        f.write(f"OPEN\n{win(sample)}\nSAVEAS\n{win(saved)}\nPICTURE\n{win(picture)}\n"
                f"NEW\nSAVEAS\n{win(saved)}.new.dxf\n")
    rc, text = run_windows(winrun, arxhost, "/s", win(script))
    if rc != 0:
        failures.append(f"the host script failed ({rc}): {text.strip()}")
    via_io = os.path.join(out, "via_o.dwg")
    empty = os.path.join(out, "empty.scr")
    open(empty, "w").close()
    rc, text = run_windows(winrun, arxhost, "/i", win(sample), "/o", win(via_io), "/s", win(empty))
    if rc != 0:
        failures.append(f"the host with /i and /o failed ({rc}): {text.strip()}")
    for path in (saved, saved + ".new.dxf", via_io):
        if not os.path.exists(path):
            failures.append(f"the host did not write {path}")
            continue
        doc, problems = audit_clean(path)
        failures += [f"{os.path.basename(path)}: {p}" for p in problems]
    # The picture is an SVG document that shows the plan's entities.
    if not os.path.exists(picture):
        failures.append("the host wrote no picture")
    else:
        proc = subprocess.run(["xmllint", "--noout", picture], capture_output=True, text=True)
        if proc.returncode != 0:
            failures.append(f"the picture is not well-formed XML: {proc.stderr.strip()}")
        elif open(picture, encoding="utf-8").read().count("<") < 10:
            failures.append("the picture shows next to nothing")
    for path in (saved, via_io):
        if os.path.exists(path) and content(ezdxf.readfile(path)) != \
                content(ezdxf.readfile(sample)):
            failures.append(f"{os.path.basename(path)} does not hold what the opened drawing holds")
    return failures


def main():
    mode, winrun, program, work = sys.argv[1:5]
    os.makedirs(work, exist_ok=True)
    failures = {"read-ezdxf": read_ezdxf, "audit-ours": audit_ours, "host": host}[mode](
        winrun, program, work)
    for f in failures:
        print("FAIL:", f)
    print(f"{mode}: {'ok' if not failures else str(len(failures)) + ' failures'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
