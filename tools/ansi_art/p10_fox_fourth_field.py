"""Item 10: "Fox in the Fourth Field" by Rookery (Quiet Kiln).

A winter dusk over fields under snow, seen from the fourth of them: far
hills with a farm, two fields going back between their stone walls, a bare
tree full of rooks, the near wall and the gate with IV painted on its post.
The last light comes low from the left, so the snow is pale on the slopes
that face it and greys into the lee of every wall, the walls kinking with
the land and the drifts under them reaching out further here, less there.
The fox has come in through the gate and trots across the open in profile,
ear up, muzzle out, on thin black-stockinged legs, its full brush hanging
out behind, the white tip held against a clump of dead bracken; one line
of prints leads back to the gate.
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


def bend(points, x):
    """A line through hand-placed (x, value) points, straight between them."""
    for (x0, v0), (x1, v1) in zip(points, points[1:]):
        if x0 <= x <= x1:
            return v0 + (v1 - v0) * (x - x0) / float(x1 - x0)
    return points[-1][1] if x > points[-1][0] else points[0][1]


# Where the far walls kink: they follow the lie of the land, not a curve.
WALL1_KINKS = [(0, 0.0), (9, 0.5), (17, -0.8), (26, 0.2), (31, 1.2), (44, 0.6), (52, -1.0), (63, 0.0),
               (70, 0.8), (80, 0.4)]
WALL2_KINKS = [(0, 0.0), (6, 1.0), (14, 0.2), (22, -1.2), (30, -0.6), (37, 1.4), (48, 0.4), (57, -0.6),
               (66, 1.2), (74, 0.0), (80, -1.0)]
# How far each wall's drift reaches out into the field below it, as a
# share of the field's own lee: long where the wind piled it, short where
# the wall had a gap or a gateway.
DRIFT_FAR = [(0, 1.0), (7, 1.6), (15, 0.7), (24, 1.2), (33, 2.0), (41, 1.1), (47, 0.5), (56, 1.4),
             (64, 0.8), (72, 1.7), (80, 1.0)]
DRIFT_MID = [(0, 1.3), (8, 0.6), (12, 0.4), (19, 1.1), (28, 1.8), (36, 0.9), (44, 1.5), (53, 2.1),
             (60, 1.0), (69, 0.5), (73, 1.2), (80, 1.6)]
DRIFT_NEAR = [(0, 0.8), (10, 1.2), (20, 0.9), (30, 1.5), (40, 1.1), (50, 1.7), (58, 0.9), (66, 1.3),
              (74, 0.7), (80, 1.0)]


def wall1(x):
    return 34 + 1.6 * math.sin(x * 0.05 + 2.2) + bend(WALL1_KINKS, x)


def wall2(x):
    return 43 + 2.5 * math.sin(x * 0.035 + 0.4) + bend(WALL2_KINKS, x)


WALL_KINKS = [(0, 0.0), (12, 0.4), (24, -0.6), (35, 0.3), (47, 1.0), (58, -0.4), (69, 0.6), (80, -0.2)]


def wall(x):
    return 55 + 1.5 * math.sin(x * 0.04 + 3.0) - x * 0.02 + bend(WALL_KINKS, x)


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


def snow_field(ink, top, bottom, ramp, drift):
    """Snow between two walls, laid a whole text row at a time; the lee's
    ramp of shade is stretched or cut short column by column by the drift,
    so its edge wanders along under the wall."""
    for x in range(80):
        y0, y1 = int(round(top(x))) + 2, int(round(bottom(x)))
        first = (y0 + 1) // 2            # the first whole cell below the wall
        reach = bend(drift, x)
        if y0 % 2:
            ink.set(x, y0, ramp[0] if isinstance(ramp[0], int) else 7)
        for r in range(first, (y1 + 1) // 2 + 1):
            look = ramp[min(int((r - first) / reach), len(ramp) - 1)]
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


# The fox in profile, facing right, drawn as outlines placed by hand in
# half-block pixels: a long low body, a slim neck up to a wedge of a head
# with a tall ear and a pointed muzzle, four thin legs at the trot and a
# full brush streaming out behind.  Sprite units, feet on row 22.
FOX_BODY = [(14.0, 8.0), (18.0, 6.0), (24.0, 5.6), (30.0, 5.8), (34.0, 5.2), (37.0, 4.6), (39.0, 3.2),
            (41.5, 3.8), (43.0, 5.5), (43.0, 9.0), (41.5, 12.8), (38.5, 14.6), (33.0, 14.0), (27.0, 13.0),
            (21.0, 13.4), (17.0, 14.6), (14.0, 15.0), (12.0, 13.2), (11.6, 10.5), (12.4, 8.8)]
FOX_HEAD = [(38.0, 4.0), (39.5, 1.7), (42.5, 0.9), (45.0, 1.5), (46.6, 2.9), (49.5, 4.1), (51.8, 4.9),
            (51.4, 5.9), (48.5, 6.3), (46.5, 7.3), (44.0, 8.7), (41.5, 8.9), (39.0, 7.0)]
EAR_NEAR = [(40.8, 2.1), (41.6, -3.5), (45.0, 1.7)]
EAR_FAR = [(38.4, 2.5), (38.8, -2.7), (41.0, 1.7)]
# legs: (joints, colour, first black-stockinged row); far legs first
LEGS_FAR = [([(37.5, 13.5), (36.6, 18.0), (35.0, 22.2), (33.4, 23.0)], 4, 19),
            ([(18.0, 13.5), (19.6, 18.0), (19.6, 21.8), (21.0, 23.0)], 4, 20)]
LEGS_NEAR = [([(40.0, 13.0), (41.6, 18.0), (43.4, 22.2), (45.0, 23.0)], 6, 19),
             ([(14.5, 13.0), (13.4, 17.2), (10.6, 19.8), (8.6, 22.2), (7.2, 23.0)], 6, 20)]


def _brush(t):
    """Centre and half-thickness of the brush, t=0 at the rump, 1 at the tip."""
    cx = 12.5 - 15.0 * t
    cy = 10.0 + 6.5 * t + 0.6 * math.sin(t * math.pi)
    r = 1.8 + 3.4 * math.sin(math.pi * (0.1 + 0.7 * t))
    if t > 0.9:
        r *= math.sqrt(max(0.0, 1.0 - ((t - 0.9) / 0.1) ** 2))
    return cx, cy, r


def _in_poly(pts, x, y):
    c = False
    for i in range(len(pts)):
        (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % len(pts)]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            c = not c
    return c


def _snow(c):
    return c in (7, 15) or (isinstance(c, tuple) and c[2] == 7)


def bracken(scene, x0, y0):
    """A clump of dead bracken standing out of the snow behind the fox,
    dark red-brown and black, the dry tips catching the last light, so the
    white of the brush's tip holds against it.  Column by column: height,
    colour."""
    clump = [(3, 4), (5, 0), (8, 4), (7, 8), (10, 0), (13, 4), (15, 0), (16, 0), (17, 4), (15, 0), (16, 8),
             (14, 4), (12, 0), (8, 4), (5, 8), (3, 0), (2, 4)]
    for dx, (h, c) in enumerate(clump):
        for k in range(h):
            scene.set(x0 + dx, y0 - k, c if k < h - 1 else 6)
    # a few fronds bent over past the clump's edge
    for (x, y, c) in ((-1, -2, 4), (-2, -1, 8), (1, -5, 6), (17, -2, 4), (18, -1, 8), (6, -15, 6),
                      (11, -17, 6)):
        scene.set(x0 + x, y0 + y, c)


def fox(scene, ox, oy):
    """The fox trotting across the field: the far legs in shadow, the body
    gold along the back, orange on the flank, red underneath, the white of
    the jaw, throat and bib; the brush with its white tip held against
    the dead bracken behind it; a short shadow on the snow."""
    ink = Ink(H)
    for x in range(ox + 4, ox + 48):
        d = min(x - (ox + 4), ox + 47 - x)
        look = ("▓", 15, 7) if d < 4 else ("▒", 15, 7) if d < 9 else ("░", 15, 7)
        for y in (oy + 22, oy + 23):
            if _snow(scene.get(x, y)):
                scene.set(x, y, look)

    def leg(points, colour, sock_from):
        for i, ((x0, y0), (x1, y1)) in enumerate(zip(points, points[1:])):
            n = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
            for k in range(n + 1):
                x = int(round(x0 + (x1 - x0) * k / float(n)))
                y = int(round(y0 + (y1 - y0) * k / float(n)))
                black = y >= sock_from
                ink.set(ox + x, oy + y, 0 if black else colour)
                ink.set(ox + x - 1, oy + y, 0 if black else 4)
        fx, fy = points[-1]
        ink.set(ox + int(round(fx)) + 1, oy + int(round(fy)), 0)
    for pts, c, sock in LEGS_FAR:
        leg(pts, c, sock)
    # the brush
    for i in range(160):
        t = i / 159.0
        cx, cy, r = _brush(t)
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - 1), int(cx + 2)):
                if abs(x + 0.5 - cx) > 0.6:
                    continue
                d = (y + 0.5 - cy) / r
                if abs(d) > 1.0:
                    continue
                if t > 0.76:
                    c = 15 if d < 0.5 else 7
                elif t > 0.7:
                    c = 4                        # the dark band before the tip
                elif d < -0.5:
                    c = 14
                elif d < 0.35:
                    c = 6
                else:
                    c = 4
                ink.set(ox + x, oy + y, c)
    # body and head, shaded by where each pixel sits in its own outline
    def inside(x, y):
        return _in_poly(FOX_BODY, x + 0.5, y + 0.5) or _in_poly(FOX_HEAD, x + 0.5, y + 0.5)
    for y in range(-1, 17):
        for x in range(10, 55):
            if not inside(x, y):
                continue
            px, py = x + 0.5, y + 0.5
            head = _in_poly(FOX_HEAD, px, py) and not _in_poly(FOX_BODY, px, py) or x > 44
            if head and (py > 5.1 if x > 45 else py > 6.3 and x > 40):
                c = 15                                   # jaw and cheek
            elif not head and x >= 40 and 5.0 < py < 12.0 and px > 40.5 + (py - 5.0) * 0.15:
                c = 15                                   # throat and bib
            elif not inside(x, y - 1):
                c = 14
            elif not inside(x, y + 1) or (not inside(x, y + 2) and x < 20):
                c = 4
            else:
                c = 6
            ink.set(ox + x, oy + y, c)
    # the haunch turning under: a red crease from the hip
    for (x, y) in ((16, 9), (17, 10), (17, 11), (16, 12)):
        ink.set(ox + x, oy + y, 4)
    # ears: the far one in shadow, the near one orange with a black back
    for y in range(-5, 2):
        for x in range(37, 47):
            if _in_poly(EAR_FAR, x + 0.5, y + 0.5) and ink.get(ox + x, oy + y) is None:
                ink.set(ox + x, oy + y, 0 if y < -1 else 4)
            if _in_poly(EAR_NEAR, x + 0.5, y + 0.5):
                ink.set(ox + x, oy + y, 0 if y < -1 else 4 if x >= 43 else 6)
    ink.set(ox + 45, oy + 2, 0)            # eye
    ink.set(ox + 51, oy + 5, 0)            # nose
    ink.set(ox + 52, oy + 5, 0)
    ink.hline(ox + 47, ox + 50, oy + 6, 4)  # the line of the mouth
    for pts, c, sock in LEGS_NEAR:
        leg(pts, c, sock)
    for y in range(oy - 6, oy + 24):
        for x in range(0, 80):
            c = ink.get(x, y)
            if c is not None:
                scene.set(x, y, c)
    # where the white of the fox meets the white of the snow, the snow
    # next to it greys a little so the bib holds
    for y in range(oy - 6, oy + 24):
        for x in range(0, 80):
            if ink.get(x, y) not in (15, 7):
                continue
            for (dx, dy) in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                if ink.get(x + dx, y + dy) is None and _snow(scene.get(x + dx, y + dy)):
                    scene.set(x + dx, y + dy, 7)


# The fox's trail: one line of prints, each foot set in front of the last,
# from under the open gate, round the bracken and the brush (a straight
# line would run in behind them and never show) to its hind feet.
TRAIL = [(11, 58), (9, 63), (7, 69), (7, 74), (10, 79), (16, 81), (22, 81), (26, 80)]


def tracks(ink):
    """Pressed into the snow after everything standing on it is drawn, so
    no print is lost under the fox or the bracken: a dark dot every few
    pixels, a trotting fox's even pace, set down only on snow."""
    pts = []
    for (x0, y0), (x1, y1) in zip(TRAIL, TRAIL[1:]):
        n = int(math.hypot(x1 - x0, y1 - y0) * 4)
        for k in range(n):
            pts.append((x0 + (x1 - x0) * k / float(n), y0 + (y1 - y0) * k / float(n)))
    step = 99.0
    for i in range(1, len(pts)):
        step += math.hypot(pts[i][0] - pts[i - 1][0], pts[i][1] - pts[i - 1][1])
        if step < 3.2:
            continue
        step = 0.0
        x, y = int(round(pts[i][0])), int(round(pts[i][1]))
        if _snow(ink.get(x, y)):
            ink.set(x, y, 8)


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
    snow_field(ink, wall1, wall2, RAMP_FAR, DRIFT_FAR)
    snow_field(ink, wall2, wall, RAMP_MID, DRIFT_MID)
    snow_field(ink, wall, lambda x: 2 * H, RAMP_NEAR, DRIFT_NEAR)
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
    bracken(ink, 9, 77)
    fox(ink, 20, 57)
    # dry stalks standing out of the snow in the foreground
    for (x, y, h) in STALKS:
        ink.vline(x, y - h, y, 8)
        ink.set(x, y - h, 6)
    tracks(ink)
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
