"""Item 03: "The Glass Orchard" by Cinderpath (Quiet Kiln).

An orchard of glass trees on a winter morning: light grey, light cyan and
white, almost no black anywhere.  The fruit is light magenta, one cell
each, and every branch catches the light on its left side only.
"""
import math

from common import finish
from ansiart import Canvas, Pixels, compose, h2, bayer, smooth_noise

H = 104
HORIZON = 38


def sky_and_snow(cv):
    for r in range(H):
        for x in range(80):
            if r < HORIZON:
                # morning light from the upper left
                d = math.hypot((x - 10) / 2.0, r - 2) / 30.0
                v = 1.0 - d + (bayer(x, r) - 0.5) * 0.25
                if v > 0.75:
                    cv.set(x, r, "▓", 15, 7)
                elif v > 0.5:
                    cv.set(x, r, "▒", 15, 7)
                elif v > 0.25:
                    cv.set(x, r, "░", 15, 7)
                else:
                    cv.set(x, r, " ", 7, 7)
                    if h2(x, r, 2) < 0.03:
                        cv.set(x, r, "·", 11, 7)
            else:
                # snow: white lit, light cyan in the hollows
                n = smooth_noise(x * 0.6, r * 1.5, 3, 6.0)
                k = (r - HORIZON) / float(H - HORIZON)
                if n > 0.62:
                    cv.set(x, r, "▒", 15, 7)
                elif n > 0.45:
                    cv.set(x, r, "░", 15, 7)
                elif n > 0.2:
                    cv.set(x, r, " ", 7, 7)
                else:
                    cv.set(x, r, "░", 11, 7)
                if h2(x, r, 4) < 0.02 + k * 0.01:
                    cv.set(x, r, "∙", 15, 7)
    for x in range(80):
        cv.set(x, HORIZON, "▄", 15, 7)


class Tree:
    def __init__(self, px, seed):
        self.px, self.seed = px, seed
        self.fruit = []

    def stroke(self, x0, y0, x1, y1, width):
        n = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(n + 1):
            t = i / float(n)
            x = x0 + (x1 - x0) * t
            y = y0 + (y1 - y0) * t
            xi = int(round(x - (width - 1) / 2.0))
            for k in range(width):
                c = 15 if k == 0 else 3 if k == width - 1 and width > 1 else 11
                # left side lit: the leftmost pixel white, the rest glass
                if width == 1:
                    c = 11 if (int(y) % 3) else 15
                self.px.set(xi + k, int(round(y)), c)

    def branch(self, x, y, angle, length, width, depth):
        x1 = x + math.sin(angle) * length
        y1 = y - math.cos(angle) * length * 1.0
        self.stroke(x, y, x1, y1, width)
        if depth == 0 or length < 3:
            if h2(int(x1 * 3), int(y1 * 3), self.seed) < 0.55:
                self.fruit.append((int(round(x1)), int(round(y1)) // 2 + 1))
            return
        k = h2(int(x * 7), int(y * 7), self.seed)
        spread = 0.32 + k * 0.2
        for da, f in ((-spread, 0.74 + k * 0.08), (spread * 0.9, 0.70 - k * 0.06)):
            a = angle + da
            # branches bend back up towards the light
            a = a * 0.85
            self.branch(x1, y1, a, length * f, max(1, width - 1), depth - 1)
        if h2(int(x1 * 5), int(y1 * 5), self.seed + 1) < 0.3:
            self.fruit.append((int(round(x1)) + 1, int(round(y1)) // 2 + 1))


def tree(px, x, base, trunk, limb, seed, depth=4, width=4):
    """A short trunk, three limbs spreading out, each forking `depth` times."""
    t = Tree(px, seed)
    t.stroke(x, base, x, base - trunk, width)
    for a, f in ((-0.95, 1.0), (0.05, 0.8), (0.95, 0.95)):
        t.branch(x, base - trunk, a, limb * f, max(1, width - 1), depth)
    return t


def build():
    cv = Canvas(H)
    sky_and_snow(cv)
    # the far rows of the orchard, small and pale
    far = Pixels(2 * H)
    for k, x in enumerate(range(3, 80, 11)):
        x += int(h2(k, 1, 9) * 5)
        base = 2 * HORIZON + 1
        t = tree(far, x, base, 3, 4 + int(h2(k, 2, 9) * 3), 50 + k, depth=2, width=1)
    for y in range(far.h):
        for x in range(far.w):
            if far.p[y][x] is not None:
                far.p[y][x] = 11 if far.p[y][x] != 15 else 15
    compose(cv, far)
    trees = Pixels(2 * H)
    shadows = []
    fruit = []
    for (x, base, trunk, limb, seed, depth, width) in ((13, 2 * 56, 10, 11, 1, 3, 2), (66, 2 * 60, 12, 12, 2, 3, 2),
                                                      (40, 2 * 100, 56, 26, 3, 4, 4)):
        t = tree(trees, x, base, trunk, limb, seed, depth, width)
        fruit += t.fruit
        shadows.append((x, base // 2, trunk + limb * 2))
    # blue shadows of the trees laid out on the snow to the right
    for (x, r, height) in shadows:
        for k in range(int(height * 0.4)):
            xx = x + 2 + k
            rr = r + (k // 6)
            if 0 <= xx < 80 and rr < H - 1:
                cv.set(xx, rr, "▒" if k < 6 else "░", 3, 7)
    compose(cv, trees)
    for (x, r) in fruit:
        if 0 <= x < 80 and 0 <= r < H - 2:
            cv.set(x, r, "█", 13, 7)
    # fruit fallen in the snow, and footprints coming up to the tree
    for (x, r) in ((34, 98), (47, 97), (51, 99), (29, 96), (44, 94)):
        cv.set(x, r, "█", 13, 7)
        cv.set(x + 1, r, "▄", 3, 7)
    for k in range(14):
        x = 70 - k * 2 + int(2 * math.sin(k * 0.7))
        r = 101 - k // 2 if k < 12 else 95
        cv.set(x, H - 3 - k, "▄", 3, 7)
        cv.set(x + 2, H - 3 - k, "▀", 3, 7)
    # the low sun
    for r in range(0, 5):
        for x in range(4, 18):
            d = math.hypot((x + 0.5 - 11) / 2.0, r + 0.5 - 2)
            if d < 2.0:
                cv.set(x, r, "█", 15, 7)
            elif d < 2.6:
                cv.set(x, r, "▓", 15, 7)
    cv.text(3, H - 3, "the glass orchard", 3, 7)
    cv.text(68, H - 3, "cinderpath", 15, 3)
    for x in range(80):
        cv.set(x, H - 1, " ", 7, 7)
    return cv


if __name__ == "__main__":
    finish(build(), "03-the-glass-orchard.ans")
