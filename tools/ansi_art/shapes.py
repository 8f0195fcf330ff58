"""Rounded shapes lit in flat steps, for pieces drawn in half-block pixels.

A shape is a height field over the pixel grid: a function (x, y) -> height
above the paper, or None outside the shape.  shade() gives every pixel of
it one ink of a ramp, chosen by how squarely its surface faces the light:
the steps are hard-edged, as a painter puts down a few tones side by side,
with no dither between them.  An outline ink can ring the shape so
overlapping shapes stay apart.

Pixels are taken as square (a half block is 9 x 8 screen pixels).
"""
import math


def _norm(v):
    n = math.sqrt(sum(c * c for c in v))
    return tuple(c / n for c in v)


LIGHT_UPPER_LEFT = _norm((-0.55, -0.7, 0.55))
LIGHT_UPPER_RIGHT = _norm((0.55, -0.7, 0.55))


def level(height, x, y, light, ambient=0.15, relief=1.0):
    """0..1, how much light the surface at (x, y) takes."""
    h = height(x, y)
    if h is None:
        return None

    def hh(px, py):
        v = height(px, py)
        return 0.0 if v is None else v

    dx = (hh(x + 0.5, y) - hh(x - 0.5, y)) * relief
    dy = (hh(x, y + 0.5) - hh(x, y - 0.5)) * relief
    n = _norm((-dx, -dy, 1.0))
    d = n[0] * light[0] + n[1] * light[1] + n[2] * light[2]
    return ambient + (1.0 - ambient) * max(0.0, d)


def shade(ink, box, height, ramp, light=LIGHT_UPPER_LEFT, outline=None, ambient=0.15, relief=1.0,
          lo=0.0, hi=1.0):
    """Paints the shape inside box = (x0, y0, x1, y1), pixel bounds inclusive.

    The light levels lo..hi are spread over the ramp (dark first)."""
    x0, y0, x1, y1 = box
    inside = set()
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            v = level(height, x + 0.5, y + 0.5, light, ambient, relief)
            if v is None:
                continue
            inside.add((x, y))
            t = (v - lo) / (hi - lo)
            i = max(0, min(len(ramp) - 1, int(t * len(ramp))))
            ink.set(x, y, ramp[i])
    if outline is not None:
        for (x, y) in inside:
            if any((x + dx, y + dy) not in inside for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                ink.set(x, y, outline)
    return inside


def ellipsoid(cx, cy, rx, ry):
    def h(x, y):
        d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
        return math.sqrt(1.0 - d) * min(rx, ry) if d < 1.0 else None
    return h


def petal(bx, by, angle, length, width, curl=0.0, ridge=False):
    """A pointed petal from its base (bx, by) toward `angle` (radians, 0 = up,
    positive = clockwise), `width` its greatest half width; curl bends its
    tip sideways; a ridge petal is folded along its middle vein, so one half
    takes the light and the other turns from it."""
    ca, sa = math.cos(angle), math.sin(angle)

    def h(x, y):
        dx, dy = x - bx, y - by
        v = (dx * sa - dy * ca) / length          # along the axis, 0 at the base
        u = dx * ca + dy * sa                     # across
        if not 0.0 <= v <= 1.0:
            return None
        u -= curl * v * v * length
        hw = width * math.sin(math.pi * min(1.0, v ** 0.75)) * (1.0 - 0.35 * v)
        if hw <= 0.0 or abs(u) >= hw:
            return None
        if ridge:
            return (1.0 - (abs(u) / hw) ** 1.6) * width * 0.8
        return math.sqrt(1.0 - (u / hw) ** 2) * width * 0.8
    return h
