"""Item 05: "Switchboard Saint" by Ashgrey (Pewter).

An old telephone operator painted as an icon, her halo a ring of patch
cords; below her the switchboard, and from it four red cords run down
some fifty screens: through the exchange hall, a junction box, along a
wall, over the telephone poles at night, underground through the duct,
into a room, and at last into a modem on a desk.
"""
import math

from common import finish
from ansiart import Canvas, Pixels, compose, h2, smooth_noise, box, ramp, ramp_pick

H = 1300
PH = 2 * H

GREYS = ramp([0, 8, 7])


# ---------------------------------------------------------------- icon

def arch_inside(x, y, margin=0.0):
    left, right, top, bottom, cy = 14 + margin, 65 - margin, 8 + margin, 107 - margin, 36
    if x < left or x > right or y > bottom or y < top:
        return False
    if y >= cy:
        return True
    r = 25.5 - margin
    return (x - 39.5) ** 2 + ((y - cy) * 1.0) ** 2 <= r * r


def draw_icon_background(cv):
    for r in range(3, 55):
        for x in range(80):
            y = 2 * r + 0.5
            if arch_inside(x, y, 2.5):
                d = math.hypot(x - 39.5, (y - 42) * 1.1)
                v = max(0.0, 0.62 - d / 42.0) + (h2(x, r, 5) - 0.5) * 0.12
                ch, fg, bg = ramp_pick(GREYS, v * 0.75, x, r, 0.8, 3)
                cv.set(x, r, ch, fg, bg)


def draw_icon(px):
    # frame: a chrome bevel
    for y in range(6, 110):
        for x in range(80):
            if arch_inside(x, y + 0.5) and not arch_inside(x, y + 0.5, 2.5):
                inner = arch_inside(x, y + 0.5, 1.2)
                if y < 36:
                    c = 15 if x < 40 else 7
                else:
                    c = 15 if x < 20 else 7 if x < 60 else 8
                if inner:
                    c = 8 if c != 8 else 0
                if y > 104:
                    c = 8 if inner else 7
                px.set(x, y, c)
    cx, cy = 40, 42
    # halo: three rings of patch cord, plugs between them pointing out
    for ring, rr in enumerate((15.5, 18.0, 20.5)):
        for k in range(720):
            a = k * math.pi / 360
            if (k // 30 + ring) % 9 == 0:
                continue  # a gap where one cord ends and the next begins
            x = cx + rr * math.cos(a) * 1.05
            y = cy - 2 + rr * math.sin(a)
            c = 12 if (math.cos(a) < -0.2 and math.sin(a) < 0.3) or math.sin(a) < -0.75 else 4
            px.set(int(round(x)), int(round(y)), c)
    for k in range(14):
        a = (k + 0.5) * 2 * math.pi / 14
        for j, c in enumerate((8, 7, 7, 15, 15)):
            r = 21.5 + j
            px.set(int(round(cx + r * math.cos(a) * 1.05)), int(round(cy - 2 + r * math.sin(a))), c)
    rx, ry = 7.5, 9.5

    def in_face(x, y):
        dx, dy = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
        return dx * dx + dy * dy <= 1

    # hair, behind the head: a bun and a fall to the shoulders
    for y in range(24, 62):
        for x in range(26, 55):
            dx, dy = (x + 0.5 - cx) / 10.0, (y + 0.5 - (cy - 1)) / 12.0
            bun = ((x + 0.5 - cx) / 5.0) ** 2 + ((y - 29) / 4.0) ** 2 <= 1
            fall = abs(x + 0.5 - cx) <= 10.5 - max(0, y - 48) * 0.5 and 40 <= y <= 57
            if dx * dx + dy * dy <= 1 or bun or fall:
                c = 8 if h2(x, y // 3, 11) < 0.75 else 0
                if (x < cx - 4 and (x + y) % 4 == 0) or (bun and x < cx - 1 and (x + y) % 3 == 0):
                    c = 7
                px.set(x, y, c)
    # neck
    for y in range(50, 60):
        for x in range(37, 44):
            px.set(x, y, 7 if x < 42 else 8)
    # face: four greys, the light from the upper left
    for y in range(32, 54):
        for x in range(30, 51):
            if in_face(x, y):
                dx, dy = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
                lit = 0.62 - dx * 0.55 - dy * 0.2
                c = 15 if lit > 0.95 else 7 if lit > 0.05 else 8
                px.set(x, y, c)
    # hairline: swept from a middle parting
    for x in range(31, 50):
        top = cy - 9.5 + 3.2 - abs(x + 0.5 - cx) * 0.55 + (abs(x + 0.5 - cx) ** 2) * 0.08
        for y in range(30, int(round(cy - 4 + (abs(x + 0.5 - cx) - 2) * 0.4))):
            if in_face(x, y):
                px.set(x, y, 8 if (x + y) % 5 else 0)
    # brows, closed eyes (the lids), nose, mouth
    for x in (35, 36, 37):
        px.set(x, 40, 8)
    for x in (43, 44, 45):
        px.set(x, 40, 8)
    for x, c in ((35, 8), (36, 0), (37, 0), (38, 8), (42, 8), (43, 0), (44, 0), (45, 8)):
        px.set(x, 43, c)
    px.set(36, 44, 15)
    px.set(37, 44, 15)
    px.set(41, 45, 8)
    px.set(41, 46, 8)
    px.set(40, 47, 8)
    px.set(41, 47, 8)
    for x in (38, 39, 40, 41, 42):
        px.set(x, 49, 8)
    px.set(39, 49, 0)
    px.set(40, 49, 0)
    px.set(39, 50, 15)
    px.set(40, 50, 15)
    px.set(34, 47, 15)
    # the headset: a band over the hair and an earpiece
    for k in range(200):
        a = math.pi + k * math.pi / 200
        x = cx + 10.5 * math.cos(a)
        y = cy - 1 + 12.5 * math.sin(a)
        px.set(int(round(x)), int(round(y)), 15 if x < cx else 7)
    for y in range(39, 48):
        for x in range(26, 34):
            d = math.hypot(x - 29.5, (y - 43.5) * 1.1)
            if d <= 3.8:
                px.set(x, y, 15 if d < 1.2 else 7 if x < 30 else 8)
    # the arm of the mouthpiece, down to the breastplate
    px.line(31, 48, 36, 60, 8)
    px.line(32, 48, 37, 60, 7)
    # blouse with a high collar, a dark mantle over the shoulders
    for y in range(58, 107):
        half = min(26, 5 + (y - 58) * 1.35)
        for x in range(int(cx - half), int(cx + half) + 1):
            if not arch_inside(x, y + 0.5, 2.5):
                continue
            d = abs(x + 0.5 - cx)
            vee = 4 + (y - 58) * 0.22
            fold = math.sin(x * 0.8 + y * 0.12) + math.sin(x * 0.31 - y * 0.17)
            if d <= vee:
                c = 15 if x < cx - 1 else 7
                if fold > 1.5:
                    c = 7 if c == 15 else 8
            elif d <= vee + 1.2:
                c = 7 if x < cx else 8
            else:
                c = 8
                if fold > 1.2:
                    c = 0
                elif x < cx and fold < -1.3:
                    c = 7
            px.set(x, y, c)
    for y in range(56, 60):
        for x in range(35, 46):
            px.set(x, y, 15 if x < 41 else 7)
    for x in range(35, 46):
        px.set(x, 60, 8)
    # the breastplate transmitter: a horn on a strap
    px.line(36, 61, 39, 67, 8)
    px.line(44, 61, 41, 67, 8)
    for y in range(64, 73):
        for x in range(34, 47):
            d = math.hypot(x - 40, (y - 68) * 1.2)
            if d <= 5:
                px.set(x, y, 0 if d < 2.5 else 8 if d < 3.6 else 15 if x < 40 else 7)
    # buttons down the blouse
    for y in range(80, 104, 6):
        px.set(40, y, 8)

# ---------------------------------------------------------------- the cords

CORD_ROWS0 = 74          # text row where the cords leave the switchboard
# key rows (text rows) and the cords' columns there; None = free sway
KEYS = [
    (70, [21, 33, 45, 57], True),
    (78, [21, 33, 45, 57], False),
    (170, [30, 36, 44, 50], False),
    (258, [14, 30, 50, 66], True),
    (290, [14, 30, 50, 66], True),
    (380, [20, 34, 47, 60], False),
    (462, [26, 36, 45, 55], False),
    (560, [22, 32, 49, 60], False),
    (612, [16, 29, 52, 64], True),
    (700, [20, 31, 50, 61], False),
    (762, [12, 27, 54, 68], True),
    (848, [30, 36, 44, 50], False),
    (866, [31, 37, 43, 49], True),
    (975, [24, 33, 47, 56], True),
    (992, [24, 33, 47, 56], True),
    (1100, [20, 32, 48, 60], False),
    (1212, [30, 36, 44, 50], True),
    (1230, [31, 37, 43, 49], True),
    (1246, [31, 37, 43, 49], True),
]

TWISTS = [(120, 165, 0, 1), (300, 360, 2, 3), (640, 700, 1, 2), (1030, 1090, 0, 3)]


def cord_x(i, r):
    """Column of cord i at text row r (float)."""
    keys = KEYS
    if r <= keys[0][0]:
        return keys[0][1][i]
    for (r0, x0, f0), (r1, x1, f1) in zip(keys, keys[1:]):
        if r0 <= r <= r1:
            t = (r - r0) / float(r1 - r0)
            s = (1 - math.cos(t * math.pi)) / 2
            base = x0[i] * (1 - s) + x1[i] * s
            # sway away from fixed keys
            w = 1.0
            if f0:
                w = min(w, (r - r0) / 10.0)
            if f1:
                w = min(w, (r1 - r) / 10.0)
            w = max(0.0, min(1.0, w)) * min(1.0, (r - CORD_ROWS0) / 12.0)
            sway = 2.6 * math.sin(r / 23.0 + i * 1.9) + 1.6 * math.sin(r / 61.0 + i * 0.7)
            x = base + sway * w
            for (a, b, ca, cb) in TWISTS:
                if a <= r <= b and i in (ca, cb):
                    mid = (cord_x_plain(ca, r) + cord_x_plain(cb, r)) / 2.0
                    half = abs(cord_x_plain(ca, r) - cord_x_plain(cb, r)) / 2.0
                    th = (r - a) / float(b - a) * 3 * math.pi
                    env = math.sin((r - a) / float(b - a) * math.pi)
                    sign = -1 if i == ca else 1
                    x = x * (1 - env) + (mid + sign * half * math.cos(th)) * env
            return x
    return keys[-1][1][i]


def cord_x_plain(i, r):
    keys = KEYS
    for (r0, x0, f0), (r1, x1, f1) in zip(keys, keys[1:]):
        if r0 <= r <= r1:
            t = (r - r0) / float(r1 - r0)
            s = (1 - math.cos(t * math.pi)) / 2
            return x0[i] * (1 - s) + x1[i] * s
    return keys[-1][1][i]


def cord_depth(i, r):
    for (a, b, ca, cb) in TWISTS:
        if a <= r <= b and i in (ca, cb):
            th = (r - a) / float(b - a) * 3 * math.pi
            return math.sin(th) * (1 if i == ca else -1)
    return 0.0


def draw_cords(px):
    prev = [None] * 4
    for py in range(2 * CORD_ROWS0, 2 * 1246):
        r = py / 2.0
        order = sorted(range(4), key=lambda i: cord_depth(i, r))
        for i in order:
            x = cord_x(i, r)
            xi = int(round(x))
            lo, hi = xi, xi
            if prev[i] is not None:
                lo, hi = min(xi, prev[i]), max(xi, prev[i])
            # cloth-covered cord, lit from the left: a pale rim, the
            # braid's weave showing as fine diagonal ticks on the red, the
            # far side in shadow, a glint where it turns to the light
            for xx in range(lo - 1, hi + 3):
                if xx == lo - 1:
                    c = 15 if (py + 5 * i) % 23 == 0 and cord_depth(i, r) >= 0 else 12
                elif xx == hi + 2:
                    c = 8 if cord_depth(i, r) >= 0 else 0
                else:
                    c = 12 if (py + 2 * (xx - lo) + 3 * i) % 7 == 0 else 4
                px.set(xx, py, c)
            px.set(lo - 2, py, 0)
            px.set(hi + 3, py, 0)
            prev[i] = xi


def knot(px, i, r, rx=5.0, ry=5.5, side=1):
    """A loop thrown in cord i at text row r."""
    py0 = 2 * r
    cx = cord_x(i, r) + side * rx * 0.8
    for k in range(600):
        a = k * 2 * math.pi / 600
        x = cx + rx * math.cos(a)
        y = py0 + ry * math.sin(a)
        c = 12 if math.cos(a) < -0.3 else 4
        px.set(int(round(x)), int(round(y)), c)
        px.set(int(round(x)) + (1 if math.cos(a) < 0 else -1), int(round(y)), 4)
    # the cord crosses over the loop again at its top
    for py in range(int(py0 - ry - 2), int(py0 - ry + 3)):
        x = int(round(cord_x(i, py / 2.0)))
        px.set(x - 1, py, 12)
        px.set(x, py, 4)
        px.set(x + 1, py, 4)


def coil(px, i, r0, turns=4, pitch=5):
    """Cord i wound round itself in a springy coil."""
    for t in range(turns * 80):
        a = t * 2 * math.pi / 80
        py = 2 * r0 + t * pitch / 80.0 * 2
        x = cord_x(i, py / 2.0) + 3.2 * math.cos(a)
        front = math.sin(a) > 0
        px.set(int(round(x)), int(round(py)), 12 if front and math.cos(a) < 0 else 4)


# ---------------------------------------------------------------- along the way

def cord_cells(i, r):
    """The cells cord i covers at text row r: its left rim to its shadow."""
    x = int(round(cord_x(i, r)))
    return range(x - 1, x + 3)


def tape(cv, i, r, n=2):
    """A mend in black insulating tape, wound over the cord."""
    for k in range(n):
        xs = list(cord_cells(i, r + k))
        for j, x in enumerate(xs):
            cv.set(x, r + k, "▀" if k == 0 else "▄", 7 if j == 0 else 8, 0)


def clip(cv, a, b, r):
    """A cable clip holding two cords together: a grey band, a screw."""
    x0 = min(cord_cells(a, r)[0], cord_cells(b, r)[0]) - 1
    x1 = max(cord_cells(a, r)[-1], cord_cells(b, r)[-1]) + 1
    for x in range(x0, x1 + 1):
        cv.set(x, r, "▀", 15 if x < (x0 + x1) // 2 else 7, 7 if x < (x0 + x1) // 2 else 0)
    cv.set((x0 + x1) // 2, r, "∙", 0, 7)


SPRITES = {
    # a sparrow on a crossarm between the cords, facing the way they go
    "bird": [" ▄█▄   ", "▀███▄▄ ", "  ██▀▀▄", "  ▌▐   "],
    # a spider let down on its thread beside the cords in the duct
    "spider": [" │ ", " │ ", "/█\\", "\\▀/"],
    # a mouse on the duct floor, its tail along a cord
    "mouse": [" ▄▄▄  ▄", "█████▄▀", " ▀ ▀   "],
    # a moth come to the pole's lamp, resting on the night air by the cords
    "moth": ["▄▄   ▄▄", "▀██▄██▀", " ▀▀ ▀▀ "],
}


def sprite(cv, name, x, r, fg, bg=0):
    for k, line in enumerate(SPRITES[name]):
        for j, ch in enumerate(line):
            if ch != " ":
                cv.set(x + j, r + k, ch, fg, bg)


def incidents(cv):
    """Small things that happen to the cords on their way down: mends,
    clips, a bird on a crossarm, a spider, a mouse."""
    tape(cv, 2, 148)
    tape(cv, 0, 352, 3)
    tape(cv, 3, 598)
    tape(cv, 1, 1018)
    clip(cv, 0, 1, 190)
    clip(cv, 2, 3, 236)
    clip(cv, 1, 2, 520)
    clip(cv, 0, 1, 1120)
    clip(cv, 2, 3, 905)
    tape(cv, 2, 955)
    mx0 = int(round(cord_x(0, 822))) - 11
    sprite(cv, "moth", mx0, 821, 6)
    cv.set(mx0 + 3, 822, "▄", 7, 6 % 8)
    cv.set(mx0 + 2, 821, "·", 8, 0)
    cv.set(mx0 + 4, 821, "·", 8, 0)
    # the bird on the second crossarm, between two cords
    bx = int(round(cord_x(2, 760))) + 5
    sprite(cv, "bird", bx, 757, 8)
    cv.set(bx + 1, 758, "▀", 7, 0)
    cv.set(bx, 757, "·", 15, 0)
    # the spider, its thread from the duct's roof
    sx = int(round(cord_x(3, 1104))) + 6
    for r in range(1094, 1104):
        cv.set(sx + 1, r, "│", 8, 0)
    sprite(cv, "spider", sx, 1102, 8)
    cv.set(sx + 1, 1105, "▀", 12, 0)
    # the mouse in the duct, nose to a cord
    mx = int(round(cord_x(0, 1103))) - 9
    sprite(cv, "mouse", mx, 1102, 7)
    cv.set(mx + 1, 1103, "▀", 0, 7)
    cv.set(mx + 6, 1102, "▄", 12, 0)


# ---------------------------------------------------------------- scenery

def tag(cv, x, y, text, fg=0, bg=7):
    """A paper tag on a string: ─┤TEXT├ style."""
    cv.set(x, y, "°", 15, 0)
    cv.text(x + 1, y, "▐", 7, 0)
    cv.text(x + 2, y, text, fg, bg)
    cv.set(x + 2 + len(text), y, "▌", 7, 0)


def chrome_box(cv, x0, y0, x1, y1, label=None, lines=()):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            cv.set(x, y, "▒", 8, 7)
    for x in range(x0, x1 + 1):
        cv.set(x, y0, "▀", 15, 7)
        cv.set(x, y1, "▄", 8, 7)
    for y in range(y0, y1 + 1):
        cv.set(x0, y, "▐", 15, 0) if y not in (y0, y1) else None
        cv.set(x1, y, "▌", 8, 0) if y not in (y0, y1) else None
    cv.set(x0, y0, "▄", 15, 0)
    cv.set(x1, y0, "▄", 7, 0)
    cv.set(x0, y1, "▀", 7, 0)
    cv.set(x1, y1, "▀", 8, 0)
    for (x, y) in ((x0 + 2, y0 + 1), (x1 - 2, y0 + 1), (x0 + 2, y1 - 1), (x1 - 2, y1 - 1)):
        cv.set(x, y, "☼", 15, 7)
    if label:
        cx = (x0 + x1 + 1 - len(label)) // 2
        cv.text(cx - 1, y0 + 1, " " + label + " ", 0, 7)
    for k, (dy, s, fg) in enumerate(lines):
        cx = (x0 + x1 + 1 - len(s)) // 2
        cv.text(cx, y0 + dy, s, fg, 7)


def terminals(cv, y, xs, top=True):
    """Screw terminals where the cords enter or leave a box."""
    for x in xs:
        xi = int(round(x))
        cv.set(xi - 1, y, "▐", 7, 0)
        cv.set(xi, y, "█", 15, 0)
        cv.set(xi + 1, y, "▌", 8, 0)


def background(cv):
    for r in range(75, H):
        for x in range(80):
            if r < 262:
                # the exchange hall: relay racks fading into the dark
                fade = 1.0 - (r - 75) / 200.0
                col = x % 16
                # the racks thin out in a regular beat as they go into the dark
                beat = (r - 75) % 12
                if col in (1, 14):
                    if beat < 12 * fade:
                        cv.set(x, r, "│", 8)
                elif r % 4 == 0 and 1 < col < 14:
                    if fade > 0.35 or (x // 16) % 2 == (r // 4) % 2:
                        cv.set(x, r, "─", 8)
                elif r % 4 == 2 and 2 < col < 13 and col % 2 == 1:
                    if (col + r // 4) % 4 == 0 and fade > 0.2:
                        cv.set(x, r, "∙", 7 if fade > 0.8 else 8)
            elif r < 556:
                # a plain wall with two conduits
                if x in (3, 76):
                    cv.set(x - 1, r, "▐", 8)
                    cv.set(x, r, "█", 7 if x == 3 else 8)
                    cv.set(x + 1, r, "▌", 8)
                    if r % 30 == 0:
                        cv.set(x - 1, r, "▄", 7)
                        cv.set(x, r, "█", 15)
                        cv.set(x + 1, r, "▄", 7)
            elif r < 852:
                # night sky over the poles
                n = h2(x, r, 31)
                if n < 0.012:
                    cv.set(x, r, "·", 8)
                elif n < 0.016:
                    cv.set(x, r, "∙", 7)
                elif n < 0.0175:
                    cv.set(x, r, "°", 7)
            elif r < 880:
                pass
            elif r < 1104:
                # the duct: brick walls both sides, joint rings
                if x < 7 or x > 72:
                    edge = x == 6 or x == 73
                    brick = ((r % 2 == 0) and (x + (r // 2) * 3) % 6 == 0)
                    if edge:
                        cv.set(x, r, "▐" if x == 6 else "▌", 8)
                    else:
                        cv.set(x, r, "░" if brick else "▒", 8 if brick else 8, 0)
                elif (r - 880) % 40 == 20:
                    cv.set(x, r, "═", 8)
                elif (r - 880) % 40 in (19, 21) and x % 9 == 4:
                    cv.set(x, r, "∙", 8)
            else:
                # the room: a faded wallpaper
                if (x + r * 2) % 8 == 0 and (x - r * 2) % 16 == 0:
                    cv.set(x, r, "∙", 8)
                elif (x + r) % 8 == 4 and r % 4 == 0:
                    cv.set(x, r, "·", 8)


def transitions(cv):
    # the foot of the exchange wall, a gutter: the cords leave into the night
    for r in range(556, 562):
        k = r - 556
        for x in range(80):
            off = 3 if k % 2 else 0
            if (x + off) % 7 == 6:
                cv.set(x, r, " ", 7, 0)
            else:
                cv.set(x, r, "▓" if h2((x + off) // 7, r, 71) < 0.6 else "▒", 8, 0)
    for x in range(80):
        cv.set(x, 562, "▄", 7)
        cv.set(x, 563, "▀", 15 if x % 19 < 3 else 8)
    cv.text(61, 558, " EXCHANGE ", 0, 7)
    # a moon with a cloud across it
    for r in range(586, 596):
        for x in range(0, 18):
            d = math.hypot((x + 0.5 - 9) / 6.5, (r + 0.5 - 590.5) / 4.2)
            if d <= 1:
                lit = 0.55 - (x + 0.5 - 9) / 10.0 - (r + 0.5 - 590.5) / 12.0
                cv.set(x, r, "█" if lit > 0.45 else "▓", 15 if lit > 0.45 else 7, 0)
                if d > 0.88:
                    cv.set(x, r, "▒", 7, 0)
    for r in range(594, 597):
        for x in range(3, 34):
            if h2(x, r, 70) < 0.85 - abs(r - 595) * 0.45 - abs(x - 16) / 30.0:
                cv.set(x, r, "░" if r != 595 else "▒", 8, 0)
    # the ceiling of the room the cords come down into
    for r in range(1100, 1107):
        for x in range(80):
            k = r - 1100
            if k < 5:
                cv.set(x, r, "▓" if k < 2 else "▒" if k < 4 else "░", 8, 0)
            elif k == 5:
                cv.set(x, r, "▀", 7, 0)
            else:
                cv.set(x, r, "─" if x % 7 else "┬", 8, 0)


def room(cv):
    # a window onto the night, and a calendar
    for r in range(1118, 1136):
        for x in range(1, 14):
            edge = r in (1118, 1135) or x in (1, 13)
            mid = r == 1127 or x == 7
            if edge or mid:
                cv.set(x, r, "█" if not mid else "▓", 7 if not mid else 7, 0)
            else:
                cv.set(x, r, " ", 7, 0)
                if h2(x, r, 80) < 0.08:
                    cv.set(x, r, "·", 8, 0)
    cv.set(4, 1121, "∙", 15, 0)
    for x in range(0, 15):
        cv.set(x, 1136, "▀", 8, 0)
    for r in range(1150, 1162):
        for x in range(62, 74):
            cv.set(x, r, " ", 7, 7)
    cv.text(62, 1150, "▄▄▄▄▄▄▄▄▄▄▄▄", 4, 7)
    cv.text(64, 1151, "DEC 1991", 0, 7)
    for k in range(5):
        cv.text(63, 1153 + k * 2, " · · · · · ", 8 % 8, 7)
    cv.set(67, 1157, "■", 4, 7)
    cv.set(68, 1149, "°", 7, 0)


def wall_things(cv):
    cx, cr = 14, 505
    for r in range(cr - 5, cr + 6):
        for x in range(cx - 11, cx + 12):
            d = math.hypot((x + 0.5 - cx) / 2.1, r + 0.5 - cr)
            if d <= 5.2:
                if d > 4.4:
                    cv.set(x, r, "█" if x < cx else "▓", 7 if x < cx else 8, 0)
                else:
                    cv.set(x, r, " ", 7, 7)
    for k in range(12):
        a = k * math.pi / 6
        cv.set(int(round(cx + 7.6 * math.sin(a))), int(round(cr - 3.6 * math.cos(a))), "·", 0, 7)
    cv.set(cx, cr - 3, "│", 0, 7)
    cv.set(cx, cr - 2, "│", 0, 7)
    cv.set(cx, cr - 1, "│", 0, 7)
    cv.set(cx + 1, cr, "─", 0, 7)
    cv.set(cx + 2, cr, "─", 0, 7)
    cv.set(cx, cr, "☼", 4, 7)
    cv.text(cx - 3, cr + 2, "03:15", 8 % 8, 7)
    # far poles along the road, small, with their wires sagging between
    for k, (x, top) in enumerate(((3, 760), (24, 772), (56, 766), (77, 758))):
        pass


def far_poles(cv):
    for (x, top, h) in ((2, 700, 22), (20, 712, 14), (63, 706, 16), (76, 698, 24)):
        for r in range(top, top + h):
            cv.set(x, r, "│", 8, 0)
        cv.text(x - 2, top, "─┼─", 8, 0) if x >= 2 else None
        cv.set(x - 2, top - 1, "∙", 7, 0)
        cv.set(x + 2, top - 1, "∙", 7, 0)
    for (xa, ta, xb, tb) in ((2, 700, 20, 712), (63, 706, 76, 698)):
        n = xb - xa
        for i in range(1, n):
            t = i / float(n)
            r = ta + (tb - ta) * t + 3 * math.sin(math.pi * t)
            cv.set(xa + i, int(round(r)), "·", 8, 0)


def poles(cv, px):
    # the pole, dark wood in greys, behind the cords
    for r in range(576, 852):
        for x in (38, 39, 40, 41):
            c = {38: ("▐", 7, 0), 39: ("▓", 7, 8 % 8), 40: ("▒", 8, 0), 41: ("▌", 8, 0)}[x]
            cv.set(x, r, *c)
        if r % 9 == 0:
            cv.set(37, r, "▄", 8)
            cv.set(42, r + 4, "▄", 8)
    for x in (38, 39, 40, 41):
        cv.set(x, 575, "▄", 8 if x > 39 else 7)
    # the transformer can
    for r in range(676, 688):
        for x in range(43, 50):
            ch = "▓" if x < 45 else "▒" if x < 48 else "░"
            cv.set(x, r, ch, 7 if x < 47 else 8, 0)
    cv.text(43, 675, "▄▄▄▄▄▄▄", 8)
    cv.text(43, 688, "▀▀▀▀▀▀▀", 8)
    cv.text(44, 681, "KVA", 15, 0)


def crossarm(cv, r, xs):
    for x in range(8, 72):
        cv.set(x, r, "▀", 7, 8 % 8)
        cv.set(x, r + 1, "▀", 8)
    # braces from the arm down to the pole
    for k in range(1, 7):
        cv.set(38 - k * 2, r + k + 1, "/", 8)
        cv.set(41 + k * 2, r + k + 1, "\\", 8)
    for x in xs:
        xi = int(round(x))
        cv.set(xi, r - 1, "▄", 15)
        cv.set(xi - 1, r - 1, "▄", 7)
        cv.set(xi + 1, r - 1, "▄", 8)


def in_hole(x, r):
    return math.hypot((x + 0.5 - 40) / 15.5, (r + 0.5 - 865) / 5.2) <= 1


def ground(cv):
    for r in range(852, 880):
        for x in range(80):
            if in_hole(x, r):
                continue
            depth = (r - 852) / 28.0
            v = 0.45 + 0.35 * depth
            if r == 852:
                cv.set(x, r, "▄", 8)
                continue
            # the road surface in bands, lighter toward us, a kerb line every few rows
            if (r - 852) % 9 == 4:
                cv.set(x, r, "─", 8)
                continue
            ch, fg, bg = ramp_pick(GREYS, v * 0.6, x, r, 0.0, 41)
            cv.set(x, r, ch, fg, bg)
    # the manhole: a rim round the open hole
    for r in range(857, 874):
        for x in range(18, 62):
            d = math.hypot((x + 0.5 - 40) / 18.0, (r + 0.5 - 865) / 7.0)
            if d <= 1 and not in_hole(x, r):
                cv.set(x, r, "█" if r < 865 and x < 40 else "▓", 15 if r < 865 and x < 40 else 7, 0)
                if r >= 866:
                    cv.set(x, r, "▓", 8, 0)
    # the lifted cover leaning on the rim
    for r in range(855, 860):
        for x in range(62, 78):
            d = math.hypot((x + 0.5 - 70) / 8.0, (r + 0.5 - 857.5) / 2.6)
            if d <= 1:
                cv.set(x, r, "▓" if d < 0.8 else "▒", 7, 0)
    cv.text(64, 857, "B.T.", 0, 7)
    cv.text(33, 854, "HOLLOW LANE  4", 15, 0)


def switchboard(cv):
    y0, y1 = 57, 74
    for r in range(y0, y1 + 1):
        for x in range(6, 74):
            cv.set(x, r, "░", 8, 7)
    for x in range(6, 74):
        cv.set(x, y0, "▀", 15, 7)
        cv.set(x, y1, "▄", 8, 7)
    for r in range(y0 + 1, y1):
        cv.set(5, r, "▐", 15)
        cv.set(74, r, "▌", 8)
    cv.set(5, y0, "▄", 15)
    cv.set(74, y0, "▄", 7)
    cv.set(5, y1, "▀", 7)
    cv.set(74, y1, "▀", 8)
    # rows of lamps and jacks, numbered
    n = 11
    for row, r in enumerate((59, 63, 67)):
        for k in range(15):
            x = 9 + k * 4
            lit = h2(k, row, 51) < 0.25
            cv.set(x, r, "▄", 12 if lit else 4, 7)
            cv.set(x, r + 1, "■", 0, 7)
            cv.text(x - 1, r + 2, "%02d" % n, 0, 7) if row < 2 else None
            n += 1
    cv.set(9 + 6 * 4, 63, "▄", 12, 7, True)  # a call waiting
    cv.text(64, 71, "POSITION 9", 0, 7)
    cv.text(8, 71, "NIGHT", 0, 7)
    cv.text(8, 72, "SERVICE", 0, 7)


def modem(cv, px):
    y0 = 1244
    x0, x1 = 12, 61
    # the desk: a top with a grain, an edge, a front with a drawer
    for r in range(1250, 1274):
        for x in range(80):
            grain = math.sin(r * 1.7 + 0.8 * math.sin(x * 0.045 + r * 0.5))
            ch = "▒" if grain > 0.75 else "░"
            cv.set(x, r, ch, 8, 0)
    for x in range(80):
        cv.set(x, 1249, "▄", 8)
        cv.set(x, 1274, "▀", 7, 8 % 8)
        cv.set(x, 1275, "▀", 8)
    for r in range(1276, H - 1):
        for x in range(80):
            if x in (10, 69) or r == 1289:
                cv.set(x, r, "│" if r != 1289 else "─", 8)
    for x in range(33, 47):
        cv.set(x, 1281, "▄", 7 if x < 40 else 8)
    cv.text(36, 1282, "▀▀▀▀▀▀▀", 8)
    # shadow on the desk
    for r in range(y0 + 16, y0 + 19):
        for x in range(x0 + 3 + (r - y0 - 16), x1 + 8):
            cv.set(x, r, "▓", 0, 0)
    # the modem: top face receding up and right, right side, front panel
    for k in range(1, 7):
        r = y0 + 6 - k
        for x in range(x0 + k, x1 + k + 1):
            v = (x - x0 - k) / float(x1 - x0)
            cv.set(x, r, "▓" if v < 0.35 else "▒" if v < 0.8 else "░", 7, 0)
        for rr in range(r, r + 10):
            cv.set(x1 + k, rr, "▒" if k < 4 else "░", 8, 0)
    for r in range(y0 + 1, y0 + 5):
        for x in range(x0 + 14, x0 + 40, 3):
            cv.set(x + (y0 + 6 - r), r, "═", 8, 0)
    for x in range(x0 + 1, x1 + 7):
        cv.set(x, y0 - 1, "▄", 15 if x < x0 + 20 else 7)
    for r in range(y0 + 6, y0 + 16):
        for x in range(x0, x1 + 1):
            cv.set(x, r, " ", 7, 7)
    for x in range(x0, x1 + 1):
        cv.set(x, y0 + 6, "▀", 15, 7)
        cv.set(x, y0 + 15, "▄", 8, 7)
    cv.text(x0 + 3, y0 + 8, "ST.OPERATOR", 0, 7)
    cv.text(x0 + 15, y0 + 8, "2400", 15, 7)
    cv.text(x0 + 3, y0 + 10, "data · voice", 8 % 8, 7)
    labels = ["HS", "AA", "CD", "OH", "RD", "SD", "TR", "MR"]
    lit = [True, False, True, True, True, False, True, True]
    for k, (lab, on) in enumerate(zip(labels, lit)):
        x = x0 + 19 + k * 4
        cv.set(x, y0 + 10, "▄", 12 if on else 4, 7, k == 4)
        cv.set(x + 1, y0 + 10, "▄", 12 if on else 4, 7, k == 4)
        cv.text(x, y0 + 12, lab, 0, 7)
    cv.text(x0 + 3, y0 + 13, "▀▀▀▀▀▀▀▀▀▀▀", 8, 7)


def build():
    cv = Canvas(H)
    px = Pixels(PH)
    # title
    title = "S W I T C H B O A R D   S A I N T"
    cv.ctext(1, title, 7)
    cv.set(cv.ctext(1, title, 7), 1, "S", 15)
    draw_icon_background(cv)
    draw_icon(px)
    background(cv)
    transitions(cv)
    wall_things(cv)
    far_poles(cv)
    poles(cv, px)
    # the cords over the scenery
    draw_cords(px)
    # the saint's own cord from the plug down to the plate
    for py in range(73, 110):
        x = 41 + int(round(3.0 * math.sin((py - 73) / 7.0)))
        px.set(x - 1, py, 12)
        px.set(x, py, 4)
    knot(px, 1, 205, side=1)
    knot(px, 2, 420, 6, 6, side=-1)
    coil(px, 3, 500, turns=5)
    knot(px, 0, 930, side=1)
    coil(px, 1, 1140, turns=4)
    knot(px, 3, 1160, 5, 5, side=-1)
    compose(cv, px)
    ground(cv)
    room(cv)
    # a notice on the exchange wall, in front of the cords
    chrome_box(cv, 5, 398, 28, 409, "NOTICE", [(3, "operators will", 0), (4, "kindly keep the", 0),
                                              (5, "cords tidy and", 0), (6, "the lines quiet", 0),
                                              (8, "- the supervisor", 0)])
    # plate under the icon
    plate = "  NUMBER, PLEASE  "
    x = cv.ctext(54, plate, 0, 7)
    cv.set(x - 1, 54, "▐", 7)
    cv.set(x + len(plate), 54, "▌", 7)
    cv.ctext(55, "▀" * (len(plate) - 2), 8)
    switchboard(cv)
    # plugs seated in the bottom row of jacks
    for i in range(4):
        x = int(round(cord_x(i, 70)))
        cv.set(x, 69, "█", 15, 0)
        cv.set(x - 1, 70, "▐", 15, 7)
        cv.set(x, 70, "█", 7, 0)
        cv.set(x + 1, 70, "▌", 8, 7)
        for r in range(71, 75):
            cv.set(x - 1, r, "▐", 12, 7 if r < 74 else 0)
            cv.set(x, r, "█", 4, 0)
            cv.set(x + 1, r, "▌", 4, 7 if r < 74 else 0)
    # boxes over the cords
    chrome_box(cv, 8, 258, 71, 290, "EXCHANGE  ·  KLONDIKE 5",
               [(4, "MAIN DISTRIBUTION FRAME", 0), (6, "- - - - - - - - - - - - - - -", 8),
                (10, "positions 1 - 12", 0), (12, "positions 13 - 24", 0),
                (16, "night service: ring the bell twice", 8), (26, "do not open while the board is live", 0),
                (28, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀", 8)])
    for r in range(262, 287):
        for x in (12, 13, 66, 67):
            if r % 2 == 0:
                cv.set(x, r, "≡", 8, 7)
    terminals(cv, 257, [cord_x(i, 258) for i in range(4)])
    terminals(cv, 291, [cord_x(i, 290) for i in range(4)])
    crossarm(cv, 611, [cord_x(i, 612) for i in range(4)])
    crossarm(cv, 761, [cord_x(i, 762) for i in range(4)])
    # small junction box on the wall, a splice, repeater
    chrome_box(cv, 56, 372, 72, 380, "JB 14", [(3, "┬ ┬ ┬ ┬", 0), (5, "LOOP 2", 0)])
    for r in range(470, 476):
        for i in (0, 1):
            x = int(round(cord_x(i, r)))
            cv.set(x - 1, r, "▐", 7)
            cv.set(x, r, "▓" if r % 2 else "▒", 15, 7 % 8)
            cv.set(x + 1, r, "▌", 8)
    chrome_box(cv, 18, 975, 61, 992, "REPEATER 3",
               [(4, "gain  ▐▀▀▀▀▀▀▀▀▀▀▀▀▀▌  line", 0), (6, "▐▄▄▄▌   ▐▄▄▄▌   ▐▄▄▄▌", 8),
                (9, "LONG DISTANCE", 0), (11, "sealed · 1961", 8), (13, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀", 8)])
    terminals(cv, 974, [cord_x(i, 975) for i in range(4)])
    terminals(cv, 993, [cord_x(i, 992) for i in range(4)])
    # the wall plate in the room
    chrome_box(cv, 26, 1212, 53, 1229, "LINE", [(4, "1     2", 0), (6, "▐▀▌   ▐▀▌", 8)])
    terminals(cv, 1211, [cord_x(i, 1212) for i in range(4)])
    terminals(cv, 1230, [cord_x(i, 1230) for i in range(4)])
    # tags along the way
    tag(cv, int(cord_x(0, 110)) + 3, 110, "TRUNK 7")
    tag(cv, int(cord_x(2, 232)) + 3, 232, "TOLL")
    tag(cv, int(cord_x(3, 330)) + 3, 330, "DO NOT UNPLUG")
    tag(cv, int(cord_x(1, 545)) - 14, 545, "NIGHT LINE")
    tag(cv, int(cord_x(3, 720)) + 3, 720, "TO THE COAST")
    tag(cv, int(cord_x(0, 800)) - 12, 800, "POLE 118")
    tag(cv, int(cord_x(2, 1060)) + 3, 1060, "LOOP 2 · PAIR 9")
    tag(cv, int(cord_x(1, 1185)) - 12, 1185, "NODE 1")
    incidents(cv)
    modem(cv, px)
    # signature
    cv.text(71, 1293, "ash", 7, 0)
    cv.text(74, 1293, "grey", 15, 0)
    cv.text(72, 1294, "▀▀▀▀▀", 8)
    cv.text(12, 1293, "switchboard saint", 8, 0)
    # keep the last row clear
    for x in range(80):
        cv.set(x, H - 1, " ", 7, 0)
    return cv


if __name__ == "__main__":
    finish(build(), "05-switchboard-saint.ans")
