"""Item 05: "Switchboard Saint" by Ashgrey (Pewter).

A young telephone operator painted as an icon, her halo a ring of patch
cords; below her the switchboard, and from it four red cords run down
through the exchange hall and its distribution frame, into a night room
with a window, and end plugged into a modem on a desk.  The viewer opens
at the foot, so the modem, the cords' ends and the title are what the
reader sees first; scrolling up climbs the cords back to the saint.
"""
import math

from common import finish
from ansiart import Canvas, Pixels, compose, h2, ramp, ramp_pick

H = 190
FOOT = H - 24      # the first screen the viewer shows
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
JACK_ROW = FOOT + 6      # text row of the plugs seated in the modem
# key rows (text rows) and the cords' columns there; None = free sway
KEYS = [
    (70, [21, 33, 45, 57], True),
    (78, [21, 33, 45, 57], False),
    (99, [14, 30, 50, 66], True),
    (125, [14, 30, 50, 66], True),
    (150, [22, 32, 48, 58], False),
    (JACK_ROW, [31, 37, 43, 49], True),
    (JACK_ROW + 4, [31, 37, 43, 49], True),
]

TWISTS = [(128, 160, 1, 2)]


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
    for py in range(2 * CORD_ROWS0, 2 * JACK_ROW):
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
    for r in range(75, FOOT + 10):
        for x in range(80):
            if r < 99:
                # the exchange hall: relay racks fading into the dark
                fade = 1.0 - (r - 75) / 30.0
                col = x % 16
                if col in (1, 14):
                    if (r - 75) % 6 < 6 * fade + 1:
                        cv.set(x, r, "│", 8)
                elif r % 4 == 0 and 1 < col < 14:
                    if fade > 0.35 or (x // 16) % 2 == (r // 4) % 2:
                        cv.set(x, r, "─", 8)
                elif r % 4 == 2 and 2 < col < 13 and col % 2 == 1:
                    if (col + r // 4) % 4 == 0 and fade > 0.2:
                        cv.set(x, r, "∙", 7 if fade > 0.7 else 8)
            elif r > 134:
                # the room: a faded wallpaper
                if (x + r * 2) % 8 == 0 and (x - r * 2) % 16 == 0:
                    cv.set(x, r, "∙", 8)
                elif (x + r) % 8 == 4 and r % 4 == 0:
                    cv.set(x, r, "·", 8)


def ceiling(cv):
    """The floor of the exchange above and the ceiling of the room the
    cords come down into."""
    for r in range(128, 135):
        for x in range(80):
            k = r - 128
            if k < 5:
                cv.set(x, r, "▓" if k < 2 else "▒" if k < 4 else "░", 8, 0)
            elif k == 5:
                cv.set(x, r, "▀", 7, 0)
            else:
                cv.set(x, r, "─" if x % 7 else "┬", 8, 0)


def room(cv):
    """A sash window onto the night: a sky with a moon over the roofs,
    and a calendar."""
    wx0, wx1, wy0, wy1 = 1, 12, 137, 154
    for r in range(wy0, wy1 + 1):
        for x in range(wx0, wx1 + 1):
            edge = r in (wy0, wy1) or x in (wx0, wx1)
            mid = r == (wy0 + wy1) // 2 or x == (wx0 + wx1) // 2
            if edge:
                cv.set(x, r, "█", 7, 0)
            elif mid:
                cv.set(x, r, "▓", 7, 0)
            else:
                # sky: deep blue above, lighter toward the roofs
                k = (r - wy0) / float(wy1 - wy0)
                cv.set(x, r, "░" if k < 0.5 else "▒", 1 if k < 0.5 else 9, 0)
                if k < 0.5 and h2(x, r, 80) < 0.1:
                    cv.set(x, r, "·", 15, 1)
    # roofs across the bottom panes, a lit window in one of them
    for x, top in ((2, 151), (3, 150), (4, 150), (5, 151), (7, 152), (8, 151), (9, 151), (10, 149), (11, 150)):
        for r in range(top, wy1):
            cv.set(x, r, "█", 0, 0)
        cv.set(x, top - 1, "▄", 8, 1)
    cv.set(9, 152, "■", 14, 0)
    cv.set(3, 140, "▄", 15, 1)
    cv.set(4, 140, "▄", 7, 1)
    for x in range(0, 14):
        cv.set(x, wy1 + 1, "▀", 8, 0)
    # the calendar
    for r in range(139, 151):
        for x in range(67, 79):
            cv.set(x, r, " ", 7, 7)
    cv.text(67, 139, "▄▄▄▄▄▄▄▄▄▄▄▄", 4, 7)
    cv.text(69, 140, "DEC 1991", 0, 7)
    for k in range(5):
        cv.text(68, 142 + k * 2, " · · · · · ", 0, 7)
    cv.set(72, 146, "■", 4, 7)
    cv.set(73, 138, "°", 7, 0)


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




def modem(cv):
    """The foot: the cords end in four plugs seated along the back of a
    2400 modem on a desk, its lamps lit; the title on the desk's edge."""
    y0 = JACK_ROW + 1
    x0, x1 = 12, 61
    # the desk top with a grain, its front edge, the title carved on it
    for r in range(y0 + 4, H - 3):
        for x in range(80):
            grain = math.sin(r * 1.7 + 0.8 * math.sin(x * 0.045 + r * 0.5))
            cv.set(x, r, "▒" if grain > 0.75 else "░", 8, 0)
    for x in range(80):
        cv.set(x, y0 + 3, "▄", 8)
        cv.set(x, H - 3, "▀", 7, 0)
    title = " S W I T C H B O A R D   S A I N T "
    cv.text(3, H - 2, title, 7, 0)
    cv.set(4, H - 2, "S", 15, 0)
    cv.text(63, H - 2, "ash", 7, 0)
    cv.text(66, H - 2, "grey", 15, 0)
    cv.text(71, H - 2, "/pwt", 8, 0)
    # shadow on the desk
    for r in range(y0 + 12, y0 + 14):
        for x in range(x0 + 2 + (r - y0 - 12), x1 + 6):
            cv.set(x, r, "▓", 0, 0)
    # the modem: top face receding up and right, right side, front panel
    for k in range(1, 5):
        r = y0 + 4 - k
        for x in range(x0 + k, x1 + k + 1):
            v = (x - x0 - k) / float(x1 - x0)
            cv.set(x, r, "▓" if v < 0.35 else "▒" if v < 0.8 else "░", 7, 0)
        for rr in range(r, r + 9):
            cv.set(x1 + k, rr, "▒" if k < 3 else "░", 8, 0)
    # a vent grille on the right of the lid
    for r in range(y0 + 1, y0 + 3):
        for x in range(x0 + 40, x0 + 48):
            cv.set(x + (y0 + 4 - r), r, "═", 8, 7)
    for x in range(x0 + 1, x1 + 5):
        cv.set(x, y0 - 1, "▄", 15 if x < x0 + 20 else 7)
    for r in range(y0 + 4, y0 + 12):
        for x in range(x0, x1 + 1):
            cv.set(x, r, " ", 7, 7)
    for x in range(x0, x1 + 1):
        cv.set(x, y0 + 4, "▀", 15, 7)
        cv.set(x, y0 + 11, "▄", 8, 7)
    cv.text(x0 + 3, y0 + 6, "ST.OPERATOR", 0, 7)
    cv.text(x0 + 15, y0 + 6, "2400", 15, 7)
    cv.text(x0 + 3, y0 + 8, "data · voice", 0, 7)
    labels = ["HS", "AA", "CD", "OH", "RD", "SD", "TR", "MR"]
    lit = [True, False, True, True, True, False, True, True]
    for k, (lab, on) in enumerate(zip(labels, lit)):
        x = x0 + 19 + k * 4
        cv.set(x, y0 + 7, "▄", 12 if on else 4, 7, k == 4)
        cv.set(x + 1, y0 + 7, "▄", 12 if on else 4, 7, k == 4)
        cv.text(x, y0 + 9, lab, 0, 7)
    cv.text(x0 + 3, y0 + 10, "▀▀▀▀▀▀▀▀▀▀▀", 8, 7)
    # the plugs: a red sleeve, a white head seated in a jack on the back
    for i in range(4):
        x = int(round(cord_x(i, JACK_ROW)))
        for r in range(JACK_ROW - 3, JACK_ROW - 1):
            cv.set(x - 1, r, "▐", 12, 0)
            cv.set(x, r, "█", 4, 0)
            cv.set(x + 1, r, "▌", 4, 0)
            cv.set(x + 2, r, " ", 7, 0)
        # the plug's collar, and its shadow on the lid
        cv.set(x - 1, JACK_ROW - 1, "▄", 15, 4)
        cv.set(x, JACK_ROW - 1, "▄", 7, 4)
        cv.set(x + 1, JACK_ROW - 1, "▄", 8, 4)
        cv.set(x + 2, JACK_ROW - 1, " ", 7, 0)
        cv.set(x - 1, JACK_ROW, "█", 15, 0)
        cv.set(x, JACK_ROW, "█", 7, 0)
        cv.set(x + 1, JACK_ROW, "█", 8, 0)
        cv.set(x + 2, JACK_ROW, " ", 7, 0)
        cv.set(x, y0 - 1, "█", 0, 0)
        cv.set(x + 1, y0 - 1, "▄", 8, 0)
    # a floppy beside the modem, its label written in a hurry
    for r in range(y0 + 6, y0 + 11):
        for x in range(68, 78):
            cv.set(x, r, "█", 0, 0)
    cv.text(68, y0 + 6, "▄▄▄▄▄▄▄▄▄▄", 8, 0)
    cv.text(69, y0 + 7, "VELMORA", 0, 7)
    cv.text(69, y0 + 8, "  #1   ", 4, 7)
    cv.set(72, y0 + 9, "o", 8, 0)
    cv.set(72, y0 + 10, "▀", 8, 0)
    for r in range(y0 + 6, y0 + 11):
        cv.set(78, r, "▌", 8, 0)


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
    ceiling(cv)
    room(cv)
    # the cords over the scenery
    draw_cords(px)
    # the saint's own cord from the plug down to the plate
    for py in range(73, 110):
        x = 41 + int(round(3.0 * math.sin((py - 73) / 7.0)))
        px.set(x - 1, py, 12)
        px.set(x, py, 4)
    knot(px, 3, 152, 4, 4, side=-1)
    compose(cv, px)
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
    # the exchange's distribution frame, the cords through it
    chrome_box(cv, 8, 99, 71, 125, "EXCHANGE  ·  KLONDIKE 5",
               [(4, "MAIN DISTRIBUTION FRAME", 0), (6, "- - - - - - - - - - - - - - -", 8),
                (9, "positions 1 - 12", 0), (11, "positions 13 - 24", 0),
                (15, "night service: ring the bell twice", 8), (21, "do not open while the board is live", 0),
                (23, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀", 8)])
    for r in range(103, 122):
        for x in (12, 13, 66, 67):
            if r % 2 == 0:
                cv.set(x, r, "≡", 8, 7)
    # the frame's terminal strips, a few jumpers across them
    for r in (116, 117):
        for x in range(18, 62):
            cv.set(x, r, "┼" if x % 2 == 0 else "─", 0 if r == 116 else 8, 7)
    for (xa, xb, r) in ((22, 34, 116), (26, 44, 117), (48, 58, 116)):
        for x in range(xa, xb + 1):
            cv.set(x, r, "═" if xa < x < xb else "╪", 4, 7)
    terminals(cv, 98, [cord_x(i, 99) for i in range(4)])
    terminals(cv, 126, [cord_x(i, 125) for i in range(4)])
    # tags and a mend along the way
    tag(cv, int(cord_x(0, 84)) + 3, 84, "TRUNK 7")
    tag(cv, int(cord_x(3, 92)) + 3, 92, "DO NOT UNPLUG")
    tag(cv, int(cord_x(1, 146)) - 12, 146, "NODE 1")
    modem(cv)
    # keep the last row clear
    for x in range(80):
        cv.set(x, H - 1, " ", 7, 0)
    return cv


if __name__ == "__main__":
    finish(build(), "05-switchboard-saint.ans")
