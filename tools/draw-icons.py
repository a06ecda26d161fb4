#!/usr/bin/env python3
"""Draws the program's pictures and writes them as icon files:

  res/klingwerk.ico     program, caption and tray icon (blue disc, music note)
  res/synchronizer.ico  synchronizer window (green disc, up and down arrow)
  res/ordner.ico        folder picture for the picker buttons

Run it by hand from anywhere after changing a drawing:

  python3 tools/draw-icons.py

It needs Python 3's standard library only and writes the same bytes on every
run. The build does not run it; the .ico files are committed.

Every size is drawn for itself. The motifs are pixel maps at 16 and 20 pixels
and shapes rasterised with supersampling above, with straight edges on whole
pixels; the discs have a darker rim at every size for the taskbar,
a gradient from 24 and a soft shadow at 48 and 256.
"""

import math
import os
import struct
import zlib

# ---------------------------------------------------------------------------
# Shapes: a signed distance (negative inside) plus a bounding box. All
# distances are 1-Lipschitz, so a pixel whose centre is farther than half a
# diagonal from the edge is wholly inside or outside and needs no samples.


class Shape:
    def __init__(self, dist, box):
        self.dist = dist
        self.box = box  # x0, y0, x1, y1


def circle(cx, cy, r):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r,
                 (cx - r, cy - r, cx + r, cy + r))


def rect(x0, y0, x1, y1, r=0.0):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def dist(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return Shape(dist, (x0, y0, x1, y1))


def ellipse(cx, cy, rx, ry, degrees=0.0):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    m = min(rx, ry)

    def dist(x, y):
        dx, dy = x - cx, y - cy
        u, v = dx * c + dy * s, -dx * s + dy * c
        return (math.hypot(u / rx, v / ry) - 1.0) * m
    r = max(rx, ry)
    return Shape(dist, (cx - r, cy - r, cx + r, cy + r))


def polygon(points):
    pts = list(points)

    def dist(x, y):
        best = float('inf')
        inside = False
        j = len(pts) - 1
        for i in range(len(pts)):
            ax, ay = pts[j]
            bx, by = pts[i]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            ee = ex * ex + ey * ey
            t = 0.0 if ee == 0 else max(0.0, min(1.0, (wx * ex + wy * ey) / ee))
            dx, dy = wx - ex * t, wy - ey * t
            d = dx * dx + dy * dy
            if d < best:
                best = d
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
                inside = not inside
            j = i
        d = math.sqrt(best)
        return -d if inside else d
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return Shape(dist, (min(xs), min(ys), max(xs), max(ys)))


def union(*shapes):
    return Shape(lambda x, y: min(s.dist(x, y) for s in shapes),
                 (min(s.box[0] for s in shapes), min(s.box[1] for s in shapes),
                  max(s.box[2] for s in shapes), max(s.box[3] for s in shapes)))


def intersect(a, b):
    return Shape(lambda x, y: max(a.dist(x, y), b.dist(x, y)), a.box)


def subtract(a, b):
    return Shape(lambda x, y: max(a.dist(x, y), -b.dist(x, y)), a.box)


def grow(shape, d):
    """The shape widened by d (narrowed for negative d)."""
    x0, y0, x1, y1 = shape.box
    return Shape(lambda x, y: shape.dist(x, y) - d, (x0 - d, y0 - d, x1 + d, y1 + d))


def moved(shape, dx, dy):
    x0, y0, x1, y1 = shape.box
    return Shape(lambda x, y: shape.dist(x - dx, y - dy), (x0 + dx, y0 + dy, x1 + dx, y1 + dy))


def cubic(p0, p1, p2, p3, steps):
    out = []
    for i in range(steps + 1):
        t = i / steps
        u = 1 - t
        out.append((u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0],
                    u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1]))
    return out


# ---------------------------------------------------------------------------
# Colours are (r, g, b, a) with r, g, b in 0..255 and a in 0..1. A paint is a
# colour or a function of the pixel centre that returns one.


def rgb(r, g, b, a=1.0):
    return (r, g, b, a)


def mix(c0, c1, t):
    t = max(0.0, min(1.0, t))
    return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(4))


def vertical(c0, c1, y0, y1):
    return lambda x, y: mix(c0, c1, (y - y0) / (y1 - y0))


class Canvas:
    """Premultiplied RGBA in floats, composited with 'over'."""

    SAMPLES = 8  # per axis on edge pixels

    def __init__(self, n):
        self.n = n
        self.px = [0.0] * (4 * n * n)

    def _put(self, x, y, colour, cover):
        r, g, b, a = colour
        a *= cover
        if a <= 0.0:
            return
        i = 4 * (y * self.n + x)
        p = self.px
        k = 1.0 - a
        p[i] = r / 255.0 * a + p[i] * k
        p[i + 1] = g / 255.0 * a + p[i + 1] * k
        p[i + 2] = b / 255.0 * a + p[i + 2] * k
        p[i + 3] = a + p[i + 3] * k

    def _span(self, box, margin=1.0):
        x0, y0, x1, y1 = box
        return (max(0, int(math.floor(x0 - margin))), max(0, int(math.floor(y0 - margin))),
                min(self.n, int(math.ceil(x1 + margin))), min(self.n, int(math.ceil(y1 + margin))))

    def fill(self, shape, paint):
        ss = self.SAMPLES
        offs = [(i + 0.5) / ss for i in range(ss)]
        x0, y0, x1, y1 = self._span(shape.box)
        for y in range(y0, y1):
            for x in range(x0, x1):
                d = shape.dist(x + 0.5, y + 0.5)
                if d >= 0.75:
                    continue
                if d <= -0.75:
                    cover = 1.0
                else:
                    hits = 0
                    for oy in offs:
                        for ox in offs:
                            if shape.dist(x + ox, y + oy) < 0.0:
                                hits += 1
                    cover = hits / (ss * ss)
                if cover > 0.0:
                    colour = paint(x + 0.5, y + 0.5) if callable(paint) else paint
                    self._put(x, y, colour, cover)

    def blur_fill(self, shape, colour, soft):
        """A soft-edged fill, for shadows: the edge fades over `soft` pixels."""
        x0, y0, x1, y1 = self._span(shape.box, soft + 1)
        for y in range(y0, y1):
            for x in range(x0, x1):
                t = 0.5 - shape.dist(x + 0.5, y + 0.5) / soft
                if t > 0.0:
                    t = min(1.0, t)
                    self._put(x, y, colour, t * t * (3 - 2 * t))

    def pixmap(self, x0, y0, rows, colour):
        """Pixel art: '#' full, '+' two thirds, '-' one third, else empty."""
        levels = {'#': 1.0, '+': 2 / 3, '-': 1 / 3}
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch in levels:
                    self._put(x0 + i, y0 + j, colour, levels[ch])

    def rgba8(self):
        """Straight-alpha 8-bit rows, top first; transparent pixels are zero."""
        out = []
        p = self.px
        for y in range(self.n):
            row = []
            for x in range(self.n):
                i = 4 * (y * self.n + x)
                a = p[i + 3]
                a8 = int(a * 255.0 + 0.5)
                if a8 <= 0:
                    row.append((0, 0, 0, 0))
                    continue
                row.append(tuple(min(255, int(p[i + k] / a * 255.0 + 0.5)) for k in range(3)) + (a8,))
            out.append(row)
        return out


# ---------------------------------------------------------------------------
# The discs of the two window icons.

WHITE = rgb(255, 255, 255)

BLUE = {'flat': rgb(38, 98, 200), 'top': rgb(86, 150, 234), 'bottom': rgb(26, 76, 172),
        'rim': rgb(14, 44, 112), 'shade': rgb(8, 30, 86)}
GREEN = {'flat': rgb(34, 150, 76), 'top': rgb(88, 196, 114), 'bottom': rgb(24, 124, 62),
         'rim': rgb(10, 78, 38), 'shade': rgb(4, 50, 22)}

# Per size: disc radius, rim width, whether it gets a gradient, shadow and
# highlight. 16 and 20 are flat so the motif keeps its contrast at tray size.
DISC = {
    16: dict(r=8.0, rim=1.0, grad=False, shadow=False, shine=False),
    20: dict(r=10.0, rim=1.0, grad=False, shadow=False, shine=False),
    24: dict(r=12.0, rim=1.0, grad=True, shadow=False, shine=False),
    32: dict(r=15.5, rim=1.0, grad=True, shadow=False, shine=True),
    48: dict(r=23.0, rim=1.5, grad=True, shadow=False, shine=True),
    256: dict(r=120.0, rim=5.0, grad=True, shadow=True, shine=True),
}


def draw_disc(cv, pal):
    n = cv.n
    p = DISC[n]
    c = n / 2
    r = p['r']
    if p['shadow']:
        cv.blur_fill(circle(c, c + n * 0.02, r), rgb(0, 0, 0, 0.35), n * 0.035)
    cv.fill(circle(c, c, r), pal['rim'])
    inner = r - p['rim']
    paint = vertical(pal['top'], pal['bottom'], c - inner, c + inner) if p['grad'] else pal['flat']
    cv.fill(circle(c, c, inner), paint)
    if p['shine']:
        # A faint light band just inside the rim, strongest at the top.
        w = max(1.0, n / 32)
        band = subtract(circle(c, c, inner), circle(c, c, inner - w))
        cv.fill(band, lambda x, y: rgb(255, 255, 255, 0.30 * max(0.0, (c - y) / inner)))


def motif_shadow(cv, shape, pal):
    """A soft shadow under the white motif, where there is room for one."""
    n = cv.n
    if n >= 48:
        cv.blur_fill(moved(shape, 0, n * 0.025), pal['shade'][:3] + (0.45,), n * 0.03)


# ---------------------------------------------------------------------------
# Music note: pixel maps at 16 and 20, shapes from 24 up.

NOTE_MAPS = {
    16: [
        "................",
        "................",
        ".......##+......",
        ".......####.....",
        ".......##+##....",
        ".......##.+##...",
        ".......##..+#...",
        ".......##...#...",
        ".......##...+...",
        ".....+###.......",
        "...+#####.......",
        "...#####+.......",
        "...-###-........",
    ],
    20: [
        "....................",
        "....................",
        "..........###.......",
        "..........####......",
        "..........##+##.....",
        "..........##.+##....",
        "..........##..+##...",
        "..........##...##...",
        "..........##...##...",
        "..........##...#+...",
        "..........##..+-....",
        "..........##........",
        "........-###........",
        "......+######.......",
        ".....+#######.......",
        ".....#######-.......",
        ".....-####-.........",
    ],
}


def note_shape(s):
    """The eighth note in pixel units of an s-pixel icon."""
    # Stem edges on whole pixels so the stem stays crisp.
    sx1 = round(0.575 * s)
    sw = max(2, round(0.075 * s))
    sx0 = sx1 - sw
    top = round(0.20 * s)
    hrx, hry, ang = 0.145 * s, 0.10 * s, -25.0
    ext = math.sqrt((hrx * math.cos(math.radians(ang))) ** 2 + (hry * math.sin(math.radians(ang))) ** 2)
    hcx, hcy = sx1 - ext, 0.70 * s
    head = ellipse(hcx, hcy, hrx, hry, ang)
    stem = rect(sx0, top, sx1, hcy)
    # The flag starts over the whole stem top, so the stem has no corner of
    # its own there.
    outer = cubic((sx1, top), (sx1 + 0.07 * s, top + 0.08 * s),
                  (0.80 * s, 0.28 * s), (0.74 * s, 0.56 * s), 32)
    inner = cubic((0.74 * s, 0.56 * s), (0.77 * s, 0.42 * s),
                  (0.64 * s, 0.38 * s), (sx1 - 0.5, top + 0.24 * s), 32)
    flag = polygon([(sx0, top)] + outer + inner[1:] + [(sx0, top + 0.24 * s)])
    return union(head, stem, flag)


def draw_note(cv):
    n = cv.n
    if n in NOTE_MAPS:
        cv.pixmap(0, 0, NOTE_MAPS[n], WHITE)
        return
    shape = note_shape(n)
    motif_shadow(cv, shape, BLUE)
    paint = vertical(WHITE, rgb(232, 240, 252), n * 0.2, n * 0.82) if n >= 48 else WHITE
    cv.fill(shape, paint)


# ---------------------------------------------------------------------------
# Synchronizer arrows: an up arrow on the left, a down arrow on the right.
# Per size: centres of the two shafts, shaft width, head half-width and
# height, top and bottom edge. Up to 24 pixels the heads are stepped rows of
# pixels (`tip` is the width of the first row), above they are triangles.

ARROWS = {
    16: dict(lx=5, rx=11, shaft=2, tip=2, half=3, head=3, top=3, bottom=13, steps=True),
    20: dict(lx=6.5, rx=13.5, shaft=3, tip=1, half=3.5, head=4, top=3, bottom=17, steps=True),
    24: dict(lx=7.5, rx=16.5, shaft=3, tip=1, half=4.5, head=5, top=5, bottom=19, steps=True),
    32: dict(lx=11, rx=21, shaft=4, tip=0, half=6, head=6, top=5, bottom=27, steps=False),
    48: dict(lx=16, rx=32, shaft=6, tip=0, half=9, head=9, top=7, bottom=41, steps=False),
    256: dict(lx=86, rx=170, shaft=32, tip=0, half=48, head=48, top=38, bottom=218, steps=False),
}


def arrow_shape(cx, top, bottom, p, up):
    """An arrow pointing up (or down) with its tip at `top` (or `bottom`)."""
    half, head, sw = p['half'], p['head'], p['shaft']

    def fy(y):  # mirror for the down arrow
        return y if up else top + bottom - y
    parts = []
    if p['steps']:
        for i in range(head):
            w = p['tip'] / 2 + i
            ya, yb = sorted((fy(top + i), fy(top + i + 1)))
            parts.append(rect(cx - w, ya, cx + w, yb))
    else:
        parts.append(polygon([(cx, fy(top)), (cx + half, fy(top + head)), (cx - half, fy(top + head))]))
    ya, yb = sorted((fy(top + head - 0.5), fy(bottom)))
    parts.append(rect(cx - sw / 2, ya, cx + sw / 2, yb))
    return union(*parts)


def draw_arrows(cv):
    p = ARROWS[cv.n]
    shape = union(arrow_shape(p['lx'], p['top'], p['bottom'], p, True),
                  arrow_shape(p['rx'], p['top'], p['bottom'], p, False))
    n = cv.n
    motif_shadow(cv, shape, GREEN)
    paint = vertical(WHITE, rgb(234, 246, 238), p['top'], p['bottom']) if n >= 48 else WHITE
    cv.fill(shape, paint)


# ---------------------------------------------------------------------------
# Folder: a classic closed folder, the back with its tab darker than the
# front flap. The silhouette has one dark outline on whole pixels, the flap's
# top edge a lighter one.

FOLDER = {
    16: dict(l=1, r=15, t=2, back=3, front=5, b=14, tab=7, round=0.0, grad=False),
    20: dict(l=1, r=19, t=3, back=5, front=8, b=18, tab=8, round=1.0, grad=False),
    24: dict(l=1, r=23, t=3, back=6, front=10, b=21, tab=10, round=1.0, grad=True),
    32: dict(l=2, r=30, t=4, back=8, front=13, b=28, tab=13, round=1.5, grad=True),
}

OUTLINE = rgb(150, 104, 20)
FRONT_EDGE = rgb(188, 134, 28)
BACK = rgb(226, 170, 46)
FRONT_TOP = rgb(255, 226, 120)
FRONT_BOTTOM = rgb(246, 194, 62)
FRONT_FLAT = rgb(252, 212, 86)
HIGHLIGHT = rgb(255, 242, 180)


def folder_shape(p, inset):
    """The folder's outline (inset 0) or the area inside it (inset 1).

    The tab falls to the back in steps of one pixel, so its slope is a
    diagonal line of single outline pixels at every size.
    """
    l, r, t, b, back = p['l'] + inset, p['r'] - inset, p['t'] + inset, p['b'] - inset, p['back'] + inset
    rr = max(0.0, p['round'] - inset)
    right = p['tab'] - inset
    steps = [rect(l, t + i, right + i + inset, b) for i in range(p['back'] - p['t'] + 1)]
    return union(intersect(union(*steps), rect(l, t, r, b, rr)), rect(l, back, r, b, rr))


def draw_folder(cv):
    p = FOLDER[cv.n]
    outer, inner = folder_shape(p, 0), folder_shape(p, 1)
    cv.fill(outer, OUTLINE)
    cv.fill(inner, BACK)
    front = p['front']
    cv.fill(intersect(inner, rect(0, front, cv.n, cv.n)), FRONT_EDGE)
    flap = intersect(inner, rect(0, front + 1, cv.n, cv.n))
    paint = vertical(FRONT_TOP, FRONT_BOTTOM, front + 1, p['b'] - 1) if p['grad'] else FRONT_FLAT
    cv.fill(flap, paint)
    cv.fill(intersect(flap, rect(0, front + 1, cv.n, front + 2)), HIGHLIGHT)


# ---------------------------------------------------------------------------
# Files: PNG for the 256-pixel image, classic 32-bit DIBs for the rest.


def png(rows):
    h, w = len(rows), len(rows[0])
    raw = bytearray()
    prev = bytes(4 * w)
    for row in rows:
        line = bytes(v for px in row for v in px)
        # Per row the smaller of Sub and Up; plenty for flat icon art.
        cand = []
        sub = bytes((line[i] - (line[i - 4] if i >= 4 else 0)) & 255 for i in range(len(line)))
        upf = bytes((line[i] - prev[i]) & 255 for i in range(len(line)))
        cand.append((sum(min(v, 256 - v) for v in sub), 1, sub))
        cand.append((sum(min(v, 256 - v) for v in upf), 2, upf))
        cand.sort(key=lambda c: (c[0], c[1]))
        raw.append(cand[0][1])
        raw += cand[0][2]
        prev = line

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    return (b'\x89PNG\r\n\x1a\n'
            + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(bytes(raw), 9))
            + chunk(b'IEND', b''))


def dib(rows):
    n = len(rows)
    xor = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            xor += bytes((b, g, r, a))
    stride = ((n + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, px in enumerate(row):
            if px[3] == 0:
                bits[x >> 3] |= 0x80 >> (x & 7)
        mask += bits
    header = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def write_ico(path, images):
    """images: (size, rows) in the order they go into the file."""
    blobs = [(size, png(rows) if size >= 256 else dib(rows)) for size, rows in images]
    offset = 6 + 16 * len(blobs)
    out = bytearray(struct.pack('<HHH', 0, 1, len(blobs)))
    for size, data in blobs:
        dim = 0 if size >= 256 else size
        out += struct.pack('<BBBBHHII', dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in blobs:
        out += data
    with open(path, 'wb') as f:
        f.write(out)


def render(n, *steps):
    cv = Canvas(n)
    for step in steps:
        step(cv)
    return cv.rgba8()


def main():
    res = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, 'res')
    sizes = (16, 20, 24, 32, 48, 256)
    write_ico(os.path.join(res, 'klingwerk.ico'),
              [(n, render(n, lambda cv: draw_disc(cv, BLUE), draw_note)) for n in sizes])
    write_ico(os.path.join(res, 'synchronizer.ico'),
              [(n, render(n, lambda cv: draw_disc(cv, GREEN), draw_arrows)) for n in sizes])
    write_ico(os.path.join(res, 'ordner.ico'),
              [(n, render(n, draw_folder)) for n in (16, 20, 24, 32)])


if __name__ == '__main__':
    main()
