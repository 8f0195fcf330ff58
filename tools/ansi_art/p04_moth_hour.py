"""Item 04: "Moth Hour" by Cinnabar (Quiet Kiln).

A moth the size of the screen come to rest under a bare porch bulb.  The
wings are drawn in half blocks: brown forewings swept back from the
thorax, crossed by a dark band and black veins, their tips dusted pale,
the two sides drawn apart (the left catches the bulb, rubbed scales fleck both),
their front edges lit by the bulb; beyond them the grey margins of the
hindwings, each with a ringed eye; a pale fringe round every margin.  The bulb
is a single white cell in a ring of yellow and a soft oval of light, and
the moth's flight down from it is a dotted trail.  Under them the porch
boards and the rail.
"""
import math

from common import finish
from ansiart import Canvas
from sprites import Ink, compose

H = 38
BX, BR = 40, 9            # the bulb's cell
MX, MY = 40.0, 46.0       # the moth's body centre, in half-rows
FLOOR = 31                # first row of the porch boards
S = 0.72                  # the wings' height against their drawing: the
                          # moth fits the last screen, the one seen first


def inside(poly, x, y):
    n = len(poly)
    c = False
    for i in range(n):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % n]
        if (y1 > y) != (y2 > y):
            xi = x1 + (y - y1) * (x2 - x1) / (y2 - y1)
            if x < xi:
                c = not c
    return c


def smooth_poly(points, steps=8):
    """A closed Catmull-Rom curve through the points."""
    out = []
    n = len(points)
    for i in range(n):
        p0, p1, p2, p3 = points[i - 1], points[i], points[(i + 1) % n], points[(i + 2) % n]
        for k in range(steps):
            t = k / float(steps)
            t2, t3 = t * t, t * t * t
            x = 0.5 * ((2 * p1[0]) + (-p0[0] + p2[0]) * t + (2 * p0[0] - 5 * p1[0] + 4 * p2[0] - p3[0]) * t2 + (-p0[0] + 3 * p1[0] - 3 * p2[0] + p3[0]) * t3)
            y = 0.5 * ((2 * p1[1]) + (-p0[1] + p2[1]) * t + (2 * p0[1] - 5 * p1[1] + 4 * p2[1] - p3[1]) * t2 + (-p0[1] + 3 * p1[1] - 3 * p2[1] + p3[1]) * t3)
            out.append((x, y))
    return out


# right-hand wings relative to the body centre (x in columns, y in half-rows)
# The moth is at rest: the forewings sweep back and out from the thorax,
# their inner edges along the body, so the pair makes a broad arrowhead;
# the hindwings show only as a grey margin beyond them.
FORE = smooth_poly([(1.5, -9), (12, -9), (24, -4), (34, 5), (34, 12), (25, 19), (12, 25), (3, 27), (2.5, 6)])
HIND = smooth_poly([(2, 0), (18, 4), (30, 10), (37, 17), (33, 25), (22, 31), (8, 31), (2, 20)])


# The two sides are not one drawing flipped: the right pair is tipped a few
# degrees further down and its markings sit a little differently, as a
# living moth's do; the left forewing turns toward the bulb and catches the
# light.  Per side: the tilt in radians, the vein angles, the dark band's
# inner and outer radius, the spot (centre, radius), where the pale tip
# begins, the pale zigzag line's radius and phase, the lit sheen (centre,
# half width, half height) or None.
SIDES = {
    -1: dict(tilt=0.0, veins=(0.12, 0.45, 0.8), band=(14.0, 17.5), spot=((22, 4), 2.2), tip=27.0,
             zig=(22.0, 0.0), sheen=((12.0, 3.0), 11.0, 5.5)),
    1: dict(tilt=0.07, veins=(0.17, 0.5, 0.76), band=(13.0, 16.0), spot=((21, 6), 1.7), tip=28.5,
            zig=(23.0, 1.3), sheen=None),
}
# Scales where the dust has rubbed: single pixels set by eye, in the wing's
# own frame (columns out from the body, half-rows down from its centre).
SCALES = {
    -1: [(9, -3, 14), (12, 0, 14), (19, 1, 14), (26, 8, 7), (29, 12, 7), (7, 10, 8), (16, 13, 8),
         (31, 6, 7), (11, 19, 8), (20, 17, 14), (24, 2, 14)],
    1: [(10, -1, 7), (17, 2, 8), (23, 10, 8), (28, 8, 7), (14, 11, 8), (8, 16, 8), (21, 19, 7),
        (30, 11, 8), (6, 4, 8)],
}


def wing_at(x, y):
    """Which wing covers the half-row pixel (x, y): 'F', 'H' or None, with
    the point in that side's own frame and the side."""
    side = -1 if x + 0.5 < MX else 1
    dx, dy = abs(x + 0.5 - MX), (y + 0.5 - MY) / S
    t = SIDES[side]["tilt"]
    dx, dy = dx * math.cos(t) - dy * math.sin(t), dx * math.sin(t) + dy * math.cos(t)
    if inside(FORE, dx, dy):
        return "F", dx, dy, side
    if inside(HIND, dx, dy):
        return "H", dx, dy, side
    return None, dx, dy, side


def wing_ink(kind, dx, dy, side):
    """The colour of a wing at (dx, dy) from the body: placed zones, no grain."""
    sd = SIDES[side]
    if kind == "F":
        r = math.hypot(dx - 2, dy + 4)
        a = math.atan2(dy + 4, dx - 2)
        if any(abs(a - v) < 0.035 * (30.0 / max(r, 6.0)) for v in sd["veins"]) and r > 5:
            return 0                                   # the veins
        b0, b1 = sd["band"]
        if b0 < r < b1:
            return 8                                   # the dark band
        if b0 - 1 < r <= b0 or b1 <= r < b1 + 1:
            return ("▒", 8, 6)
        zr, zp = sd["zig"]
        if abs(r - (zr + 0.9 * math.sin(a * 14 + zp))) < 0.55:
            return ("▓", 7, 6)                         # the pale zigzag beyond the band
        if r > sd["tip"]:
            return ("▒", 7, 6)                         # the pale dust at the tip
        (sx, sy), sr = sd["spot"]
        if math.hypot(dx - sx, dy - sy) < sr:
            return 0                                   # the spot on the forewing
        if sd["sheen"]:
            (hx, hy), hw, hh = sd["sheen"]
            e = ((dx - hx) / hw) ** 2 + ((dy - hy) / hh) ** 2
            if e < 0.45:
                return ("▒", 14, 6)                    # where the bulb's light lies on the scales
            if e < 1.0:
                return ("░", 14, 6)
        return 6
    # the eye sits whole inside the hindwing's margin: a white pupil, a
    # black ring round it, a yellow ring, and a black rim outside that
    ex, ey = (29, 21) if side < 0 else (28.5, 22)
    eye = math.hypot(dx - ex, (dy - ey) * S)      # round on the screen, not on the drawing
    if eye < 1.1:
        return 15
    if eye < 2.2:
        return 0
    if eye < 3.5:
        return 14
    if eye < 4.3:
        return 0
    rh = math.hypot(dx, dy - 2)
    wave = 21.5 + 1.2 * math.sin(math.atan2(dy - 2, dx) * 9 + (0 if side < 0 else 0.8))
    if rh < 7.5:
        return ("▓", 8, 6)                             # the furred base
    if wave - 1.0 < rh < wave + 0.6:
        return 7                                       # the pale wavy line
    if rh >= wave + 0.6:
        return ("▒", 8, 6)                             # the brownish margin
    return 8


def moth(cv):
    ink = Ink(H)
    for y in range(int(MY - 12 * S) - 2, int(MY + 33 * S) + 2):
        for x in range(80):
            kind, dx, dy, side = wing_at(x, y)
            if kind:
                ink.set(x, y, wing_ink(kind, dx, dy, side))
    # a dark line round each wing, a pale fringe on the outer margins, and
    # the forewings' upper edges lit by the bulb
    shape = {(x, y): wing_at(x, y)[0] for y in range(int(MY - 12 * S) - 4, int(MY + 33 * S) + 4) for x in range(80)}
    for (x, y), kind in shape.items():
        if not kind:
            continue
        out = [shape.get((x + ax, y + ay)) != kind for ax, ay in ((1, 0), (-1, 0), (0, 1), (0, -1))]
        if any(out):
            above = shape.get((x, y - 1)) is None
            if kind == "F" and above and wing_at(x, y)[2] < 4:
                ink.set(x, y, 14 if abs(x + 0.5 - MX) < 22 else 6)
            elif abs(x + 0.5 - MX) > 8 and (x + y) % 3 == 0:
                ink.set(x, y, 7)
            else:
                ink.set(x, y, 0 if shape.get((x, y + 1)) else 8)
    # the rubbed scales, placed one by one on each forewing
    for side, marks in SCALES.items():
        for (sx, sy, c) in marks:
            x = int(MX + side * sx - (0.5 if side < 0 else 0))
            y = int(MY + sy * S)
            if shape.get((x, y)) == "F":
                ink.set(x, y, c)
    compose(cv, ink)
    # the body: thorax, then the tapering abdomen
    br = int(MY) // 2 - 3          # the thorax's first row
    body = [(br, "▄██▄", 8), (br + 1, "████", 7), (br + 2, "▐██▌", 8), (br + 3, "▐██▌", 6), (br + 4, "▐█▌", 8),
            (br + 5, "▐█▌", 6), (br + 6, "▀▀", 8)]
    for r, s, fg in body:
        x0 = int(MX) - len(s) // 2
        for i, ch in enumerate(s):
            cv.set(x0 + i, r, ch, fg, 0)
    cv.text(int(MX) - 2, br - 1, "▄▀▀▄", 8, 0)
    cv.set(int(MX) - 1, br - 1, "▀", 7, 0)
    # feathered antennae, reaching towards the light
    for k in range(1, 7):
        for side in (-1, 1):
            x = int(MX) + side * (1 + k)
            r = br - 2 - k * 2 // 3
            cv.set(x, r, "/" if side > 0 else "\\", 8, 0)
            if k % 2 == 0:
                cv.set(x + side, r, "·", 6, 0)


def porch(cv):
    # ceiling boards of the porch roof
    for r in range(0, 3):
        for x in range(80):
            cv.set(x, r, "█" if (x + r * 5) % 13 else "│", 8, 0)
    for x in range(80):
        cv.set(x, 3, "▀", 8, 0)
    # the wire and the bare bulb: one white cell, a ring of yellow
    for r in range(4, BR - 1):
        cv.set(BX, r, "│", 8, 0)
    cv.set(BX, BR - 1, "▄", 7, 0)
    ring = {(-1, -1): "▄", (0, -1): "▄", (1, -1): "▄", (-1, 0): "▐", (1, 0): "▌",
            (-1, 1): "▀", (0, 1): "▀", (1, 1): "▀"}
    ring[(0, -1)] = "█"
    for (dx, dy), ch in ring.items():
        cv.set(BX + dx, BR + dy, ch, 14, 0)
    cv.set(BX, BR - 1, "▓", 14, 7)
    cv.set(BX, BR, "█", 15, 0)
    for (dx, dy) in ((-2, 0), (2, 0), (-3, 0), (3, 0), (0, 2), (-2, -1), (2, -1), (-2, 1), (2, 1)):
        cv.set(BX + dx, BR + dy, "░", 6, 0)
    # the bulb's light falling off into the dark: ░ in a soft oval, yellow
    # into brown, a dotted edge
    for r in range(BR - 5, BR + 7):
        for x in range(BX - 14, BX + 15):
            d = math.hypot((x - BX) / 2.2, r - BR)
            if cv.get(x, r).ch != " ":
                continue
            if d < 2.6:
                cv.set(x, r, "░", 14, 0)
            elif d < 4.0:
                cv.set(x, r, "░", 6, 0)
            elif d < 5.0 and (x + r) % 2 == 0:
                cv.set(x, r, "·", 6, 0)
    # the moth's flight down from the light: a dotted trail spiralling
    # out round the bulb and in again to where it has settled
    last = None
    for k in range(150):
        t = k / 150.0
        ang = 3 * math.pi * t
        spread = math.sin(math.pi * t) ** 0.7
        x = int(round(BX + 32 * spread * math.sin(ang)))
        r = int(round(BR + 2 + (int(MY) // 2 - 7 - BR) * t - 3 * spread * math.cos(ang)))
        if (x, r) == last or k % 2:
            continue
        last = (x, r)
        if cv.get(x, r).ch == " ":
            cv.set(x, r, "∙" if k % 8 == 0 else "·", 14 if t < 0.15 else 7 if t < 0.6 else 6, 0)
    # a drift of wing dust
    for (x, r) in ((16, 8), (61, 6), (70, 13), (9, 14), (52, 4), (22, 15)):
        cv.set(x, r, "∙", 6, 0)


def floor(cv):
    for r in range(FLOOR, H - 1):
        for x in range(80):
            k = r - FLOOR
            seam = (x + k * 9) % 17 == 0
            cv.set(x, r, " " if seam else "█", 7, 0) if seam else cv.set(x, r, "█", 8, 0)
    for x in range(80):
        cv.set(x, FLOOR - 1, "▄", 8, 0)
    # the porch rail posts
    for r in range(FLOOR - 9, FLOOR):
        for x in (3, 76):
            cv.set(x, r, "█", 8, 0)
            cv.set(x + 1, r, "▌", 8, 0)
    for x in range(0, 80):
        if cv.get(x, FLOOR - 9).ch == " ":
            cv.set(x, FLOOR - 9, "▀", 8, 0)
        for r in range(FLOOR - 8, FLOOR - 1):
            if x % 4 == 1 and cv.get(x, r).ch == " ":
                cv.set(x, r, "│", 8, 0)


def build():
    cv = Canvas(H)
    porch(cv)
    floor(cv)
    moth(cv)
    cv.text(2, H - 2, "moth hour", 8, 0)
    cv.text(69, H - 2, "cinnabar", 6, 0)
    for x in range(80):
        cv.set(x, H - 1, " ", 7, 0)
    return cv


if __name__ == "__main__":
    finish(build(), "04-moth-hour.ans")
