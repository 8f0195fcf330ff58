"""Item 3: "Salt Marsh, Dusk" by Greyfen, the art picture.

640 x 400, interlaced, shown in mode 1.  Tidal creeks wind out of the
foreground and reflect a late sky.  The sky is sixteen steps from violet
down to orange, crosshatched into each other with the 4 x 4 ordered
pattern, so the bands and the dither show as they did on the screens of
the time; the creeks take their colours from
the sky they mirror, darker; the marsh fades from olive into the haze; the
reeds in front are dithered dot by dot against the water.
"""

import math

from paint import Canvas, Palette, bayer, clamp, h2, smooth_noise, text_mask, text_width

W, H = 640, 400
LIMIT = None
TITLE = "Salt Marsh, Dusk"
ARTIST = "Greyfen"
GROUP = ""

HORIZON = 168           # first row of the marsh
SUN = (452, 163, 15)    # centre and radius, sinking behind the far shore

# the sky from the top down: violet, rose, orange, and a pale gold kept for the sun
SKY_STOPS = [(0.0, (10, 6, 24)), (0.22, (22, 10, 34)), (0.45, (42, 16, 38)), (0.66, (56, 26, 28)),
             (0.84, (62, 38, 14)), (0.93, (63, 50, 22)), (1.0, (63, 60, 44))]


def sky_value(x, y):
    """0 at the top of the sky, 1 in the sun's core; rows darken upward and
    the air brightens around the sun."""
    t = y / float(HORIZON)
    v = 0.84 * t ** 1.3
    sx, sy, _ = SUN
    d = math.hypot((x - sx) / 1.6, (y - sy) * 1.1)
    v += 0.2 * math.exp(-d / 70.0) + 0.12 * math.exp(-d / 22.0)
    return clamp(v, 0.0, 0.999)


# The marsh is a flat plane seen from eye height: a row dy rows below the
# horizon lies DEPTH / dy metres away, and a pixel x there is
# (x - 320) * distance / FOCAL metres to the side.
DEPTH = 600.0
FOCAL = 350.0


def creek_distance(X, Z):
    """Metres from a ground point to the nearest water: the main creek
    meandering away from the viewer, two side creeks leaving it, and pools."""
    main = 3.2 * math.sin(Z / 9.0 - 0.2) + 1.6 * math.sin(Z / 3.7 + 2.6) + 0.5 * math.sin(Z / 1.1 + 1.0) - 0.2
    d = abs(X - main) - (0.5 + 0.15 * math.sin(Z / 5.0)) + 0.12 * smooth_noise(X / 0.3, Z / 0.3, 17, 1.0)
    if Z > 18:
        right = main + (Z - 18) * 0.7 + 1.2 * math.sin(Z / 2.5)
        d = min(d, abs(X - right) - 0.45)
    if Z > 40:
        left = main - (Z - 40) * 0.9 - 2.0 * math.sin(Z / 4.0)
        d = min(d, abs(X - left) - 0.6)
    pool = smooth_noise(X / 2.2, Z / 2.2, 13, 1.0)
    d = min(d, (0.78 - pool) * 6.0)
    return d


def plant_reeds(cv, reed, plume):
    """Common reed: a stem bending with the wind (to the right), two or three
    leaves drooping off it, and a feathery plume set dot by dot, ordered-
    dithered so the water and the sky show through it."""
    def put(x, y, c):
        cv.set(int(round(x)), int(round(y)), c)

    for k in range(64):
        u = h2(k, 1, 90)
        # most reeds at the sides, a few short ones in the middle
        bx = u * 250 if u < 0.45 else W - (1 - u) * 380 if u > 0.55 else 230 + (u - 0.45) * 1800
        middle = 220 < bx < 450
        tall = (60 + h2(k, 3, 90) * 110) * (0.45 if middle else 1.0) * (1.25 if bx < 120 or bx > 560 else 1)
        wind = 0.25 + 0.25 * h2(k, 4, 90)
        base = H + 2
        tip = None
        for j in range(int(tall)):
            t = j / tall
            x = bx + wind * tall * 0.35 * t * t
            y = base - j
            put(x, y, reed[2 + int(2 * t)])
            if j % 2 == 0 and t > 0.15:
                put(x + 1, y, reed[5 + int(6 * t * h2(j, k, 91))])   # the lit side, broken
            tip = (x, y)
        # leaves
        for n in range(2 + int(h2(k, 6, 90) * 2)):
            at = 0.2 + 0.5 * h2(k, 10 + n, 90)
            lx, ly = bx + wind * tall * 0.35 * at * at, base - at * tall
            side = 1 if (n + k) % 3 else -1
            length = 18 + 26 * h2(k, 20 + n, 90)
            for q in range(int(length)):
                t = q / length
                x = lx + side * q * 0.8 + wind * q * 0.5
                y = ly - q * 0.9 + 1.4 * q * t
                put(x, y, reed[3])
                if t < 0.7:
                    put(x, y - 1, reed[6 + int(5 * (1 - t))] if side > 0 else reed[4])
        # the plume: a drooping comet of seed, downwind from the tip
        tx, ty = tip
        length = 16 + 14 * h2(k, 7, 90) * (0.6 if middle else 1)
        for q in range(int(length)):
            t = q / length
            cx = tx + q * (0.55 + wind)
            cy = ty - 2 + q * (0.15 + 0.9 * t * t)
            half = 4.5 * math.sin(math.pi * min(1.0, t * 1.25 + 0.05)) ** 0.7 + 0.5
            for v in range(-int(half) - 1, int(half) + 2):
                r = abs(v) / (half + 0.5)
                x, y = int(cx), int(cy + v)
                if r < 1 and (1 - r) * 1.2 > bayer(x, y):
                    top_side = v < 0
                    shade = (1 - r) * 0.5 + (0.45 if top_side else 0.0) + 0.2 * (1 - t)
                    cv.set(x, y, plume[int(clamp(shade, 0, 0.99) * len(plume))])


def build():
    pal = Palette(256)
    sky = pal.ramp(SKY_STOPS, 16)
    # the water: the same sky, darker, and a little bluer
    water = pal.ramp([(t, (r * 0.62, g * 0.55, b * 0.6 + 1)) for t, (r, g, b) in SKY_STOPS], 10)
    sun = pal.ramp([(0, (63, 56, 34)), (1, (63, 63, 56))], 4)
    cloud = pal.ramp([(0, (12, 6, 20)), (0.5, (26, 10, 28)), (0.8, (50, 22, 26)), (1, (62, 40, 20))], 6)
    shore = pal.ramp([(0, (8, 4, 14)), (1, (20, 10, 24))], 3)
    # the marsh: olive and rust up close, hazy violet-grey at the horizon
    land = pal.ramp([(0, (3, 3, 3)), (0.25, (8, 8, 4)), (0.45, (14, 9, 7)), (0.7, (22, 13, 17)),
                     (1, (34, 18, 30))], 30)
    mud = pal.ramp([(0, (6, 4, 4)), (0.6, (18, 11, 9)), (1, (40, 26, 18))], 10)
    reed = pal.ramp([(0, (1, 1, 2)), (0.3, (5, 4, 4)), (0.6, (16, 10, 8)), (1, (54, 32, 14))], 14)
    plume = pal.ramp([(0, (10, 5, 8)), (0.5, (26, 14, 14)), (0.8, (48, 28, 18)), (1, (63, 46, 26))], 10)
    bird = pal.add((6, 3, 10))
    sign = pal.add((30, 16, 22))

    cv = Canvas(W, H, 0)
    level = {}  # the sky value of each sky pixel, for the water to mirror

    # the sky, dithered between neighbouring steps
    n = len(sky)
    for y in range(HORIZON):
        o = y * W
        for x in range(W):
            v = sky_value(x, y)
            level[(x, y)] = v
            f = v * (n - 1)
            i = int(f)
            if f - i > bayer(x, y):
                i += 1
            cv.pix[o + x] = sky[min(i, n - 1)]

    # long clouds, dark above, lit from below by the sun
    for cx, cy, half, thick, seed in ((170, 58, 190, 6, 1), (520, 34, 150, 4, 2), (360, 96, 230, 5, 3),
                                      (600, 124, 110, 3, 4), (90, 132, 100, 3, 5), (300, 18, 120, 3, 6)):
        for k in range(-thick, thick + 1):
            span = half * math.sqrt(max(0.0, 1 - (k / (thick + 0.6)) ** 2))
            a = int(cx - span + 16 * h2(k, seed, 71) + 3 * k)
            b = int(cx + span - 16 * h2(k, seed, 72) + 3 * k)
            y = cy + k
            lit = (k + thick) / float(2 * thick)          # 0 at the top, 1 at the bottom edge
            for x in range(max(0, a), min(W, b)):
                glow = math.exp(-abs(x - SUN[0]) / 260.0)
                v = lit * (0.45 + 0.55 * glow) + 0.06 * (smooth_noise(x, y, seed, 9.0) - 0.5)
                f = clamp(v, 0, 0.999) * (len(cloud) - 1)
                i = int(f)
                if f - i > bayer(x, y):
                    i += 1
                cv.set(x, y, cloud[min(i, len(cloud) - 1)])

    # the sun, half behind the far shore
    sx, sy, sr = SUN
    for y in range(sy - sr, HORIZON):
        for x in range(sx - sr, sx + sr + 1):
            d = math.hypot(x + 0.5 - sx, y + 0.5 - sy) / sr
            if d < 1:
                cv.set(x, y, sun[min(3, int((1 - d) * 5))])

    # a line of birds going home
    for k, (bx, by) in enumerate(((236, 76), (250, 70), (262, 80), (276, 66), (290, 84), (300, 73), (388, 110))):
        s = 1 if k % 2 else 0
        for dx, dy in ((-3, -1 - s), (-2, -1), (-1, 0), (0, 0), (1, 0), (2, -1), (3, -1 - s)):
            cv.set(bx + dx, by + dy, bird)

    # the far shore: a low line of trees and one spire, hazy
    for x in range(W):
        hgt = 2 + int(3 * smooth_noise(x, 0, 8, 11.0) + 4 * max(0.0, smooth_noise(x, 3, 9, 30.0) - 0.55) * 6)
        if 92 <= x < 104:
            hgt = max(hgt, 9 if 94 <= x < 102 else 5)   # a church on the far shore,
            if 96 <= x < 100:
                hgt = max(hgt, 26 - 4 * abs(2 * x - 195) // 2)  # its spire
        for y in range(HORIZON - hgt, HORIZON):
            cv.set(x, y, shore[1] if y > HORIZON - 3 else shore[0])

    # the marsh in perspective
    for y in range(HORIZON, H):
        dy = y - HORIZON + 1
        Z = DEPTH / dy
        haze = 1.0 - math.exp(-Z / 140.0)
        o = y * W
        for x in range(W):
            X = (x - 320) * Z / FOCAL
            d = creek_distance(X, Z)
            if dy <= 3 + int(2 * smooth_noise(x, 1, 14, 25.0)):
                d = -1.0                                 # the sea along the horizon
            px_per_m = FOCAL / Z
            if d < 0:
                # water: mirror the sky, broken by faint ripples
                my = 2 * HORIZON - y - 1
                v = level[(x, my)] if my >= 0 else 0.0
                ripple = h2(int(x / (2 + dy / 12.0)), y, 33)
                if ripple > 0.9:
                    v = max(0.0, v - 0.12)
                elif ripple < 0.05:
                    v = min(0.999, v + 0.25)
                f = v * (len(water) - 1)
                i = int(f)
                if f - i > bayer(x, y):
                    i += 1
                c = water[min(i, len(water) - 1)]
                if -d * px_per_m < 1.0 and dy > 8:
                    c = mud[7]                           # the wet lip of the bank catches the sky
            elif d < 0.07 + 1.5 / px_per_m:
                c = mud[int(clamp(1 + 5 * haze + 2 * (d * px_per_m < 1.5), 0, 9))]
            else:
                tuft = smooth_noise(X / 0.45, Z / 0.45, 21, 1.0)
                patch = smooth_noise(X / 4.0, Z / 4.0, 22, 1.0)
                near = math.exp(-Z / 25.0)
                tone = 0.12 + 0.22 * patch + 0.2 * tuft * near + 0.72 * haze + 0.05 * (h2(x, y, 5) - 0.5)
                f = clamp(tone, 0, 0.999) * (len(land) - 1)
                i = int(f)
                if f - i > bayer(x, y):
                    i += 1
                c = land[min(i, len(land) - 1)]
            cv.pix[o + x] = c

    # tufts of grass on the near flats, taller the nearer
    on_land = set(land)
    for k in range(900):
        x = int(h2(k, 1, 55) * W)
        y = HORIZON + 24 + int(h2(k, 2, 55) ** 0.6 * (H - HORIZON - 24))
        if cv.get(x, y) not in on_land:
            continue
        dy = y - HORIZON
        tall = 2 + dy / 16.0 * (0.6 + 0.8 * h2(k, 3, 55))
        for blade in range(-2, 3):
            lean = blade * 0.35 + (h2(k, blade, 56) - 0.5) * 0.3
            for j in range(int(tall * (1 - abs(blade) * 0.2))):
                c = land[3] if j < tall * 0.6 else land[11 + int(6 * h2(k, j, 57))]
                cv.set(int(x + blade + lean * j), y - j, c)

    # reeds in the foreground, dark against the light, their edges lit
    plant_reeds(cv, reed, plume)

    name = "greyfen"
    cv.paint(text_mask(W, H, W - text_width(name) - 8, 8, name), sign)
    return cv, pal
