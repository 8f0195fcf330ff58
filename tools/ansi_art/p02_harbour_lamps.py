"""Item 02: "Harbour Lamps" by Cinnabar (Quiet Kiln).

A night harbour in five screens, from the far quay to the jetty under our
feet.  The first screen is the town on its hill, black against a deep blue
sky, the crane and the far quay with its three lamps; then the harbour
opens: the quay wall comes down the left side the whole way, nearer and
wider, in big slabs shaded by the lamps, with a lamp on it every screen,
and every lamp lays its light on the slabs and one column of reflection on
the water below it, broken wavering stubs in half blocks that narrow and
go brown.  The swell is short blue dashes of
uneven length far off, longer crests further apart nearer.
The boats lie moored on the right, two yachts with their masts and stays,
the fishing boat and the big boat close in, each with its hull broken up
in the water under it and a rope back to a bollard on the wall.  The
people are black, rimmed by the lamplight: a man in a hat under a lamp, a
man fishing off the wall, a rower crossing in his boat with a lantern on
the stern post; a gull keeps a post, a cat a bollard; then the jetty's
piles and ladder, and the planks with the storm lantern.
"""
import math

from common import finish
from ansiart import Canvas, h2, smooth_noise
from sprites import Ink, compose, report_clashes, sheet, poly

H = 121
FAR_QUAY = 46            # pixel row of the far quay's top
JETTY = 212              # pixel row where the jetty planks begin
FAR_LAMPS = [21, 36, 60]

# Lamps along the near quay: pixel row of the lamp's foot, post height.
QUAY_LAMPS = [(60, 9), (86, 12), (140, 16), (186, 22)]


def depth(y):
    """0 at the far quay, 1 at the jetty."""
    return max(0.0, min(1.0, (y - FAR_QUAY) / float(JETTY - FAR_QUAY)))


def edge(y):
    """First column of the quay wall's face: the quay widens as it nears."""
    return int(11 + 22 * depth(y))


def face(y):
    return 1 + int(4 * depth(y))


def water_x(y):
    return edge(y) + face(y)


# ---------------------------------------------------------------------------
# the first screen: sky, town, crane, far quay

STARS = [(30, 1, "·", 8), (38, 3, "∙", 7), (47, 1, "·", 8), (55, 4, "·", 7), (61, 2, "∙", 15), (71, 1, "·", 8),
         (77, 5, "·", 7), (24, 6, "·", 8), (43, 7, "·", 8), (68, 8, "·", 7), (33, 10, "·", 8), (16, 11, "·", 7)]

# The houses up the hill: (x0, x1, base row, wall height, roof height), and
# for each its windows as offsets from the wall's top-left, lit or dark.
HOUSES = [(1, 6, 40, 5, 3, [(1, 1, 14), (4, 1, 0), (1, 3, 0), (4, 3, 6)]),
          (8, 13, 37, 6, 3, [(1, 1, 0), (4, 1, 14), (1, 4, 14), (4, 4, 0)]),
          (15, 19, 40, 4, 2, [(2, 1, 6)]),
          (21, 27, 35, 6, 4, [(1, 1, 14), (3, 1, 0), (5, 1, 0), (1, 4, 0), (5, 4, 14)]),
          (29, 33, 38, 5, 3, [(1, 2, 0), (3, 2, 14)]),
          (42, 47, 36, 6, 3, [(1, 1, 0), (4, 1, 6), (1, 4, 14), (4, 4, 0)]),
          (49, 54, 39, 5, 3, [(1, 1, 14), (4, 1, 0)]),
          (56, 61, 41, 4, 2, [(2, 1, 0)])]


def town(ink):
    """The hill in dark blue with the houses stepping up it, grey walls
    under black roofs, the moonward slope of each roof picked out, a window
    lit here and there; the church spire against the sky; the warehouses
    along the far quay in front of it all."""
    # the sky is deep blue, near black at the top and lightest over the
    # hill, so the hill stands against it as a black silhouette
    for x in range(80):
        top = int(29 - 8 * math.exp(-((x - 32) / 17.0) ** 2) + 1.2 * math.sin(x * 0.21))
        for y in range(0, top):
            if y < 17:
                continue
            # black overhead, solid blue at the horizon, three short steps
            # of shade between
            ink.set(x, y, ("░", 1, 0) if y < 20 else ("▒", 1, 0) if y < 23 else ("▓", 1, 0) if y < 26 else 1)
        for y in range(top, FAR_QUAY):
            ink.set(x, y, 0)
        ink.set(x, top, 8)
    for (x0, x1, base, wh, rh, windows) in HOUSES:
        top = base - wh
        ink.rect(x0, top, x1, base, 8)
        ink.vline(x1, top, base, 0)
        # a gable end to each house: the roof rises from the full width of
        # the wall to its ridge, the slope toward the moon picked out,
        # a chimney stack on the far slope
        w = x1 - x0 + 1
        for k in range((w + 1) // 2):
            y = top - 1 - k
            a, b = x0 + k, x1 - k
            ink.hline(a, b, y, 4)
            ink.set(a, y, 12)
            if b > a:
                ink.set(b, y, 4)
        ridge = top - (w + 1) // 2
        ink.vline(x1 - 1, ridge, top - 2, 8)
        ink.set(x1 - 1, ridge - 1, 7)
        for (wx, wy, c) in windows:
            ink.set(x0 + wx, top + wy, c)
    # the church: tower, belfry, spire, the clock face lit
    ink.rect(35, 16, 39, 41, 8)
    ink.vline(39, 16, 41, 0)
    ink.set(37, 19, 0)
    ink.set(37, 26, 14)
    ink.set(37, 27, 6)
    poly(ink, [(34.5, 16.5), (37.5, 3), (40.5, 16.5)], 0)
    for k in range(13):
        ink.set(int(35 + 2.5 * k / 13.0), 16 - k, 8)
    ink.vline(37, 1, 3, 7)
    ink.hline(36, 38, 2, 7)
    # the warehouses on the far quay
    ink.rect(0, 41, 62, FAR_QUAY - 1, 8)
    ink.hline(0, 62, 41, 0)
    for x in range(2, 62, 5):
        ink.set(x, 43, 0)
        ink.set(x + 1, 43, 0)
    ink.set(17, 43, 6)
    ink.set(47, 43, 14)


def crane(ink):
    """The dock crane on the far quay: a lattice tower, its jib out over the
    water to the left."""
    tx0, tx1 = 66, 71
    for y in range(14, FAR_QUAY):
        ink.set(tx0, y, 8)
        ink.set(tx1, y, 8)
        k = (y - 14) % 6
        ink.set(tx0 + k * 5 // 6, y, 8)
        ink.set(tx1 - k * 5 // 6, y, 8)
    for y in range(14, FAR_QUAY, 6):
        ink.hline(tx0, tx1, y, 8)
    ink.rect(64, 9, 73, 14, 8)
    ink.rect(71, 10, 73, 13, 7)
    ink.set(65, 11, 14)
    # the jib and its counterweight
    for x in range(38, 66):
        t = (66 - x) / 28.0
        top = int(round(9 + t * 3))
        bot = int(round(13 + t * 1))
        ink.set(x, top, 8)
        ink.set(x, bot, 8)
        if (66 - x) % 4 == 0:
            ink.vline(x, top, bot, 8)
    ink.rect(74, 10, 78, 14, 8)
    ink.vline(68, 3, 9, 8)
    for k in range(28):
        ink.set(68 - k, 3 + k * 6 // 28, 8)
    # cable and hook above the water
    ink.vline(44, 14, 30, 8)
    ink.set(43, 31, 7)
    ink.set(44, 31, 7)
    ink.set(44, 32, 7)


def lamp(ink, x, foot, h, post=0):
    """A quay lamp: a post of height h pixels and a lantern on top.
    Returns the lantern's pixel centre."""
    ink.vline(x, foot - h, foot, post)
    if h >= 10:
        ink.vline(x - 1, foot - h + 3, foot, 8)
        ink.hline(x - 2, x + 1, foot, 0)
        ink.hline(x - 2, x + 1, foot - 1, 8)
    top = foot - h
    if h < 9:
        ink.set(x, top - 1, 14)
        ink.set(x, top - 2, 8)
        return (x, top - 1)
    w = 1 if h < 20 else 2
    ink.hline(x - w, x + w, top - 1, 8)
    for y in range(top - 1 - 2 * w - 2, top - 1):
        for dx in range(-w, w + 1):
            ink.set(x + dx, y, 15 if dx == 0 and w > 1 else 14)
        ink.set(x - w - 1, y, 8)
        ink.set(x + w + 1, y, 0)
    cap = top - 2 - 2 * w - 2
    ink.hline(x - w - 1, x + w + 1, cap, 8)
    ink.hline(x - w, x + w, cap - 1, 0)
    ink.set(x, cap - 2, 8)
    return (x, cap + w + 2)


def far_quay(ink):
    for x in range(80):
        ink.set(x, FAR_QUAY, 7)
        ink.set(x, FAR_QUAY + 1, 8)
        ink.set(x, FAR_QUAY + 2, 0 if x % 6 == 3 else 8)
    return [lamp(ink, lx, FAR_QUAY - 1, 8) for lx in FAR_LAMPS]


# ---------------------------------------------------------------------------
# the water: black, lifted into ripples only where a light finds it

MOTIFS = [
    "   --              ---                 --         ---                   --      ",
    "          ---            --       ---                   --        ---           ",
    "  --                ---          --            ---            --          ---   ",
    "        --     ---                    --              ---          --           ",
    "              --         ---   --                ---        --                --",
    " ---                --                 ---   --                   ---           ",
]
# gaps between ripple rows, in pixels, before perspective stretches them
GAPS = [2, 3, 2, 4, 2, 3, 3, 2, 4, 3]
# rungs of a reflection: how wide each is against the ladder's width
RUNGS = [1.0, 0.6, 1.2, 0.8, 0.0, 1.1, 0.7, 1.3, 0.9, 0.5, 1.2, 0.0]


def ripple_rows():
    rows, y, k = [], FAR_QUAY + 4, 0
    while y < JETTY - 2:
        rows.append((y, k))
        y += GAPS[k % len(GAPS)] + int(4 * depth(y))
        k += 1
    return rows


def water(ink):
    """Black water under everything; the swell is laid over it later."""
    for y in range(FAR_QUAY + 3, JETTY):
        for x in range(water_x(y) if y > FAR_QUAY + 2 else 0, 80):
            ink.set(x, y, 0)


def wall_ripples(ink):
    """The water slapping along the foot of the wall."""
    for (y, k) in ripple_rows():
        x0 = water_x(y)
        for x in range(x0, x0 + 1 + int(h2(k, 3, 9) * (2 + 4 * depth(y)))):
            ink.set(x, y, 1)


def reflection(ink, x, y0, length, width0, bright=True, seed=0):
    """A lamp's light on the ripples straight below it: one column of
    short stubs, each a column off the last at most, white-gold and
    widest under the lamp, then gold, brown and narrower as it goes out
    across the water, the last few only brown glints."""
    for (y, k) in ripple_rows():
        if not y0 <= y < y0 + length:
            continue
        t = (y - y0) / float(length)
        if t > 0.5 and k % 2:
            continue
        # the column wavers: each stub a column or so off the last, more
        # so further out, and each cell of it sits on the upper or the
        # lower half of its row, so the stubs come out as ▀▄ broken light
        wob = int(round(math.sin(k * 1.9 + seed) * (0.6 + 1.4 * t)))
        half = max(0.0, width0 * (1.0 - 0.8 * t))
        c0 = int(round(x + wob - half))
        c1 = int(round(x + wob + half))
        for cx in range(c0, c1 + 1):
            if not water_x(y) <= cx < 80:
                continue
            if c1 - c0 >= 2 and h2(cx, k, seed) < 0.2:
                continue                    # a gap where the ripple breaks
            py = (y | 1) if h2(k, cx, seed + 7) < 0.45 else (y & ~1)
            mid = abs(cx - (x + wob)) <= 0.6
            if t < 0.25 and bright:
                c = 15 if mid and t < 0.1 else 14
            elif t < 0.6:
                c = 14 if mid and bright else 6
            else:
                c = 6
            ink.set(cx, py, c)


def broken(ink, x0, x1, y, c, seed=0):
    """A reflection on moving water: the line broken into uneven pieces,
    each nudged a column or two off the last."""
    x = x0
    while x <= x1:
        run = 2 + int(h2(x, y, seed) * 5)
        shift = int(round((h2(x, y, seed + 1) - 0.5) * 3))
        for cx in range(x, min(x1, x + run - 1) + 1):
            ink.set(cx + shift, y, c)
        x += run + 1 + int(h2(x, y, seed + 2) * 3)


def hull_shade(ink, x0, y0, x1, y1, base, hi, lo):
    """Rounds a flat hull: the first row of each column under the rail
    catches the lamps (hi), the last two rows above the water go into the
    hull's own shadow (lo), and the shadow creeps up toward the stern."""
    for x in range(x0, x1 + 1):
        ys = [y for y in range(y0, y1 + 1) if ink.get(x, y) == base]
        if not ys:
            continue
        if len(ys) >= 2:
            ink.set(x, ys[0], hi)
        if len(ys) >= 3:
            for y in ys[-2 if len(ys) > 3 else -1:]:
                ink.set(x, y, lo)
        if x < x0 + (x1 - x0) // 5:
            for y in ys[len(ys) // 2:]:
                ink.set(x, y, lo)


# ---------------------------------------------------------------------------
# the near quay

def quay_lights():
    """Where each near lamp's light lands on the slabs, and how far it runs."""
    return [(edge(foot) - 7, foot - 4, 8 + h * 0.9) for (foot, h) in QUAY_LAMPS]


# One shading ramp for the stone, lit stone to dark: the lamp side of it
# warm brown, fading through the dithers into grey and then the night.
STONE_RAMP = [6, ("▓", 6, 0), ("▒", 6, 0), ("░", 6, 0), ("░", 8, 0), 0]


def quay(ink):
    """The quay seen from along it: big slabs on top in a few wide courses,
    each slab shaded by one ramp, brightest under a lamp and dark between
    the lamps; the kerb; the wall's face in courses with weed at the
    waterline."""
    lights = quay_lights()
    for y in range(FAR_QUAY + 3, JETTY):
        e, f = edge(y), face(y)
        d = depth(y)
        course = 6 + int(12 * d)
        slab = 12 + int(16 * d)
        row = (y - FAR_QUAY) // course
        for x in range(0, e):
            if (y - FAR_QUAY) % course == 0 or ((x + row * slab // 2) % slab == 0 and x < e - 2):
                ink.set(x, y, 0)
                continue
            t = min(math.hypot((x - lx) / 1.3, y - ly) / reach for (lx, ly, reach) in lights)
            ink.set(x, y, STONE_RAMP[min(len(STONE_RAMP) - 1, int(t * 6))])
        ink.set(e - 1, y, 7)
        for x in range(e, e + f):
            ink.set(x, y, 0 if (y - FAR_QUAY) % course == 0 else 8 if x < e + f - 1 else 1)
        weed = smooth_noise(0, y, 5, 6.0) > 0.68
        ink.set(e + f - 1, y, 2 if weed and y % 3 else 0)


def lamp_light(ink, lx, ly, reach):
    """The kerb under a lamp catches its light: gold, white at the heart."""
    for y in range(int(ly - reach), int(ly + reach) + 1):
        for x in range(0, water_x(y)):
            dist = math.hypot((x - lx) / 1.3, y - ly)
            if ink.get(x, y) == 7 and dist < reach:
                ink.set(x, y, 14 if dist < reach * 0.7 else 15)


# ---------------------------------------------------------------------------
# boats, people, animals

SAILBOAT = sheet("""
.........7.........
.........7.........
........87.........
........87.........
.......8.7.........
......8..7.........
.....8...7.........
....8....7.........
...8.....7.........
..8...000700.......
.8....08870f.......
.777777777777777777
..4444444444444444.
...44444444444444..
.....1111111111....
""")
SAILBOAT_B = sheet("""
.......7..........
.......7..........
.......78.........
.......7.8........
.......7..8.......
.......7...8......
.......7....8.....
.......7.....8....
....0007000...8...
....0f78880....8..
.ffffffffffffffff.
..111111111111111.
...1111111111111..
.....111111111....
""")
FISHING_BOAT = sheet("""
...................................7............
...................................7............
..................................e7e...........
...................................8............
..................................88............
...................................8.8..........
...................................8..8.........
...........00000000000000..........8...8........
...........08888888888880..........8....8.......
...........08eee88eee8870..........8.....8......
...........08eee88eee8870..........8......8.....
...........08888888888870..........8.......8....
...........08888888888870..........8........8...
...0.......08888888888870....00000000000000000..
...000000000000000000000000000000000000000000000.
..f7777777777777777777777777777777777777777777777
..444444444444444444444444444444444444444444444440
...44444444444444444444444444444444444444444444400
....4444444444444444444444444444444444444444444400
.....44444444444444444444444444444444444444444400.
......444444444444444444444444444444444444444400..
........4444444444444444444444444444444444444000..
..........1111111111111111111111111111111111......
""")
ROWING_BOAT = sheet("""
.................000......................
................08880.....................
................08770.....................
...............088880..............e......
..............0888888.............6e6.....
.............08888888..............8......
.............0888888...............8......
......0000000..88888...............8......
.............088.888...............8......
76666666666666666666666666666666666666....
.6666666666666666666666666666666666666....
..44444444444444444444444444444444444.....
....444444444444444444444444444444........
.......111111111111111111111111111........
""")
# People under the lamps are solid black against the lit stone, a man in a
# brimmed hat walking and a man sitting on the edge of the wall with his
# legs over the water; both face the lamp on their right, which lays one
# thin rim of its colour down that side of them (see rimmed).
WALKER = sheet("""
....000....
....000....
..0000000..
....000....
....0000...
....000....
.....0.....
..0000000..
.000000000.
.000000000.
.00.00000.0
.00.00000.0
.00.00000.0
.0..00000..
....00000..
....00.00..
....00.00..
....00.00..
....00.00..
...000.000.
""")
FISHER = sheet("""
.....000.......
.....000.......
...0000000.....
.....000.......
.....0000......
.....000.......
....00000......
...0000000.....
...00000000000.
...0000000...0.
...0000000.....
...00000000000.
...00000000000.
..........000..
..........000..
..........000..
..........000..
.........0000..
""")
GULL = sheet("""
....fff......
...fffff.....
..fff0fff....
..ffffffee...
...7fffff....
...777777777.
....7777777777
.....77777...
......6..6...
......6..6...
""")
CAT = sheet("""
0....0.
00..00.
0000000
0a00a00
0000000
.00000.
.000000
.0000000
..00000.
""", {"a": 10})
DINGHY = sheet("""
.........8...........
.........8...........
.....0008000.........
f77777777777777777777
.c4444444444444444440
..44444444444444444400
....4444444444444440..
""")
BOLLARD = sheet("""
..8888..
.888888.
08888887
..0888..
..08887.
..08887.
..08887.
00888888
""")
POTS = sheet("""
..6666..........
.6.6.6.6....666.
6666666666.6.6.6
6.6.6.6.666666666
6666666666.6.6.6.
444444444444444444
""")
BUOY = sheet("""
.....c.....
....8c8....
...8...8...
...8...8...
...8...8...
..4444444..
.444444444.
.4c4444444.
.444444444.
..1111111..
""")


def outline(ink, spr, x, y, c):
    """A rim of colour c round a figure, so it reads against any ground."""
    h, w = len(spr), max(len(r) for r in spr)

    def solid(i, j):
        return 0 <= j < h and 0 <= i < len(spr[j]) and spr[j][i] is not None
    for j in range(-1, h + 1):
        for i in range(-1, w + 1):
            if not solid(i, j) and any(solid(i + di, j + dj) for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                ink.set(x + i, y + j, c)


def rimmed(ink, spr, x, y, c):
    """A figure in solid black with the lamp on its right: the last pixel
    of each row on that side takes the lamp's colour, one thin rim.  The
    stone round him is the lamp's full light, plain, so he stands clear
    of the dithered slabs."""
    h, w = len(spr), max(len(r) for r in spr)
    cx, cy, rx, ry = x + w / 2.0, y + h / 2.0, w / 2.0 + 2.5, h / 2.0 + 2.0
    for py in range(int(cy - ry), int(cy + ry) + 1):
        for px in range(int(cx - rx), int(cx + rx) + 1):
            if px < edge(py) - 1 and math.hypot((px + 0.5 - cx) / rx, (py + 0.5 - cy) / ry) <= 1.0:
                ink.set(px, py, 6)
    for j, row in enumerate(spr):
        solid = [i for i, v in enumerate(row) if v is not None]
        for i in solid:
            ink.set(x + i, y + j, c if i == solid[-1] else 0)


def figure(ink, spr, x, y, c):
    outline(ink, spr, x, y, c)
    ink.stamp(spr, x, y)


def silhouette(ink, spr, x, y, near, far, limit=None, keep=(6, 14, 15), pad=(2.0, 1.5)):
    """A figure cut out in solid black against the light behind it: an
    oval of light, colour near round the figure and far at its rim, laid
    first, then the figure in black over it, only its warm details (a rod,
    a lantern) kept.  limit(px, py) says where the light may fall."""
    h, w = len(spr), max(len(r) for r in spr)
    cx, cy = x + w / 2.0, y + h / 2.0
    rx, ry = w / 2.0 + pad[0], h / 2.0 + pad[1]
    for py in range(int(cy - ry), int(cy + ry) + 1):
        for px in range(int(cx - rx), int(cx + rx) + 1):
            d = math.hypot((px + 0.5 - cx) / rx, (py + 0.5 - cy) / ry)
            if d > 1.0 or (limit and not limit(px, py)):
                continue
            ink.set(px, py, near if d < 0.8 else far)
    for j, row in enumerate(spr):
        for i, c in enumerate(row):
            if c is not None:
                ink.set(x + i, y + j, c if c in keep else 0)


def mooring(ink, x0, y0, x1, y1, c=6):
    """A rope from a bollard or a bow down to the water, sagging."""
    n = max(abs(x1 - x0), abs(y1 - y0))
    for k in range(n + 1):
        t = k / float(n)
        ink.set(int(round(x0 + (x1 - x0) * t)), int(round(y0 + (y1 - y0) * t + 3 * t * (1 - t))), c)


def broken_under(ink, x0, x1, y, colours, seed):
    """A hull's reflection: a few uneven bars under it, each shorter and
    further out of line than the last."""
    for k, c in enumerate(colours):
        a = x0 + int(h2(k, y, seed) * 3) + k
        b = x1 - int(h2(y, k, seed) * 4) - k
        broken(ink, a, b, y + 2 * k + k // 2, c, seed + k)


def boats_and_people(ink, cv_marks):
    # two yachts moored beyond the first lamp, their masts and forestays
    # up against the far quay, their hulls broken up in the water under them
    ink.stamp(SAILBOAT, 44, 52)
    hull_shade(ink, 44, 64, 62, 66, 4, 12, 0)
    broken_under(ink, 47, 60, 68, (4, 1, 4), 3)
    ink.stamp(SAILBOAT_B, 62, 60)
    hull_shade(ink, 62, 71, 79, 73, 1, 9, 0)
    broken_under(ink, 64, 78, 75, (9, 1), 5)
    # a dinghy tied up along the wall, her painter slack to a ring in the
    # stone, her red hull broken up in the black water under her
    dx, dy = water_x(66) + 4, 62
    ink.stamp(DINGHY, dx, dy)
    hull_shade(ink, dx, dy + 4, dx + 21, dy + 6, 4, 12, 0)
    mooring(ink, water_x(60) - 1, 60, dx, dy + 3, 8)
    broken_under(ink, dx + 1, dx + 19, dy + 8, (4, 1), 21)
    # under the second lamp a man in a hat walks home, black against the
    # lamp's pool on the stone, the light rimming him
    figure_x = edge(86) - 16
    rimmed(ink, WALKER, figure_x, 68, 14)
    # the fishing boat moored out in the harbour, her lights on, her
    # wheelhouse window and her red hull laid broken on the water below;
    # her bow line runs back to a bollard on the wall
    bx, by = 30, 80
    ink.stamp(FISHING_BOAT, bx, by)
    hull_shade(ink, bx, by + 16, bx + 49, by + 21, 4, 12, 0)
    broken_under(ink, bx + 6, bx + 44, by + 24, (4, 12, 4, 1), 9)
    cv_marks.append((bx + 40, (by + 17) // 2, "VM27", 15, 4))
    ink.stamp(BOLLARD, edge(104) - 9, 96)
    mooring(ink, edge(104) - 2, 98, bx + 2, by + 15)
    # the man fishing off the wall under the third lamp, his rod out over
    # the water, the line going down
    fx, fy = edge(132) - 21, 122
    rimmed(ink, FISHER, fx, fy, 14)
    for k in range(22):
        ink.set(fx + 14 + k, fy + 8 - k * 2 // 3, 6 if k < 12 else 8)
    for y in range(fy - 5, fy + 12):
        ink.set(fx + 36, y, 7 if y % 4 == 0 else 8)
    ink.set(fx + 36, fy + 12, 15)
    ink.hline(fx + 34, fx + 38, fy + 13, 1)
    # the rower going home across the lamp's water: the boat, the man at
    # his oars, the lantern on the stern post lighting his back and laying
    # a short gold track on the water behind him
    rx, ry = 42, 120
    outline(ink, [row[:24] for row in ROWING_BOAT[:9]], rx, ry, 6)
    ink.stamp(ROWING_BOAT, rx, ry)
    hull_shade(ink, rx, ry + 10, rx + 41, ry + 12, 4, 6, 0)
    for x in range(rx, rx + 42):
        if ink.get(x, ry + 13) == 1:
            ink.set(x, ry + 13, None)
    ink.hline(rx + 7, rx + 33, ry + 13, 1)
    for k in range(10):
        ink.set(rx + 6 - k, ry + 8 + k, 7 if k < 6 else 8)
    ink.hline(rx - 7, rx - 2, ry + 18, 1)
    for (dy, a, b, c) in ((15, 33, 37, 14), (17, 35, 36, 6), (20, 32, 37, 6), (23, 36, 38, 6)):
        ink.hline(rx + a, rx + b, ry + dy, c)
    # a gull asleep on a mooring post, its post doubled in the water
    px, py = 76, 156
    ink.rect(px, py, px + 3, py + 22, 6)
    ink.vline(px + 3, py, py + 22, 4)
    ink.vline(px, py, py + 22, 14)
    ink.hline(px - 1, px + 4, py, 8)
    figure(ink, GULL, px - 6, py - 10, 8)
    for (dy, a, b, c) in ((24, 0, 3, 4), (26, 1, 4, 6), (29, -1, 2, 4), (33, 1, 2, 6)):
        ink.hline(px + a, px + b, py + dy, c)
    # steps going down the wall to the water
    for k in range(7):
        y = 150 + k * 3
        for x in range(edge(y) - 4 + k // 2, water_x(y) + 1):
            ink.set(x, y, 7)
            ink.set(x, y + 1, 8)
            ink.set(x, y + 2, 0)
    # the big boat close to the wall, her name on the bow
    hull_y = 180
    poly(ink, [(34, hull_y), (80, hull_y), (80, hull_y + 16), (42, hull_y + 16)], 1)
    ink.hline(34, 79, hull_y, 7)
    ink.hline(35, 79, hull_y + 1, 15)
    ink.hline(42, 79, hull_y + 16, 0)
    for x in range(35, 80):
        ink.set(x, hull_y + 2, 9)
    for x in range(40, 80):
        ink.set(x, hull_y + 13, 4)
        ink.set(x, hull_y + 14, 0)
        ink.set(x, hull_y + 15, 0)
    for y in range(hull_y + 3, hull_y + 13):
        for x in range(34, 80):
            if ink.get(x, y) == 1 and x < 36 + (y - hull_y) // 2 + 4:
                ink.set(x, y, 0)
    for y, look in ((hull_y + 8, ("▓", 1, 0)), (hull_y + 9, ("▓", 1, 0)), (hull_y + 10, ("▒", 1, 0)),
                    (hull_y + 11, ("▒", 1, 0))):
        for x in range(34, 80):
            if ink.get(x, y) == 1:
                ink.set(x, y, look)
    ink.rect(54, hull_y - 14, 72, hull_y - 1, 8)
    ink.hline(53, 73, hull_y - 15, 0)
    ink.rect(57, hull_y - 10, 61, hull_y - 6, 14)
    ink.rect(65, hull_y - 10, 69, hull_y - 6, 6)
    ink.vline(73, hull_y - 14, hull_y - 1, 0)
    # her mast and the stays down to bow and stern
    ink.vline(64, hull_y - 26, hull_y - 15, 8)
    ink.set(64, hull_y - 27, 7)
    ink.set(64, hull_y - 28, 12)
    for k in range(18):
        ink.set(63 - k, hull_y - 25 + k * 24 // 18, 8)
    for k in range(10):
        ink.set(65 + k, hull_y - 25 + k * 12 // 10, 8)
    cv_marks.append((44, (hull_y + 6) // 2, "INKMOTH", 15, 1))
    broken_under(ink, 44, 79, hull_y + 17, (1, 9, 1), 17)
    # bollard and her bow line, the cat on the bollard
    bx, by = edge(176) - 12, 170
    ink.stamp(BOLLARD, bx, by)
    figure(ink, CAT, bx + 1, by - 9, 8)
    mooring(ink, bx + 8, by + 3, 35, hull_y + 1)
    # a coil of rope left on the quay, its loose end trailing to the edge
    cx, cy = 10, 200
    for rr, c in ((5.0, 14), (3.8, 6), (2.6, 14)):
        for k in range(200):
            a = k * 2 * math.pi / 200
            ink.set(int(round(cx + rr * 1.4 * math.cos(a))), int(round(cy + rr * 0.6 * math.sin(a))), c)
    for k in range(8):
        ink.set(cx + 7 + k, cy + 2 + k // 3, 6)


LANTERN = sheet("""
....000....
...0...0...
....080....
...08880...
..0888880..
..8.eee.8..
..8.efe.8..
..8.eff.8..
..8.eee.8..
..0888880..
.088888880.
""")


def jetty(ink, cv_marks):
    """The piles and the ladder going down, then the planks we stand on,
    long boards nailed to the joists under them, the storm lantern warming
    the boards round it, a coil of rope."""
    for (x, w) in ((26, 4), (58, 5)):
        for y in range(JETTY - 16, JETTY):
            for dx in range(w):
                ink.set(x + dx, y, 6 if dx == 0 else 4 if dx < w - 1 else 0)
            if (y - JETTY + 16) % 11 == 5:
                ink.hline(x, x + w - 1, y, 0)
                ink.set(x + 1, y, 8)
        ink.hline(x - 3, x + w + 2, JETTY - 13, 1)
        ink.hline(x - 5, x + w + 4, JETTY - 9, 1)
    for y in range(JETTY - 10, JETTY):
        ink.set(44, y, 7)
        ink.set(50, y, 8)
        if (y - JETTY + 10) % 6 == 0:
            ink.hline(45, 49, y, 7)
    lx, ly = 58, JETTY + 18
    for y in range(JETTY, 2 * H):
        k = y - JETTY
        for x in range(80):
            d = math.hypot((x - lx) / 2.2, y - ly)
            gap = k % 7 == 6
            nail = k % 7 == 1 and x in (9, 10, 39, 40, 69, 70)
            if d < 5:
                c = 4 if gap else 14 if nail else 6
            elif d < 7.5:
                c = 0 if gap else 7 if nail else ("▓", 8, 6)
            else:
                c = 0 if gap else 7 if nail else 8
            ink.set(x, y, c)
    ink.hline(0, 79, JETTY, 7)
    ink.stamp(LANTERN, lx - 5, ly - 10)
    # a coil of rope
    cx, cy = 18, JETTY + 20
    for rr, c in ((7.5, 7), (6.0, 6), (4.5, 7), (3.0, 6)):
        for k in range(240):
            a = k * 2 * math.pi / 240
            ink.set(int(round(cx + rr * 1.4 * math.cos(a))), int(round(cy + rr * 0.6 * math.sin(a))), c)
    for k in range(14):
        ink.set(cx + 10 + k, cy - 1 - k // 4, 7)
    cv_marks.append((64, H - 3, " cinnabar ", 6, 0))


# How far apart the rows of crests lie, against what the distance alone
# would give: uneven, as a swell is, so the rows never settle into bands.
ROW_STEPS = [1.0, 0.6, 1.5, 0.8, 1.2, 0.5, 1.7, 0.9, 1.1, 0.6, 1.3, 1.0, 0.7]


def water_texture(cv, lights):
    """The dark water between the lights, laid in perspective: far off the
    crests are short and packed a row apart, nearer they lengthen and the
    rows open out, until under the jetty the swell lies in long calm
    lines.  Mostly one blue for the crests, here and there one light blue
    or grey, the long near ones lit light blue along their middle; the sets move across the harbour, so the crests
    lull to nothing in places.  The water round each lamp's column is
    left black so the reflection stands alone.  Never over anything
    already drawn."""
    r, band = FAR_QUAY // 2 + 3, 0
    while r < JETTY // 2:
        d = depth(2 * r)
        wall = water_x(2 * r + 1) + 1
        x, i = wall + int(h2(band, 1, 51) * (2 + 6 * d)), 0
        while x < 80:
            n = h2(band, i, 52)
            length = 1 + int(1.5 * n + d * (4 + 12 * n))
            gap = 3 + int(d * 8 + h2(band, i, 53) * (6 - 2 * d))
            x0, i = x, i + 1
            x += length + gap
            swell = smooth_noise(x0 + length / 2.0 + band * 11.0, r * 0.7, 54, 9.0)
            if swell < 0.33:
                continue
            for xx in range(x0, min(80, x0 + length)):
                k = xx - x0
                clear = False
                for (lx, y0, y1, spread) in lights:
                    if y0 // 2 - 1 <= r <= y1 // 2 + 1 and abs(xx - lx) <= 1.5 + spread * 0.35:
                        clear = True
                if clear:
                    continue
                lit = length >= 7 and length // 3 <= k < length - length // 3
                ch = "─" if d < 0.25 else "▄" if d < 0.55 else "▀"
                c = cv.get(xx, r)
                if c.ch == " " and c.bg == 0:
                    tone = h2(band, i, 55)
                    base = 8 if tone < 0.14 else 9 if tone > 0.88 else 1
                    cv.set(xx, r, ch, 9 if lit and base == 1 else base, 0)
        r += max(1, int(round((1 + 4 * d) * ROW_STEPS[band % len(ROW_STEPS)])))
        band += 1


# Text rows dropped from the finished scroll: open water between the yachts
# and the first walker, between the fishing boat's reflection and the
# fisherman's lamp, and a stretch of the jetty's piles.
CUTS = []


# ---------------------------------------------------------------------------

def build():
    cv = Canvas(H)
    ink = Ink(H)
    town(ink)
    crane(ink)
    far_heads = far_quay(ink)
    quay(ink)
    near = []
    for (foot, h) in QUAY_LAMPS:
        lx = edge(foot) - 3
        near.append((lx, foot, h))
    lights = [(x, FAR_QUAY + 4, FAR_QUAY + 94) for (x, y) in far_heads]
    lights += [(water_x(foot) + 2 + h // 6, foot + 2, foot + 26 + h * 2) for (lx, foot, h) in near]
    water(ink)
    wall_ripples(ink)
    for (x, y0, y1), length, seed in zip(lights[:len(far_heads)], (30, 38, 26), (11, 12, 13)):
        reflection(ink, x, y0, length, 0.7, seed=seed)
    for (x, y0, y1), (lx, foot, h) in zip(lights[len(far_heads):], near):
        reflection(ink, x, y0, y1 - y0, 0.9 + h / 9.0, seed=foot)
    heads = []
    for (lx, foot, h) in near:
        lamp_light(ink, lx - 6, foot - 4, 6 + h * 0.7)
        heads.append((lamp(ink, lx, foot, h), h))
    marks = []
    boats_and_people(ink, marks)
    # the last lamp stands at the head of the steps: drawn again over them
    lx, foot, h = near[-1]
    lamp(ink, lx, foot, h)
    jetty(ink, marks)
    compose(cv, ink)
    report_clashes("02-harbour-lamps")
    warm = [(x, y0, y0 + length, 2.5) for (x, y0, y1), length in zip(lights[:len(far_heads)], (30, 38, 26))]
    warm += [(x, y0, y1, 3.0 + h / 3.0) for (x, y0, y1), (lx, foot, h) in zip(lights[len(far_heads):], near)]
    water_texture(cv, warm)
    # haloes round the lanterns, in the air
    # (the far lamps a ring of brown dots; the near ones ▒ gold close in,
    # ░ brown further out)
    for ((x, y), h) in [(hd, 6) for hd in far_heads] + heads + [((58, JETTY + 13), 12)]:
        r = y // 2
        rad = 1 if h <= 6 else 2 if h < 20 else 3
        for dr in range(-rad, rad + 1):
            for dx in range(-2 * rad - 1, 2 * rad + 2):
                d = math.hypot(dx / 2.0, dr)
                c = cv.get(x + dx, r + dr)
                if not 0.6 < d <= rad + 0.3:
                    continue
                near_in = h > 6 and d <= rad * 0.6 + 0.4
                if c.ch == " " and c.bg == 0:
                    cv.set(x + dx, r + dr, "▒" if near_in else "░", 14 if near_in else 6, 0)
                elif h > 6 and x + dx < edge(2 * (r + dr)) - 1 and (c.ch in "░▒▓" or (c.ch == " " and c.bg == 6)):
                    # over the slabs the glow lies on the stone's own brown
                    cv.set(x + dx, r + dr, "▒" if near_in else "░", 14, 6)
    for (x, r, text, fg, bg) in marks:
        cv.text(x, r, text, fg, bg)
    for (x, r, ch, fg) in STARS:
        if cv.get(x, r).ch == " " and cv.get(x, r).bg == 0:
            cv.set(x, r, ch, fg, 0)
    cv.text(1, 1, "harbour lamps", 8, 0)
    # Take out the stretches of open water where nothing happens, so every
    # screen of the scroll has a boat, a lamp or someone on the quay.
    cut = set()
    for (a, b) in CUTS:
        cut.update(range(a, b))
    cv.rows = [row for r, row in enumerate(cv.rows) if r not in cut]
    cv.h = len(cv.rows)
    for x in range(80):
        cv.set(x, cv.h - 1, " ", 7, 0)
    return cv


if __name__ == "__main__":
    finish(build(), "02-harbour-lamps.ans")
