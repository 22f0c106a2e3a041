#!/usr/bin/env python3
"""Makes legacy_crossings.dxf: older crossings drawn as tagged plain entities, one closed
polyline and one solid hatch per stripe, 0.5 wide stripes with 0.5 gaps, 3.0 long:
group 3 type 0 (6 stripes), group 7 type 1 (4 stripes), group 9 type 2 (5 stripes), group 11
type 0 with 2 stripes (too small to rebuild), a line of group 5 whose data stops after the
group id, and a line whose first extended data belongs to another application."""
import sys

import ezdxf


def tag(entity, group, kind, length, width, base, external):
    entity.set_xdata("MorvaneCrosswalk", [(1000, str(group))])
    entity.set_xdata("MorvaneCWParams", [(1000, str(kind)), (1040, length), (1040, width),
                                         (1010, base), (1040, 0.0), (1040, float(external))])


def crossing(msp, group, kind, stripes, y, external):
    length = stripes * 1.0 - 0.5
    for i in range(stripes):
        x = i * 1.0
        # Vertices 0, 3, 2, 1 are the stripe's corners 0, 1, 2, 3.
        outline = [(x, y), (x, y + 3.0), (x + 0.5, y + 3.0), (x + 0.5, y)]
        tag(msp.add_lwpolyline(outline, close=True), group, kind, length, 3.0, (0, y, 0),
            external)
        hatch = msp.add_hatch(color=7)
        hatch.paths.add_polyline_path(outline, is_closed=True)
        tag(hatch, group, kind, length, 3.0, (0, y, 0), external)


def main(path):
    doc = ezdxf.new("R2010")
    for app in ("MorvaneCrosswalk", "MorvaneCWParams", "OtherApp"):
        doc.appids.new(app)
    msp = doc.modelspace()
    crossing(msp, 3, 0, 6, 0.0, 101)
    crossing(msp, 7, 1, 4, 10.0, 102)
    crossing(msp, 9, 2, 5, 20.0, 103)
    crossing(msp, 11, 0, 2, 30.0, 104)
    short = msp.add_line((0, 40), (1, 40))
    short.set_xdata("MorvaneCrosswalk", [(1000, "5")])
    other = msp.add_line((0, 50), (1, 50))
    other.set_xdata("OtherApp", [(1000, "x")])
    tag(other, 13, 1, 1.0, 3.0, (0, 50, 0), 105)
    doc.saveas(path)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "legacy_crossings.dxf")
