"""Item 10: "Fox in the Fourth Field" by Rookery (Quiet Kiln).

A winter dusk over fields under snow, seen from the fourth of them: far
hills with a farm, two fields going back between their hedges, a bare tree full of
rooks, the wall and the gate with IV painted on its post.  The last light
comes low from the left, so the snow is pale on the slopes that face it and
grey in the lee of every hedge.  The fox has come in through the gate and
trots across the open; its tracks lead back to the gate.
"""
import math

from common import finish
from ansiart import Canvas, h2, smooth_noise
from sprites import Ink, compose, report_clashes, poly, sheet, width

H = 44

# The sky, one ink per pixel row: night blue high up, the afterglow low down.
SKY = ([0] * 4 + [("░", 1, 0)] * 2 + [("▒", 1, 0)] * 2 + [1] * 4 + [("░", 5, 1)] * 2 + [("▒", 5, 1)] * 2
       + [5] * 2 + [("▓", 12, 5)] * 2 + [("▓", 12, 4)] * 2 + [("▒", 14, 4)] * 2 + [("▓", 14, 4)] * 6)

# Thin strata of cloud: centre, half length, pixel row; lit from below.
CLOUDS = [(17, 13, 9), (60, 16, 13), (34, 9, 19), (70, 8, 23)]

ROOKS_SKY = [(21, 12), (26, 9), (31, 14), (37, 10), (49, 16)]

# Hedge heights per column (0 a gap, 4 a big bush): grown rather than
# typed, so no two stretches of hedge repeat, with a field gap in each.


def _hedge(seed, gaps):
    out = []
    for x in range(80):
        v = smooth_noise(x, 0, seed, 3.5) * 0.75 + h2(x, seed, 3) * 0.35
        hgt = 0 if v < 0.2 else 1 if v < 0.4 else 2 if v < 0.62 else 3 if v < 0.82 else 4
        if any(g0 <= x <= g1 for (g0, g1) in gaps):
            hgt = 0
        out.append(str(hgt))
    return "".join(out)


HEDGE1 = _hedge(41, [(44, 47)])
HEDGE2 = _hedge(57, [(9, 13), (70, 71)])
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
            # white in the open, greying through ▓ ▒ ░ into the lee of
            # the edge above and in the soft hollows of the field
            hollow = (smooth_noise(x, y * 2.0, 71, 14.0) - 0.5) * 0.45 + max(0.0, 0.5 - d * 0.1) \
                + (h2(x, y, 73) - 0.5) * 0.12
            if d == 0:
                look = ("░", 8, 7)
            elif d == 1:
                look = ("░", 15, 7)
            elif hollow > 0.32:
                look = ("▒", 15, 7)
            elif hollow > 0.18:
                look = ("▓", 15, 7)
            else:
                look = 15
            ink.set(x, y, look)
    for (x0, x1, d) in drifts:
        # a drift is a low mound: its crest white where it faces the sun
        # on the left, ░ light falling down its sunward slope, and a grey
        # lee on the right under the crest
        for x in range(x0, x1 + 1):
            t = (x - x0) / float(max(1, x1 - x0))
            base = int(round(top(x))) + 2 + d
            rise = int(round(1.6 * math.sin(min(1.0, t * 1.25) * math.pi)))
            crest = base - rise
            if t < 0.7:
                ink.set(x, crest, 15)
                for y in range(crest + 1, base + 1):
                    ink.set(x, y, 15)
            else:
                ink.set(x, crest, ("░", 15, 7) if t < 0.8 else 7)
                for y in range(crest + 1, base + 2):
                    ink.set(x, y, ("░", 8, 7) if y < base + 1 else ("▒", 8, 7))


def hedge(ink, line, heights):
    """A dark hedgerow, bushes as typed, snow lying on the biggest."""
    for x in range(80):
        y = int(round(line(x)))
        h = int(heights[x])
        ink.set(x, y + 1, 8)
        for k in range(h + 1):
            ink.set(x, y - k, 0 if k < h else 8)
        if h >= 3 and heights[x - 1] >= "3":
            ink.set(x, y - h, 15)
        elif h == 2 and h2(x, y, 5) < 0.3:
            ink.set(x, y - 2, 6)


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


# The fox, built from rounded masses (haunch, tucked belly, deep chest,
# neck, head, muzzle) each shaded as a solid under the low sun from the
# left: gold on the back and the sunward curves, orange on the flank, red
# where the body turns away underneath; white bib and muzzle, black ear
# backs, nose and stockings.  Pixel units, facing right (it has come in
# through the gate behind it).
FOX_MASSES = [  # centre x, centre y, radius x, radius y
    (14.0, 11.5, 6.6, 6.0),     # haunch
    (21.5, 10.0, 7.5, 4.4),     # back and tucked belly
    (28.5, 11.0, 6.2, 6.4),     # chest and shoulder
    (34.5, 6.0, 3.8, 5.2),      # neck
    (40.5, 1.8, 4.6, 3.8),      # head
    (46.5, 3.8, 3.8, 1.8),      # muzzle
]


def _fox_mass(x, y):
    """(inside, normal x, normal y, which mass) for the fox's body at a pixel centre."""
    best = None
    for k, (cx, cy, rx, ry) in enumerate(FOX_MASSES):
        dx, dy = (x - cx) / rx, (y - cy) / ry
        d = dx * dx + dy * dy
        if d <= 1.0 and (best is None or d < best[0]):
            n = max(math.sqrt(d), 1e-6)
            best = (d, dx / n * math.sqrt(d), dy / n * math.sqrt(d), k)
    if best is None:
        return None
    return best[1], best[2], best[3]


def _snow(c):
    return c in (7, 15) or (isinstance(c, tuple) and c[2] == 7)


class _Shifted:
    """An Ink seen with its origin moved, so a drawing can reach left of
    and above the point it is placed by."""

    def __init__(self, ink, dx, dy):
        self.ink, self.dx, self.dy = ink, dx, dy

    def set(self, x, y, c):
        self.ink.set(x + self.dx, y + self.dy, c)

    def get(self, x, y):
        return self.ink.get(x + self.dx, y + self.dy)


def fox(scene, ox, oy):
    """The fox trotting across the field: the near forefoot lifted and
    folded, the far one taking its weight, the hind legs one reaching and
    one pushing off; a long soft shadow on the snow to its right."""
    ink = _Shifted(Ink(H), 12, 4)
    w = 52
    # the shadow first, thrown away from the low sun
    for y in range(oy + 25, oy + 29):
        for x in range(ox + 10, ox + w + 6):
            t = (x - ox - 10) / float(w - 4)
            if abs(y - oy - 26.5) < 1.8 - 1.4 * abs(t - 0.4) and _snow(scene.get(x, y)):
                scene.set(x, y, ("▒", 8, 7) if 0.2 < t < 0.6 and y < oy + 27 else ("░", 8, 7))

    def leg(points, colour, sock_from, width=3):
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            n = max(abs(x1 - x0), abs(y1 - y0), 1)
            for k in range(n + 1):
                x = x0 + (x1 - x0) * k / float(n)
                y = y0 + (y1 - y0) * k / float(n)
                for i in range(width):
                    c = 0 if y >= sock_from else (colour if i < width - 1 else 4)
                    ink.set(int(round(x)) + i, int(round(y)), c)
    # far legs, in shadow, then the brush behind the near side
    leg([(10, 15), (8, 20), (7, 25)], 4, 20)
    leg([(28, 15), (28, 20), (27, 25)], 4, 20)
    # the brush: thick, curving down and away, its tip white
    for i in range(40):
        t = i / 39.0
        cx = 7 - t * 13
        cy = 11 + t * 8 + 2.0 * math.sin(t * math.pi)
        r = 1.3 + 1.6 * math.sin(t * math.pi)
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - 2), int(cx + 3)):
                d = (y + 0.5 - cy) / r
                if abs(d) > 1.0 or abs(x + 0.5 - cx) > 1.6:
                    continue
                c = (15 if d < 0.0 else 7) if t > 0.9 else 14 if d < -0.55 else 6 if d < 0.45 else 4
                ink.set(x, y, c)
    # the body
    for y in range(-4, 20):
        for x in range(4, 50):
            m = _fox_mass(x + 0.5, y + 0.5)
            if m is None:
                continue
            nx, ny, k = m
            lit = -0.55 * nx - 0.8 * ny
            if k == 5 and ny > 0.1:
                c = 15                       # the white of the jaw
            elif k == 2 and nx > 0.35 and ny > -0.3:
                c = 15 if lit > -0.45 else 7  # the bib, greyer underneath
            elif k == 3 and nx > 0.45:
                c = 15
            elif k == 4 and ny > 0.62 and nx > 0.0:
                c = 15                       # the white cheek
            elif lit > 0.66:
                c = 14
            elif lit > -0.35:
                c = 6
            else:
                c = 4
            ink.set(x, y, c)
    # ears, black-backed, and the face
    for (ex, ey) in ((37, -2), (41, -3)):
        for h in range(4):
            for i in range(3 - (h + 1) // 2):
                ink.set(ex + i + h // 2, ey - h, 6 if i == 0 and h < 3 else 0)
    ink.set(44, 0, 0)                   # eye
    ink.set(50, 3, 0)                   # nose
    ink.set(50, 4, 0)
    # near legs, lit: the fore folded, the hind pushing off
    leg([(32, 16), (34, 19), (33, 22), (35, 23)], 6, 20)
    leg([(15, 16), (17, 20), (19, 25)], 6, 21)
    for (x, y) in ((9, 25), (26, 25), (20, 25), (36, 23)):
        ink.set(x, y, 0)
    for y in range(-3, 28):
        for x in range(-12, w + 2):
            c = ink.get(x, y)
            if c is not None:
                scene.set(ox + x, oy + y, c)
    # where the white of the fox meets the white of the snow, the snow
    # next to it greys a little so the bib and the brush's tip hold
    for y in range(-3, 28):
        for x in range(-12, w + 2):
            if ink.get(x, y) not in (15, 7):
                continue
            for (dx, dy) in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                if ink.get(x + dx, y + dy) is None and scene.get(ox + x + dx, oy + y + dy) == 15:
                    scene.set(ox + x + dx, oy + y + dy, 7)


# The fox's trail: in at the gate, down the field below the wall and round
# to where its hind feet are now, the prints one in front of the other.
TRAIL = [(15, 60), (13, 66), (12, 72), (14, 78), (20, 81), (27, 79), (31, 74)]


def tracks(ink):
    pts = []
    for (x0, y0), (x1, y1) in zip(TRAIL, TRAIL[1:]):
        n = int(math.hypot(x1 - x0, (y1 - y0) * 1.0) * 4)
        for k in range(n):
            pts.append((x0 + (x1 - x0) * k / float(n), y0 + (y1 - y0) * k / float(n)))
    step, side = 0.0, 1
    for i in range(1, len(pts)):
        step += math.hypot(pts[i][0] - pts[i - 1][0], pts[i][1] - pts[i - 1][1])
        if step < 2.6:
            continue
        step, side = 0.0, -side
        (x, y), (px, py) = pts[i], pts[i - 1]
        nx, ny = -(y - py), (x - px)
        n = math.hypot(nx, ny) or 1.0
        ink.set(int(round(x + side * 0.6 * nx / n)), int(round(y + side * 0.6 * ny / n)), 8)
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
        # snow lies on most stones, but the wind has bared a stretch of
        # the coping, so no white line runs on behind the fox's head
        bare = 54 <= x <= 79 and h2(x // 3, 1, 72) < 0.75
        ink.set(x, y - 1, 8 if bare and WALL[x] == "8" else 0 if bare else 15)
        ink.set(x, y, int(WALL[x], 16))
        ink.set(x, y + 1, 0 if WALL[x] == "0" else 8)
        ink.set(x, y + 2, ("▒", 8, 7))
    tree(ink, 67, int(round(hedge1(67))))
    gx = 3
    gate(ink, gx, int(round(wall(gx))) + 1)
    tracks(ink)
    fox(ink, 22, 47)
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
