"""Item 2: "Brass" by Nocturne (Pewter), the second SVGA logo: Velmora in brass.

800 x 600, shown in mode 3 through the picture's own local colour table
(the global table holds only the 16 PC text colours).  At most 65,271
bytes, the room between the first picture and the third in the archive.
Brass letters hang in a banded night sky over a harbour: the moon behind
the word, the quay in silhouette with its lamps lit, and the lamps and the
moon broken into ladders of light on the water.
"""

import math

from paint import (Canvas, Mask, Palette, bayer, dither, disc_mask, h2, per_row, polygon_mask, smooth_noise, text_mask,
                   text_width)
from letters import bevel, union, word_letters, word_units

W, H = 800, 600
LIMIT = 65271
TITLE = "Brass"
ARTIST = "Nocturne"
GROUP = "Pewter"

HORIZON = 452           # where the water starts
WORD_TOP = 104          # the letters are 150 rows high
MOON = (652, 98, 54)    # centre and radius


def build():
    pal = Palette(256)
    black = pal.add((0, 0, 0))
    night = pal.add((1, 1, 5))           # silhouettes
    gunwale = pal.add((22, 20, 30))
    rim = pal.add((12, 12, 26))
    outline = pal.add((3, 1, 2))
    # the sky in flat bands, deep navy at the top to a violet haze on the horizon
    sky = pal.ramp([(0, (0, 1, 6)), (0.55, (5, 5, 20)), (0.85, (14, 8, 28)), (1, (26, 12, 30))], 8)
    shadow = pal.ramp([(0, (0, 0, 3)), (1, (8, 3, 16))], 6)
    # brass: bronze at the edges of the face, a bright band a third of the way down
    brass = pal.ramp([(0, (22, 12, 4)), (0.28, (56, 40, 14)), (0.36, (63, 60, 40)), (0.44, (58, 44, 16)),
                      (0.75, (36, 20, 6)), (1, (52, 34, 12))], 12)
    edge = pal.ramp([(0, (10, 4, 2)), (0.4, (30, 16, 6)), (0.75, (54, 40, 18)), (1, (63, 62, 48))], 10)
    moon = pal.ramp([(0, (30, 30, 36)), (0.6, (52, 52, 54)), (1, (63, 63, 60))], 8)
    halo = pal.ramp([(0, (5, 5, 19)), (1, (17, 15, 32))], 5)
    cloud = [pal.add((3, 2, 11)), pal.add((10, 8, 22))]
    star = pal.ramp([(0, (14, 14, 24)), (1, (60, 60, 63))], 5)
    lamp = pal.ramp([(0, (20, 8, 2)), (0.5, (52, 30, 6)), (0.8, (63, 52, 20)), (1, (63, 63, 50))], 10)
    window = pal.ramp([(0, (24, 14, 4)), (1, (48, 34, 10))], 3)
    water = pal.ramp([(0, (8, 5, 18)), (0.4, (3, 3, 12)), (1, (0, 1, 5))], 6)
    ripple = pal.ramp([(0, (4, 6, 18)), (1, (14, 18, 34))], 4)
    moonlight = pal.ramp([(0, (18, 20, 30)), (1, (50, 52, 56))], 5)
    text_ramp = pal.ramp([(0, (60, 48, 22)), (1, (36, 20, 8))], 6)
    grey = pal.ramp([(0, (12, 12, 20)), (1, (36, 36, 44))], 3)

    cv = Canvas(W, H, black)

    # the sky: bands, ordered-dithered into each other
    for y in range(HORIZON):
        v = (y / float(HORIZON)) ** 1.25 * (len(sky) - 1)
        i = int(v)
        f = v - i
        o = y * W
        for x in range(W):
            cv.pix[o + x] = sky[i + 1] if f > bayer(x, y) else sky[i]

    # stars, the brighter with a cross
    for k in range(160):
        x = int(h2(k, 11, 3) * W)
        y = int(h2(k, 12, 3) * (HORIZON - 80))
        b = h2(k, 13, 3) ** 2
        cv.set(x, y, star[int(b * (len(star) - 1))])
        if b > 0.6:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                cv.set(x + dx, y + dy, star[0])

    # the moon: a halo in rings with dithered seams, then the disc, a sphere
    # lit from the upper right with grey seas
    mx, my, mr = MOON
    reach = 40.0
    for y in range(int(my - mr - reach), int(my + mr + reach) + 1):
        for x in range(int(mx - mr - reach), int(mx + mr + reach) + 1):
            d = math.hypot(x + 0.5 - mx, y + 0.5 - my) - mr
            if 0 <= d < reach:
                v = (1 - d / reach) ** 1.5 * len(halo)
                i = int(v)
                if v - i > 0.7 and (v - i - 0.7) / 0.3 > bayer(x, y):
                    i += 1
                if i:
                    cv.set(x, y, halo[min(len(halo) - 1, i - 1)])
    disc = disc_mask(W, H, mx, my, mr)

    def moon_colour(x, y):
        nx, ny = (x + 0.5 - mx) / mr, (y + 0.5 - my) / mr
        nz = math.sqrt(max(0.0, 1 - nx * nx - ny * ny))
        lit = max(0.0, 0.55 * nx - 0.35 * ny + 0.76 * nz)
        sea = smooth_noise(x, y, 5, 17.0)
        v = 0.25 + 0.8 * lit - (0.22 if sea > 0.6 else 0.1 if sea > 0.5 else 0.0)
        f = max(0.0, min(1.0, v)) * (len(moon) - 1)
        i = int(f)
        if i < len(moon) - 1 and f - i > bayer(x, y):
            i += 1
        return moon[i]

    cv.paint(disc, moon_colour)

    # long thin clouds: lens-shaped streaks, sheared, their upper edges lit
    # where they cross the moon's light
    for cx, cy, half, thick in ((640, 80, 120, 4), (450, 50, 110, 3), (160, 44, 130, 4), (330, 20, 80, 2),
                                (610, 338, 170, 3), (120, 312, 100, 2), (430, 290, 70, 2)):
        for k in range(-thick, thick + 1):
            span = half * math.sqrt(1 - (k / (thick + 0.5)) ** 2)
            a = int(cx - span + k * 4 + 8 * h2(k, cy, 61))
            b = int(cx + span + k * 4 - 8 * h2(k, cy, 62))
            y = cy + k
            for x in range(a, b):
                near = math.hypot(x - mx, y - my) < mr + 20
                if k == -thick:
                    cv.set(x, y, moon[2] if near else cloud[1])
                else:
                    cv.set(x, y, cloud[1] if near and k < 0 else cloud[0])

    # the word and its shadow thrown down onto the sky
    sx, sy = 10.4, 15.0
    units = word_units("VELMORA")
    x0 = (W - units * sx) / 2
    letters = word_letters(W, H, "VELMORA", x0, WORD_TOP, sx, sy)
    word = union([m for m, _ in letters], W, H)
    top, bottom = WORD_TOP, WORD_TOP + int(10 * sy)
    fall = Mask(W, H)
    for j in range(1, 15):
        fall = fall | word.shift(j, j + 2)
    cv.paint(fall - word, shadow[0])
    cv.paint(word.dilate(2) - word, outline)

    def face(x, y):
        # twelve steps of brass down the face, crosshatched where they meet
        return dither(brass, (y - top) / float(bottom - top), x, y)

    for m, polys in letters:
        cv.paint(m, face)
        for (x, y), b in bevel(m, polys, 6.0, light=(-0.6, -1.0)).items():
            cv.set(x, y, edge[min(len(edge) - 1, int(b * len(edge)))])
        # an engraved line just inside the bevel
        inner = m.erode(7)
        cv.paint(inner - inner.erode(1), outline)

    # tagline
    tag = "m a g a z i n e   .   i s s u e  # 1"
    ty = bottom + 34
    tm = text_mask(W, H, (W - text_width(tag, 2)) // 2, ty, tag, 2)

    @per_row
    def tag_colour(y):
        return text_ramp[min(len(text_ramp) - 1, max(0, (y - ty) // 3))]

    cv.paint(tm.shift(2, 2) - tm, shadow[0])
    cv.paint(tm, tag_colour)

    # the quay in silhouette: sheds, a crane, masts, lamp posts
    quay = Mask(W, H)
    quay = quay | polygon_mask(W, H, [(0, HORIZON), (0, 418), (60, 418), (60, 404), (150, 404), (150, 424),
                                      (300, 424), (300, HORIZON), (520, HORIZON), (520, 428), (800, 428), (800, HORIZON)])
    sheds = [(18, 392, 92), (104, 384, 170), (560, 400, 640), (648, 388, 742)]
    for x0s, y0s, x1s in sheds:
        quay = quay | polygon_mask(W, H, [(x0s, 430), (x0s, y0s + 10), ((x0s + x1s) / 2.0, y0s), (x1s, y0s + 10),
                                          (x1s, 430)])
    # the crane: a tower, a jib and its cable
    quay = quay | polygon_mask(W, H, [(206, 424), (212, 330), (218, 330), (224, 424)])
    quay = quay | polygon_mask(W, H, [(180, 334), (300, 322), (300, 326), (180, 339)])
    quay = quay | polygon_mask(W, H, [(288, 326), (289, 326), (289, 384), (288, 384)])
    # masts of the moored boats and their hulls
    hull_y = HORIZON + 5
    hulls = Mask(W, H)
    for bx, mast in ((352, 98), (420, 76), (482, 110)):
        hulls = hulls | polygon_mask(W, H, [(bx - 26, hull_y - 12), (bx + 30, hull_y - 14), (bx + 22, hull_y + 1),
                                            (bx - 19, hull_y + 1)])
        quay = quay | polygon_mask(W, H, [(bx, hull_y - mast), (bx + 2, hull_y - mast), (bx + 2, hull_y), (bx, hull_y)])
        quay = quay | polygon_mask(W, H, [(bx - 34, hull_y - 9), (bx + 38, hull_y - 11), (bx + 28, hull_y + 1),
                                          (bx - 26, hull_y + 1)])
        quay = quay | polygon_mask(W, H, [(bx + 1, hull_y - mast), (bx + 2, hull_y - mast), (bx + 27, hull_y - 13),
                                          (bx + 25, hull_y - 13)])
        quay = quay | polygon_mask(W, H, [(bx + 1, hull_y - mast), (bx + 2, hull_y - mast), (bx - 22, hull_y - 11),
                                          (bx - 24, hull_y - 11)])
    lamps = [(40, 404), (250, 398), (330, 412), (530, 414), (600, 386), (700, 372), (780, 410)]
    for lx, ly in lamps:
        quay = quay | polygon_mask(W, H, [(lx - 1, ly), (lx + 1, ly), (lx + 1, 440), (lx - 1, 440)])
    # the water: bands darker toward the viewer, ripples, then the light on it
    for y in range(HORIZON, H):
        cv.hline(0, W, y, water[min(len(water) - 1, int(((y - HORIZON) / float(H - HORIZON)) ** 0.7 * len(water)))])
    for k in range(260):
        y = HORIZON + 3 + int(h2(k, 31, 9) ** 1.3 * (H - HORIZON - 4))
        x = int(h2(k, 32, 9) * W)
        n = 6 + int(h2(k, 33, 9) * 30 * (y - HORIZON + 20) / 160.0)
        cv.hline(x, x + n, y, ripple[int(h2(k, 34, 9) * len(ripple))])

    # the hulls and quay reflect as a dark band just below the horizon
    for y in range(HORIZON, HORIZON + 12):
        src = 2 * HORIZON - y - 1
        line = quay.rows[src] if 0 <= src < H else 0
        dx = int(round(2 * math.sin(y * 1.3)))
        line = (line << dx) if dx >= 0 else (line >> -dx)
        one = Mask(W, H)
        one.rows[y] = line & one.full
        cv.paint(one, night)

    def ladder(cx, top_y, ramp, width, seed, length):
        """Broken dashes of light below a light source, wider and fainter
        further down."""
        y = top_y
        k = 0
        while y < min(H, top_y + length):
            t = (y - top_y) / float(length)
            half = int(width * (0.4 + 1.2 * t) * (0.6 + 0.8 * h2(k, 1, seed)))
            jitter = int((h2(k, 2, seed) - 0.5) * 6 * (0.3 + t))
            c = ramp[max(0, min(len(ramp) - 1, int((1 - t) * len(ramp) * (0.7 + 0.3 * h2(k, 3, seed)))))]
            if h2(k, 4, seed) > 0.22 + 0.4 * t:
                cv.hline(cx - half + jitter, cx + half + jitter + 1, y, c)
            y += 1 + int(h2(k, 5, seed) * (1 + 3 * t))
            k += 1

    ladder(mx, HORIZON + 2, moonlight, 16, 40, H - HORIZON)
    for i, (lx, ly) in enumerate(lamps):
        ladder(lx, HORIZON + 1, lamp[:8], 3, 50 + i, 70 + int(h2(i, 9, 1) * 60))

    cv.paint(quay, night)
    # moonlight along every top edge
    cv.paint(quay - quay.shift(0, 1), rim)
    cv.paint(hulls, night)
    cv.paint(hulls - hulls.shift(0, 1), gunwale)

    # lit windows
    for k, (x0s, y0s, x1s) in enumerate(sheds):
        for j in range(3):
            if h2(k, j, 21) < 0.6:
                wx = int(x0s + 10 + j * (x1s - x0s - 20) / 3.0)
                cv.rect(wx, y0s + 18, wx + 5, y0s + 25, window[int(h2(k, j, 22) * 3)])

    # the lamps themselves: a glow, a hot core
    for lx, ly in lamps:
        for rr, c in ((9, lamp[1]), (6, lamp[3]), (3, lamp[6])):
            g = disc_mask(W, H, lx + 0.5, ly - 3.5, rr)
            dith = Mask(W, H)
            for y, runs in g.runs():
                for a, b in runs:
                    for x in range(a, b):
                        d = math.hypot(x + 0.5 - lx - 0.5, y + 0.5 - ly + 3.5) / rr
                        if d < 0.7 or (1 - d) / 0.3 > bayer(x, y):
                            dith.rows[y] |= 1 << x
            cv.paint(dith, c)
        cv.rect(lx - 1, ly - 5, lx + 2, ly - 2, lamp[-1])

    credit = "nocturne / pewter"
    cv.paint(text_mask(W, H, W - text_width(credit) - 16, H - 20, credit), grey[1])
    return cv, pal
