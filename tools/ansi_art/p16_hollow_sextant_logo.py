"""Item 16: "The Hollow Sextant", the logo of the magazine's home board, by Tidewalker (no group).

A brass sextant held up against a starry sky over the sea, the board's name
in letters of sea water, and its particulars in a small frame.
"""
import math

from common import finish
from ansiart import Canvas, Pixels, compose, font_draw, font_width, h2, box, smooth_noise

SEA = [15, 11, 11, 11, 11, 3, 3, 11, 3, 3, 3, 1, 1, 1]


def sextant(px, cx, cy, R):
    # the limb: a brass arc with a silver scale
    for k in range(900):
        a = math.radians(58 + k * 64 / 900.0)
        for dr, col in ((0, 14), (1, 6), (2, 6), (-1.5, 7)):
            x = cx + (R + dr) * math.cos(a) * 1.0
            y = cy + (R + dr) * math.sin(a)
            px.set(int(round(x)), int(round(y)), col)
    for k in range(0, 65, 4):
        a = math.radians(58 + k)
        for dr in (-2.5, -3.5):
            px.set(int(round(cx + (R + dr) * math.cos(a))), int(round(cy + (R + dr) * math.sin(a))), 15 if k % 20 == 0 else 7)
    # the frame: two arms and a brace, left hollow
    for a in (58, 122):
        px.line(cx, cy, cx + R * math.cos(math.radians(a)), cy + R * math.sin(math.radians(a)), 6)
        px.line(cx + 1, cy, cx + 1 + R * math.cos(math.radians(a)), cy + R * math.sin(math.radians(a)), 14)
    for k in range(400):
        a = math.radians(70 + k * 40 / 400.0)
        r = R * 0.55
        px.set(int(round(cx + r * math.cos(a))), int(round(cy + r * math.sin(a))), 6)
    # the index arm, swung to the sun's height
    ia = math.radians(96)
    px.line(cx, cy, cx + (R + 4) * math.cos(ia), cy + (R + 4) * math.sin(ia), 15)
    px.line(cx + 1, cy, cx + 1 + (R + 4) * math.cos(ia), cy + (R + 4) * math.sin(ia), 7)
    # index mirror at the pivot, horizon mirror on the left arm
    for y in range(cy - 4, cy + 2):
        for x in range(cx - 2, cx + 3):
            px.set(x, y, 11 if x < cx else 3)
    hx, hy = int(cx + R * 0.55 * math.cos(math.radians(122))), int(cy + R * 0.55 * math.sin(math.radians(122)))
    for y in range(hy - 3, hy + 3):
        for x in range(hx - 2, hx + 2):
            px.set(x, y, 11 if x < hx else 3)
    # the telescope across the frame
    ty = hy
    for x in range(hx + 3, cx + 18):
        px.set(x, ty - 1, 14)
        px.set(x, ty, 6)
    for y in range(ty - 2, ty + 2):
        px.set(cx + 18, y, 14)
        px.set(cx + 19, y, 6)
    # the handle behind
    for y in range(cy + 10, cy + 24):
        px.set(cx + 20, y, 6)
        px.set(cx + 21, y, 6)


def build():
    cv = Canvas(64)
    # sky and stars, the sea below
    for r in range(0, 30):
        for x in range(80):
            n = h2(x, r, 1)
            if n < 0.012:
                cv.set(x, r, "·", 7 if n < 0.004 else 8, 0)
            elif n < 0.015:
                cv.set(x, r, "∙", 15, 0)
    for x in (12, 17, 21, 26, 30):
        pass
    # a constellation: the plough, joined
    stars = [(8, 3), (14, 4), (19, 6), (24, 7), (25, 11), (32, 11), (31, 7)]
    for (x, r) in stars:
        cv.set(x, r, "*", 15, 0)
    for r in range(24, 30):
        for x in range(80):
            k = r - 24
            n = smooth_noise(x * 0.25, r * 3.0, 2, 2.0)
            if n > 0.62 - k * 0.06:
                cv.set(x, r, "░" if n < 0.75 else "▒", 1 if n < 0.8 else 3, 0)
            if 66 <= x <= 74 and h2(x, r, 5) < 0.5 - k * 0.08:
                cv.set(x, r, "▀" if k % 2 else "▄", 14 if k < 2 else 6, 0)
    for x in range(80):
        cv.set(x, 23, "▄" if h2(x, 23, 4) < 0.4 else " ", 1, 0)
    # the sun low on the horizon, the sextant's mark
    for (x, r, ch, fg) in ((70, 21, "▄", 14), (69, 21, "▄", 6), (71, 21, "▄", 6), (68, 22, "▐", 6), (69, 22, "█", 14),
                           (70, 22, "█", 15), (71, 22, "█", 14), (72, 22, "▌", 6), (66, 22, "░", 6), (74, 22, "░", 6)):
        cv.set(x, r, ch, fg, 0)
    for x in range(67, 74):
        cv.set(x, 23, "▀", 14 if 68 < x < 72 else 6, 0)
    px = Pixels(60)
    sextant(px, 40, 4, 44)
    compose(cv, px)
    # the name
    tp = Pixels(34)
    for k, (word, y) in enumerate((("HOLLOW", 2), ("SEXTANT", 18))):
        w = font_width(word, 1, 2, 1)
        x0 = (80 - w) // 2
        font_draw(tp, x0 + 1, y + 1, word, lambda X, Y, gx, gy: 1, sx=1, sy=2, gap=2, bold=1)
        font_draw(tp, x0, y, word, lambda X, Y, gx, gy: SEA[gy], sx=1, sy=2, gap=2, bold=1)
    compose(cv, tp, oy=31)
    cv.ctext(31, "-  t h e  -", 3)
    cv.ctext(39, "·", 3)
    # the particulars
    bx0, by0, bx1, by1 = 14, 50, 65, 58
    box(cv, bx0, by0, bx1, by1, 1, 0, "double")
    cv.ctext(by0, " home board of velmora magazine ", 11)
    cv.ctext(by0 + 2, "dial 555-0147   ·   24 hours   ·   2400 baud", 3)
    cv.ctext(by0 + 3, "the quiet kiln  ·  the brass lotus  ·  files", 3)
    cv.ctext(by0 + 5, "new callers welcome: log on as NEW", 11)
    cv.ctext(by0 + 6, "node 1 of 1 · bring your own weather", 1)
    cv.text(bx1 - 11, by1 + 1, "tidewalker", 11, 0)
    cv.text(bx1 - 11, by1 + 2, "▀▀▀▀▀▀▀▀▀▀", 1, 0)
    return cv


if __name__ == "__main__":
    finish(build(), "16-hollow-sextant-logo.ans")
