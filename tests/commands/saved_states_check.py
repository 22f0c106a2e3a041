#!/usr/bin/python3
"""The drawings that MVST saved in WholeDrawingTest, read with ezdxf: each opens as DXF and holds
the objects the test expects of it, by entity type, and the tagged entities of each older
crossing's group.
  saved_states_check.py FOLDER   (mvst_N.dxf beside mvst_N.txt, one "KIND COUNT" line a kind)"""
import collections
import glob
import os
import sys

import ezdxf


def expected_of(path):
    kinds, groups = {}, {}
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            name, count = line.rsplit(" ", 1)
            if name.startswith("older "):
                groups[int(name.split(" ")[1])] = int(count)
            else:
                kinds[name] = int(count)
    return kinds, groups


def found_in(path):
    doc = ezdxf.readfile(path)
    kinds, groups = collections.Counter(), collections.Counter()
    for entity in doc.modelspace():
        kinds[entity.dxftype()] += 1
        if entity.has_xdata("MorvaneCrosswalk"):
            tags = entity.get_xdata("MorvaneCrosswalk")
            groups[int(tags[0].value)] += 1
    return kinds, groups


def main(folder):
    cases = sorted(glob.glob(os.path.join(folder, "mvst_*.txt")))
    if not cases:
        print(f"no saved drawings in {folder}")
        return 1
    failures = 0
    for txt in cases:
        dxf = txt[:-4] + ".dxf"
        kinds, groups = expected_of(txt)
        found_kinds, found_groups = found_in(dxf)
        for kind, count in kinds.items():
            if found_kinds[kind] != count:
                print(f"{os.path.basename(dxf)}: {found_kinds[kind]} of {kind}, {count} expected")
                failures += 1
        if dict(found_groups) != groups:
            print(f"{os.path.basename(dxf)}: older crossings {dict(found_groups)}, {groups} expected")
            failures += 1
    print(f"{len(cases)} drawings read, {failures} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
