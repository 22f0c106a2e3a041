#!/usr/bin/env python3
"""Draws the module's small bitmaps (state icons, folder images, the chain page's buttons) as
24-bit BMP files; white is the transparent colour. Run it again after changing a drawing:
python3 make_bitmaps.py"""
import math
import os
import struct

WHITE = (255, 255, 255)


def canvas(w, h):
    return [[WHITE] * w for _ in range(h)]


def write_bmp(name, px):
    h, w = len(px), len(px[0])
    row = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray()
        for r, g, b in px[y]:
            line += bytes((b, g, r))
        data += line + bytes(row - len(line))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(os.path.join(os.path.dirname(__file__), name), 'wb') as f:
        f.write(header + info + data)


def line(px, x0, y0, x1, y1, c, width=1.6):
    h, w = len(px), len(px[0])
    for y in range(h):
        for x in range(w):
            dx, dy = x1 - x0, y1 - y0
            t = max(0, min(1, ((x - x0) * dx + (y - y0) * dy) / float(dx * dx + dy * dy)))
            if math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2:
                px[y][x] = c


def disc(px, cx, cy, r, c):
    for y in range(len(px)):
        for x in range(len(px[0])):
            if math.hypot(x - cx, y - cy) <= r:
                px[y][x] = c


def done():
    p = canvas(16, 16)
    line(p, 3, 8, 6.5, 12, (0, 150, 0), 2.4)
    line(p, 6.5, 12, 13, 3.5, (0, 150, 0), 2.4)
    return p


def current():
    p = canvas(16, 16)
    for y in range(16):
        for x in range(16):
            if 4 <= x <= 12 and abs(y - 7.5) <= (12 - x) * 0.6:
                p[y][x] = (0, 90, 200)
    return p


def cancelled():
    p = canvas(16, 16)
    line(p, 4, 4, 12, 12, (200, 0, 0), 2.4)
    line(p, 12, 4, 4, 12, (200, 0, 0), 2.4)
    return p


def pending():
    p = canvas(16, 16)
    disc(p, 7.5, 7.5, 3.2, (150, 150, 150))
    return p


def warning():
    p = canvas(16, 16)
    for y in range(1, 15):
        for x in range(16):
            if abs(x - 7.5) <= (y - 1) * 0.55:
                p[y][x] = (240, 190, 0)
    line(p, 7.5, 5, 7.5, 9.5, (0, 0, 0), 1.6)
    disc(p, 7.5, 12, 0.9, (0, 0, 0))
    return p


def folder(opened):
    p = canvas(18, 22)
    body, edge = (250, 210, 90), (150, 110, 20)
    for y in range(7, 19):
        for x in range(1, 17):
            p[y][x] = edge if x in (1, 16) or y in (7, 18) else body
    for x in range(1, 8):
        p[5][x] = edge
    for y in range(5, 8):
        p[y][1] = edge
        p[y][8] = edge
    if opened:
        for y in range(11, 19):
            for x in range(3, 18):
                if x - 3 >= (y - 11) * 0.2:
                    p[y][x] = edge if y in (11, 18) else (255, 230, 140)
    return p


def post_measures():
    """A sketch of a sign post's measures on black: the base circle D, the post leg A-B at the
    angle alpha, the leader C-D and the stack of tables at D."""
    black, white, yellow, cyan = (0, 0, 0), (255, 255, 255), (255, 220, 0), (0, 200, 255)
    p = [[black] * 160 for _ in range(223)]
    ax, ay, bx, by = 40, 190, 40, 120
    for y in range(223):
        for x in range(160):
            if abs(math.hypot(x - ax, y - ay) - 9) <= 0.9:
                p[y][x] = white
    line(p, ax, ay, bx, by, white, 2.0)
    line(p, bx, by, 110, 60, white, 1.6)
    for cy in (30, 52):
        for y in range(cy - 10, cy + 11):
            for x in range(100, 121):
                if abs(math.hypot(x - 110, y - cy) - 10) <= 0.9:
                    p[y][x] = white
    line(p, 22, ay, 22, by, cyan, 1.0)
    line(p, 18, by, 26, by, cyan, 1.0)
    line(p, 18, ay, 26, ay, cyan, 1.0)
    line(p, 60, 125, 98, 92, cyan, 1.0)
    for t in range(0, 40):
        a = math.radians(90 - t)
        x, y = bx + 26 * math.cos(a) * 0 + 26 * math.sin(math.radians(t)), by - 26 * math.cos(math.radians(t))
        if 0 <= int(y) < 223 and 0 <= int(x) < 160:
            p[int(y)][int(x)] = yellow
    line(p, ax - 9, ay + 14, ax + 9, ay + 14, yellow, 1.0)
    return p


def button(tick):
    """18 x 18: a green tick or a red cross in a black square."""
    p = [[(0, 0, 0)] * 18 for _ in range(18)]
    if tick:
        line(p, 4, 9, 7.5, 13, (0, 200, 0), 2.4)
        line(p, 7.5, 13, 14, 4.5, (0, 200, 0), 2.4)
    else:
        line(p, 4.5, 4.5, 13.5, 13.5, (230, 0, 0), 2.4)
        line(p, 13.5, 4.5, 4.5, 13.5, (230, 0, 0), 2.4)
    return p


write_bmp('state_done.bmp', done())
write_bmp('state_current.bmp', current())
write_bmp('state_cancelled.bmp', cancelled())
write_bmp('state_pending.bmp', pending())
write_bmp('report_row.bmp', warning())
write_bmp('folder_closed.bmp', folder(False))
write_bmp('folder_open.bmp', folder(True))
write_bmp('post_measures.bmp', post_measures())
write_bmp('butt_all.bmp', button(True))
write_bmp('butt_non.bmp', button(False))


# The chain page's buttons: up, down, table, lamp, delete.
INK = (30, 30, 30)
RED = (200, 30, 30)
BLUE = (30, 70, 170)
YELLOW = (230, 190, 20)


def arrow(up):
    px = canvas(17, 18)
    for k in range(7):
        y = 3 + k if up else 14 - k
        for x in range(8 - k, 9 + k):
            px[y][x] = INK
    for y in range(9, 15) if up else range(3, 9):
        for x in range(6, 11):
            px[y][x] = INK
    return px


def table():
    px = canvas(16, 16)
    for y in range(2, 12):
        for x in range(2, 14):
            px[y][x] = BLUE if 2 < y < 11 and 2 < x < 13 else INK
    for y in range(12, 15):
        px[y][7] = px[y][8] = INK
    return px


def lamp():
    px = canvas(16, 16)
    for y in range(1, 15):
        for x in range(4, 12):
            px[y][x] = INK
    for cy in (4, 8, 12):
        for y in range(cy - 1, cy + 2):
            for x in range(6, 10):
                px[y][x] = YELLOW
    return px


def delete():
    px = canvas(16, 16)
    for k in range(2, 14):
        for d in (0, 1):
            px[k][min(15, k + d)] = RED
            px[k][max(0, 15 - k - d)] = RED
    return px


write_bmp('butt_up.bmp', arrow(True))
write_bmp('butt_dn.bmp', arrow(False))
write_bmp('butt_table.bmp', table())
write_bmp('butt_lamp.bmp', lamp())
write_bmp('butt_del.bmp', delete())
