"""paint: a small toolkit for drawing the Velmora VGA pictures.

Palette: 256 entries planned in the VGA DAC's 6-bit steps (0 to 63), the
way the reader will show them; written to the file as 8-bit values
(v * 4 + v // 16, so 63 is 255 and a 6-bit ramp stays a ramp).

Canvas: a width x height picture of colour indexes in a bytearray.

Mask: a shape as one Python int per row, bit x set where the shape covers
pixel x.  Union, difference, shifts, dilation and erosion are then a few
integer operations per row, which keeps outlines, shadows and bevels of
big letters fast in plain Python.

Shapes are polygons filled at pixel centres (even-odd per polygon); a
glyph is a list of ("+", polygon) and ("-", polygon) steps applied in order.

FONT5 is our own 5x7 pixel font for the small lettering; g j p q y reach
two rows below the line.
"""

import math
import re

# The 4 x 4 ordered pattern the paint programs of the day dithered with:
# its crosshatch is meant to show between the few steps of a ramp, as it
# did on a VGA screen, rather than melt sixty steps into a smooth blend.
BAYER4 = [
    [0, 8, 2, 10],
    [12, 4, 14, 6],
    [3, 11, 1, 9],
    [15, 7, 13, 5],
]


def bayer(x, y):
    """Ordered-dither threshold in (0, 1)."""
    return (BAYER4[y & 3][x & 3] + 0.5) / 16.0


def dither(ramp, v, x, y):
    """The ramp entry for a level v in [0, 1], ordered-dithered between the
    two neighbouring steps."""
    f = clamp(v, 0.0, 1.0) * (len(ramp) - 1)
    i = int(f)
    if i < len(ramp) - 1 and f - i > bayer(x, y):
        i += 1
    return ramp[i]


def h2(x, y, seed=0):
    """Deterministic hash noise in [0, 1)."""
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    n ^= n >> 16
    return (n & 0xFFFFFF) / float(0x1000000)


def smooth_noise(x, y, seed=0, scale=8.0):
    fx, fy = x / scale, y / scale
    ix, iy = math.floor(fx), math.floor(fy)
    tx, ty = fx - ix, fy - iy
    tx = tx * tx * (3 - 2 * tx)
    ty = ty * ty * (3 - 2 * ty)
    a, b = h2(ix, iy, seed), h2(ix + 1, iy, seed)
    c, d = h2(ix, iy + 1, seed), h2(ix + 1, iy + 1, seed)
    return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty


def lerp(a, b, t):
    return a + (b - a) * t


def clamp(v, lo, hi):
    return lo if v < lo else hi if v > hi else v


# --- palette -------------------------------------------------------------------


class Palette:
    """Up to 256 colours, 6-bit components."""

    def __init__(self, size=256):
        self.size = size
        self.colours = []

    def add(self, rgb):
        if len(self.colours) >= self.size:
            raise ValueError("palette full")
        self.colours.append(tuple(int(clamp(round(v), 0, 63)) for v in rgb))
        return len(self.colours) - 1

    def ramp(self, stops, n):
        """n colours along stops [(t, (r, g, b)), ...], t from 0 to 1; returns
        their indexes in the order the stops run."""
        out = []
        for i in range(n):
            t = i / (n - 1) if n > 1 else 0.0
            for j in range(len(stops) - 1):
                t0, c0 = stops[j]
                t1, c1 = stops[j + 1]
                if t <= t1 or j == len(stops) - 2:
                    u = 0.0 if t1 == t0 else clamp((t - t0) / (t1 - t0), 0.0, 1.0)
                    out.append(self.add([lerp(c0[k], c1[k], u) for k in range(3)]))
                    break
        return out

    def table(self):
        """8-bit (r, g, b) entries, padded with black to the table size."""
        full = self.colours + [(0, 0, 0)] * (self.size - len(self.colours))
        return [tuple(v * 4 + v // 16 for v in c) for c in full]


# --- canvas --------------------------------------------------------------------


class Canvas:
    def __init__(self, w, h, colour=0):
        self.w = w
        self.h = h
        self.pix = bytearray([colour]) * (w * h)

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.pix[y * self.w + x] = c

    def get(self, x, y):
        return self.pix[y * self.w + x]

    def hline(self, x0, x1, y, c):
        """Pixels x0 .. x1 - 1 of row y."""
        x0 = max(0, x0)
        x1 = min(self.w, x1)
        if 0 <= y < self.h and x1 > x0:
            o = y * self.w
            self.pix[o + x0:o + x1] = bytes((c,)) * (x1 - x0)

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            self.hline(x0, x1, y, c)

    def paint(self, mask, colour):
        """Fill a mask; colour is an index or a function (x, y) -> index,
        or a function of y alone when it has the attribute per_row."""
        for y, runs in mask.runs():
            if not 0 <= y < self.h:
                continue
            for x0, x1 in runs:
                if isinstance(colour, int):
                    self.hline(x0, x1, y, colour)
                elif getattr(colour, "per_row", False):
                    self.hline(x0, x1, y, colour(y))
                else:
                    o = y * self.w
                    for x in range(max(0, x0), min(self.w, x1)):
                        self.pix[o + x] = colour(x, y)

def per_row(fn):
    fn.per_row = True
    return fn


# --- masks ---------------------------------------------------------------------

_RUN = re.compile("1+")


class Mask:
    def __init__(self, w, h, rows=None):
        self.w = w
        self.h = h
        self.full = (1 << w) - 1
        self.rows = rows if rows is not None else [0] * h

    def __or__(self, o):
        return Mask(self.w, self.h, [a | b for a, b in zip(self.rows, o.rows)])

    def __and__(self, o):
        return Mask(self.w, self.h, [a & b for a, b in zip(self.rows, o.rows)])

    def __sub__(self, o):
        return Mask(self.w, self.h, [a & ~b for a, b in zip(self.rows, o.rows)])

    def invert(self):
        return Mask(self.w, self.h, [~a & self.full for a in self.rows])

    def shift(self, dx, dy):
        """The mask moved by dx to the right and dy down."""
        rows = [0] * self.h
        for y in range(self.h):
            sy = y - dy
            if 0 <= sy < self.h:
                r = self.rows[sy]
                rows[y] = ((r << dx) if dx >= 0 else (r >> -dx)) & self.full
        return Mask(self.w, self.h, rows)

    def dilate(self, r=1, diagonal=True):
        m = self
        for _ in range(r):
            rows = m.rows
            out = []
            for y in range(self.h):
                a = rows[y]
                v = a | (rows[y - 1] if y > 0 else 0) | (rows[y + 1] if y + 1 < self.h else 0)
                if diagonal:
                    out.append((v | (v << 1) | (v >> 1)) & self.full)
                else:
                    out.append((v | (a << 1) | (a >> 1)) & self.full)
            m = Mask(self.w, self.h, out)
        return m

    def erode(self, r=1, diagonal=True):
        return self.invert().dilate(r, diagonal).invert()

    def runs(self):
        """(y, [(x0, x1), ...]) for every row with pixels; x1 exclusive."""
        for y, r in enumerate(self.rows):
            if not r:
                continue
            s = bin(r)[2:][::-1]
            yield y, [(m.start(), m.end()) for m in _RUN.finditer(s)]


def polygon_mask(w, h, poly):
    """Pixels whose centres lie inside the polygon (even-odd)."""
    m = Mask(w, h)
    ys = [p[1] for p in poly]
    y0 = max(0, int(math.floor(min(ys))))
    y1 = min(h, int(math.ceil(max(ys))) + 1)
    n = len(poly)
    for y in range(y0, y1):
        cy = y + 0.5
        xs = []
        for i in range(n):
            ax, ay = poly[i]
            bx, by = poly[(i + 1) % n]
            if (ay <= cy < by) or (by <= cy < ay):
                xs.append(ax + (cy - ay) * (bx - ax) / (by - ay))
        xs.sort()
        row = 0
        for i in range(0, len(xs) - 1, 2):
            a = max(0, int(math.ceil(xs[i] - 0.5)))
            b = min(w, int(math.ceil(xs[i + 1] - 0.5)))
            if b > a:
                row |= ((1 << (b - a)) - 1) << a
        m.rows[y] = row
    return m


def disc_mask(w, h, cx, cy, r):
    m = Mask(w, h)
    for y in range(max(0, int(cy - r) - 1), min(h, int(cy + r) + 2)):
        d = r * r - (y + 0.5 - cy) ** 2
        if d <= 0:
            continue
        s = math.sqrt(d)
        a = max(0, int(math.ceil(cx - s - 0.5)))
        b = min(w, int(math.ceil(cx + s - 0.5)))
        if b > a:
            m.rows[y] = ((1 << (b - a)) - 1) << a
    return m


def shape_mask(w, h, steps, tf):
    """A glyph's steps [("+"|"-", polygon)] through tf(x, y) -> (x, y)."""
    m = Mask(w, h)
    for op, poly in steps:
        pm = polygon_mask(w, h, [tf(x, y) for x, y in poly])
        m = (m | pm) if op == "+" else (m - pm)
    return m


# --- small pixel font -----------------------------------------------------------

FONT5 = {
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "b": ["#....", "#....", "####.", "#...#", "#...#", "#...#", "####."],
    "c": [".....", ".....", ".###.", "#....", "#....", "#....", ".###."],
    "d": ["....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    "f": ["..##.", ".#...", "####.", ".#...", ".#...", ".#...", ".#..."],
    "g": [".....", ".....", ".####", "#...#", "#...#", "#...#", ".####", "....#", ".###."],
    "h": ["#....", "#....", "####.", "#...#", "#...#", "#...#", "#...#"],
    "i": ["..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."],
    "j": ["...#.", ".....", "..##.", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."],
    "k": ["#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#."],
    "l": [".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "m": [".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#...#"],
    "n": [".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#"],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "p": [".....", ".....", "####.", "#...#", "#...#", "#...#", "####.", "#....", "#...."],
    "q": [".....", ".....", ".####", "#...#", "#...#", "#...#", ".####", "....#", "....#"],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    "s": [".....", ".....", ".####", "#....", ".###.", "....#", "####."],
    "t": [".#...", ".#...", "####.", ".#...", ".#...", ".#..#", "..##."],
    "u": [".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"],
    "v": [".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "w": [".....", ".....", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."],
    "x": [".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"],
    "y": [".....", ".....", "#...#", "#...#", "#...#", "#...#", ".####", "....#", ".###."],
    "z": [".....", ".....", "#####", "...#.", "..#..", ".#...", "#####"],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "..##.", ".#...", "#....", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": ["..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."],
    "#": [".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#."],
    ".": [".....", ".....", ".....", ".....", ".....", ".##..", ".##.."],
    ",": [".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."],
    "'": ["..#..", "..#..", ".#...", ".....", ".....", ".....", "....."],
    "-": [".....", ".....", ".....", "####.", ".....", ".....", "....."],
    ":": [".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."],
    "/": ["....#", "...#.", "...#.", "..#..", ".#...", ".#...", "#...."],
    "*": [".....", "..#..", "#.#.#", ".###.", "#.#.#", "..#..", "....."],
    "!": ["..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."],
    "&": [".##..", "#..#.", "#.#..", ".#...", "#.#.#", "#..#.", ".##.#"],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}


def text_width(s, scale=1, gap=1):
    return len(s) * (5 + gap) * scale - gap * scale if s else 0


def text_mask(w, h, x, y, s, scale=1, gap=1):
    """Lettering in FONT5 as a mask, top-left corner at (x, y)."""
    m = Mask(w, h)
    for i, ch in enumerate(s):
        glyph = FONT5[ch]
        gx = x + i * (5 + gap) * scale
        for gy, line in enumerate(glyph):
            bits = 0
            for k, c in enumerate(line):
                if c == "#":
                    bits |= ((1 << scale) - 1) << (k * scale)
            if not bits:
                continue
            for sy in range(scale):
                yy = y + gy * scale + sy
                if 0 <= yy < h:
                    m.rows[yy] |= (bits << gx) & m.full if gx >= 0 else (bits >> -gx)
    return m
