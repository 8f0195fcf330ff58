"""Item 03: "The Glass Orchard" by Cinderpath (Quiet Kiln).

An orchard of glass trees under a full moon, in three screens.  Far rows of
small trees stand on the hill; then one great tree fills the middle
screen, its branches glass rods that are bright on the side toward the
moon, dark in the core and lit again along the far edge, as glass is; its
fruit are pears of coloured glass on stalks, bright on the side toward the
moon with one white point of it, the fallen ones throwing their colour on
the grass.  The trunk flares into roots that run down into the grass, dark
green with the moonlight lying blue on it.  At the foot of the tree: a
ladder leaning on the trunk, a basket half full, fruit in the frost, and
the keeper in his brimmed hat, holding his lantern out at arm's length;
either side a younger tree and a stretch of fence, and on the hill the far
rows strung with lights.
"""
import math

from common import finish
from ansiart import Canvas, h2
from sprites import Ink, compose, report_clashes, sheet

H = 75
MOON = (64, 12)          # pixel centre of the moon
MOON_DIR = (0.6, -0.8)   # from the tree toward the moon

STARS = [(3, 1, "·", 8), (11, 4, "∙", 7), (19, 2, "·", 8), (27, 6, "·", 7), (36, 1, "∙", 15), (44, 3, "·", 8),
         (49, 8, "·", 7), (6, 9, "·", 8), (23, 10, "·", 8), (75, 2, "·", 8), (78, 9, "∙", 7), (52, 1, "·", 8),
         (15, 12, "·", 7), (40, 11, "·", 8)]

# The far rows: (column, depth below the hill line, size), back row first.
FAR_TREES = [(4, 8, 0.15), (13, 7, 0.14), (22, 8, 0.15), (31, 7, 0.14), (44, 7, 0.14), (53, 8, 0.15),
             (62, 7, 0.14), (71, 8, 0.15), (9, 17, 0.24), (24, 19, 0.26), (58, 18, 0.24), (73, 20, 0.26)]

# The keeper, come to the tree with his lantern: he faces it, his arm
# held straight out with the lantern hanging from his hand.  A dark hat
# with a wide brim, the moon on its crown (7); under it his face, skin
# (6) with an eye and a nose that points at the tree; a long dark blue
# coat (1) whose front edge and sleeve the lantern warms (6) while the
# moon rims his back (9).  The lantern's frame is grey so it holds
# against the night.
KEEPER = sheet("""
........8777.....
.......888877....
.......888887....
....8888888888877
......66888......
.....66068.......
......6668.......
.......661.......
......111119.....
.c11111111111....
.c6666611111119..
..7.....61111119.
.777....61111119.
7eee7...61111119.
7efe7...61111119.
.777....611111119
.......6111111119
.......611111119.
........11...119.
........11...119.
........11...119.
.......000..0000.
""", {"c": 6})
KEEPER_AT = (62, 110)     # his boots on the grass line
BASKET = sheet("""
.6666666..
6bedd3ec6.
64666666460
.4646464646
.6444444446
..4646464..
...44444...
""", {"b": 10, "e": 14, "d": 13, "c": 12})

LADDER_FOOT, LADDER_TOP = (22, 135), (29, 100)

GRASS_Y = 131            # pixel row of the grass line the trees stand on
# Tufts along the grass line: heights in pixels, typed out, and their shade.
FRINGE = "2351024631025420136521034620145302461035204153026410352031462051302463015320462103"
# Frost on the open ground, glinting: (column, row, char, colour).
FROST = [(4, 60, "·", 7), (13, 62, "∙", 15), (21, 59, "·", 8), (30, 66, "·", 7), (44, 60, "·", 8),
         (51, 63, "∙", 7), (62, 66, "·", 8), (70, 58, "·", 7), (77, 63, "∙", 15), (8, 66, "·", 8),
         (39, 69, "·", 8), (18, 70, "·", 7), (73, 52, "·", 8), (5, 48, "·", 8), (49, 47, "·", 7)]


def glass_rod(ink, segs, moon=MOON_DIR):
    """Branches as glass rods: segs is a list of (x0, y0, x1, y1, w0, w1),
    half widths in pixels.  Across a rod, from the side away from the moon
    to the side toward it: a thin reflected edge, the dark core, the body,
    the lit face, the moon's glint."""
    for (x0, y0, x1, y1, w0, w1) in segs:
        dx, dy = x1 - x0, y1 - y0
        ln = math.hypot(dx, dy)
        nx, ny = -dy / ln, dx / ln
        if nx * moon[0] + ny * moon[1] < 0:
            nx, ny = -nx, -ny
        wmax = max(w0, w1) + 1
        for y in range(int(min(y0, y1) - wmax), int(max(y0, y1) + wmax) + 1):
            for x in range(int(min(x0, x1) - wmax), int(max(x0, x1) + wmax) + 1):
                px, py = x + 0.5 - x0, y + 0.5 - y0
                t = (px * dx + py * dy) / (ln * ln)
                if not -0.05 <= t <= 1.05:
                    continue
                w = w0 + (w1 - w0) * max(0.0, min(1.0, t))
                d = px * nx + py * ny
                if abs(d) > w:
                    continue
                u = d / w
                if w < 1.2:
                    c = 11 if u > 0 else 3
                elif u < -0.7:
                    c = 3
                elif u < -0.1:
                    c = 1
                elif u < 0.3:
                    c = 3
                elif u < 0.72:
                    c = 11
                else:
                    c = 15
                ink.set(x, y, c)


# The great tree: each branch as (parent index, angle from the parent in
# degrees, length, half width at the base); angles typed by hand so no two
# limbs echo each other.
LIMBS = [
    (-1, 0, 34, 4.2),     # 0 trunk, from the ground up
    (0, -38, 26, 2.8),    # 1
    (0, 31, 28, 2.8),     # 2
    (0, -4, 24, 2.6),     # 3 leader
    (1, -24, 16, 1.8), (1, 22, 15, 1.6),
    (2, -20, 15, 1.7), (2, 27, 18, 1.8),
    (3, -30, 13, 1.5), (3, 18, 14, 1.5),
    (4, -15, 9, 1.0), (4, 26, 8, 0.9), (5, -10, 8, 0.9), (5, 30, 9, 1.0),
    (6, -28, 9, 1.0), (6, 12, 8, 0.9), (7, -12, 10, 1.0), (7, 24, 9, 0.9),
    (8, -18, 8, 0.9), (8, 20, 7, 0.8), (9, -20, 8, 0.9), (9, 25, 8, 0.8),
]

# Fruit: which twig it hangs from (limb index), its glass colour.
FRUIT = [(10, 13), (11, 14), (12, 10), (13, 13), (14, 12), (15, 14), (16, 13), (17, 10), (18, 14), (19, 13),
         (20, 12), (21, 10), (4, 14), (7, 13)]
GLASS = {13: (5, 13), 14: (6, 14), 10: (2, 10), 12: (4, 12)}


def tree(ink, bx, by, scale=1.0, limbs=None):
    """Draws the tree from its foot at (bx, by); returns each limb's end."""
    limbs = limbs or LIMBS
    ends = []
    segs = []
    for i, (parent, angle, length, w) in enumerate(limbs):
        if parent < 0:
            x0, y0, base = bx, by, 0.0
        else:
            x0, y0, base = ends[parent]
        a = math.radians(base + angle)
        x1 = x0 + math.sin(a) * length * 1.15 * scale
        y1 = y0 - math.cos(a) * length * scale
        ends.append((x1, y1, base + angle))
        child_w = min([limbs[j][3] for j in range(len(limbs)) if limbs[j][0] == i] or [w * 0.5])
        segs.append((x0, y0, x1, y1, w * scale, max(0.6, child_w * 0.9 * scale)))
    glass_rod(ink, segs)
    return ends


def far_tree(ink, x, y, scale, colours):
    """The same kind of tree further off: thin rods, a few coloured points."""
    return tree(ink, x, y, scale, LIMBS[:10])


def fruit(ink, x, y, body, lit):
    """A glass pear hanging from (x, y): a narrow neck swelling to a round
    belly, bright glass on the side toward the moon, its deeper colour down
    the side and foot away from it, and one white point where the moon
    shows in it.  The point's other half-cell is the deep colour, so two
    bright colours never share a cell."""
    shape = ["..#..", ".###.", ".###.", "#####", "#####", ".###."]
    for j, row in enumerate(shape):
        for i, m in enumerate(row):
            if m == "#":
                ink.set(x - 2 + i, y + j, body if i <= 1 or j == 5 else lit)
    hy = y + 3
    ink.set(x + 1, hy, 15)
    ink.set(x + 1, hy + 1 if hy % 2 == 0 else hy - 1, body)


def ladder(ink):
    """One wooden ladder leaning on the trunk: two rails, lit on the left,
    rungs every five pixels between them."""
    (x0, y0), (x1, y1) = LADDER_FOOT, LADDER_TOP
    n = y0 - y1
    for k in range(n + 1):
        t = k / float(n)
        x = int(round(x0 + (x1 - x0) * t))
        y = y0 - k
        ink.set(x, y, 6)
        ink.set(x + 3, y, 6)
        if k % 5 == 3:
            for dx in (1, 2):
                ink.set(x + dx, y, 6)


# The sward, a text row at a time from the grass line down: moonlight
# lies blue only along its upper edge, then dark green shaded into the
# black, darkening into the night at the foot of the screen.
SWARD = [("░", 9, 2), ("▓", 2, 0), ("▓", 2, 0), ("▓", 2, 0), ("▒", 2, 0), ("▒", 2, 0), ("░", 2, 0)]


def ground(ink):
    """The grass: the sward in placed bands, and tufts of different heights
    standing up along the grass line, frost on the tallest tips."""
    first = (GRASS_Y + 1) // 2
    for x in range(80):
        if GRASS_Y % 2:
            ink.set(x, GRASS_Y, 2)
        for r in range(first, H - 1):
            look = SWARD[min(r - first, len(SWARD) - 1)]
            ink.set(x, 2 * r, look)
            ink.set(x, 2 * r + 1, look)
        h = int(FRINGE[x])
        # dark blades; the moon catches the tips of some blue, the tallest white
        for k in range(h):
            ink.set(x, GRASS_Y - 1 - k, 2 if k < h - 1 else (15 if h >= 5 else 9 if (x * 5) % 7 < 3 else 2))


def fence(ink, x0, x1):
    """A post and rail fence along the back of the grass, brown wood with
    the moon on the post tops."""
    for x in range(x0, x1 + 1):
        for y in (GRASS_Y - 12, GRASS_Y - 6):
            ink.set(x, y, 6)
        if (x - x0) % 7 == 0:
            for y in range(GRASS_Y - 15, GRASS_Y):
                ink.set(x, y, 14 if y == GRASS_Y - 15 else 6)


def wire_lights(ink, points, colours=(14, 12, 10)):
    """Lights strung on a wire from tree top to tree top, sagging between
    them, a bulb every third column in turn of colour."""
    n = 0
    for (xa, ya), (xb, yb) in zip(points, points[1:]):
        for x in range(xa, xb + 1):
            t = (x - xa) / float(xb - xa)
            y = int(round(ya + (yb - ya) * t + 2.5 * math.sin(math.pi * t)))
            if (x - points[0][0]) % 3 == 0:
                ink.set(x, y, colours[n % len(colours)])
                n += 1
            else:
                ink.set(x, y, 8)


def build():
    cv = Canvas(H)
    ink = Ink(H)
    # the moon, its craters, a ring of haze
    mx, my = MOON
    for y in range(my - 9, my + 10):
        for x in range(mx - 11, mx + 12):
            d = math.hypot((x - mx) / 1.15, y - my)
            if d < 6.5:
                ink.set(x, y, 15 if (x - mx) + (my - y) > -6 else 7)
            elif 8.0 < d < 8.9 and (x + y) % 2 == 0:
                ink.set(x, y, 1)
    for (x, y) in ((mx - 2, my - 2), (mx - 1, my - 2), (mx + 2, my + 1), (mx - 3, my + 2), (mx + 1, my + 3)):
        ink.set(x, y, 7)
    # the hill, and on it the far rows of the orchard
    hill = [int(30 + 2.5 * math.sin(x * 0.06 + 0.5)) for x in range(80)]
    for x in range(80):
        for y in range(hill[x], 2 * H):
            ink.set(x, y, 0)
        ink.set(x, hill[x], 1)
    tops = []
    for k, (x, dy, scale) in enumerate(FAR_TREES):
        ends = far_tree(ink, x, hill[x] + dy, scale, None)
        if k < 8:
            tops.append((x, int(min(e[1] for e in ends)) - 3))
    wire_lights(ink, tops[:4])
    wire_lights(ink, tops[4:], (12, 14, 13))
    # two younger trees either side, nearer than the hill, and the fence
    for (fx, scale, fr) in ((8, 0.52, (12, 14, 10)), (72, 0.46, (10, 13, 14))):
        ends = tree(ink, fx, GRASS_Y - 1, scale)
        for k, limb in enumerate((10, 12, 14, 16, 18, 20)):
            ex, ey, _ = ends[limb]
            if abs(ex - 36) < 9:
                continue        # it would hang behind the great tree's trunk, a stray chip
            body, lit = GLASS[(13, 14, 10, 12)[(k + fx) % 4]]
            ink.set(int(round(ex)), int(round(ey)) + 1, 6)
            for (ddx, ddy) in ((0, 2), (-1, 3), (0, 3), (1, 3), (-1, 4), (0, 4), (1, 4)):
                ink.set(int(round(ex)) + ddx, int(round(ey)) + ddy, lit if ddx > 0 and ddy < 4 else body)
    fence(ink, 0, 22)
    fence(ink, 48, 55)
    # the great tree, the fruit hanging on it, its roots
    bx, by = 36, GRASS_Y
    ends = tree(ink, bx, by)
    for (limb, colour) in FRUIT:
        x, y, _ = ends[limb]
        x, y = int(round(x)), int(round(y))
        ink.vline(x, y, y + 2, 6)
        body, lit = GLASS[colour]
        fruit(ink, x, y + 3, body, lit)
    # at its foot: the grass, then the roots flaring out of the trunk and
    # running down into it, the ladder, the basket, pears in the frost
    ground(ink)
    glass_rod(ink, [(bx, by - 7, bx - 11, by + 4, 3.2, 0.8), (bx, by - 7, bx + 12, by + 3, 3.2, 0.8),
                    (bx, by - 4, bx - 5, by + 6, 2.6, 0.7), (bx, by - 4, bx + 6, by + 7, 2.4, 0.7),
                    (bx, by + 1, bx, by - 24, 5.2, 4.2)])
    ladder(ink)
    ink.stamp(BASKET, 45, GRASS_Y - 4)
    for (x, y, c) in ((14, 136, 13), (57, 141, 14)):
        body, lit = GLASS[c]
        fruit(ink, x, y, body, lit)
    ink.stamp(KEEPER, *KEEPER_AT)
    compose(cv, ink)
    report_clashes("03-the-glass-orchard")
    # the lantern's light round it, the colour each fallen pear throws
    lx, lr = KEEPER_AT[0] + 2, (KEEPER_AT[1] + 13) // 2
    for r in range(lr - 3, lr + 4):
        for x in range(lx - 5, lx + 6):
            d = math.hypot((x - lx) / 2.0, r - lr)
            if 1.6 < d < 3.2 and cv.get(x, r).ch == " " and cv.get(x, r).bg == 0 and (x + r) % 2:
                cv.set(x, r, "░", 6 if d > 2.3 else 14, 0)
    for (x, r, fg) in ((12, 71, 5), (13, 71, 13), (14, 71, 5), (56, 73, 6), (57, 73, 14), (58, 73, 6)):
        cv.set(x, r, "▒", fg, 0)
    for (x, r, ch, fg) in STARS + FROST:
        if cv.get(x, r).ch == " " and cv.get(x, r).bg == 0:
            cv.set(x, r, ch, fg, 0)
    cv.text(2, 1, "the glass orchard", 3, 0)
    cv.set(2, 1, "t", 11, 0)
    cv.text(68, H - 2, "cinderpath", 11, 0)
    for x in range(80):
        cv.set(x, H - 1, " ", 7, 0)
    return cv


if __name__ == "__main__":
    finish(build(), "03-the-glass-orchard.ans")
