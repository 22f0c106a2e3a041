#!/usr/bin/env python3
"""Renders a contact sheet of every library drawing to preview.png, for a person to look at.
Needs python3-matplotlib beside python3-ezdxf. Usage: make_preview.py [--output FILE]"""

import argparse
import math
import os
import sys

import ezdxf
import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from ezdxf.addons.drawing import Frontend, RenderContext  # noqa: E402
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend  # noqa: E402
from ezdxf.addons.drawing.properties import LayoutProperties  # noqa: E402
from ezdxf.entities import Text  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
COLUMNS = 7


def library_files(root):
    found = []
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            if name.lower().endswith((".dwg", ".dxf")):
                found.append(os.path.join(folder, name))
    return found


TEXT_ATTRIBS = ("layer", "color", "insert", "align_point", "height", "rotation", "style",
                "halign", "valign", "width", "text")


def show_attribute_values(msp):
    """An inserted block shows its attributes' values, not the definitions' tags."""
    for attdef in list(msp.query("ATTDEF")):
        if not attdef.is_invisible:
            if attdef.has_embedded_mtext_entity:
                msp.add_entity(attdef.virtual_mtext_entity())
            else:
                msp.add_entity(Text.new(dxfattribs={k: attdef.dxf.get(k) for k in TEXT_ATTRIBS
                                                    if attdef.dxf.hasattr(k)}))
        msp.delete_entity(attdef)


def draw_cell(ax, path, root):
    doc = ezdxf.readfile(path)
    msp = doc.modelspace()
    show_attribute_values(msp)
    ctx = RenderContext(doc)
    props = LayoutProperties.from_layout(msp)
    # Grey paper, so that white sign faces show; BYBLOCK pieces draw in the dark foreground.
    props.set_colors("#d0d0d0", "#202020")
    Frontend(ctx, MatplotlibBackend(ax, adjust_figure=False)).draw_layout(msp, finalize=True,
                                                     layout_properties=props)
    # The insertion point: every block is placed at this point.
    ax.plot([0], [0], marker="+", color="#ff00ff", markersize=9, markeredgewidth=1.2)
    rel = os.path.relpath(path, root)
    folder, name = os.path.split(rel)
    title = "%s\n%s" % (folder.replace(os.sep, " / "), os.path.splitext(name)[0])
    ax.set_title(title.replace("$", r"\$"),
                 fontsize=7)
    ax.set_axis_on()
    ax.set_xticks([])
    ax.set_yticks([])
    x0, x1 = ax.get_xlim()
    y0, y1 = ax.get_ylim()
    half = max(x1 - x0, y1 - y0, 1e-6) * 0.6
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    ax.set_xlim(cx - half, cx + half)
    ax.set_ylim(cy - half, cy + half)
    ax.set_aspect("equal")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--library", default=HERE)
    parser.add_argument("--output", default=os.path.join(HERE, "preview.png"))
    args = parser.parse_args()
    files = library_files(args.library)
    rows = math.ceil(len(files) / COLUMNS)
    fig, axes = plt.subplots(rows, COLUMNS, figsize=(COLUMNS * 2.2, rows * 2.5))
    for i, ax in enumerate(axes.flat):
        if i < len(files):
            draw_cell(ax, files[i], args.library)
        else:
            ax.axis("off")
    fig.tight_layout()
    fig.savefig(args.output, dpi=90, metadata={"Software": None})
    print("%d drawings rendered to %s" % (len(files), args.output))
    return 0


if __name__ == "__main__":
    sys.exit(main())
