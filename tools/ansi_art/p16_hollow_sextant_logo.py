"""Item 16: "The Hollow Sextant", the logo of the magazine's home board, by Tidewalker (no group).

A brass sextant held up against a starry sky over the sea at sunset; under
it the board's name in letters of sea glass, lit from the low sun on the
right, and its particulars in a small frame.  The name and the frame make
the last 24 rows, the screen the viewer stops on.
"""
import math

from common import finish
from ansiart import Canvas, Pixels, compose, box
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
PLOUGH = [(8, 3), (14, 4), (19, 6), (24, 7), (25, 11), (32, 11), (31, 7)]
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
    """The instrument hung from its index mirror, as it is held up to take
    the sun: a brass frame, the two arms braced by two inner arcs and
    pierced with round holes to lighten it, the graduated limb along the
    foot, the index arm swung down across it to the vernier and its
    micrometer drum, the horizon mirror on the left arm and the telescope
    through the frame to it.  Lit from the sun low on the right: brass is
    yellow where it faces the light, brown in the turn, dark on the far
    side."""
    def polar(a, r):
        return cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))

    # the frame's two arms, three pixels wide, lit on their right sides
    for a in (58, 122):
        x1, y1 = polar(a, R)
        px.line(cx - 1, cy, x1 - 1, y1, 6)
        px.line(cx, cy, x1, y1, 14 if a == 58 else 6)
        px.line(cx + 1, cy, x1 + 1, y1, 14 if a == 58 else 14)
    # two bracing arcs inside the frame
    for rr in (0.45, 0.78):
        for k in range(600):
            a = 60 + k * 60 / 600.0
            x, y = polar(a, R * rr)
            px.set(int(round(x)), int(round(y)), 14 if a < 90 else 6)
            px.set(int(round(x)), int(round(y)) + 1, 6)
    # lightening holes: brass rings between the braces, hollow in the middle
    for (a, rr, hr) in ((78, 0.62, 3.6), (102, 0.62, 3.6), (90, 0.30, 2.6), (70, 0.9, 2.2), (110, 0.9, 2.2)):
        hx, hy = polar(a, R * rr)
        for y in range(int(hy - hr - 2), int(hy + hr + 3)):
            for x in range(int(hx - hr - 2), int(hx + hr + 3)):
                d = math.hypot(x + 0.5 - hx, y + 0.5 - hy)
                if hr - 1.3 < d <= hr:
                    px.set(x, y, 14 if x + 0.5 > hx else 6)
    # the limb: a brass arc with a silver scale under it
    for k in range(900):
        a = 56 + k * 68 / 900.0
        for dr, col in ((1.0, 14), (0, 14), (-1, 6), (2, 6), (3, 6)):
            x, y = polar(a, R + dr)
            px.set(int(round(x)), int(round(y)), col if a < 100 or col != 14 else 6 if dr == 0 else 14)
    for k in range(0, 69, 2):
        a = 56 + k
        x, y = polar(a, R - 2.5)
        px.set(int(round(x)), int(round(y)), 15 if k % 10 == 4 else 7)
        if k % 10 == 4:
            x, y = polar(a, R - 3.5)
            px.set(int(round(x)), int(round(y)), 7)
    # the index arm, swung to the sun's height: silver, its lit edge white
    ia = 97
    x1, y1 = polar(ia, R + 2)
    px.line(cx, cy, x1, y1, 7)
    px.line(cx + 1, cy, x1 + 1, y1, 15)
    # the vernier on the limb and the micrometer drum beside it
    vx, vy = polar(ia, R + 1)
    for y in range(int(vy) - 2, int(vy) + 3):
        for x in range(int(vx) - 3, int(vx) + 4):
            px.set(x, y, 15 if y == int(vy) - 2 else 7 if x < int(vx) + 2 else 8)
    dx_, dy_ = vx + 7, vy - 1
    for y in range(int(dy_) - 3, int(dy_) + 4):
        for x in range(int(dx_) - 3, int(dx_) + 4):
            d = math.hypot(x + 0.5 - dx_, y + 0.5 - dy_)
            if d <= 3.2:
                px.set(x, y, 15 if d > 2.2 and x > dx_ else 7 if d > 2.2 else 8 if (x + y) % 2 else 7)
    # index mirror at the pivot, horizon mirror on the left arm: glass
    for y in range(cy - 4, cy + 2):
        for x in range(cx - 2, cx + 3):
            px.set(x, y, 11 if x > cx else 3)
    hx, hy = polar(122, R * 0.6)
    hx, hy = int(hx), int(hy)
    for y in range(hy - 3, hy + 3):
        for x in range(hx - 2, hx + 2):
            px.set(x, y, 11 if x >= hx else 3)
    # the telescope through the frame: a tube lit along its top, the
    # eyepiece at the right
    ty = hy
    for x in range(hx + 3, cx + 20):
        px.set(x, ty - 1, 15 if x > cx else 7)
        px.set(x, ty, 7)
        px.set(x, ty + 1, 8)
    for y in range(ty - 2, ty + 3):
        px.set(cx + 20, y, 14)
        px.set(cx + 21, y, 6)


def build():
    cv = Canvas(H)
    # the stars of an early evening, the plough joined up among them
    for (x, r, ch, fg) in STARS:
        cv.set(x, r, ch, fg, 0)
    for (x, r) in PLOUGH:
        cv.set(x, r, "*", 15, 0)
    # the sea: swell lines lengthening toward us, the sun's path on them
    for k, line in enumerate(SWELL):
        for x, m in enumerate(line):
            if m == "-":
                end = x == 0 or line[x - 1] != "-" or x == 79 or line[x + 1] != "-"
                cv.set(x, 24 + k, "▄" if k % 2 else "▀", 1 if end else 3, 0)
    for k, (r, x0, x1) in enumerate(((24, 68, 72), (25, 67, 73), (26, 68, 71), (27, 66, 72), (28, 67, 70), (29, 65, 71))):
        for x in range(x0, x1 + 1):
            if (x + k) % 3 != 2:
                cv.set(x, r, "▀" if k % 2 == 0 else "▄", 14 if k < 2 and x0 < x < x1 else 6, 0)
    for x in range(80):
        cv.set(x, 23, "▄", 1, 0)
    # the sun low on the horizon, the sextant's mark
    for (x, r, ch, fg) in ((70, 21, "▄", 14), (69, 21, "▄", 6), (71, 21, "▄", 6), (68, 22, "▐", 6), (69, 22, "█", 14),
                           (70, 22, "█", 15), (71, 22, "█", 14), (72, 22, "▌", 6), (66, 22, "░", 6), (74, 22, "░", 6)):
        cv.set(x, r, ch, fg, 0)
    for x in range(67, 74):
        cv.set(x, 23, "▀", 14 if 68 < x < 72 else 6, 0)
    px = Pixels(60)
    sextant(px, 40, 3, 38)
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
    cv.ctext(by0 + 1, "dial 01632 960417  ·  24 hours  ·  2400 baud", 3)
    cv.ctext(by0 + 2, "the quiet kiln  ·  the brass lotus  ·  files", 3)
    cv.ctext(by0 + 3, "new callers welcome: log on as NEW", 11)
    cv.ctext(by0 + 4, "node 1 of 1 · bring your own weather", 3)
    cv.text(bx1 - 12, by1 + 1, "tidewalker", 11, 0)
    return cv


if __name__ == "__main__":
    finish(build(), "16-hollow-sextant-logo.ans")
