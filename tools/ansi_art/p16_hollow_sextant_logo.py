"""Item 16: "The Hollow Sextant", the logo of the magazine's home board, by Tidewalker (no group).

A brass sextant held up against the evening sky over the sea, taking the
height of the sun as it sets on the right; beside it and under it the
board's name in letters of sea glass, lit from the low sun, and its
particulars in two lines at the foot.  All on one screen of 24 rows,
since the viewer shows only the screen a piece ends on.
"""
import math

from common import finish
from ansiart import Canvas, Pixels, compose, h2
from lettering import Look, draw, layout
from sprites import Ink, compose as compose_ink, report_clashes

# The alphabet, 14 pixels (seven text rows) high.
GLASS_FONT = {
    "H": ["###..###"] * 6 + ["########"] * 2 + ["###..###"] * 6,
    "O": [".######.", "########"] + ["###..###"] * 10 + ["########", ".######."],
    "L": ["###...."] * 12 + ["#######"] * 2,
    "W": ["###.....###"] * 5 + ["###..#..###", "###.###.###", "###.###.###", "###.###.###",
                                "#####.#####", "#####.#####", "####...####", "####...####", "###.....###"],
    "S": [".#######", "########"] + ["###....."] * 4 + ["#######.", ".#######"] + [".....###"] * 4
         + ["########", "#######."],
    "E": ["#######", "#######"] + ["###...."] * 4 + ["######.", "######."] + ["###...."] * 4
         + ["#######", "#######"],
    "X": ["###...###", "###...###", ".###.###.", ".###.###.", "..#####..", "..#####..", "...###...",
          "...###...", "..#####..", "..#####..", ".###.###.", ".###.###.", "###...###", "###...###"],
    "T": ["#########", "#########"] + ["...###..."] * 12,
    "A": [".######.", "########"] + ["###..###"] * 4 + ["########"] * 2 + ["###..###"] * 6,
    "N": ["###...###", "####..###", "####..###", "#####.###", "#####.###", "###.#####", "###.#####",
          "###..####", "###..####"] + ["###...###"] * 5,
}

# Sea glass in the last of the sun, which stands low on the right.
GLASS = Look(
    band=[11, 11, 11, 11, ("▓", 11, 3), ("▓", 11, 3), ("▒", 11, 3), ("▒", 11, 3), 3, 3,
          ("▒", 3, 1), ("▒", 3, 1), 1, 1],
    rim=[11, 11, 15, 15, 11, 11, 11, 11, 11, 11, 3, 3, 3, 3],
    deep=[3, 3, 3, 3, 3, 3, 1, 1, 1, 1, 1, 1, 1, 1],
    glint=15,
    shadow=8,
    light="right",
    shadow_dir=(-1, 1),
)


H = 24                # one screen: 24 rows of art, the last line break makes the 25th

STARS = [(44, 0, "·", 8), (60, 0, "∙", 7), (78, 1, "·", 8), (2, 0, "∙", 7), (39, 8, "·", 8), (30, 0, "·", 7),
         (52, 8, "·", 8)]


def bar(px, x0, y0, x1, y1, half, inks):
    """A straight piece of metal from (x0, y0) to (x1, y1), `half` pixels
    either side of its line; inks run across it from its lit top edge to
    its dark underside."""
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    vx, vy = -uy, ux
    if vy > 0:
        vx, vy = -vx, -vy              # v points up, toward the light
    for y in range(int(min(y0, y1) - half) - 2, int(max(y0, y1) + half) + 3):
        for x in range(int(min(x0, x1) - half) - 2, int(max(x0, x1) + half) + 3):
            u = (x - x0) * ux + (y - y0) * uy
            v = (x - x0) * vx + (y - y0) * vy
            if -0.3 <= u <= n + 0.3 and abs(v) <= half:
                k = int((half - v) / (2 * half + 0.001) * len(inks))
                px.set(x, y, inks[min(k, len(inks) - 1)])


def sextant(px, cx, cy, R, tilt):
    """The instrument held up to take the sun's height, tipped a little as
    a hand holds it: the frame a sixty-degree sector of brass hanging from
    its pivot, two spokes and a brace; along the bottom the limb, its silver
    scale cut every five degrees, a long tick every ten standing out past
    the brass; the index arm swinging from the pivot down across the scale
    to its vernier and clamp; the index mirror on the arm's head at the
    pivot, the horizon mirror, half silvered, on the left spoke; the
    telescope's tube across the frame looking at it; and the wooden handle
    on the back, showing past the right spoke.  Lit from the sun low on the
    right: brass yellow where it faces the light, brown in the turn."""
    def polar(a, r):
        a += tilt
        return cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))

    def dot(a, r, c):
        x, y = polar(a, r)
        px.set(int(round(x)), int(round(y)), c)

    # the handle first, so the frame stands over it: a turned wooden grip
    # held off the back of the right spoke on two short posts
    sa = math.radians(60 + tilt - 90)
    nx, ny = math.cos(sa), math.sin(sa)        # out from the right spoke
    (p0x, p0y), (p1x, p1y) = polar(60, R * 0.42), polar(60, R * 0.86)
    for (qx, qy) in ((p0x, p0y), (p1x, p1y)):
        bar(px, qx, qy, qx + 4 * nx, qy + 4 * ny, 0.6, [6, 8])
    gx0, gy0 = p0x + 5 * nx, p0y + 5 * ny
    gx1, gy1 = p1x + 5 * nx, p1y + 5 * ny
    bar(px, gx0, gy0, gx1, gy1, 1.2, [6, 6, 8])
    for f in (0.3, 0.7):                              # the grip's turned rings
        x, y = gx0 + (gx1 - gx0) * f, gy0 + (gy1 - gy0) * f
        bar(px, x - 1.5 * nx, y - 1.5 * ny, x + 1.5 * nx, y + 1.5 * ny, 0.4, [8])
    # the two spokes, the right one lit, and the brace between them
    for a in (60, 120):
        x1, y1 = polar(a, R)
        bar(px, cx, cy, x1, y1, 1.0, [14, 6] if a == 60 else [6, 8])
    for k in range(300):
        a = 62 + k * 56 / 300.0
        dot(a, R * 0.56, 14 if a < 90 else 6)
        dot(a, R * 0.56 + 1, 6)
    # the limb: brass, with the silver scale along its inner face
    for k in range(700):
        a = 57 + k * 66 / 700.0
        dot(a, R + 1, 6)
        dot(a, R, 14 if a < 100 else 6)
        dot(a, R - 1, 7)
        dot(a, R - 2, 7)
    for d in range(0, 61, 5):
        a = 60 + d
        dot(a, R - 2, 0)
        dot(a, R - 1, 0 if d % 10 == 0 else 8)
        if d % 10 == 0:                  # the tens stand out past the limb
            dot(a, R + 2, 15)
            dot(a, R + 3, 7)
    # the index arm: silver, its lit edge white, past the scale to the vernier
    ia = 78
    x1, y1 = polar(ia, R + 2)
    bar(px, cx, cy, x1, y1, 0.8, [15, 7])
    vx, vy = polar(ia, R)
    vx, vy = int(round(vx)), int(round(vy))
    for y in range(vy - 1, vy + 2):
        for x in range(vx - 2, vx + 3):
            px.set(x, y, 15 if y == vy - 1 else 7 if x < vx + 2 else 8)
    px.rect(vx + 3, vy + 2, vx + 4, vy + 3, 14)     # the clamp screw
    px.set(vx, vy + 2, 0)                          # the vernier's zero
    # the index mirror, upright on the arm's head at the pivot, in its frame
    px.rect(cx - 2, cy - 5, cx + 2, cy - 5, 6)
    px.rect(cx - 2, cy - 4, cx + 2, cy - 1, 8)
    px.rect(cx - 1, cy - 4, cx + 1, cy - 2, 11)
    px.set(cx - 1, cy - 3, 3)
    px.set(cx + 1, cy - 4, 15)
    px.set(cx, cy, 15)
    px.set(cx + 1, cy, 14)
    # the horizon mirror on the left spoke: the near half silvered, the far
    # half clear glass the horizon is seen through
    hx, hy = polar(120, R * 0.40)
    hx, hy = int(round(hx)), int(round(hy))
    px.rect(hx - 2, hy - 3, hx + 1, hy + 1, 8)
    px.rect(hx - 1, hy - 2, hx - 1, hy, 11)
    px.rect(hx, hy - 2, hx, hy, 1)
    px.set(hx - 1, hy - 2, 15)
    # the telescope, a tube across the frame aimed at the horizon mirror:
    # eyepiece at the right, the wider objective ring by the glass
    ex, ey = polar(60, R * 0.40)
    ox_, oy_ = hx + 3, hy - 1
    ux, uy = ex - ox_, ey - 1 - oy_
    n = math.hypot(ux, uy)
    ux, uy = ux / n, uy / n
    bar(px, ox_ + 2 * ux, oy_ + 2 * uy, ex - 1 * ux, ey - 1 - uy, 1.0, [15, 7, 8])
    bar(px, ox_, oy_, ox_ + 2 * ux, oy_ + 2 * uy, 1.5, [14, 6, 6])
    bar(px, ex - 1 * ux, ey - 1 - uy, ex + 2 * ux, ey - 1 + 2 * uy, 0.7, [7, 8])


def sea(cv, top, rows, sun_x):
    """The swell under the horizon: crests of every length, short and
    close together far off, longer and further apart near us; the nearer
    ones brighter; the sun's path laid down the water below it."""
    for k in range(rows):
        r = top + k
        near = k / float(max(1, rows - 1))
        x = -int(h2(k, 1, 61) * 6)
        i = 0
        while x < 80:
            n = h2(k, i, 62)
            length = 1 + int((2 + 9 * near) * (0.3 + 1.4 * n * n))
            gap = 2 + int(h2(k, i, 63) * (3 + 6 * near))
            bright = h2(k, i, 64)
            for xx in range(max(0, x), min(80, x + length)):
                end = xx == x or xx == x + length - 1
                fg = 1 if end or bright < 0.35 else 3 if bright < 0.85 or near < 0.4 else 11
                cv.set(xx, r, "▄" if (i + k) % 3 == 0 else "▀", fg, 0)
            x += length + gap
            i += 1
        # the sun's path: warm crests straight below the sun, breaking up
        half = 1 + near * 3
        for xx in range(int(sun_x - half), int(sun_x + half) + 1):
            if h2(xx, r, 65) < 0.65 - near * 0.2:
                cv.set(xx, r, "▀" if k % 2 == 0 else "▄", 14 if abs(xx - sun_x) < half * 0.5 and k < 3 else 6, 0)


def build():
    cv = Canvas(H)
    horizon = 9
    for (x, r, ch, fg) in STARS:
        cv.set(x, r, ch, fg, 0)
    for x in range(80):
        cv.set(x, horizon, "▄", 1, 0)
    sea(cv, horizon + 1, 4, 70)
    # the instrument stands in front of the water: the horizon and the
    # swell behind it are left dark so its frame reads against them
    for r in range(horizon, horizon + 5):
        for x in range(0, 24 - (r - horizon)):
            cv.set(x, r, " ", 7, 0)
    px = Pixels(2 * H)
    sextant(px, 11, 6, 18, 0)
    compose(cv, px)
    # the name: HOLLOW beside the instrument, SEXTANT across the screen
    tp = Ink(H)
    _, w = layout(GLASS_FONT, "HOLLOW", gap=1)
    draw(tp, GLASS_FONT, "HOLLOW", 80 - w, 2, GLASS, gap=1)
    _, w = layout(GLASS_FONT, "SEXTANT", gap=2)
    draw(tp, GLASS_FONT, "SEXTANT", (80 - w) // 2, 28, GLASS, gap=2)
    compose_ink(cv, tp)
    report_clashes("16-hollow-sextant-logo")
    cv.ctext(0, "-  t h e  -", 3, 0, 26, 80)
    # the sun going down on the horizon, the sight the sextant is taking:
    # the top of its disc above the sea, its glow in the haze either side
    for x in range(60, 80):
        if cv.get(x, horizon - 1).ch == " " and h2(x, horizon - 1, 66) < 0.8 - abs(x - 70) / 12.0:
            cv.set(x, horizon - 1, "░", 6, 0)
    for (x, ch, fg) in ((67, "▐", 6), (68, "█", 14), (69, "█", 15), (70, "█", 15), (71, "█", 15), (72, "█", 14),
                        (73, "▌", 6)):
        cv.set(x, horizon - 1, ch, fg, 0)
    for x in range(65, 76):
        cv.set(x, horizon, "▀", 14 if 67 < x < 73 else 6, 1 if 66 < x < 74 else 0)
    # the particulars, two lines at the foot
    cv.ctext(22, "home board of velmora magazine  ·  dial 0632 960417  ·  2400 baud  ·  24 hrs", 11)
    cv.ctext(23, "quiet kiln · brass lotus · files  ·  new callers: log on as NEW", 3, 0, 2, 68)
    cv.text(69, 23, "tidewalker", 8, 0)
    return cv


if __name__ == "__main__":
    finish(build(), "16-hollow-sextant-logo.ans")
