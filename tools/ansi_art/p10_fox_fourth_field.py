"""Item 10: "Fox in the Fourth Field" by Rookery (Quiet Kiln).

A winter dusk over fields under snow, seen from the fourth of them: far
hills with a farm, two fields going back between their stone walls, a bare
tree full of rooks, the near wall and the gate with IV painted on its post.
The last light comes low from the left, so the snow is pale on the slopes
that face it and greys in even steps into the lee of every wall, a longer
lee for each nearer field.  The fox has come in through the gate and trots
across the open, its full brush streaming out behind with a white tip; one
line of prints leads back to the gate.
"""
import math

from common import finish
from ansiart import Canvas, h2
from sprites import Ink, compose, report_clashes, poly

H = 44

# The sky, one ink per pixel row: night blue high up, the afterglow low down.
SKY = ([0] * 4 + [("░", 1, 0)] * 2 + [("▒", 1, 0)] * 2 + [1] * 4 + [("░", 5, 1)] * 2 + [("▒", 5, 1)] * 2
       + [5] * 2 + [("▓", 12, 5)] * 2 + [("▓", 12, 4)] * 2 + [("▒", 14, 4)] * 2 + [("▓", 14, 4)] * 6)

# Thin strata of cloud: centre, half length, pixel row; lit from below.
CLOUDS = [(17, 13, 9), (60, 16, 13), (34, 9, 19), (70, 8, 23)]

ROOKS_SKY = [(21, 12), (26, 9), (31, 14), (37, 10), (49, 16)]

# Gaps in the two far walls, where a gateway leads on to the next field.
GAPS1 = [(44, 47)]
GAPS2 = [(9, 13), (70, 71)]
# The field wall: stones of different lengths, light and dark, typed out.
WALL = "88088808880888808808888088808880888088808888088808880888880888088808880888088808"


def hill_line(x):
    return 26 + 2.4 * math.sin(x * 0.045 + 0.6) + 1.1 * math.sin(x * 0.13 + 2.0)


def wall1(x):
    return 34 + 1.6 * math.sin(x * 0.05 + 2.2)


def wall2(x):
    return 43 + 2.5 * math.sin(x * 0.035 + 0.4)


def wall(x):
    return 55 + 1.5 * math.sin(x * 0.04 + 3.0) - x * 0.02


def hills(ink):
    """Far hills under snow: white where the ground turns toward the light,
    grey where it turns away, all greying down into the lee of the first wall."""
    for x in range(80):
        top = int(round(hill_line(x)))
        facing = hill_line(x + 1) - hill_line(x - 1) > 0.15
        for y in range(top, 36):
            if y < top + 3:
                ink.set(x, y, 15 if facing else 7)
            else:
                ink.set(x, y, 7)


# How the snow greys under each wall, text row by text row, from the wall
# down into the open: the near field has the longest lee, the far one the
# shortest, so the fields read as rows going back.
RAMP_FAR = [7, ("▒", 15, 7), 15]
RAMP_MID = [7, ("░", 15, 7), ("▒", 15, 7), ("▓", 15, 7), 15]
RAMP_NEAR = [("░", 8, 7), 7, ("░", 15, 7), ("▒", 15, 7), ("▓", 15, 7), 15]


def snow_field(ink, top, bottom, ramp):
    """Snow between two walls, laid a whole text row at a time so each step
    of the lee's ramp is one even band of shade under the wall above."""
    for x in range(80):
        y0, y1 = int(round(top(x))) + 2, int(round(bottom(x)))
        first = (y0 + 1) // 2            # the first whole cell below the wall
        if y0 % 2:
            ink.set(x, y0, ramp[0] if isinstance(ramp[0], int) else 7)
        for r in range(first, (y1 + 1) // 2 + 1):
            look = ramp[min(r - first, len(ramp) - 1)]
            for y in (2 * r, 2 * r + 1):
                if y < y1:
                    ink.set(x, y, look)


def field_wall(ink, line, gaps, thick, seed):
    """A dry-stone wall across the fields: a cap of snow, a course of stones
    (`thick` pixels) with dark joints between them, a shadow at its foot."""
    for x in range(80):
        if any(g0 <= x <= g1 for (g0, g1) in gaps):
            continue
        y = int(round(line(x)))
        ink.set(x, y - thick, 15)
        joint = h2(x // 2, seed, 9) < 0.25 if thick < 2 else (x * 7 + seed) % 5 == 0
        for k in range(thick):
            ink.set(x, y - k, 0 if joint and k == 0 else 8)
        ink.set(x, y + 1, 0)


def tree(ink, bx, by):
    """A bare ash tree standing in the first wall, rooks in its crown."""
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


# The fox, built from rounded masses (haunch, tucked belly, narrow deep
# chest, neck, head) each shaded as a solid under the low sun from the
# left: gold along the back, orange on the flank, red where the body turns
# away underneath; white bib and jaw, black ear backs, nose and stockings.
# Pixel units, facing right (it has come in through the gate behind it).
FOX_MASSES = [  # centre x, centre y, radius x, radius y
    (9.0, 8.0, 4.4, 4.4),       # haunch
    (14.0, 7.6, 5.0, 3.0),      # back and tucked belly
    (19.0, 8.2, 3.6, 4.4),      # chest and shoulder, narrow and deep
    (22.2, 4.4, 2.2, 3.6),      # neck
    (25.2, 1.2, 3.0, 2.6),      # head
]
# the muzzle: long and pointed, a wedge from the head to the nose
MUZZLE = [(26.0, -0.6), (31.6, 1.6), (31.6, 2.4), (26.0, 3.4)]


def _fox_mass(x, y):
    """(normal x, normal y, which mass) for the fox's body at a pixel centre."""
    best = None
    for k, (cx, cy, rx, ry) in enumerate(FOX_MASSES):
        dx, dy = (x - cx) / rx, (y - cy) / ry
        d = dx * dx + dy * dy
        if d <= 1.0 and (best is None or d < best[0]):
            best = (d, dx, dy, k)
    if best is None:
        return None
    return best[1], best[2], best[3]


def _in_poly(pts, x, y):
    c = False
    for i in range(len(pts)):
        (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % len(pts)]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            c = not c
    return c


def _snow(c):
    return c in (7, 15) or (isinstance(c, tuple) and c[2] == 7)


def fox(scene, ox, oy):
    """The fox trotting across the field, drawn in half-block pixels so its
    outline steps softly: the near fore and far hind legs reaching, the far
    fore and near hind pushing off, the brush streaming out behind with its
    white tip; a short shadow on the snow to its right."""
    ink = Ink(H)
    # the shadow first, thrown away from the low sun, along the feet: one
    # text row, grey in the middle and fading out at both ends
    for x in range(ox - 1, ox + 29):
        d = min(x - (ox - 1), ox + 28 - x)
        look = ("▓", 15, 7) if d < 3 else ("▒", 15, 7) if d < 6 else ("░", 15, 7)
        for y in (oy + 22, oy + 23):
            if _snow(scene.get(x, y)):
                scene.set(x, y, look)

    def leg(points, colour, sock_from):
        # two pixels wide: the leg's own colour in front, red behind it
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            n = max(abs(x1 - x0), abs(y1 - y0), 1)
            for k in range(n + 1):
                x = int(round(x0 + (x1 - x0) * k / float(n)))
                y = int(round(y0 + (y1 - y0) * k / float(n)))
                ink.set(ox + x, oy + y, 0 if y >= sock_from else 4)
                ink.set(ox + x + 1, oy + y, 0 if y >= sock_from else colour)
        fx, fy = points[-1]
        ink.set(ox + fx + 2, oy + fy, 0)     # the paw
    # far legs, in shadow: the fore pushing back, the hind reaching under
    leg([(17, 11), (16, 15), (14, 19), (13, 20)], 4, 16)
    leg([(11, 11), (13, 15), (14, 19), (14, 20)], 4, 17)
    # the brush: full and long, lifted a little, then streaming back and
    # down; gold along its top, red beneath, and a clear white tip
    for i in range(70):
        t = i / 69.0
        cx = 4.5 - t * 12.0
        cy = 6.5 + t * 8.0 - 1.5 * math.sin(t * math.pi)
        r = 1.0 + 2.0 * math.sin(min(1.0, 0.15 + t * 0.95) * math.pi)
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - 1), int(cx + 2)):
                d = (y + 0.5 - cy) / r
                if abs(d) > 1.0 or abs(x + 0.5 - cx) > 1.0:
                    continue
                if t > 0.84:
                    c = 15 if d < 0.5 else 7
                elif d < -0.45:
                    c = 14
                elif d < 0.4:
                    c = 6
                else:
                    c = 4
                ink.set(ox + x, oy + y, c)
    # the body
    for y in range(-4, 14):
        for x in range(2, 33):
            px, py = x + 0.5, y + 0.5
            if _in_poly(MUZZLE, px, py):
                c = 15 if py > 1.9 else 6          # white jaw, orange bridge
                ink.set(ox + x, oy + y, c)
                continue
            m = _fox_mass(px, py)
            if m is None:
                continue
            nx, ny, k = m
            lit = -0.55 * nx - 0.8 * ny
            if k == 2 and nx > 0.35 and -0.5 < ny < 0.35:
                c = 15                            # the bib
            elif k == 3 and nx > 0.35:
                c = 15                            # the white throat
            elif k == 4 and ny > 0.45 and nx > -0.2:
                c = 15                            # the white cheek
            elif lit > 0.7 and k != 4:
                c = 14
            elif lit > -0.35:
                c = 6
            else:
                c = 4
            ink.set(ox + x, oy + y, c)
    # ears: tall and pointed, leaning forward, black at the tips; the far one
    # wholly in shadow
    for (ex, ey, near) in ((22, -1, False), (25, -1, True)):
        for (i, h, c) in ((0, 0, 6), (1, 0, 6), (2, 0, 6), (1, 1, 6), (2, 1, 0), (2, 2, 0)):
            ink.set(ox + ex + i, oy + ey - h, c if near else (4 if c == 6 else 0))
    ink.set(ox + 27, oy + 0, 0)            # eye
    ink.set(ox + 31, oy + 2, 0)            # nose
    ink.set(ox + 32, oy + 2, 0)
    # near legs, lit: the fore reaching forward, the hind pushing off
    leg([(20, 11), (21, 15), (23, 19), (24, 20)], 6, 16)
    leg([(8, 11), (7, 15), (5, 18), (3, 20)], 6, 17)
    for y in range(oy - 6, oy + 24):
        for x in range(0, 80):
            c = ink.get(x, y)
            if c is not None:
                scene.set(x, y, c)
    # where the white of the fox meets the white of the snow, the snow
    # next to it greys a little so the bib and the brush's tip hold
    for y in range(oy - 6, oy + 24):
        for x in range(0, 80):
            if ink.get(x, y) not in (15, 7):
                continue
            for (dx, dy) in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                if ink.get(x + dx, y + dy) is None and _snow(scene.get(x + dx, y + dy)):
                    scene.set(x + dx, y + dy, 7)


# The fox's trail: one line of prints, each foot set in front of the last,
# from the open gate down across the field to where the fox is now.
TRAIL = [(16, 60), (19, 64), (24, 70), (30, 75), (35, 78)]


def tracks(ink):
    pts = []
    for (x0, y0), (x1, y1) in zip(TRAIL, TRAIL[1:]):
        n = int(math.hypot(x1 - x0, y1 - y0) * 4)
        for k in range(n):
            pts.append((x0 + (x1 - x0) * k / float(n), y0 + (y1 - y0) * k / float(n)))
    step = 99.0
    for i in range(1, len(pts)):
        step += math.hypot(pts[i][0] - pts[i - 1][0], pts[i][1] - pts[i - 1][1])
        if step < 2.2:
            continue
        step = 0.0
        x, y = int(round(pts[i][0])), int(round(pts[i][1]))
        ink.set(x, y, 8 if ink.get(x, y) == 15 else 0)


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
    snow_field(ink, wall1, wall2, RAMP_FAR)
    snow_field(ink, wall2, wall, RAMP_MID)
    snow_field(ink, wall, lambda x: 2 * H, RAMP_NEAR)
    field_wall(ink, wall1, GAPS1, 1, 41)
    field_wall(ink, wall2, GAPS2, 2, 57)
    # the wall of the fourth field: stones capped with snow
    for x in range(80):
        y = int(round(wall(x)))
        ink.set(x, y - 1, 15)
        ink.set(x, y, int(WALL[x], 16))
        ink.set(x, y + 1, 0 if WALL[x] == "0" else 8)
        ink.set(x, y + 2, ("▒", 8, 7))
    tree(ink, 67, int(round(wall1(67))))
    gx = 3
    gate(ink, gx, int(round(wall(gx))) + 1)
    tracks(ink)
    fox(ink, 34, 58)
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
