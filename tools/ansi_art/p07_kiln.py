"""Item 07: "Kiln" by Quillon (Quiet Kiln), tagged [hot] in the Art menu: the editors' pick.

A brick kiln at night with its door open: rows of bowls glowing on the
shelves inside, heat ramps of red, brown and yellow over red in clean
bands, and the firebox roaring below; in the yard at its foot, where the
viewer opens, the embers raked out, split logs stacked, fired bowls
cooling on a trestle table and the peel leaning on it.
"""
import math

from common import finish
from ansiart import Canvas, Pixels, compose, h2, smooth_noise, bayer

H = 124

# dark to white hot, over black then over red
HEAT = [(" ", 7, 0), ("░", 4, 0), ("▒", 4, 0), ("▓", 4, 0), (" ", 7, 4), ("░", 6, 4), ("▒", 6, 4),
        ("▓", 6, 4), ("░", 14, 4), ("▒", 14, 4), ("▒", 14, 6), ("▓", 14, 6), ("█", 14, 0), ("▓", 15, 6),
        ("█", 15, 0)]


def heat(cv, x, r, v, dither=0.7, seed=0):
    v = max(0.0, min(1.0, v))
    f = v * (len(HEAT) - 1) + (bayer(x, r) - 0.5) * dither + (h2(x, r, seed) - 0.5) * dither * 0.4
    i = max(0, min(len(HEAT) - 1, int(round(f))))
    ch, fg, bg = HEAT[i]
    cv.set(x, r, ch, fg, bg)


DOOR = (20, 59, 50, 92)      # x0, x1, top of the arch, bottom
KILN = (6, 73, 30, 112)      # the brick body


def in_door(x, r):
    x0, x1, top, bottom = DOOR
    if x < x0 or x > x1 or r > bottom:
        return False
    cx = (x0 + x1) / 2.0
    half = (x1 - x0) / 2.0
    spring = top + 7
    if r >= spring:
        return True
    dy = (spring - r) / 7.0
    dx = (x - cx) / half
    return dx * dx + dy * dy <= 1.0


def in_kiln(x, r):
    x0, x1, top, bottom = KILN
    if r < top or r > bottom:
        return False
    # a dome over straight walls
    if r < top + 12:
        dy = (top + 12 - r) / 12.0
        dx = (x - 39.5) / 34.0
        return dx * dx + dy * dy <= 1.0
    return x0 <= x <= x1


def sky(cv):
    for r in range(0, H):
        for x in range(80):
            n = h2(x, r, 1)
            if n < 0.01 and r < 40:
                cv.set(x, r, "·", 8, 0)
    # chimney
    for r in range(18, 32):
        for x in range(34, 46):
            edge = x in (34, 45)
            course = r % 2
            joint = (x + course * 3) % 6 == 0
            if edge:
                cv.set(x, r, "▐" if x == 34 else "▌", 4, 0)
            else:
                cv.set(x, r, " " if joint else "▀", 4, 0)
    for x in range(32, 48):
        cv.set(x, 17, "▄", 8, 0)
        cv.set(x, 18, "▀", 4, 0)
    # the plume: smoke in billows, lit red from below as it leaves
    # the chimney, grey and thinning to nothing as it climbs and drifts
    for r in range(0, 17):
        up = (16 - r) / 16.0
        cx = 40 + up * up * 16 + math.sin(r * 0.7) * 1.5
        half = 6 + up * 11
        for x in range(80):
            d = abs(x + 0.5 - cx) / half
            if d > 1.3:
                continue
            puff = smooth_noise(x * 0.9 + r * 1.7, r * 1.4, 41, 3.0)
            v = (1.0 - d) * (1.0 - up * 0.55) + (puff - 0.5) * 0.5
            low = up < 0.13
            # a solid body of smoke, its edges stepping out through the
            # shades; red where the fire lights it from below
            core, rim = (12, 4) if low else (8, 8)
            if low and v > 0.7:
                cv.set(x, r, "▒", core, rim)   # the underside lit by the fire
                continue
            if v > 0.6:
                cv.set(x, r, "█", rim if not low or v < 0.75 else core, 0)
            elif v > 0.48:
                cv.set(x, r, "▓", rim, 0)
            elif v > 0.36:
                cv.set(x, r, "▒", rim, 0)
            elif v > 0.24:
                cv.set(x, r, "░", rim, 0)
    for k in range(26):
        x = int(32 + h2(k, 1, 4) * 26 + (16 - h2(k, 2, 4) * 16) * 0.4)
        r = int(h2(k, 3, 4) * 16)
        if cv.get(x, r).ch in " ░":         # sparks show only where the smoke is thin
            cv.set(x, r, "∙" if k % 3 else "·", 14 if k % 4 else 15, 0)


# The bricklayer's hand: courses that drift a cell from the bond (row: shift)
COURSE_DRIFT = {34: 1, 41: -1, 47: 1, 56: 1, 63: -1, 70: 1, 81: -1, 88: 1, 97: -1, 106: 1}
# over-fired clinkers, dark brown or near black: (row, brick index): ink
CLINKERS = {(38, 4): 6, (45, 9): 8, (52, 2): 6, (61, 11): 8, (66, 1): 6, (77, 12): 6,
            (84, 2): 8, (95, 10): 6, (99, 1): 8, (108, 11): 6, (43, 6): 6}
# chipped bricks: (row, brick index): the cells of the brick whose face is gone
BROKEN = {(49, 12): (3, 4, 5), (58, 1): (1, 2), (74, 12): (4, 5), (90, 2): (2, 3, 4), (102, 11): (1, 2)}
# soot streaks: (first column, width, top row, bottom row) down from the crown,
# and up the face over the mouth where the flame licks out
SOOT = [(22, 2, 36, 44), (31, 1, 36, 47), (47, 3, 36, 41), (58, 1, 36, 50), (15, 1, 36, 39),
        (27, 3, 44, 49), (35, 2, 42, 49), (44, 4, 45, 49), (52, 1, 43, 48)]
# joints by the mouth burnt out of their mortar: (row, brick index)
RAGGED = {(53, 3), (56, 3), (61, 3), (66, 4), (70, 3), (75, 3), (79, 4), (84, 3),
          (54, 10), (58, 11), (63, 10), (68, 10), (73, 11), (77, 10), (86, 10), (89, 11)}


def body(cv):
    """The brick face in stretcher bond, as a bricklayer lays it rather than
    a ruler: five-cell bricks, each course set over by about half a brick
    but wandering a cell here and there; one dull red for the face, with a
    few over-fired clinkers, a few chipped or broken, soot running down
    from the crown and up over the mouth in streaks, and the mortar at the
    mouth's cheeks burnt out and ragged; the heat only on the bricks
    ringing the mouth and the firebox."""
    x0, x1, top, bottom = KILN
    for r in range(top, bottom + 1):
        off = (0 if r % 2 else 3) + COURSE_DRIFT.get(r, 0)
        for x in range(80):
            if not in_kiln(x, r) or in_door(x, r):
                continue
            brick = (x + off) // 6
            if (x + off) % 6 == 0:
                if (r, brick) in RAGGED:
                    cv.set(x, r, "░", 8, 0)             # a burnt-out joint
                else:
                    cv.set(x, r, " ", 7, 0)             # the head joint
                continue
            dx = x - 39.5
            # how close the brick sits to the open mouth or the firebox
            near_door = min(abs(x - DOOR[0]), abs(x - DOOR[1])) if DOOR[2] + 4 <= r <= DOOR[3] else 99
            if DOOR[2] - 4 <= r < DOOR[2] + 4 and abs(dx) < 22:
                near_door = min(near_door, DOOR[2] - r + 4)
            near_fire = math.hypot(dx / 2.0, r - 104) if r > DOOR[3] else 99
            crown = r < top + 7 or (r == top + 7 and brick % 2)
            if near_door <= 3 or near_fire < 7:
                look = ("▀", 12, 0)                     # lit by the fire
            elif near_door <= 6 or near_fire < 10:
                look = ("▀", 12, 0) if brick % 2 else ("▀", 4, 0)
            elif crown:
                look = ("▀", 8, 0)
            else:
                look = ("▀", 4, 0)
            soot = any(sx <= x <= sx + w and t0 <= r <= t1 for (sx, w, t0, t1) in SOOT)
            if soot and look[1] == 4:
                look = ("▀", 8, 0)
            if (r, brick) in CLINKERS:
                look = ("▀", CLINKERS[(r, brick)], 0)
            if (r, brick) in BROKEN and (x + off) % 6 in BROKEN[(r, brick)]:
                look = ("▄", 8, 0)                      # the face spalled off
            cv.set(x, r, *look)
    # the dome's outline
    for x in range(80):
        for r in range(top, top + 13):
            if in_kiln(x, r) and not in_kiln(x, r - 1):
                cv.set(x, r, "▄", 4, 0)
                break
    # the arch of the mouth: voussoirs
    for r in range(DOOR[2] - 2, DOOR[3] + 1):
        for x in range(DOOR[0] - 3, DOOR[1] + 4):
            if not in_door(x, r) and any(in_door(x + dx, r + dy) for dx in (-2, -1, 0, 1, 2) for dy in (-1, 0, 1)):
                cv.set(x, r, "█" if (x + r) % 3 else "▓", 14 if abs(x - 39.5) < 12 else 12, 0 if (x + r) % 3 else 4)


def interior(cv):
    x0, x1, top, bottom = DOOR
    for r in range(top, bottom + 1):
        for x in range(x0, x1 + 1):
            if not in_door(x, r):
                continue
            # hottest low in the chamber over the firebox, cooling outward
            d = math.hypot((x - 39.5) / 1.9, r - 96)
            v = 1.02 - d / 52.0 - (0.12 if r < top + 8 else 0.0)
            heat(cv, x, r, min(0.78, v), 0.8, 7)
    # shelves and the ware on them, each piece its own shape and glaze
    for sr in (66, 79, 91):
        for x in range(x0, x1 + 1):
            if in_door(x, sr):
                cv.set(x, sr, "▄", 4, 6 if abs(x - 39.5) < 14 else 4)
    for (cx, sr, kind, glaze) in WARE:
        pot(cv, cx, sr - 1, kind, glaze)


# The ware in the kiln: centre column, shelf row, shape, glaze (dark, lit).
WARE = [(25, 66, "bowl", (4, 12)), (32, 66, "cup", (6, 14)), (40, 66, "jar", (4, 12)),
        (48, 66, "shallow", (6, 14)), (55, 66, "cup", (4, 12)),
        (26, 79, "shallow", (6, 14)), (33, 79, "bowl", (4, 12)), (40, 79, "vase", (4, 12)),
        (48, 79, "jar", (6, 14)), (54, 79, "bowl", (4, 12)),
        (25, 91, "jar", (6, 14)), (32, 91, "shallow", (4, 12)), (39, 91, "bowl", (6, 14)),
        (46, 91, "cup", (4, 12)), (53, 91, "bowl", (6, 14))]

# Profiles: half-widths from the rim down to the foot, one row each; the
# rim row is lit by the heat above it, the body stands dark against it.
SHAPES = {"bowl": [3, 3, 2, 1], "shallow": [4, 3], "cup": [2, 2, 2, 1], "jar": [1, 2, 3, 3, 3, 2],
          "vase": [1, 1, 0, 0, 1, 2, 3, 3, 3, 2, 1]}


def pot(cv, cx, base, kind, glaze):
    dark, lit = glaze
    prof = SHAPES[kind]
    top = base - len(prof) + 1
    for i, half in enumerate(prof):
        r = top + i
        for x in range(cx - half - 1, cx + half + 2):
            edge = abs(x - cx) == half + 1
            if edge:
                # a half block softens the outline where the profile steps
                prev = prof[i - 1] if i else -1
                if half > prev and i:
                    cv.set(x, r, "▄", dark, cv.get(x, r).bg)
                continue
            if i == 0 and kind in ("bowl", "shallow", "cup", "jar"):
                cv.set(x, r, "▀", 15 if x < cx else 14, dark)      # the glowing rim
            elif x < cx - half + 1 and i < len(prof) - 1:
                cv.set(x, r, "▓", lit, dark)                        # the side facing the light
            elif x > cx + half - 1:
                cv.set(x, r, "▒", dark, 0)
            else:
                cv.set(x, r, "▒" if (x + r) % 2 else "▓", dark, 0 if i == len(prof) - 1 else dark)
    if kind == "vase":
        cv.set(cx, top, "▄", 14, cv.get(cx, top).bg)
        cv.set(cx - 1, top, "▄", dark, cv.get(cx - 1, top).bg)
        cv.set(cx + 1, top, "▄", dark, cv.get(cx + 1, top).bg)


def iron_door(cv):
    # the door swung open on its hinges to the right
    for r in range(52, 95):
        for x in range(62, 76):
            t = (x - 62) / 14.0
            top = 52 + t * 4
            bottom = 94 - t * 4
            if top <= r <= bottom:
                edge = x == 62 or r < top + 1 or r > bottom - 1
                # a plain iron plate, one flat grey, going into shade
                # only at its far edge by the hinge
                ch = "█" if x < 73 else "▓" if x < 75 else "▒"
                cv.set(x, r, ch if not edge else "█", 4 if edge else 8, 0)
                if (x - 62) % 5 == 2 and (r - 52) % 6 == 3:
                    cv.set(x, r, "∙", 6, 0)
    for r in (60, 86):
        cv.text(59, r, "▄▄▄", 8, 0)
    cv.text(72, 73, "▐█▌", 6, 0)
    # the glow on the door's inner face
    for r in range(56, 90):
        cv.set(63, r, "▌", 12, 0 if r % 3 else 4)


def firebox(cv):
    fx0, fx1, ftop, fbot = 28, 51, 98, 110
    for r in range(ftop, fbot + 1):
        for x in range(fx0, fx1 + 1):
            dy = (r - ftop) / float(fbot - ftop)
            dx = (x - 39.5) / 12.0
            if r == ftop and abs(dx) > 0.85:
                continue
            d = math.hypot(dx, (fbot - r) / 9.0)
            flame = smooth_noise(x * 0.8, r * 0.8, 10, 3.0)
            v = 1.05 - d * 0.75 + (flame - 0.5) * 0.3
            heat(cv, x, r, v, 0.7, 11)
    for x in range(fx0 - 1, fx1 + 2):
        cv.set(x, ftop - 1, "▄", 14 if abs(x - 39.5) < 8 else 12, 0)
    # logs in the fire
    for (x, w) in ((31, 7), (41, 8)):
        cv.text(x, fbot, "▄" * w, 0, 6)
        cv.text(x + 1, fbot - 1, "▄" * (w - 2), 6, 14 % 8 if False else 4)
    cv.text(fx0, fbot + 1, "▀" * (fx1 - fx0 + 1), 4, 0)


def ground(cv):
    """The yard in front of the kiln, lit by the firebox: packed earth
    with the glow fanned out over it, ash raked out of the firebox, a
    stack of split logs on the left with their ends catching the light,
    and a board on trestles on the right where fired bowls cool."""
    for r in range(113, H - 1):
        for x in range(80):
            dx = (x - 39.5) / 30.0
            glow = 0.85 - abs(dx) - (r - 113) * 0.06
            if glow > 0.6:
                cv.set(x, r, "█", 4, 0)
            elif glow > 0.45:
                cv.set(x, r, "▓", 4, 0)
            elif glow > 0.3:
                cv.set(x, r, "▒", 4, 0)
            elif glow > 0.15:
                cv.set(x, r, "░", 4, 0)
            elif h2(x, r, 31) < 0.04:
                cv.set(x, r, "·", 8, 0)
    # the stone plinth the kiln stands on, its lip lit
    for x in range(80):
        inside = 4 <= x <= 75
        cv.set(x, 112, "▄", 12 if inside and abs(x - 39.5) < 14 else 4 if inside else 8, 0)
    for x in range(5, 75):
        cv.set(x, 113, "▀", 6 if abs(x - 39.5) < 14 else 4, 0 if (x % 7) else 0)
    # ash and embers raked out in front of the firebox
    for x in range(30, 50):
        for r in (113, 114):
            if h2(x, r, 32) < 0.55 - (r - 113) * 0.25:
                cv.set(x, r, "▒", 8, 4 if h2(x, r, 33) < 0.3 else 0)
    for (x, r) in ((33, 114), (41, 113), (45, 114), (37, 115)):
        cv.set(x, r, "∙", 14, cv.get(x, r).bg)
    px = Pixels(2 * H)
    # the log stack: end grain toward us, lit from the right
    for row, n in enumerate((4, 3, 2)):
        for k in range(n):
            cx = 5 + row * 3.5 + k * 7
            cy = 240 - row * 5.2
            for y in range(int(cy - 3), int(cy + 4)):
                for x in range(int(cx - 4), int(cx + 5)):
                    d = math.hypot((x + 0.5 - cx) / 3.4, (y + 0.5 - cy) / 2.7)
                    if d > 1.0:
                        continue
                    lit = (x + 0.5 - cx) / 3.4 + (0.3 if row == 2 else 0) + (cx - 5) / 40.0
                    if d > 0.78:
                        c = 4 if lit < 0.5 else 6
                    elif 0.42 < d < 0.58:
                        c = 6
                    elif d < 0.18:
                        c = 4
                    else:
                        c = 14 if lit > 0.35 else 6
                    px.set(x, y, c)
    # the trestle table and its bowls, the near legs, a shadow under it
    for x in range(55, 78):
        px.set(x, 234, 14 if x < 62 else 6)
        px.set(x, 235, 6)
        px.set(x, 236, 4)
    for lx in (57, 75):
        for y in range(237, 245):
            px.set(lx + (y - 237) // 4, y, 6)
            px.set(lx - 1 - (y - 237) // 4, y, 4)
    for (cx, w, h, lit, dark) in ((59.5, 3.2, 3.0, 14, 6), (66.5, 3.6, 3.4, 11, 3), (73, 3.0, 2.8, 12, 4),
                                  (66.5, 2.4, 2.4, 11, 3)):
        top = 233 if w != 2.4 else 229.6
        for y in range(int(top - h), int(top) + 1):
            for x in range(int(cx - w - 1), int(cx + w + 2)):
                dy = (top + 0.5 - (y + 0.5)) / h
                dxx = (x + 0.5 - cx) / w
                if dxx * dxx + dy * dy <= 1.0:
                    px.set(x, y, lit if dxx < 0.1 and dy > 0.25 else dark)
        px.set(int(cx), int(top - h), lit)
    # the peel leaning on the table
    for y in range(222, 244):
        x = 54 - (y - 222) * 0.35
        px.set(int(round(x)), y, 6)
    px.rect(45, 240, 49, 243, 6)
    px.rect(45, 240, 49, 240, 14)
    compose(cv, px)


def build():
    cv = Canvas(H)
    sky(cv)
    body(cv)
    interior(cv)
    iron_door(cv)
    firebox(cv)
    ground(cv)
    # title and signature
    cv.text(3, 2, "k i l n", 12, 0)
    cv.text(3, 3, "▀▀▀▀▀▀▀", 4, 0)
    cv.text(66, H - 2, "quillon", 14, 0)
    cv.text(73, H - 2, "/qk", 4, 0)
    for x in range(80):
        cv.set(x, H - 1, " ", 7, 0)
    return cv


if __name__ == "__main__":
    finish(build(), "07-kiln.ans")
