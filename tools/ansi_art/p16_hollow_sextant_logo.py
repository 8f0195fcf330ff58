"""Item 16: "The Hollow Sextant", the logo of the magazine's home board, by Tidewalker (no group).

A brass sextant held up against a starry sky over the sea at sunset; under
it the board's name in letters of sea glass, lit from the low sun on the
right, and its particulars in a small frame.  The name and the frame make
the last 24 rows, the screen the viewer stops on.
"""
import math

from common import finish
from ansiart import Canvas, Pixels, compose, box, h2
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


H = 56

STARS = [(3, 1, "·", 8), (44, 1, "∙", 7), (58, 2, "·", 8), (67, 1, "·", 7), (76, 3, "∙", 15), (52, 5, "·", 8),
         (71, 7, "·", 7), (62, 9, "·", 8), (77, 11, "·", 8), (4, 13, "∙", 7), (12, 17, "·", 8), (74, 15, "·", 7),
         (2, 20, "·", 8), (56, 13, "·", 8), (38, 2, "·", 8), (20, 14, "·", 7)]
PLOUGH = [(52, 2), (57, 3), (61, 5), (65, 6), (66, 10), (73, 10), (72, 6)]
# The swell, drawn stroke by stroke: far and short under the horizon, long near us.
SWELL = [
    "   ---      --     ---        --    ---     --       ---      --      --    --- ",
    " ----     ---    ----      ---     ----   ---      ----     ---   ----     ---  ",
    "    -----      ----     -----       ----      -----     ----      -----    ---- ",
    "  ------     -------      -----   -------      ------    -------    ------      ",
    "--------      --------       ---------      --------      ---------     ------- ",
    "    ----------       ---------        -----------      ----------      ---------",
]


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
        bar(px, qx, qy, qx + 5 * nx, qy + 5 * ny, 0.7, [6, 8])
    gx0, gy0 = p0x + 6 * nx - 1 * math.cos(sa + math.pi / 2), p0y + 6 * ny
    gx1, gy1 = p1x + 6 * nx, p1y + 6 * ny
    bar(px, gx0, gy0, gx1, gy1, 1.7, [6, 6, 6, 8])
    for f in (0.22, 0.5, 0.78):                       # the grip's turned rings
        x, y = gx0 + (gx1 - gx0) * f, gy0 + (gy1 - gy0) * f
        bar(px, x - 2 * nx, y - 2 * ny, x + 2 * nx, y + 2 * ny, 0.4, [8])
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
    px.rect(cx - 3, cy - 6, cx + 3, cy - 6, 6)
    px.rect(cx - 3, cy - 5, cx + 3, cy - 1, 8)
    px.rect(cx - 2, cy - 5, cx + 2, cy - 2, 11)
    px.rect(cx - 2, cy - 5, cx - 2, cy - 2, 3)
    px.set(cx + 1, cy - 4, 15)
    px.set(cx, cy, 15)
    px.set(cx + 1, cy, 14)
    # the horizon mirror on the left spoke: the near half silvered, the far
    # half clear glass the horizon is seen through
    hx, hy = polar(120, R * 0.40)
    hx, hy = int(round(hx)), int(round(hy))
    px.rect(hx - 3, hy - 4, hx + 2, hy + 2, 8)
    px.rect(hx - 2, hy - 3, hx - 1, hy + 1, 11)
    px.rect(hx, hy - 3, hx + 1, hy + 1, 1)
    px.set(hx - 2, hy - 3, 15)
    # the telescope, a tube across the frame aimed at the horizon mirror:
    # eyepiece at the right, the wider objective ring by the glass
    ex, ey = polar(60, R * 0.40)
    ox_, oy_ = hx + 4, hy - 1
    ux, uy = ex - ox_, ey - 1 - oy_
    n = math.hypot(ux, uy)
    ux, uy = ux / n, uy / n
    bar(px, ox_ + 2 * ux, oy_ + 2 * uy, ex - 1 * ux, ey - 1 - uy, 1.5, [15, 7, 7, 8])
    bar(px, ox_, oy_, ox_ + 2 * ux, oy_ + 2 * uy, 2.2, [14, 6, 6])
    bar(px, ex - 1 * ux, ey - 1 - uy, ex + 2 * ux, ey - 1 + 2 * uy, 0.9, [7, 8])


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
    # the stars of an early evening, the plough joined up among them
    for (x, r, ch, fg) in STARS:
        cv.set(x, r, ch, fg, 0)
    for (x, r) in PLOUGH:
        cv.set(x, r, "*", 15, 0)
    for x in range(80):
        cv.set(x, 23, "▄", 1, 0)
    sea(cv, 24, 6, 70)
    # the sun going down on the horizon, the sight the sextant is taking:
    # half its disc above the sea, its glow in the haze round it
    for (r, x0, x1, ch, fg) in ((21, 64, 76, "░", 4), (22, 62, 78, "░", 6)):
        for x in range(x0, x1 + 1):
            if h2(x, r, 66) < 0.6 - abs(x - 70) / 20.0:
                cv.set(x, r, ch, fg, 0)
    for (x, r, ch, fg, bg) in ((69, 20, "▄", 14, 0), (70, 20, "▄", 15, 0), (71, 20, "▄", 14, 0),
                               (67, 21, "▄", 6, 0), (68, 21, "█", 14, 0), (69, 21, "█", 15, 0),
                               (70, 21, "█", 15, 0), (71, 21, "█", 15, 0), (72, 21, "█", 14, 0), (73, 21, "▄", 6, 0),
                               (66, 22, "▐", 6, 0), (67, 22, "█", 14, 0), (68, 22, "█", 15, 0), (69, 22, "█", 15, 0),
                               (70, 22, "█", 15, 0), (71, 22, "█", 15, 0), (72, 22, "█", 14, 0), (73, 22, "█", 14, 0),
                               (74, 22, "▌", 6, 0)):
        cv.set(x, r, ch, fg, bg)
    for x in range(65, 76):
        cv.set(x, 23, "▄", 14 if 67 < x < 73 else 6, 1 if x in (65, 75) else 0)
    px = Pixels(60)
    sextant(px, 36, 7, 31, -14)
    compose(cv, px)
    # the name and the particulars: the last 24 rows
    top = H - 24
    tp = Ink(H)
    for word, y in (("HOLLOW", 2 * (top + 1)), ("SEXTANT", 2 * (top + 9))):
        _, w = layout(GLASS_FONT, word, gap=2)
        draw(tp, GLASS_FONT, word, (80 - w) // 2, y, GLASS, gap=2)
    compose_ink(cv, tp)
    report_clashes("16-hollow-sextant-logo")
    cv.ctext(top, "-  t h e  -", 3)
    bx0, by0, bx1, by1 = 12, top + 17, 67, top + 22
    box(cv, bx0, by0, bx1, by1, 1, 0, "double")
    cv.ctext(by0, " home board of velmora magazine ", 11)
    cv.ctext(by0 + 1, "dial 0632 960417  ·  24 hours  ·  2400 baud", 3)
    cv.ctext(by0 + 2, "the quiet kiln  ·  the brass lotus  ·  files", 3)
    cv.ctext(by0 + 3, "new callers welcome: log on as NEW", 11)
    cv.ctext(by0 + 4, "node 1 of 1 · bring your own weather", 3)
    cv.text(bx1 - 12, by1 + 1, "tidewalker", 11, 0)
    return cv


if __name__ == "__main__":
    finish(build(), "16-hollow-sextant-logo.ans")
