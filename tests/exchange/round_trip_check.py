#!/usr/bin/python3
"""The two drawings that the round-trip test saves (DXF text whatever their names) hold the same
entities: the ENTITIES section read group by group, handles and object references left out,
reals equal to the six decimals of the exchange database.
  round_trip_check.py DIR   (DIR/original.dwg and DIR/imported.dwg)"""
import os
import sys

# Handles and references to other objects, which another drawing numbers its own way.
REFERENCES = {5, 105, 330, 360} | set(range(340, 350)) | set(range(390, 400))


def entities(path):
    with open(path, encoding="utf-8") as f:
        lines = [line.rstrip("\r\n") for line in f]
    pairs = [(int(lines[i].strip()), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]
    start = next(i for i, p in enumerate(pairs) if p == (2, "ENTITIES"))
    found, current = [], None
    for code, value in pairs[start + 1:]:
        if code == 0:
            if current is not None:
                found.append(current)
            if value == "ENDSEC":
                break
            current = [(code, value)]
        elif code not in REFERENCES:
            current.append((code, value))
    return found


def same(a, b):
    if a[0] != b[0]:
        return False
    try:
        x, y = float(a[1]), float(b[1])
    except ValueError:
        return a[1] == b[1]
    return abs(x - y) <= 2e-6 * max(1.0, abs(x))


def main():
    folder = sys.argv[1]
    original = entities(os.path.join(folder, "original.dwg"))
    imported = entities(os.path.join(folder, "imported.dwg"))
    assert len(original) == len(imported) > 0, (len(original), len(imported))
    for n, (a, b) in enumerate(zip(original, imported)):
        assert len(a) == len(b), (n, a[0], len(a), len(b))
        for k, (x, y) in enumerate(zip(a, b)):
            assert same(x, y), (n, a[0][1], k, x, y)
    print("ok: %d entities" % len(original))


if __name__ == "__main__":
    main()
