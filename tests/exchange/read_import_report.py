#!/usr/bin/python3
"""The report list that the import's progress dialog saved is a CSV file that Python's csv
module reads back field by field: the byte-order mark, CRLF lines, a quoted path that holds a
comma and quotes.
  read_import_report.py REPORT"""
import csv
import re
import sys


def main():
    path = sys.argv[1]
    raw = open(path, "rb").read()
    assert raw.startswith(b"\xef\xbb\xbf"), raw[:8]
    assert raw.count(b"\r\n") == 3 and raw.count(b"\n") == 3, raw
    with open(path, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f))
    assert rows[0] == ["Sorszám", "Morvane objektum", "Leírás", "ID"], rows[0]
    missing = "Blokk definíció nem található"
    expected = [["1", 'Jelek\\Nincs, "ilyen".dwg', missing],
                ["2", "..\\Szimbólumok\\TrfcBlockSelect.dwg", missing]]
    assert [r[:3] for r in rows[1:]] == expected, rows
    for r in rows[1:]:
        assert len(r) == 4 and re.fullmatch(r"[0-9A-F]+", r[3]), r
    assert rows[1][3] != rows[2][3], rows
    print("ok")


if __name__ == "__main__":
    main()
