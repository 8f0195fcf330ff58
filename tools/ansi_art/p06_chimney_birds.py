"""Item 06: "Chimney Birds" by Nocturne (Pewter).

Rooftops at three in the morning: smoke leaning out of the chimneys in ▒ and ░,
a flock of small birds crossing the moon, stars set in · and °.  Only
blue, magenta and dark grey.
"""
import math

from common import finish
from ansiart import Canvas, Pixels, compose, h2, smooth_noise, bayer

H = 84
MOON = (57, 15, 12.0, 6.2)      # centre column, centre row, radii


def sky(cv):
    for r in range(0, 60):
        for x in range(80):
            glow = max(0.0, (r - 22) / 30.0)
            n = h2(x, r, 1)
            if r > 26 and r % 3 == 0 and glow > 0.1 and (x + r * 7) % 23 < 9:
                cv.set(x, r, "─", 1, 0)     # thin haze lying over the town
            elif n < 0.008:
                cv.set(x, r, "°", 13 if n < 0.002 else 9, 0)
            elif n < 0.028:
                cv.set(x, r, "·", 9 if n < 0.014 else 8, 0)
            elif n < 0.032:
                cv.set(x, r, "·", 13, 0)


def moon(cv):
    mx, mr, rx, ry = MOON
    for r in range(int(mr - ry - 3), int(mr + ry + 4)):
        for x in range(int(mx - rx - 6), int(mx + rx + 7)):
            d = math.hypot((x + 0.5 - mx) / rx, (r + 0.5 - mr) / ry)
            if d <= 1.0:
                lit = 0.5 - (x + 0.5 - mx) / rx * 0.3 - (r + 0.5 - mr) / ry * 0.2
                mare = smooth_noise(x * 1.0, r * 2.0, 4, 3.0)
                if mare > 0.62:
                    cv.set(x, r, "▓", 13, 5)
                elif lit > 0.45:
                    cv.set(x, r, "█", 13, 0)
                elif lit > 0.2:
                    cv.set(x, r, "▓", 13, 5)
                else:
                    cv.set(x, r, "▒", 13, 5)
            elif d <= 1.12:
                cv.set(x, r, "░", 5, 0)


BIRD_SHAPES = [("▀▄ ▄▀", "  ▀  "), ("▄   ▄", " ▀▄▀ "), ("▀▄▄▀", "    "), ("▄▀▀▄", "    ")]


def birds(cv):
    mx, mr, rx, ry = MOON
    flock = [(30, 10, 0), (36, 8, 1), (41, 12, 2), (47, 13, 3), (52, 11, 0), (58, 14, 1), (62, 12, 2),
             (66, 17, 3), (49, 17, 1), (55, 19, 2), (70, 15, 0), (24, 7, 3), (19, 9, 2), (44, 6, 0)]
    for (x, r, kind) in flock:
        for line_no, line in enumerate(BIRD_SHAPES[kind]):
            for i, ch in enumerate(line):
                if ch == " ":
                    continue
                cell = cv.get(x + i, r + line_no)
                on_moon = cell.fg == 13 and cell.ch in "█▓▒"
                if on_moon:
                    # a black bird on the moon: the shape is cut out of it
                    other = "▄" if ch == "▀" else "▀"
                    cv.set(x + i, r + line_no, other, 13, 0)
                else:
                    cv.set(x + i, r + line_no, ch, 8, 0)


# houses: x0, x1, eave row, ridge row, wall colour
HOUSES = [
    (-2, 24, 50, 42, 1), (20, 46, 47, 38, 5), (40, 64, 52, 44, 1), (58, 84, 46, 37, 5),
    (-4, 34, 64, 54, 5), (30, 60, 62, 50, 1), (54, 84, 66, 55, 5),
]
CHIMNEYS = [(8, 39, 0), (33, 35, 1), (50, 41, 2), (71, 34, 3), (18, 51, 4), (47, 47, 5), (68, 52, 6)]


def house(cv, x0, x1, eave, ridge, wall):
    for r in range(ridge, H - 1):
        for x in range(max(0, x0), min(80, x1 + 1)):
            if r < eave:
                # the roof: rows of slates, darker towards the ridge
                k = r - ridge
                slate = (x + (k % 2) * 3) % 6 == 0
                ch = "▄" if slate else ("▓" if k < 2 else "▒" if k < 5 else "░")
                cv.set(x, r, ch, 8, 0)
            elif r == eave:
                cv.set(x, r, "▀", 8, wall)
            else:
                cv.set(x, r, "▓", wall, 0)
    for x in range(max(0, x0), min(80, x1 + 1)):
        cv.set(x, ridge, "▄", 9 if wall == 1 else 13, 0)
    # windows, dark; one lit in magenta behind a curtain
    for wx in range(x0 + 3, x1 - 3, 8):
        for wr in range(eave + 3, H - 2, 7):
            if not (0 <= wx < 77):
                continue
            lit = h2(wx, wr, 9) < 0.08
            for dy in range(3):
                for dx in range(3):
                    cv.set(wx + dx, wr + dy, "▒" if lit else " ", 13 if lit else 0, 5 if lit else 0)
            cv.set(wx + 1, wr, "▀", 8, 5 if lit else 0)
            cv.text(wx - 1, wr + 3, "▀▀▀▀▀", 8, 0)


def chimney(cv, x, top, seed):
    for r in range(top, top + 5):
        cv.text(x, r, "▐▓▓▒▌", 8, 0)
    cv.text(x - 1, top - 1, "▄▄▄▄▄▄▄", 8, 0)
    cv.text(x + 1, top - 2, "▄", 8, 0)
    cv.text(x + 3, top - 2, "▄", 8, 0)
    # smoke leaning away to the right, thinning as it goes
    for k in range(0, 46):
        r = top - 3 - k * 0.42
        if r < 0:
            break
        xc = x + 2 + k * 0.95 + 1.5 * math.sin(k * 0.25 + seed)
        width = 0.8 + k * 0.13
        for xx in range(int(xc - width), int(xc + width) + 1):
            if not (0 <= xx < 80):
                continue
            # a soft plume: denser along its middle, thin at its edges
            core = abs(xx + 0.5 - xc) < width * 0.45 and k < 30
            c = 13 if k < 4 else 5 if k < 16 else 8 if k < 32 else 1
            cell = cv.get(xx, int(r))
            if cell.fg == 13 and cell.ch in "█▓▒":
                cv.set(xx, int(r), "░", 5, 5)
            else:
                cv.set(xx, int(r), "▒" if core else "░", c, 0)


def cat(cv, x, r):
    cv.text(x, r - 2, "▄ ▄", 8, 0)
    cv.text(x, r - 1, "███▄", 8, 0)
    cv.text(x - 1, r, "▄████▄", 8, 0)
    cv.set(x + 1, r - 1, "▄", 13, 0)
    cv.text(x + 5, r - 1, "▄", 8, 0)
    cv.text(x + 6, r - 2, "▄", 8, 0)


def build():
    cv = Canvas(H)
    sky(cv)
    moon(cv)
    for hs in HOUSES[:4]:
        house(cv, *hs)
    for (x, top, seed) in CHIMNEYS[:4]:
        chimney(cv, x, top, seed)
    for hs in HOUSES[4:]:
        house(cv, *hs)
    for (x, top, seed) in CHIMNEYS[4:]:
        chimney(cv, x, top, seed)
    birds(cv)
    cat(cv, 36, 49)
    # a television aerial on the nearest roof
    for r in range(42, 55):
        cv.set(62, r, "│", 8, cv.get(62, r).bg)
    for (r, w) in ((43, 5), (46, 4), (49, 3)):
        cv.text(62 - w, r, "─" * (2 * w + 1), 8, 0)
    cv.text(3, 1, "chimney birds", 5, 0)
    cv.text(68, H - 2, " nocturne ", 13, 0)
    for x in range(80):
        cv.set(x, H - 1, " ", 7, 0)
    return cv


if __name__ == "__main__":
    finish(build(), "06-chimney-birds.ans")
