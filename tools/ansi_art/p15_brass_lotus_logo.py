"""Item 15: "Brass Lotus", the logo of the writers' circle, by Rookery (Quiet Kiln).

A lotus cast in brass, open on dark water, over the name in brass letters.
"""
import math

from common import finish
from ansiart import Canvas, Pixels, compose, font_draw, font_width, h2

BRASS = [15, 14, 14, 14, 14, 6, 6, 14, 14, 6, 6, 6, 6, 6]


def petal(px, cx, cy, angle, length, width, back=False):
    """A petal from (cx, cy) leaning `angle` radians from upright."""
    s, c = math.sin(angle), math.cos(angle)
    for y in range(int(cy - length - 2), int(cy + 2)):
        for x in range(int(cx - length - 2), int(cx + length + 3)):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            # into the petal's frame: u along it (up), v across it
            u = -dy * c + dx * s
            v = dx * c + dy * s
            if u < 0 or u > length:
                continue
            t = u / length
            half = width * math.sin(math.pi * min(1.0, t * 0.95 + 0.05)) ** 0.8 * (1 - 0.25 * t)
            if abs(v) > half:
                continue
            edge = abs(v) > half - 1.0 or u > length - 1.0
            if back:
                col = 6 if v < 0 else 8
                if edge:
                    col = 0
            else:
                col = 14 if v < -half * 0.25 else 6
                if t > 0.72 and v < 0:
                    col = 15
                if abs(v) < 0.5 and t < 0.7:
                    col = 6
                if edge:
                    col = 6 if v < 0 else 4 % 4
            px.set(x, y, col)


def build():
    cv = Canvas(37)
    px = Pixels(74)
    cx, cy = 40, 43
    # dark water with ripple seams
    for r in range(19, 24):
        for x in range(6, 74):
            d = abs(x - 40) / 34.0
            if h2(x, r, 1) < 0.7 - d * 0.6 and (x + r * 3) % 5 != 0:
                cv.set(x, r, "░" if r % 2 else "▒", 1, 0)
    # leaves floating either side
    for (lx, ly, rx, ry) in ((19, 44, 14, 3.2), (61, 45, 13, 3.0)):
        for y in range(int(ly - ry) - 1, int(ly + ry) + 2):
            for x in range(int(lx - rx) - 1, int(lx + rx) + 2):
                d = ((x - lx) / rx) ** 2 + ((y - ly) / ry) ** 2
                if d <= 1 and not (abs(y - ly) < 0.8 and x > lx and (lx < 40)) and not (abs(y - ly) < 0.8 and x < lx and lx > 40):
                    px.set(x, y, 6 if y < ly else 8)
    # back petals, then the front ring
    for a in (-1.2, 1.2, -0.88, 0.88):
        petal(px, cx, cy, a, 22, 6.0, back=True)
    for a in (-0.62, 0.62, -0.31, 0.31, 0.0):
        petal(px, cx, cy, a, 30 if a == 0 else 27, 6.6)
    compose(cv, px)
    for (x, r) in ((40, 0), (31, 3), (50, 2), (27, 7), (54, 6)):
        cv.set(x, r, "·" if (x + r) % 2 else "∙", 14 if x == 40 else 6, 0)
    # the name
    word = "BRASS LOTUS"
    lp = Pixels(20)
    w = font_width(word, 1, 1, 1)
    x0 = (80 - w) // 2
    font_draw(lp, x0 + 1, 3, word, lambda X, Y, gx, gy: 8, sx=1, sy=2, gap=1, bold=1)
    font_draw(lp, x0, 2, word, lambda X, Y, gx, gy: BRASS[gy], sx=1, sy=2, gap=1, bold=1)
    compose(cv, lp, oy=24)
    cv.set(x0 + 1, 24, "∙", 15, 0)
    for x in range(x0, x0 + w):
        cv.set(x, 33, "─", 6 if abs(x - 40) > 14 else 14, 0)
    label = " the writers' circle "
    cv.ctext(33, label, 6)
    cv.set(x0 - 2, 33, "·", 6, 0)
    cv.set(x0 + w + 1, 33, "·", 6, 0)
    cv.text(x0 + w - 7, 35, "rookery", 14, 0)
    return cv


if __name__ == "__main__":
    finish(build(), "15-brass-lotus-logo.ans")
