"""Item 10: "Fox in the Fourth Field" by Rookery (Quiet Kiln).

A fox crossing a snowed-in field at dusk, in nothing but half blocks: an
80 x 50 picture of square-ish pixels in white, light grey, brown and light
red, over a caption set in the same pixels.  Where a cell would need two
bright halves the lower one steps down (white to grey, light red to brown),
alternately, which gives the snow and the fur their grain.
"""
import math

from common import finish
from ansiart import Canvas, Pixels, FONT3, font3_draw, font3_width, h2, bayer

W_, G, B, R, K = 15, 7, 6, 12, 0
STEP_DOWN = {15: 7, 12: 6}


def cell_of(top, bot, parity):
    """▀ or ▄ only, background never bright."""
    if top > 7 and bot > 7:
        bot = STEP_DOWN[bot]
    if bot <= 7:
        return ("▀", top, bot)
    return ("▄", bot, top)


def fur(y, lit, shade):
    """Bright colours go on the upper half of a cell, their shade below."""
    return lit if y % 2 == 0 else shade


def picture():
    p = Pixels(50)
    # dusk: brown high up, the pale last light lower down, thin lit clouds
    for y in range(0, 18):
        for x in range(80):
            edge = 6.5 + 2.2 * math.sin(x * 0.07 + 1.0) + 1.2 * math.sin(x * 0.19) - max(0, 8 - abs(x - 62)) * 0.6
            c = B if y < edge else G
            p.set(x, y, c)
        if y % 2 == 0:
            for x in range(80):
                edge = 6.5 + 2.2 * math.sin(x * 0.07 + 1.0) + 1.2 * math.sin(x * 0.19) - max(0, 8 - abs(x - 62)) * 0.6
                if y < edge <= y + 2:
                    p.set(x, y, R)
    for (cy, x0, x1, c) in ((10, 6, 34, R), (12, 14, 40, R), (4, 30, 50, R)):
        for x in range(x0, x1):
            p.set(x, cy, c)
    # the sun, half gone behind the wood: white rings on the pale sky
    for y in range(6, 20):
        for x in range(50, 75):
            d = math.hypot(x + 0.5 - 62, (y + 0.5 - 17) * 1.0)
            if d <= 8.5:
                p.set(x, y, W_ if y % 2 == 0 else (G if d < 7.5 else G))
            elif d <= 10 and y % 2 == 0 and p.get(x, y) == G:
                p.set(x, y, R)
    # the wood on the horizon
    for x in range(80):
        top = 16.0 - 3.2 * max(0.0, math.sin(x * 0.33) * math.sin(x * 0.09 + 1)) - (2 if h2(x, 0, 3) < 0.1 else 0)
        if 48 < x < 76:
            top = max(top, 18)
        for y in range(int(top), 19):
            p.set(x, y, B)
    # snow: grey, drifts catching the light, pink along the sun's path
    for y in range(19, 50):
        for x in range(80):
            p.set(x, y, G)
            if y % 2 == 0:
                drift = math.sin(x * 0.08 + y * 1.3 + 2 * math.sin(x * 0.021 + y * 0.4))
                if drift > 0.86 - (y - 19) * 0.006:
                    sunpath = abs(x - 62) < 2 + (y - 19) * 0.35
                    p.set(x, y, R if sunpath else W_)
    # hedges between the fields, thicker nearer
    for (hy, thick) in ((27, 1),):
        for x in range(80):
            bump = 1 if h2(x // 3, hy, 5) < 0.3 else 0
            for y in range(hy - bump, hy + thick):
                p.set(x, y, B)
        for k in range(3):
            tx = int(h2(k, hy, 6) * 70) + 5
            th = 2 + thick * 2
            for y in range(hy - th, hy):
                p.set(tx, y, B)
            p.set(tx - 1, hy - th + 1, B)
            p.set(tx + 1, hy - th + 2, B)
    # the gate post and its sign: IV
    for y in range(38, 48):
        p.set(7, y, B)
        p.set(8, y, B)
    for y in range(33, 40):
        for x in range(3, 13):
            p.set(x, y, B)
    font3_draw(p, 5, 34, "IV", W_, gap=1)
    for x in range(0, 7):
        p.set(x, 42, B)
    # the fox's tracks, a line of prints out of the left
    for k in range(0, 8):
        p.set(12 + k * 3, 47 - (k % 2), B)
    fox(p, 44, 39)
    return p


FOX = [
    "                                    R   R     ",
    "                                   RBR RBR    ",
    "                                   RBBRBBR    ",
    "                                  RBBBBBBB    ",
    "                                 RBBBBBWBBR   ",
    "            RRRRRRR             RBBBBBBBBBRRR ",
    "       RRRRRBBBBBBBRRRR  RRRRRRRBBBBBBBBBBBBBB",
    "    RRRBBBBBBBBBBBBBBBBRRBBBBBBBBBBBBBBBWWWWW ",
    "  RRBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBWW     ",
    " WWBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBWW      ",
    "WWWWBBBBBBBBBBBB BBBBBBBBBBBBBBBBBBBBBW       ",
    " WWBBBBBBBBBB     BBBBBBBBBBBBBBBBBBB         ",
    "   BBBBBB          BBBBBBBBBBBBBBBB           ",
    "                   BB  BB     BB  BB          ",
    "                  BB    BB    BB   BB         ",
    "                  B      B   BB     B         ",
    "                 BB      BB  B      BB        ",
]


def fox(p, cx, cy):
    """A brown silhouette against the snow, rim-lit in light red."""
    x0 = cx - len(FOX[0]) // 2
    y0 = cy - len(FOX) // 2
    for j, line in enumerate(FOX):
        for i, ch in enumerate(line):
            c = {"B": B, "R": R, "W": W_ if (y0 + j) % 2 == 0 else G}.get(ch)
            if c is not None:
                p.set(x0 + i, y0 + j, c)


def caption(p, y0):
    lines = [("FOX IN THE", W_), ("FOURTH FIELD", G)]
    y = y0
    for text, col in lines:
        w = font3_width(text)
        x = (80 - w) // 2
        font3_draw(p, x, y, text, col)
        y += 7
    w = font3_width("ROOKERY")
    font3_draw(p, 80 - w - 3, y + 3, "ROOKERY", R)
    # a line of tracks from the picture into the caption
    for k in range(9):
        p.set(12 + k * 3 + (k % 2), y0 - 2 + (k % 2), B)


def build():
    H = 44
    p = Pixels(2 * H, fill=K)
    pic = picture()
    for y in range(50):
        for x in range(80):
            p.set(x, y, pic.get(x, y))
    caption(p, 56)
    cv = Canvas(H)
    for r in range(H):
        for x in range(80):
            top, bot = p.get(x, 2 * r), p.get(x, 2 * r + 1)
            if top == K and bot == K:
                continue
            ch, fg, bg = cell_of(top, bot, (x + r) % 2)
            cv.set(x, r, ch, fg, bg)
    return cv


if __name__ == "__main__":
    finish(build(), "10-fox-in-the-fourth-field.ans")
