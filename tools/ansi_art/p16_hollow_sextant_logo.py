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


def sextant(px, cx, cy, R):
    """The instrument as it hangs from the hand: the frame a sixty-degree
    sector of brass with its pivot at the top and the graduated arc, the
    limb, along the bottom, one brace across the middle; the index arm
    swinging from the pivot down over the limb to its vernier; the index
    mirror on the arm's head at the pivot, the horizon mirror on the left
    arm, and the small telescope on the right arm looking across at it.
    Lit from the sun low on the right: brass yellow where it faces the
    light, brown in the turn."""
    def polar(a, r):
        return cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))

    # the two arms of the frame, two pixels wide, the right one lit
    for a in (60, 120):
        x1, y1 = polar(a, R)
        px.line(cx, cy, x1, y1, 14 if a == 60 else 6)
        px.line(cx + (1 if a == 60 else -1), cy + 1, x1 + (1 if a == 60 else -1), y1, 6)
    # the brace across the frame, a thin arc
    for k in range(400):
        a = 62 + k * 56 / 400.0
        x, y = polar(a, R * 0.55)
        px.set(int(round(x)), int(round(y)), 14 if a < 90 else 6)
    # the limb: a broad brass arc, its scale silver with a long tick every
    # ten degrees
    for k in range(900):
        a = 58 + k * 64 / 900.0
        for dr, col in ((1.0, 6), (0, 14), (-1, 14), (-2, 7), (-3, 7)):
            x, y = polar(a, R + dr)
            if col == 14 and a > 100:
                col = 6 if dr == 0 else 14
            px.set(int(round(x)), int(round(y)), col)
    for k in range(0, 61, 2):
        a = 60 + k
        x, y = polar(a, R - 3)
        px.set(int(round(x)), int(round(y)), 8 if k % 10 else 0)
        if k % 10 == 0:
            x, y = polar(a, R - 2)
            px.set(int(round(x)), int(round(y)), 8)
    # the index arm, swung a little off the middle: silver, its lit edge white
    ia = 80
    x1, y1 = polar(ia, R + 1)
    px.line(cx, cy, x1, y1, 7)
    px.line(cx + 1, cy, x1 + 1, y1, 15)
    # the vernier at its foot on the limb, a small clamp screw beside it
    vx, vy = polar(ia, R + 1)
    for y in range(int(vy) - 1, int(vy) + 3):
        for x in range(int(vx) - 3, int(vx) + 4):
            px.set(x, y, 15 if y == int(vy) - 1 else 7 if x < int(vx) + 2 else 8)
    px.rect(int(vx) + 4, int(vy) + 1, int(vx) + 5, int(vy) + 2, 14)
    # the index mirror: a small glass upright on the arm's head at the pivot
    px.rect(cx - 1, cy - 5, cx + 2, cy - 1, 11)
    px.rect(cx - 1, cy - 5, cx - 1, cy - 1, 3)
    px.rect(cx - 2, cy - 6, cx + 3, cy - 6, 6)
    px.set(cx, cy, 15)
    # the horizon mirror on the left arm, facing the index mirror
    hx, hy = polar(120, R * 0.42)
    hx, hy = int(round(hx)), int(round(hy))
    px.rect(hx - 2, hy - 3, hx + 1, hy + 1, 11)
    px.rect(hx - 2, hy - 3, hx - 2, hy + 1, 3)
    # the telescope on the right arm, pointing across at the horizon mirror
    tx, ty = polar(60, R * 0.42)
    tx, ty = int(round(tx)), int(round(ty)) - 1
    for x in range(hx + 4, tx + 6):
        px.set(x, ty - 1, 15 if x > tx - 4 else 7)
        px.set(x, ty, 7 if x > tx - 4 else 8)
    for y in range(ty - 2, ty + 2):
        px.set(tx + 6, y, 14)
        px.set(tx + 7, y, 6)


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
    sextant(px, 36, 6, 36)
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
