"""Item 10: "Fox in the Fourth Field" by Rookery (Quiet Kiln).

A winter dusk over fields under snow, seen from the fourth of them: far
hills with a farm, two fields going back between their hedges, a bare tree full of
rooks, the wall and the gate with IV painted on its post.  The last light
comes low from the left, so the snow is pale on the slopes that face it and
grey in the lee of every hedge.  The fox has come in through the gate and
stops in the open to look at us; its tracks lead back to the gate.
"""
import math

from common import finish
from ansiart import Canvas
from shapes import ellipsoid, shade
from sprites import Ink, compose, report_clashes, poly

H = 44

# The sky, one ink per pixel row: night blue high up, the afterglow low down.
SKY = ([0] * 4 + [("░", 1, 0)] * 2 + [("▒", 1, 0)] * 2 + [1] * 4 + [("░", 5, 1)] * 2 + [("▒", 5, 1)] * 2
       + [5] * 2 + [("▓", 12, 5)] * 2 + [("▓", 12, 4)] * 2 + [("▒", 14, 4)] * 2 + [("▓", 14, 4)] * 6)

# Thin strata of cloud: centre, half length, pixel row; lit from below.
CLOUDS = [(17, 13, 9), (60, 16, 13), (34, 9, 19), (70, 8, 23)]

ROOKS_SKY = [(21, 12), (26, 9), (31, 14), (37, 10), (49, 16)]

# Hedge heights per column, typed out bush by bush (0 a gap, 3 a big bush).
HEDGE1 = "11222110012221101233322110122110001222110012333211001222110122100112233321100120"
HEDGE2 = "01223322110122211001233211012221100123332211012211001223322100122211012332211012"
# The field wall: stones of different lengths, light and dark, typed out.
WALL = "88088808880888808808888088808880888088808888088808880888880888088808880888088808"


def hill_line(x):
    return 26 + 2.4 * math.sin(x * 0.045 + 0.6) + 1.1 * math.sin(x * 0.13 + 2.0)


def hedge1(x):
    return 34 + 1.6 * math.sin(x * 0.05 + 2.2)


def hedge2(x):
    return 43 + 2.5 * math.sin(x * 0.035 + 0.4)


def wall(x):
    return 55 + 1.5 * math.sin(x * 0.04 + 3.0) - x * 0.02


def hills(ink):
    """Far hills under snow: lit where the ground rises toward the light."""
    for x in range(80):
        top = int(round(hill_line(x)))
        facing = hill_line(x + 1) - hill_line(x - 1) > 0.15
        for y in range(top, 36):
            if y == top:
                ink.set(x, y, 15 if facing else 7)
            elif y < top + 3:
                ink.set(x, y, 7 if facing else ("░", 8, 7))
            else:
                ink.set(x, y, ("░", 8, 7))


def snow_field(ink, top, bottom, drifts):
    """Snow between two field edges: grey in the lee under the upper edge,
    pale where the drifts catch the light (drifts: x0, x1, rows below the
    edge)."""
    for x in range(80):
        y0, y1 = int(round(top(x))) + 2, int(round(bottom(x)))
        for y in range(y0, y1):
            d = y - y0
            ink.set(x, y, ("▒", 8, 7) if d == 0 else ("░", 8, 7) if d == 1 else 7)
    for (x0, x1, d) in drifts:
        for x in range(x0, x1 + 1):
            ink.set(x, int(round(top(x))) + 2 + d, 15)


def hedge(ink, line, heights):
    """A dark hedgerow, bushes as typed, snow lying on the biggest."""
    for x in range(80):
        y = int(round(line(x)))
        h = int(heights[x])
        ink.set(x, y + 1, 8)
        for k in range(h + 1):
            ink.set(x, y - k, 0 if k < h else 8)
        if h == 3 and heights[x - 1] == "3":
            ink.set(x, y - 3, 15)


def tree(ink, bx, by):
    """A bare ash tree standing in the first hedge, rooks in its crown."""
    ink.vline(bx, by - 18, by, 0)
    ink.vline(bx + 1, by - 14, by, 8)
    branches = [(-0.9, 12), (-0.5, 14), (-0.2, 10), (0.3, 12), (0.7, 13), (1.0, 9)]
    for a, ln in branches:
        x0, y0 = bx, by - 10 - int(abs(a) * 4)
        for t in range(ln):
            x = x0 + int(round(math.sin(a) * t * 1.2))
            y = y0 - int(round(math.cos(a) * t * 0.8))
            ink.set(x, y, 0)
            if t > ln // 2 and t % 3 == 0:
                ink.set(x + (1 if a > 0 else -1), y - 1, 8)
    for (dx, dy) in ((-7, -19), (-3, -23), (4, -21), (8, -18), (-9, -14), (2, -16)):
        ink.set(bx + dx, by + dy, 0)
        ink.set(bx + dx + 1, by + dy, 0)
        ink.set(bx + dx, by + dy - 1, 8)


def fox(scene, ox, oy):
    """The fox standing side on, facing left, its head turned to look at us.

    Drawn in planes, as a pixel painter would: the face split down the
    middle into its lit and its shaded half, white cheeks and chest, black
    ear tips and stockings; body, haunch and brush are rounded parts lit
    from the low sun on the left."""
    fur = [4, 4, 6, 6, 6, 14]
    ink = Ink(H)

    def P(pts, c):
        poly(ink, pts, c, ox, oy)

    # the brush first, behind everything, its white tip
    shade(ink, (ox + 28, oy + 14, ox + 48, oy + 26), ellipsoid(ox + 38, oy + 20, 9.0, 3.4), fur, outline=None,
          relief=0.6)
    for x in range(ox + 44, ox + 48):
        for y in range(oy + 16, oy + 25):
            if ink.get(x, y) not in (None, 0):
                ink.set(x, y, 15 if y < oy + 20 else 7)
    # body, haunch and the neck rising to the head
    shade(ink, (ox + 8, oy + 11, ox + 32, oy + 25), ellipsoid(ox + 19, oy + 18, 11.0, 5.4), fur, outline=None,
          relief=0.7)
    shade(ink, (ox + 20, oy + 12, ox + 34, oy + 26), ellipsoid(ox + 27, oy + 19, 6.0, 5.4), fur, outline=None,
          relief=0.7)
    shade(ink, (ox + 5, oy + 8, ox + 18, oy + 22), ellipsoid(ox + 11, oy + 15, 5.5, 6.0), fur, outline=None,
          relief=0.7)
    # white chest under the chin
    P([(6, 13), (12, 12), (13, 19), (10, 23), (7, 19)], 15)
    P([(10, 14), (12, 12), (13, 19), (10, 23)], 7)
    # the head: ears, the two halves of the face, cheeks, eyes, nose
    P([(1, 0), (6, 5), (0, 7)], 6)
    P([(14, 0), (15, 7), (9, 5)], 4)
    P([(2, 3), (4, 5), (2, 6)], 15)
    P([(13, 3), (13, 6), (11, 5)], 7)
    for (x, y) in ((1, 0), (1, 1), (2, 1), (14, 0), (14, 1), (13, 1)):
        ink.set(ox + x, oy + y, 0)
    P([(0, 6), (7.5, 6), (7.5, 15.5), (7, 15.5), (2, 10)], 6)
    P([(7.5, 6), (15, 6), (13, 10), (8, 15.5), (7.5, 15.5)], 4)
    for x in (2, 3, 4):
        ink.set(ox + x, oy + 6, 14)
    ink.set(ox + 0, oy + 7, 14)
    ink.set(ox + 1, oy + 8, 14)
    P([(1, 9), (6, 11), (7.5, 14), (3, 12)], 15)
    P([(14, 9), (9, 11), (7.5, 14), (12, 12)], 7)
    for (x, y) in ((4, 8), (5, 8), (10, 8), (11, 8), (7, 14), (8, 14), (7, 15), (8, 15)):
        ink.set(ox + x, oy + y, 0)
    ink.set(ox + 5, oy + 9, 6)
    # one dark line round the whole animal, then onto the snow
    for y in range(ink.h):
        for x in range(80):
            if ink.get(x, y) is not None and any(
                    ink.get(x + dx, y + dy) is None for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                if ink.get(x, y) not in (15, 7, 0):
                    ink.set(x, y, 0 if y < oy + 27 else ink.get(x, y))
    # the legs go in after the line, thin as they are: the far pair in
    # shadow, the near pair lit, all four in black stockings
    for lx in (ox + 15, ox + 24):
        scene.rect(lx, oy + 22, lx + 1, oy + 26, 4)
        scene.rect(lx, oy + 27, lx + 1, oy + 29, 0)
    for y in range(ink.h):
        for x in range(80):
            if ink.get(x, y) is not None:
                scene.set(x, y, ink.get(x, y))
    for lx in (ox + 11, ox + 28):
        scene.rect(lx, oy + 23, lx + 1, oy + 26, 6)
        scene.set(lx + 1, oy + 23, 4)
        scene.set(lx + 1, oy + 24, 4)
        scene.rect(lx, oy + 27, lx + 1, oy + 30, 0)
        scene.set(lx - 1, oy + 30, 0)
    # its shadow on the snow, thrown to the right
    for x in range(ox + 4, ox + 50):
        if scene.get(x, oy + 31) in (15, 7):
            scene.set(x, oy + 31, ("▒", 8, 7))


# The fox's trail from the gate: pairs of prints, one behind the other.
TRACKS = [(20, 61), (22, 63), (24, 62), (26, 64), (29, 64), (31, 66), (33, 66), (35, 68), (38, 68), (40, 70),
          (43, 70), (45, 72), (48, 72), (50, 74)]
STALKS = [(2, 84, 4), (4, 85, 6), (5, 84, 3), (7, 85, 5), (74, 83, 5), (76, 85, 7), (77, 84, 4), (79, 85, 5),
          (12, 78, 3), (13, 79, 4)]


def gate(ink, gx, gy):
    """A five-bar gate, open a little, hung on a heavy post."""
    for x in range(gx, gx + 14):
        for k in (0, 2, 4, 6, 8):
            ink.set(x, gy - 9 + k, 6 if k < 8 else 4)
        ink.set(x, gy - 9 + (x - gx) * 8 // 14, 6)
    ink.vline(gx, gy - 10, gy, 6)
    ink.vline(gx + 13, gy - 10, gy, 4)
    ink.vline(gx + 15, gy - 12, gy + 2, 6)
    ink.vline(gx + 16, gy - 12, gy + 2, 4)
    ink.set(gx + 15, gy - 13, 15)
    ink.set(gx + 16, gy - 13, 15)


def build():
    cv = Canvas(H)
    ink = Ink(H)
    # sky, clouds, the afterglow
    for y, look in enumerate(SKY):
        for x in range(80):
            ink.set(x, y, look)
    for (cx, half, y) in CLOUDS:
        dark = 1 if y < 15 else 5
        lit = 5 if y < 15 else 12
        for x in range(cx - half, cx + half + 1):
            d = abs(x - cx)
            ink.set(x, y, dark)
            if d < half - 2:
                ink.set(x, y + 1, lit)
            if d < half - 5:
                ink.set(x, y - 1, dark)
    for (x, y) in ROOKS_SKY:
        ink.set(x, y, 0)
        ink.set(x - 1, y - 1, 0)
        ink.set(x + 1, y - 1, 0)
    hills(ink)
    # a farm on the far hill, one window lit
    fx, fy = 20, int(round(hill_line(22))) + 1
    poly(ink, [(fx - 1, fy - 3), (fx + 4, fy - 7), (fx + 9, fy - 3)], 15)
    ink.rect(fx, fy - 3, fx + 8, fy + 1, 8)
    ink.set(fx + 2, fy - 1, 14)
    ink.set(fx + 6, fy - 1, 0)
    ink.vline(fx + 7, fy - 8, fy - 5, 8)
    snow_field(ink, hedge1, hedge2, [(3, 14, 3), (40, 52, 2), (60, 70, 4)])
    snow_field(ink, hedge2, wall, [(22, 38, 3), (50, 66, 4)])
    snow_field(ink, wall, lambda x: 2 * H, [(44, 60, 6), (64, 78, 9), (2, 16, 14)])
    hedge(ink, hedge1, HEDGE1)
    hedge(ink, hedge2, HEDGE2)
    # the wall of the fourth field: stones capped with snow
    for x in range(80):
        y = int(round(wall(x)))
        ink.set(x, y - 1, 15)
        ink.set(x, y, int(WALL[x], 16))
        ink.set(x, y + 1, 0 if WALL[x] == "0" else 8)
        ink.set(x, y + 2, ("▒", 8, 7))
    tree(ink, 67, int(round(hedge1(67))))
    gx = 3
    gate(ink, gx, int(round(wall(gx))) + 1)
    for (x, y) in TRACKS:
        ink.set(x, y, 8)
    fox(ink, 27, 48)
    # dry stalks standing out of the snow in the foreground
    for (x, y, h) in STALKS:
        ink.vline(x, y - h, y, 8)
        ink.set(x, y - h, 6)
    compose(cv, ink)
    report_clashes("10-fox-in-the-fourth-field")
    # the number on the gatepost
    cv.text(gx + 14, int(round(wall(gx))) // 2 - 4, "IV", 15, 4)
    # caption in the snow
    cv.text(3, H - 2, "fox in the fourth field", 8, 7)
    cv.text(67, H - 2, "rookery", 0, 7)
    for x in range(80):
        cv.set(x, H - 1, " ", 7, 0)
    return cv


if __name__ == "__main__":
    finish(build(), "10-fox-in-the-fourth-field.ans")
