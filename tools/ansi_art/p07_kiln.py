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
                cv.set(x, r, " " if joint else "▀", 4 if h2(x // 6, r, 2) < 0.7 else 6, 0)
    for x in range(32, 48):
        cv.set(x, 17, "▄", 8, 0)
        cv.set(x, 18, "▀", 4, 0)
    # the plume: smoke lit red from below, leaning away, sparks in it
    for r in range(0, 17):
        up = (16 - r) / 16.0
        cx = 40 + up * up * 14
        half = 4 + up * 16
        for x in range(80):
            d = abs(x + 0.5 - cx) / half
            if d > 1.0:
                continue
            # two soft billows along the plume, no grain
            billow = 0.18 * math.sin(r * 0.9 + x * 0.25)
            v = (1.0 - d) * (0.9 - up * 0.45) + billow
            heat_below = up < 0.35
            if v > 0.55:
                cv.set(x, r, "▓" if not heat_below else "▒", 8 if not heat_below else 12, 0 if not heat_below else 4)
            elif v > 0.35:
                cv.set(x, r, "▒", 8 if up > 0.3 else 4, 0)
            elif v > 0.18:
                cv.set(x, r, "░", 8 if up > 0.5 else 4, 0)
    for k in range(26):
        x = int(32 + h2(k, 1, 4) * 26 + (16 - h2(k, 2, 4) * 16) * 0.4)
        r = int(h2(k, 3, 4) * 16)
        cv.set(x, r, "∙" if k % 3 else "·", 14 if k % 4 else 15, 0)


def body(cv):
    x0, x1, top, bottom = KILN
    for r in range(top, bottom + 1):
        # lay the course brick by brick: lengths as they came from the
        # clamp, a half-bat here and there, each brick its own firing
        joints, x, k = set(), -int(h2(r, 1, 21) * 8), 0
        while x < 80:
            x += 5 + int(h2(r, k, 22) * 4) if h2(r, k, 23) > 0.08 else 3
            joints.add(x)
            k += 1
        brick = 0
        for x in range(80):
            if x in joints:
                brick += 1
            if not in_kiln(x, r) or in_door(x, r):
                continue
            joint = x in joints
            # bricks near the mouth are lit by it
            dx = x - 39.5
            d = math.hypot(dx / 1.8, r - 72)
            lit = max(0.0, 1.0 - d / 26.0)
            n = h2(brick, r, 5)
            # soot climbs the face above the mouth, thinning as it goes
            soot = DOOR[2] - 16 < r < DOOR[2] + 2 and abs(dx) < 9 + (DOOR[2] - r) * 0.5 \
                and h2(brick, r, 24) < 0.85 - (DOOR[2] - r) * 0.05
            if joint:
                cv.set(x, r, "▄" if lit > 0.6 else " ", 4, 0)
                continue
            if soot and lit < 0.7:
                fg = 8 if n < 0.7 else 4
            elif lit > 0.55:
                fg = 12 if n < 0.6 else 14
            elif lit > 0.25:
                fg = 4 if n < 0.45 else 12 if n < 0.8 else 6
            else:
                fg = 4 if n < 0.62 else 6 if n < 0.9 else 8
            cv.set(x, r, "▀", fg, 0)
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
            dx = (x - 39.5) / 20.0
            dy = (r - 74) / 26.0
            v = 0.95 - 0.55 * (dx * dx + dy * dy) ** 0.8
            heat(cv, x, r, v, 0.0, 7)
    # shelves and the bowls on them
    for sr in (66, 79, 91):
        for x in range(x0, x1 + 1):
            if in_door(x, sr):
                cv.set(x, sr, "▄", 4, 6 if abs(x - 39.5) < 14 else 4)
        for k, bx in enumerate(range(x0 + 6, x1 - 4, 10)):
            bowl(cv, bx + (sr % 3), sr - 1, k + sr)


def bowl(cv, cx, base, seed):
    """A bowl on the shelf, darker than the white heat behind it, rim aglow."""
    w = 3 if seed % 2 else 2
    for x in range(cx - w - 1, cx + w + 2):
        under = cv.get(x, base - 3).bg
        cv.set(x, base - 3, "▄", 15 if x < cx else 14, under)
    for x in range(cx - w - 1, cx + w + 2):
        edge = abs(x - cx) == w + 1
        if edge:
            cv.set(x, base - 2, "▀", 12, cv.get(x, base - 2).bg)
        else:
            cv.set(x, base - 2, "▓" if x < cx - 1 else "▒", 12, 4)
    for x in range(cx - w, cx + w + 1):
        edge = abs(x - cx) == w
        cv.set(x, base - 1, "▀" if edge else "▓", 12 if not edge else 4, 4 if not edge else cv.get(x, base - 1).bg)
    for x in range(cx - 2, cx + 3):
        cv.set(x, base, "▀", 4, cv.get(x, base).bg)


def iron_door(cv):
    # the door swung open on its hinges to the right
    for r in range(52, 95):
        for x in range(62, 76):
            t = (x - 62) / 14.0
            top = 52 + t * 4
            bottom = 94 - t * 4
            if top <= r <= bottom:
                edge = x == 62 or r < top + 1 or r > bottom - 1
                # a plain iron plate, darker toward its hinge
                ch = "▓" if x < 66 else "▒"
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
            tongue = smooth_noise(x * 1.3, r * 0.6, 10, 2.0)
            v = 0.25 + 0.75 * dy - abs(dx) * 0.35 + (tongue - 0.5) * 0.7
            heat(cv, x, r, v, 0.0, 11)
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
            n = h2(x, r, 31)
            if glow > 0.55:
                cv.set(x, r, "▓" if n < 0.5 else "▒", 4, 6 if glow > 0.7 else 0)
            elif glow > 0.3:
                cv.set(x, r, "▒" if n < 0.55 else "░", 4, 0)
            elif glow > 0.1:
                cv.set(x, r, "░", 4 if n < 0.7 else 6, 0)
            elif n < 0.18:
                cv.set(x, r, "░", 8, 0)
            elif n < 0.22:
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
