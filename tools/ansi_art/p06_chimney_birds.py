"""Item 06: "Chimney Birds" by Nocturne (Pewter).

Rooftops at three in the morning, two roofs behind and three in front, each
with its own chimney: smoke leaning out of the chimneys in ▒ and ░,
four birds leaving the moon behind, stars set in · and °.  Only
blue, magenta and dark grey.
"""
import math

from common import finish
from ansiart import Canvas, Pixels, compose, h2, smooth_noise, bayer

H = 84
MOON = (57, 15, 12.0, 6.2)      # centre column, centre row, radii


# bands of cloud over the town: row, first column, last column
CLOUDS = [(28, 3, 24), (29, 8, 31), (33, 40, 70), (34, 48, 77), (38, 0, 14), (31, 62, 79)]


def sky(cv):
    for r in range(0, 60):
        for x in range(80):
            glow = max(0.0, (r - 22) / 30.0)
            n = h2(x, r, 1)
            band = [b for b in CLOUDS if b[0] == r and b[1] <= x <= b[2]]
            if band:
                # long thin cloud lying over the town, fraying at its ends
                b = band[0]
                edge = min(x - b[1], b[2] - x)
                if edge > 2 or smooth_noise(x, r, 7, 2.0) > 0.45:
                    cv.set(x, r, "░", 1, 0)
            elif n < 0.008:
                cv.set(x, r, "°", 13 if n < 0.002 else 9, 0)
            elif n < 0.028:
                cv.set(x, r, "·", 9 if n < 0.014 else 8, 0)
            elif n < 0.032:
                cv.set(x, r, "·", 13, 0)


def moon(cv):
    """A clean disc drawn in half-blocks so its rim is round, two seas laid
    on it by hand, the limb away from the light a shade darker, and a
    clean ░ ring of halo round it."""
    mx, mr, rx, ry = MOON
    pcx, pcy, prx, pry = mx, mr * 2, rx, ry * 2
    for r in range(int(mr - ry - 4), int(mr + ry + 5)):
        for x in range(int(mx - rx - 7), int(mx + rx + 8)):
            halves = []
            for py in (2 * r + 0.5, 2 * r + 1.5):
                halves.append(math.hypot((x + 0.5 - pcx) / prx, (py - pcy) / pry))
            inside = [d <= 1.0 for d in halves]
            d = min(halves)
            if all(inside):
                dx, dy = (x + 0.5 - mx) / rx, (r + 0.5 - mr) / ry
                sea = any(math.hypot((x + 0.5 - sx) / srx, (r + 0.5 - sr) / sry) <= 1.0 for (sx, sr, srx, sry) in SEAS)
                limb = dx * 0.8 + dy * 0.6 > 0.55 and d > 0.7
                if sea:
                    cv.set(x, r, "▒", 13, 5)
                elif limb:
                    cv.set(x, r, "▓", 13, 5) if d > 0.88 else cv.set(x, r, "█", 13, 0)
                else:
                    cv.set(x, r, "█", 13, 0)
            elif inside[0]:
                cv.set(x, r, "▀", 13, 0)
            elif inside[1]:
                cv.set(x, r, "▄", 13, 0)
            elif d <= 1.12:
                cv.set(x, r, "░", 5, 0)


# the moon's seas: centre column, centre row, radii (placed by hand)
SEAS = [(53.5, 13.0, 3.2, 1.4), (60.0, 16.5, 2.6, 1.3), (55.5, 18.2, 1.6, 0.8)]
# four birds in half-block pixels, each caught at a different beat of
# its wings: raised, spread level, pulled down, and gliding bent like a gull
BIRDS = {
    # wings raised high at the top of the beat: broad at the shoulder,
    # the primaries narrowing to the tips
    "up": ["#.#...........#.#", ".##...........##.", ".###.........###.", "..###.......###..",
           "...###..#..###...", "....#########....", "......#####......", ".......###.......",
           "........#........"],
    # on the downstroke: each wing an arch from the shoulder, the hand
    # and its primaries swept down below the body
    "down": ["...###.....###...", ".######.#.######.", "###...#####...###", "##.....###.....##",
             "#...............#", "#...............#"],
    # gliding like a gull, bent at the wrist, the tips drooping
    "spread": ["..###.........###..", ".#####.......#####.", "##...####.####...##", "#.......###.......#",
               "........###........", ".........#........."],
    # far off, on the downstroke
    "far": [".###.", "#.#.#", "..#.."],
}


def birds(cv):
    """The flock has just left the moon behind: four birds strung out to
    the left of it and climbing, the nearest lowest and lightest."""
    px = Pixels(2 * 20)
    for (x, y, kind, c) in ((26, 23, "down", 8), (14, 11, "up", 8), (3, 25, "spread", 1), (31, 6, "far", 1)):
        for j, row in enumerate(BIRDS[kind]):
            for i, m in enumerate(row):
                if m == "#":
                    px.set(x + i, y + j, c)
    compose(cv, px)


# houses: x0, x1, eave row, ridge row, wall colour
HOUSES = [
    (-2, 30, 49, 39, 1), (44, 84, 47, 36, 5),
    (-4, 34, 64, 54, 5), (30, 60, 62, 50, 1), (54, 84, 66, 55, 5),
]
CHIMNEYS = [(9, 36, 0), (68, 33, 1), (18, 51, 4), (47, 47, 5), (68, 52, 6)]
BACK = 2

# The slate on the front plane of each roof: course by course, where the
# joints between the slates fall, placed by hand so each course is laid
# half a slate over from the one below it and no two slates are quite the
# same width.  Offsets repeat along the course with the given pitch.
SLATE_COURSES = [(0, 7), (3, 7), (1, 6), (4, 7), (0, 6), (3, 7), (5, 7), (2, 6), (5, 7), (1, 7), (4, 6), (2, 7)]


def house(cv, x0, x1, eave, ridge, wall, back=False):
    """Solid walls, the back row in shadow a colour darker than the near
    row; a shade ramp only where a wall turns away from the moon or runs
    under its eave.  The roofs are hipped: the hip end toward the moon one
    flat magenta, the far hip end one flat blue-black, and between them the
    front plane in grey slate, its joints staggered course by course and
    the odd slate's edge catching the light."""
    depth = eave - ridge
    lit = 13 if wall == 5 else 9
    face = wall if not back else 8
    for r in range(eave, H - 1):
        for x in range(max(0, x0), min(80, x1 + 1)):
            if r == eave:
                cv.set(x, r, "▀", lit if x > x0 + 2 else 8, 0 if back else wall)
            elif r == eave + 1:
                cv.set(x, r, "▄", face, 0)              # the shadow under the eave
            elif back:
                cv.set(x, r, " ", 1, 0)                # in deep shadow
            elif x - x0 == 0:
                cv.set(x, r, "▒", face, 0)              # the wall turning away
            elif x - x0 == 1:
                cv.set(x, r, "▓", face, 0)
            else:
                cv.set(x, r, "█", face, 0)
    for r in range(ridge, eave):
        k = r - ridge
        inset = int((depth - k) * 0.7)
        lo, hi = x0 + inset, x1 - inset
        hip_l = x0 + int(depth * 0.7)
        hip_r = x1 - int(depth * 0.7)
        for x in range(max(0, lo), min(80, hi + 1)):
            if x == lo:
                cv.set(x, r, "▐", 1, 0)
            elif x == hi:
                cv.set(x, r, "▌", 5, 0)
            elif x < hip_l:
                cv.set(x, r, "█", 1, 0)                 # far hip, in shadow
            elif x == hip_l:
                cv.set(x, r, "▐", 8, 1)                 # the hip line
            elif x > hip_r + 1:
                cv.set(x, r, "█", 5, 0)                 # moonward hip, lit
            elif x == hip_r + 1:
                cv.set(x, r, "▌", 8, 5)
            else:
                # the front plane: grey slate, a dark joint where one slate
                # meets the next, the odd slate catching a little more light
                off, pitch = SLATE_COURSES[(r - ridge + x0) % len(SLATE_COURSES)]
                if (x - x0 - off) % pitch == 0:
                    cv.set(x, r, "▌", 8, 0)
                elif (x - x0 - off) % pitch == 1 and h2(x, r, x0 + 77) < 0.35:
                    cv.set(x, r, "█", 7, 0)             # a slate's lit edge
                else:
                    cv.set(x, r, "█", 8, 0)
    # the ridge tiles, rounded, the moonward end lit
    lo, hi = x0 + int(depth * 0.7), x1 - int(depth * 0.7)
    for x in range(max(0, lo), min(80, hi + 1)):
        cv.set(x, ridge - 1, "▄", 13 if x > hi - 3 else 8, 0)
    # windows: each house its own, in rows or not, a few still lit
    step, ww, wh, seed = WINDOWS[(x0, eave)]
    k = 0
    for wr in range(eave + 3, H - 2 - wh, wh + 4):
        for wx in range(x0 + 2 + (k * 3) % 4, x1 - ww - 1, step):
            k += 1
            if not (0 <= wx < 80 - ww) or h2(wx, wr, seed) < 0.12:
                continue
            look = h2(wx, wr, seed + 1)
            if look < 0.14:
                fill = ("▒", 13, 5)
            elif look < 0.22:
                fill = ("░", 9, 1)
            else:
                fill = (" ", 0, 0)
            for dy in range(wh):
                for dx in range(ww):
                    cv.set(wx + dx, wr + dy, *fill)
            if fill[0] == " " and ww > 2:
                cv.set(wx + ww // 2, wr, "│", 8, 0)
            cv.set(wx, wr, "▀", 8, fill[2])
            cv.text(wx - 1, wr + wh, "▀" * (ww + 2), 8, 0)
    # a door on the ground floor of the nearer houses
    if eave > 52:
        dx = (x0 + x1) // 2 + 1
        # the fanlight over it, a lamp left on in the hall behind one
        cv.text(dx, H - 7, "▄▄▄▄▄", 8, wall)
        cv.text(dx + 1, H - 6, "▀▀▀", 13 if wall == 5 else 9, 0)
        cv.set(dx, H - 6, "▐", 8, 0)
        cv.set(dx + 4, H - 6, "▌", 8, 0)
        for r in range(H - 5, H - 2):
            cv.text(dx, r, "▐   ▌", 8, 0)
        cv.set(dx + 3, H - 4, "·", 9, 0)
        cv.text(dx - 1, H - 2, "▀▀▀▀▀▀▀", 8, 0)


# how each house is glazed: column step, width, height, noise seed
WINDOWS = {(-2, 49): (7, 3, 3, 9), (44, 47): (8, 4, 3, 13),
           (-4, 64): (10, 3, 4, 14), (30, 62): (7, 4, 3, 15), (54, 66): (9, 3, 3, 16)}


def chimney(cv, x, top, seed):
    for r in range(top, top + 5):
        cv.text(x, r, "▐▓▓▒▌", 8, 0)
    cv.text(x - 1, top - 1, "▄▄▄▄▄▄▄", 8, 0)
    cv.text(x + 1, top - 2, "▄", 8, 0)
    cv.text(x + 3, top - 2, "▄", 8, 0)
    # smoke going up, then leaning away with the wind, opening out and
    # thinning to nothing: ▒ only just above the pot, then ░, fewer cells
    # the higher it gets.  The middle chimney's trail is caught by a gust:
    # it bends back on itself, breaks into puffs and is gone well below
    # the moon.
    mx, mr, rx, ry = MOON
    middle = seed == 1
    for k in range(0, 20 if middle else 30):
        if middle and k in (11, 12, 16, 17):
            continue
        r = top - 3 - k * (0.9 if k < 4 else 0.5)
        if r < 0:
            break
        if middle:
            lean = 0 if k < 4 else (k - 4) * 0.8 if k < 9 else 4.0 - (k - 9) * 0.9
        else:
            lean = 0 if k < 4 else (k - 4) * 0.8
        xc = x + 2 + lean + 1.2 * math.sin(k * 0.3 + seed)
        width = 0.8 + k * 0.2
        for xx in range(int(xc - width), int(xc + width) + 1):
            if not (0 <= xx < 80):
                continue
            if ((xx + 0.5 - mx) / (rx + 4)) ** 2 + ((int(r) + 0.5 - mr) / (ry + 3)) ** 2 <= 1.0:
                continue                    # smoke never reaches the moon
            edge = abs(xx + 0.5 - xc) / max(width, 0.5)
            thin = k / (20.0 if middle else 30.0) + edge * 0.5 + smooth_noise(xx, r * 2, seed + 40, 2.0) * 0.5
            if thin > 0.95:
                continue
            cell = cv.get(xx, int(r))
            if cell.fg == 13 or cell.ch in "▀▄" and cell.fg != 8:
                continue
            c = 8 if k < (10 if middle else 18) else 5
            cv.set(xx, int(r), "▒" if k < 5 and edge < 0.5 else "░", c, 0)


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
    for hs in HOUSES[:BACK]:
        house(cv, *hs, back=True)
    for (x, top, seed) in CHIMNEYS[:BACK]:
        chimney(cv, x, top, seed)
    for hs in HOUSES[BACK:]:
        house(cv, *hs)
    for (x, top, seed) in CHIMNEYS[BACK:]:
        chimney(cv, x, top, seed)
    birds(cv)
    cat(cv, 39, 48)
    cv.text(3, 1, "chimney birds", 5, 0)
    cv.text(68, H - 2, " nocturne ", 13, 0)
    for x in range(80):
        cv.set(x, H - 1, " ", 7, 0)
    return cv


if __name__ == "__main__":
    finish(build(), "06-chimney-birds.ans")
