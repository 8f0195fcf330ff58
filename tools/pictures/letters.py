"""letters: the big VELMORA letters of the two logos, our own design.

Each glyph is drawn on a grid 10 units high with strokes 2.6 units wide and
45-degree chamfers at the outer corners, the blunt "machined" letter of the
scene logos we grew up on.  A glyph is a list of ("+", polygon) and
("-", polygon) steps (see paint.shape_mask) and an advance width.
"""

import math

from paint import Mask, shape_mask

C = 1.6  # outer chamfer of the square corners

GLYPHS = {
    "V": (9.0, [("+", [(0, 0), (2.7, 0), (4.5, 6.9), (6.3, 0), (9, 0), (6.0, 10), (3.0, 10)])]),
    "E": (7.0, [("+", [(C, 0), (7, 0), (7, 2.4), (2.6, 2.4), (2.6, 3.9), (6, 3.9), (6, 6.1), (2.6, 6.1),
                       (2.6, 7.6), (7, 7.6), (7, 10), (C, 10), (0, 10 - C), (0, C)])]),
    "L": (6.6, [("+", [(0, 0), (2.6, 0), (2.6, 7.6), (6.6, 7.6), (6.6, 10), (C, 10), (0, 10 - C)])]),
    "M": (10.5, [("+", [(0, 10), (0, C), (C, 0), (2.9, 0), (5.25, 4.6), (7.6, 0), (10.5 - C, 0), (10.5, C),
                        (10.5, 10), (7.9, 10), (7.9, 5.2), (5.25, 9.0), (2.6, 5.2), (2.6, 10)])]),
    "O": (8.0, [("+", [(2.2, 0), (5.8, 0), (8, 2.2), (8, 7.8), (5.8, 10), (2.2, 10), (0, 7.8), (0, 2.2)]),
                ("-", [(3.5, 2.4), (4.5, 2.4), (5.4, 3.3), (5.4, 6.7), (4.5, 7.6), (3.5, 7.6), (2.6, 6.7),
                       (2.6, 3.3)])]),
    "R": (8.0, [("+", [(0, 10), (0, C), (C, 0), (5.8, 0), (8, 2.2), (8, 4.2), (6.9, 5.2), (8, 6.2), (8, 10),
                       (5.4, 10), (5.4, 7.0), (4.6, 6.2), (2.6, 6.2), (2.6, 10)]),
                ("-", [(2.6, 2.4), (4.9, 2.4), (5.4, 2.9), (5.4, 3.4), (4.9, 3.9), (2.6, 3.9)])]),
    "A": (8.0, [("+", [(0, 10), (0, 2.2), (2.2, 0), (5.8, 0), (8, 2.2), (8, 10), (5.4, 10), (5.4, 7.4),
                       (2.6, 7.4), (2.6, 10)]),
                ("-", [(2.6, 3.3), (3.5, 2.4), (4.5, 2.4), (5.4, 3.3), (5.4, 5.0), (2.6, 5.0)])]),
}


def word_units(word, gap=1.0):
    return sum(GLYPHS[ch][0] for ch in word) + gap * (len(word) - 1)


def word_letters(w, h, word, x0, y0, sx, sy, slant=0.0, gap=1.0):
    """(mask, outline polygons in pixels) for each letter: the word's top-left
    at (x0, y0), sx and sy pixels a unit, leaning right by slant units per
    unit of height."""
    out = []
    ux = 0.0
    for ch in word:
        adv, steps = GLYPHS[ch]

        def tf(x, y, ux=ux):
            return (x0 + (ux + x + slant * (10 - y)) * sx, y0 + y * sy)

        polys = [[tf(x, y) for x, y in poly] for _op, poly in steps]
        out.append((shape_mask(w, h, steps, tf), polys))
        ux += adv + gap
    return out


def bevel(mask, polys, depth, light=(-1.0, -1.3)):
    """The bevel of a letter: {(x, y): brightness 0..1} for every pixel of
    the mask within depth pixels of an edge.  Each pixel takes the slope of
    its nearest edge, so faces meet in clean mitres; brightness is how much
    that slope turns to the light (from the upper left by default)."""
    lx, ly = light
    ln = math.hypot(lx, ly)
    lx, ly = lx / ln, ly / ln
    edges = []
    for poly in polys:
        n = len(poly)
        for i in range(n):
            ax, ay = poly[i]
            bx, by = poly[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            ll = ex * ex + ey * ey
            if ll > 0:
                edges.append((ax, ay, ex, ey, ll))
    inner = mask.erode(int(math.ceil(depth)))
    out = {}
    for y, runs in (mask - inner).runs():
        py = y + 0.5
        for x0, x1 in runs:
            for x in range(x0, x1):
                px = x + 0.5
                best = None
                for ax, ay, ex, ey, ll in edges:
                    t = ((px - ax) * ex + (py - ay) * ey) / ll
                    t = 0.0 if t < 0 else 1.0 if t > 1 else t
                    qx, qy = ax + t * ex - px, ay + t * ey - py
                    d = qx * qx + qy * qy
                    if best is None or d < best[0]:
                        best = (d, ex, ey, qx, qy)
                d, ex, ey, qx, qy = best
                if d > depth * depth:
                    continue
                nl = math.sqrt(ex * ex + ey * ey)
                nx, ny = ey / nl, -ex / nl
                if nx * qx + ny * qy < 0:
                    nx, ny = -nx, -ny
                out[(x, y)] = 0.5 + 0.5 * (nx * lx + ny * ly)
    return out


def union(masks, w, h):
    m = Mask(w, h)
    for k in masks:
        m = m | k
    return m
