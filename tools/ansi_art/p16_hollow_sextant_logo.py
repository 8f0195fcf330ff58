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
    "W": ["###....###"] * 5 + ["###.##.###"] * 5 + ["##########"] * 2 + ["####..####"] * 2,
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


SUN_X = 52            # the sun's column on the horizon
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


def line(px, x0, y0, x1, y1, c):
    """A one-pixel line from (x0, y0) to (x1, y1)."""
    n = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
    for k in range(n + 1):
        t = k / float(n)
        px.set(int(round(x0 + (x1 - x0) * t)), int(round(y0 + (y1 - y0) * t)), c)


def sextant(px, cx, cy, R):
    """The instrument held up to take the sun's height, hanging from its
    pivot, drawn in as few parts as will read at this size, each with black
    between it and the next: two thin brown spokes from the pivot to the
    ends of the brass arc at the bottom; the arc, lit yellow along its face
    and brown on its rim, with a white tick every ten degrees standing clear
    of it; the silver index arm swinging from the pivot down to the arc,
    where its vernier sits; the index mirror at the pivot; and the telescope,
    a grey tube across the frame, eyepiece on the left and its brass
    objective facing the horizon mirror."""
    def polar(a, r):
        return cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))

    def dot(a, r, c):
        x, y = polar(a, r)
        px.set(int(round(x)), int(round(y)), c)

    # the spokes, stopping short of the arc so the brass stands on its own
    for a in (57, 123):
        x1, y1 = polar(a, R - 2)
        line(px, cx, cy, x1, y1, 6)
    # the arc: its face yellow, its rim brown beneath
    for k in range(400):
        a = 55 + k * 70 / 400.0
        dot(a, R, 14)
        dot(a, R + 1, 6)
    # the ticks, every ten degrees, a black step inside the brass
    for d in range(60, 121, 10):
        dot(d, R - 2, 15)
        dot(d, R - 3, 7)
    # the index arm, from the pivot past the arc to its vernier
    ia = 80
    x1, y1 = polar(ia, R + 1)
    line(px, cx, cy, x1, y1, 15)
    vx, vy = polar(ia, R + 2)
    vx, vy = int(round(vx)), int(round(vy))
    px.rect(vx - 1, vy, vx + 1, vy, 7)
    # the index mirror at the pivot, and the pivot's pin
    px.rect(cx - 1, cy - 2, cx + 1, cy - 1, 11)
    px.set(cx + 1, cy - 2, 15)
    px.set(cx, cy, 15)
    # the telescope, clear of the index arm: a grey tube, its lit top
    # white, the eyepiece a dark stub on the left, the objective brass
    ty = cy + 9
    for x in range(cx - 9, cx - 2):
        px.set(x, ty, 15 if x > cx - 8 else 7)
        px.set(x, ty + 1, 7)
    px.rect(cx - 11, ty, cx - 10, ty + 1, 8)
    px.rect(cx - 2, ty - 1, cx - 2, ty + 2, 14)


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
    sea(cv, horizon + 1, 4, SUN_X)
    # the instrument stands in front of the water: the horizon and the
    # swell behind it are left dark so its frame reads against them
    for r in range(horizon, horizon + 5):
        for x in range(0, 24 - (r - horizon)):
            cv.set(x, r, " ", 7, 0)
    px = Pixels(2 * H)
    sextant(px, 12, 4, 20)
    compose(cv, px)
    # the name: HOLLOW beside the instrument, SEXTANT across the screen
    tp = Ink(H)
    _, w = layout(GLASS_FONT, "HOLLOW", gap=1)
    draw(tp, GLASS_FONT, "HOLLOW", 79 - w, 2, GLASS, gap=1)      # clear of the last column
    _, w = layout(GLASS_FONT, "SEXTANT", gap=2)
    draw(tp, GLASS_FONT, "SEXTANT", (80 - w) // 2, 28, GLASS, gap=2)
    compose_ink(cv, tp)
    report_clashes("16-hollow-sextant-logo")
    cv.ctext(0, "-  t h e  -", 3, 0, 26, 80)
    # the sun going down, the sight the sextant is taking: half its disc
    # sunk in the sea, well along from the W so the letters' feet stay dark
    for x in range(SUN_X - 4, SUN_X + 5):
        d = abs(x - SUN_X)
        cv.set(x, horizon, "▀", 15 if d < 2 else 14 if d < 4 else 6, 1)
    # the particulars, two lines at the foot
    cv.ctext(22, "home board of velmora magazine  ·  dial 0632 960417  ·  2400 baud  ·  24 hrs", 11)
    cv.ctext(23, "quiet kiln · brass lotus · files  ·  new callers: log on as NEW", 3, 0, 2, 68)
    cv.text(69, 23, "tidewalker", 8, 0)
    return cv


if __name__ == "__main__":
    finish(build(), "16-hollow-sextant-logo.ans")
