"""Item 1: "Chrome" by Ashgrey (Pewter), the first SVGA logo: Velmora in chrome.

640 x 480, shown in mode 2.  The whole file must stay within 20,414 bytes
(the next picture starts there in the archive), so the picture is built of
flat areas and colours that change with the row only: chrome letters with a
sky-over-ground gradient, bevelled edges and a deep extrusion, their
reflection in broken lines below, a black field with a few stars and
glints, and small lettering.  Dithering is kept to the seams of the glow
behind the word.
"""

import math

from paint import Canvas, Mask, Palette, bayer, dither, h2, per_row, text_mask, text_width
from letters import bevel, union, word_letters, word_units

W, H = 640, 480
LIMIT = 20414
TITLE = "Chrome"
ARTIST = "Ashgrey"
GROUP = "Pewter"

WORD_TOP = 118          # the letters' top row; they are 130 rows high
RULE_Y = 344            # the thin rule under the reflection
ISSUE_Y = 58            # "issue #1" above the word


def glow_rings(cv, glow, cx, cy, rx, ry):
    """Flat elliptical rings, darker outward, with a narrow dithered seam
    where one ring meets the next."""
    for y in range(cy - ry, cy + ry + 1):
        for x in range(cx - rx, cx + rx + 1):
            d = math.hypot((x - cx) / float(rx), (y - cy) / float(ry))
            if d < 1.0:
                v = (1.0 - d) ** 1.3 * (len(glow) - 1)
                i = int(v)
                f = v - i
                if f > 0.75 and (f - 0.75) * 4 > bayer(x, y):
                    i += 1
                if i:
                    cv.set(x, y, glow[min(i, len(glow) - 1)])


def glint(cv, x, y, arm, ramp):
    """A four-pointed sparkle: long arms fading outward from a white centre,
    short diagonal ones."""
    for k in range(arm, 0, -1):
        c = ramp[min(len(ramp) - 1, (len(ramp) * k) // (arm + 1))]
        for dx, dy in ((k, 0), (-k, 0), (0, k), (0, -k)):
            cv.set(x + dx, y + dy, c)
    for k in (1, 2):
        for dx, dy in ((k, k), (-k, k), (k, -k), (-k, -k)):
            cv.set(x + dx, y + dy, ramp[k + 1])
    cv.set(x, y, ramp[0])


def build():
    pal = Palette(256)
    black = pal.add((0, 0, 0))
    outline = pal.add((2, 2, 9))
    # chrome: sky from white down to a deep blue at the horizon line ...
    sky = pal.ramp([(0, (63, 63, 63)), (0.35, (44, 54, 63)), (0.8, (16, 30, 54)), (1, (8, 14, 36))], 8)
    # ... and the ground from a dark umber up to a pale hot gold
    ground = pal.ramp([(0, (10, 4, 6)), (0.3, (34, 14, 8)), (0.7, (60, 38, 12)), (1, (63, 60, 44))], 9)
    horizon = pal.add((2, 1, 6))
    # the bevel, by how much each slope turns to the light (upper left)
    edge = pal.ramp([(0, (4, 3, 12)), (0.45, (18, 18, 32)), (0.75, (42, 46, 58)), (1, (63, 63, 63))], 10)
    extrude = pal.ramp([(0, (20, 8, 28)), (1, (4, 2, 10))], 6)
    glow = pal.ramp([(0, (0, 0, 0)), (1, (12, 4, 20))], 6)
    star = pal.ramp([(0, (16, 18, 28)), (1, (63, 63, 63))], 6)
    text_ramp = pal.ramp([(0, (63, 63, 63)), (0.5, (40, 50, 63)), (1, (20, 26, 50))], 7)
    grey = pal.ramp([(0, (14, 14, 20)), (1, (42, 42, 48))], 4)
    rule = pal.ramp([(0, (6, 8, 20)), (0.6, (20, 36, 60)), (1, (63, 63, 63))], 12)
    # the reflection: the chrome's two halves, dim and dimmer
    refl_ground = pal.ramp([(0, (4, 2, 6)), (1, (22, 13, 8))], 6)
    refl_sky = pal.ramp([(0, (2, 3, 10)), (1, (10, 16, 30))], 6)
    spark = pal.ramp([(0, (63, 63, 63)), (0.5, (50, 56, 63)), (1, (18, 24, 44))], 6)

    cv = Canvas(W, H, black)
    glow_rings(cv, glow, 320, WORD_TOP + 64, 300, 108)

    # stars: hashed, kept off the word; the brighter ones with a cross
    for k in range(90):
        x = int(h2(k, 1, 7) * W)
        y = int(h2(k, 2, 7) * H)
        if WORD_TOP - 40 < y < RULE_Y + 40:
            continue
        b = h2(k, 3, 7)
        cv.set(x, y, star[int(b * (len(star) - 1))])
        if b > 0.8:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                cv.set(x + dx, y + dy, star[1])

    # the word
    sx, sy = 8.4, 13.0
    slant = 0.18
    units = word_units("VELMORA") + slant * 10
    x0 = (W - units * sx) / 2 - 6
    letters = word_letters(W, H, "VELMORA", x0, WORD_TOP, sx, sy, slant)
    word = union([m for m, _ in letters], W, H)
    top, bottom = WORD_TOP, WORD_TOP + int(10 * sy)

    def chrome(x, y):
        # a few steps of sky and of ground, crosshatched into each other
        t = (y - top) / float(bottom - top)
        if t < 0.5:
            return dither(sky, t / 0.5, x, y)
        if t < 0.53:
            return horizon
        return dither(ground, (t - 0.53) / 0.47, x, y)

    # the reflection below: squashed, rippled, lines missing further down
    ref_top = bottom + 16
    squash = 0.42
    rows = int((RULE_Y - 6 - ref_top))
    for r in range(rows):
        if r % 3 == 2 or (r > rows // 2 and r % 2):
            continue
        src = bottom - 1 - int(r / squash)
        if src < top:
            break
        dx = int(round(2.2 * math.sin(r * 0.9)))
        line = word.rows[src]
        line = (line << dx) if dx >= 0 else (line >> -dx)
        fade = 1.0 - r / float(rows)
        t = (src - top) / float(bottom - top)
        ramp = refl_sky if t < 0.5 else refl_ground
        c = ramp[int(fade * (len(ramp) - 1))]
        single = Mask(W, H)
        single.rows[ref_top + r] = line & single.full
        cv.paint(single, c)

    # extrusion to the lower right, in steps, darker the deeper
    depth = 12
    ext = Mask(W, H)
    for j in range(depth, 0, -1):
        ext = ext | word.shift(j, j)
    band = max(1, depth // len(extrude))
    for j in range(depth, 0, -1):
        cv.paint(word.shift(j, j), extrude[min(len(extrude) - 1, (depth - j) // band)])
    cv.paint((word | ext).dilate(2) - (word | ext), outline)

    for m, polys in letters:
        cv.paint(m, chrome)
        for (x, y), b in bevel(m, polys, 4.5).items():
            cv.set(x, y, edge[min(len(edge) - 1, int(b * len(edge)))])

    # glints where the light catches a corner: the V's top left, the A's
    # top right shoulder, the O's lower left
    for i, vertex, arm in ((0, 0, 11), (6, 4, 8), (4, 6, 6)):
        px, py = letters[i][1][0][vertex]
        inward = 3 if vertex != 4 else -3
        glint(cv, int(px) + inward, int(py) + (3 if py < bottom - 20 else -4), arm, spark)

    # the rule, brightest at its middle
    for x in range(60, 580):
        d = abs(x - 320) / 260.0
        i = int((1 - d) * (len(rule) - 1))
        cv.set(x, RULE_Y, rule[i])
        cv.set(x, RULE_Y + 1, rule[max(0, i - 3)])

    # "m a g a z i n e" under the rule, "issue #1" above the word, the credit
    label = "m a g a z i n e"
    ly = RULE_Y + 16
    tm = text_mask(W, H, (W - text_width(label, 2)) // 2, ly, label, 2)

    @per_row
    def lettering(y):
        return text_ramp[min(len(text_ramp) - 1, max(0, (y - ly) // 2))]

    cv.paint(tm.shift(1, 1) - tm, outline)
    cv.paint(tm, lettering)
    issue = "issue #1"
    im = text_mask(W, H, (W - text_width(issue, 3)) // 2, ISSUE_Y, issue, 3)

    @per_row
    def gold(y):
        return ground[min(len(ground) - 1, max(0, 5 + (y - ISSUE_Y) // 2))]

    cv.paint(im.shift(2, 2), extrude[0])
    cv.paint(im, gold)
    credit = "ashgrey / pewter"
    cm = text_mask(W, H, W - text_width(credit) - 14, H - 18, credit)
    cv.paint(cm, grey[2])
    return cv, pal
