#!/usr/bin/env python3
"""Checks the example library: every drawing reads and audits clean in ezdxf and keeps the
size and origin rules of its library, every attributes.xml is well-formed and in the format
of the parameter lists, and the committed files are what make_library.py makes now."""

import argparse
import filecmp
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

import ezdxf
from ezdxf import bbox

# Files the module asks for by name (settings defaults and system symbols).
SYSTEM_SYMBOLS = ["TrfcBlockSelect.dwg", "TrfcTableEliminate.dwg", "TrfcTableCovered.dwg",
                  "TrfcPostBaseExisting.dwg", "TrfcPostBasePlanned.dwg",
                  "TrfcPostBaseEliminate.dwg", "TrfcPostBaseAlien.dwg",
                  "TrfcBlockNotFound.dwg", "TrfcBlockDefault.dwg"]
SYMBOLS = "Szimbólumok"
POSTS = "Oszloptár"
TABLES = "Táblatár"
LAMPS = "Lámpatár"
MARKINGS = "Burkolati jelek"
POST_FILES = ["Oszlopok/Jelzőoszlop.dwg", "Oszlopok/$Jelzőoszlop.dwg",
              "Oszlopok/$$Jelzőoszlop.dwg", "Oszlopok/Idegen oszlop.dwg"]
TABLE_SUBFOLDERS = ["Kiegészítő táblák", "Egyedi táblák"]  # APP_TABLES_COMPL_DIR, _UNIQ_DIR
HAND_WRITTEN = {"README.md", ".gitattributes", "make_library.py", "make_preview.py", "preview.png"}

EPS = 1e-6
HANG_LIMIT = 0.0001  # a block reaching no higher than this above its origin hangs
GEOMETRY = ("LINE", "LWPOLYLINE", "CIRCLE", "ARC", "HATCH")


def drawings(library):
    for folder, dirs, files in os.walk(library):
        dirs[:] = sorted(d for d in dirs if d != "__pycache__")
        for name in sorted(files):
            if name.lower().endswith((".dwg", ".dxf")):
                yield os.path.join(folder, name)


def size_rule(rel):
    """The rule that a drawing's extents keep, by library (see examples/library/README.md)."""
    top, name = rel.split(os.sep)[0], os.path.basename(rel)
    if top == SYMBOLS and name in ("TrfcTableEliminate.dwg", "TrfcTableCovered.dwg"):
        return "overlay"
    if top == SYMBOLS and name.startswith("TrfcPostBase") or top == POSTS:
        return "post"
    if top == MARKINGS or (top == SYMBOLS and name == "TrfcBlockDefault.dwg"):
        return "hanging"
    if top in (TABLES, LAMPS) or top == SYMBOLS and name == "TrfcBlockNotFound.dwg":
        return "unit"
    return None


def check_extents(rule, box):
    lo, hi = box.extmin, box.extmax
    if rule == "overlay":  # scaled by the covered block's width and height
        ok = all(abs(a - b) < EPS for a, b in ((lo.x, -0.5), (lo.y, 0), (hi.x, 0.5), (hi.y, 1)))
        return ok, "must span exactly x -0.5..0.5, y 0..1"
    if rule == "post":
        ok = max(abs(lo.x), abs(lo.y), abs(hi.x), abs(hi.y)) <= 0.5 + EPS
        return ok, "must lie within the base-point diameter 1 around the origin"
    if rule == "hanging":
        return hi.y <= HANG_LIMIT, "must hang below its insertion point"
    if rule == "unit":
        ok = lo.y >= -EPS and hi.y <= 1 + EPS and lo.x >= -0.5 - EPS and hi.x <= 0.5 + EPS
        return ok, "must stand on its insertion point within x -0.5..0.5, y 0..1"
    return True, ""


def check_drawings(library, _args):
    failures = []
    features = {"multi-line": 0, "constant": 0, "invisible": 0, "hanging": 0}
    count = 0
    for path in drawings(library):
        count += 1
        rel = os.path.relpath(path, library)
        try:
            doc = ezdxf.readfile(path)
        except (IOError, ezdxf.DXFError) as e:
            failures.append("%s: not readable as DXF: %s" % (rel, e))
            continue
        auditor = doc.audit()
        for entry in auditor.errors + auditor.fixes:
            failures.append("%s: audit: %s" % (rel, entry.message))
        if doc.header.get("$INSUNITS") != 6:
            failures.append("%s: drawing units are not metres ($INSUNITS 6)" % rel)
        msp = doc.modelspace()
        if len(msp) == 0:
            failures.append("%s: empty model space" % rel)
        for e in msp:
            if e.dxf.get("layer", "0") != "0":
                failures.append("%s: %s on layer %s, not 0" % (rel, e.dxftype(), e.dxf.layer))
        for attdef in msp.query("ATTDEF"):
            features["multi-line"] += attdef.has_embedded_mtext_entity
            features["constant"] += attdef.is_const
            features["invisible"] += attdef.is_invisible
        box = bbox.extents(msp.query(" ".join(GEOMETRY)), fast=True)
        rule = size_rule(rel)
        if not box.has_data:
            failures.append("%s: no geometry to measure" % rel)
        elif rule:
            ok, why = check_extents(rule, box)
            if not ok:
                failures.append("%s: extents %s..%s: %s" % (rel, box.extmin, box.extmax, why))
            features["hanging"] += rule == "hanging"
    for name in SYSTEM_SYMBOLS:
        if not os.path.isfile(os.path.join(library, SYMBOLS, name)):
            failures.append("system symbol missing: %s" % name)
    for name in POST_FILES:
        if not os.path.isfile(os.path.join(library, POSTS, *name.split("/"))):
            failures.append("post block missing: %s" % name)
    for folder in TABLE_SUBFOLDERS:
        if not any(drawings(os.path.join(library, TABLES, folder))):
            failures.append("table sub-folder without drawings: %s" % folder)
    for feature, n in features.items():
        if n == 0:
            failures.append("no drawing holds a %s block or attribute definition" % feature)
    return failures, "%d drawings" % count


def check_parameter_lists(library, args):
    failures = []
    lists = [os.path.join(folder, "attributes.xml") for folder, _, files in os.walk(library)
             if "attributes.xml" in files]
    if not lists:
        failures.append("no attributes.xml in the library")
    for path in sorted(lists):
        rel = os.path.relpath(path, library)
        lint = subprocess.run([args.xmllint, "--noout", path], capture_output=True, text=True)
        if lint.returncode != 0:
            failures.append("%s: xmllint: %s" % (rel, lint.stderr.strip()))
            continue
        root = ET.parse(path).getroot()
        if root.tag != "AttributeList":
            failures.append("%s: document element %s, not AttributeList" % (rel, root.tag))
        for i, attribute in enumerate(root):
            where = "%s: Attribute %d" % (rel, i + 1)
            if attribute.tag != "Attribute":
                failures.append("%s: unexpected element %s" % (where, attribute.tag))
                continue
            name = attribute.findtext("Name")
            if not name:
                failures.append("%s: no Name" % where)
            values = attribute.findtext("ValueList")
            default = attribute.findtext("DefaultValue")
            if values is not None:
                choices = values.split(";")
                if "" in choices:
                    failures.append("%s (%s): empty choice in ValueList" % (where, name))
                if default and default not in choices:
                    failures.append("%s (%s): default %r is not among the values"
                                    % (where, name, default))
    return failures, "%d parameter lists" % len(lists)


def check_generated(library, _args):
    failures = []
    with tempfile.TemporaryDirectory() as fresh:
        make = subprocess.run([sys.executable, os.path.join(library, "make_library.py"),
                               "--output", fresh], capture_output=True, text=True)
        if make.returncode != 0:
            return ["make_library.py failed:\n" + make.stderr], ""
        made = {os.path.relpath(os.path.join(d, f), fresh)
                for d, _, files in os.walk(fresh) for f in files}
        committed = {os.path.relpath(os.path.join(d, f), library)
                     for d, dirs, files in os.walk(library) if "__pycache__" not in d
                     for f in files} - HAND_WRITTEN
        for rel in sorted(made - committed):
            failures.append("%s: made by the script but not in the library" % rel)
        for rel in sorted(committed - made):
            failures.append("%s: in the library but not made by the script" % rel)
        for rel in sorted(made & committed):
            if not filecmp.cmp(os.path.join(fresh, rel), os.path.join(library, rel),
                               shallow=False):
                failures.append("%s: differs from what the script makes now" % rel)
    if failures:
        failures.append("remake with: python3 examples/library/make_library.py")
    return failures, "%d files up to date" % len(made)


CHECKS = {"drawings": check_drawings, "parameter_lists": check_parameter_lists,
          "generated": check_generated}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("check", choices=sorted(CHECKS))
    parser.add_argument("--library", required=True)
    parser.add_argument("--xmllint", default="xmllint")
    args = parser.parse_args()
    failures, summary = CHECKS[args.check](os.path.abspath(args.library), args)
    for failure in failures:
        print("FAIL " + failure)
    if failures:
        return 1
    print("ok: " + summary)
    return 0


if __name__ == "__main__":
    sys.exit(main())
