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


FACE = ramp([8, 7, 15])      # shade to lit: grey into white by ░▒▓ steps
CLOTH = ramp([0, 8, 7])      # the mantle, black into grey


def saint(cv):
    """The figure, painted cell by cell over the halo: dark hair falling to
    the shoulders under a headset band, the face lit from the upper left in
    soft steps, eyes closed; a brass headset with a black mouthpiece on
    its arm at her lips; a blue mantle over a white blouse, her right hand
    raised in a fist round a plug, thumb across the fingers, the left at her breast
    letting the cord run through it."""
    cx = 40.5

    def inside(x, r):
        return arch_inside(x, 2 * r + 0.5, 2.5)

    # hair: an oval round the head and a fall to the shoulders
    for r in range(12, 31):
        for x in range(28, 54):
            dx, dy = (x + 0.5 - cx) / 10.5, (r + 0.5 - 20.5) / 7.5
            fall = 18 <= r <= 30 and abs(x + 0.5 - cx) <= 10.0 - max(0, r - 26) * 0.8
            if dx * dx + dy * dy <= 1 or fall:
                v = 0.27 - dx * 0.18 - dy * 0.06
                if (x * 3 + r) % 7 == 0:
                    v += 0.1              # strands catching the light
                cv.set(x, r, *ramp_pick(CLOTH, v))
    # neck, in the shadow of the chin
    for r in range(25, 29):
        for x in range(38, 44):
            cv.set(x, r, *ramp_pick(FACE, 0.45 - (x - 38) * 0.07 - (0.15 if r == 25 else 0)))
    # the face
    for r in range(16, 26):
        for x in range(33, 49):
            dx, dy = (x + 0.5 - cx) / 6.8, (r + 0.5 - 21.0) / 4.7
            if dx * dx + dy * dy <= 1:
                cv.set(x, r, *ramp_pick(FACE, 0.78 - dx * 0.42 - dy * 0.12))
    # the parting and the hair over the brow
    for x in range(34, 48):
        top = 17 + (abs(x + 0.5 - cx) > 3.5) + (abs(x + 0.5 - cx) > 5.5)
        for r in range(16, top):
            cv.set(x, r, *ramp_pick(CLOTH, 0.5 - (x - cx) * 0.03))
        cv.set(x, top, "▀", 8, 7)
    cv.set(40, 16, "▐", 7, 0)
    # brows, closed lids, the nose's shadow, the lips: laid on the face's
    # mid grey so no feature leaves a black hole in the white
    for x in (36, 37, 38, 43, 44, 45):
        cv.set(x, 19, "▀", 8, 7)
        if x in (37, 38, 43, 44):
            cv.set(x, 20, "▄", 8, 7)
    cv.set(42, 21, "▐", 8, 7)
    cv.set(41, 22, "▄", 8, 7)
    cv.set(42, 22, "▀", 8, 7)
    for x in (40, 41, 42):
        cv.set(x, 23, "▄", 4 if x != 42 else 8, 7)
    cv.set(41, 24, "▀", 8, 7)
    # the headset in brass against the dark hair: a band over the crown,
    # the earpiece a round cup over her ear, the arm down to a black
    # mouthpiece at her lips
    for k in range(121):
        a = math.pi + k * math.pi / 120
        x = int(round(cx - 0.5 + 10.2 * math.cos(a)))
        r = int(round(20.5 + 7.4 * math.sin(a)))
        cv.set(x, r, "▄", 14 if x < 44 else 6, cv.get(x, r).bg)
    for (x, r, ch, fg, bg) in ((29, 19, "▄", 6, 0), (30, 19, "▄", 14, 0), (31, 19, "▄", 6, 0),
                               (28, 20, "▐", 6, 0), (29, 20, "█", 14, 0), (30, 20, "█", 15, 0), (31, 20, "▌", 6, 0),
                               (29, 21, "▀", 6, 0), (30, 21, "█", 6, 0), (31, 21, "▌", 6, 0)):
        cv.set(x, r, ch, fg, bg)
    for (x, r) in ((31, 22), (32, 22), (33, 23), (34, 23), (35, 23), (36, 23)):
        cv.set(x, r, "▀" if r != 22 or x == 31 else "▄", 14, cv.get(x, r).bg)
    cv.set(37, 23, "▄", 14, cv.get(37, 23).bg)
    cv.set(37, 24, "▐", 14, 0)
    cv.set(38, 24, "█", 0, 0)
    cv.set(39, 24, "▌", 0, cv.get(39, 24).bg)
    # the mantle over the shoulders, the blouse in the opening
    for r in range(27, 54):
        for x in range(15, 66):
            if not inside(x, r):
                continue
            d = abs(x + 0.5 - cx)
            shoulder = min(24, 4 + (r - 27) * 3.4)
            if d > shoulder:
                continue
            vee = 2.5 + (r - 27) * 0.32
            if r < 29 and 37 <= x <= 44:
                continue                   # the neck stays
            if d <= vee:
                # the blouse: white on the lit side, grey in shade, one
                # step of ▓ where they meet
                if x + 0.5 < cx:
                    cv.set(x, r, "█", 15, 0)
                elif x + 0.5 < cx + 1:
                    cv.set(x, r, "▓", 15, 7)
                else:
                    cv.set(x, r, "█", 7, 0)
            else:
                # the mantle in icon blue: the round of the near shoulder
                # lit, the rest one flat blue, its far edge turning to
                # black; long folds as dark creases
                # the lapel on the lit side turned back along the blouse
                lit = x + 0.5 < cx and r >= 29 and d - vee < 2.0
                rim = lit and d - vee >= 1.2
                if d > shoulder - 1.2 and x + 0.5 > cx:
                    look = ("▓", 1, 0)
                elif rim:
                    look = ("▓", 9, 1)
                elif lit:
                    look = ("█", 9, 0)
                else:
                    look = ("█", 1, 0)
                for (fx, slope) in ((29, -0.22), (52, 0.22), (46, 0.05)):
                    f = fx + slope * (r - 31)
                    if r > 33 and 0 <= x - f < 1:
                        look = ("▐", 0, 1)
                cv.set(x, r, *look)
            if abs(d - vee) < 0.6 and r >= 29:
                cv.set(x, r, "▐" if x < cx else "▌", 8, cv.get(x, r).bg)
    # (the raised hand is drawn in half blocks by raised_hand)
    # the left hand, laid at her breast
    for (x, r, ch, fg, bg) in ((44, 38, "▄", 7, 0), (45, 38, "▄", 15, 0), (46, 38, "▄", 7, 0),
                               (43, 39, "▐", 7, 0), (44, 39, "█", 15, 0), (45, 39, "▓", 15, 7), (46, 39, "▓", 8, 7),
                               (47, 39, "▌", 8, 0)):
        cv.set(x, r, ch, fg, bg)


RAISED_HAND = [          # her right hand raised in a fist round the plug, thumb over the fingers
    ".....eee....",      # the plug's brass tip
    "......e.....",
    "......6.....",      # its brass shank
    "......6.....",
    ".....444....",      # the red collar above the fist
    "...f7f7f7...",      # the curled fingers' knuckles, lit from the left
    "..ffffffff8.",
    "..f777777778",      # the first finger
    "..f7777778..",      # a crease at the fingertips
    ".ffffffff778",      # the thumb laid across the fingers, white,
    ".fffffffff78",      # its tip toward the little finger
    ".f777777777.",      # under it, the thumb's shadow on the last fingers
    "..77777778..",
    "..f7777788..",
    "...777778...",      # the heel of the hand at the wrist
    "...77778....",
    "..1111111...",      # the mantle's cuff
    ".11111111...",
    "11111111110.",
    "1111111110..",
]


def raised_hand(px, x0=24, y0=56):
    for j, row in enumerate(RAISED_HAND):
        for i, ch in enumerate(row):
            if ch != ".":
                px.set(x0 + i, y0 + j, int(ch, 16))


def saint_cord(px):
    """Her cord: from the plug in her raised hand down across the blouse,
    through her left hand and out of the foot of the icon."""
    pts = [(31, 70), (33, 75), (33, 78), (38, 79), (44, 80), (46, 82), (44, 88), (41, 96), (42, 104), (41, 110)]
    for (xa, ya), (xb, yb) in zip(pts, pts[1:]):
        n = int(max(abs(xb - xa), abs(yb - ya))) * 2 + 1
        for k in range(n):
            t = k / float(n)
            x, y = int(round(xa + (xb - xa) * t)), int(round(ya + (yb - ya) * t))
            if 79 <= y <= 81 and 44 <= x <= 47:
                continue                  # under her fingers
            px.set(x, y, 4)
            px.set(x, y - 1, 12) if abs(xb - xa) > abs(yb - ya) else px.set(x - 1, y, 12)


# ---------------------------------------------------------------- the cords

CORD_ROWS0 = 74          # text row where the cords leave the switchboard
JACK_ROW = FOOT + 6      # text row of the plugs seated in the modem
# key rows (text rows) and the cords' columns there; None = free sway
KEYS = [
    (70, [21, 33, 45, 57], True),
    (78, [21, 33, 45, 57], False),
    (99, [14, 30, 50, 66], True),
    (125, [14, 30, 50, 64], True),
    (150, [22, 32, 48, 55], False),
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


# ---------------------------------------------------------------- scenery


def tag(cv, x, y, text, fg=0, bg=7):
    """A paper tag on a string: ─┤TEXT├ style."""
    cv.set(x, y, "°", 15, 0)
    cv.text(x + 1, y, "▐", 7, 0)
    cv.text(x + 2, y, text, fg, bg)
    cv.set(x + 2 + len(text), y, "▌", 7, 0)


def chrome_box(cv, x0, y0, x1, y1, label=None, lines=()):
    # a flat grey steel face; the light catches its top edge, a shadow
    # runs under its bottom edge
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            cv.set(x, y, " ", 7, 7)
    for x in range(x0, x1 + 1):
        cv.set(x, y0, "▀", 15, 7)
        cv.set(x, y1, "▄", 8, 7)
        if y1 - y0 > 4:
            cv.set(x, y1 - 1, "░", 8, 7)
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
    wx0, wx1, wy0, wy1 = 1, 23, 137, 155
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
                cv.set(x, r, *((" ", 7, 1) if k < 0.5 else ("▒", 9, 1) if k < 0.62 else ("█", 9, 0)))
                if k < 0.5 and h2(x, r, 80) < 0.1:
                    cv.set(x, r, "·", 15, 1)
    # roofs across the bottom panes, a chimney, lit windows in two of them
    tops = [151, 150, 149, 149, 150, 151, 153, 153, 153, 153, 0, 152, 151, 150, 150, 150, 151, 152, 152, 152, 152, 152]
    for x, top in zip(range(wx0 + 1, wx1), tops):
        if x == (wx0 + wx1) // 2:
            continue
        for r in range(top, wy1):
            cv.set(x, r, "█", 0, 0)
        cv.set(x, top - 1, "▄", 8, cv.get(x, top - 1).bg if top - 1 < (wy0 + wy1) // 2 else 0)
    cv.set(4, 148, "▄", 8, 0)
    cv.set(9, 152, "■", 14, 0)
    cv.set(17, 153, "■", 6, 0)
    cv.set(19, 152, "■", 14, 0)
    cv.set(4, 140, "▄", 15, 1)
    cv.set(5, 140, "▄", 7, 1)
    for x in range(0, 25):
        cv.set(x, wy1 + 1, "▀", 8, 0)
    # the calendar: December 1991, the first on a Sunday, one day marked
    x0, r0 = 60, 139
    for r in range(r0, r0 + 10):
        for x in range(x0, x0 + 20):
            cv.set(x, r, " ", 7, 7)
    cv.text(x0, r0, "▄" * 20, 4, 7)
    cv.text(x0 + 6, r0 + 1, "DEC 1991", 0, 7)
    for j, d in enumerate(("Mo", "Tu", "We", "Th", "Fr", "Sa", "Su")):
        cv.text(x0 + 3 * j, r0 + 2, d, 4 if j == 6 else 1, 7)
    for day in range(1, 32):
        k = (day + 5) // 7
        j = (day + 5) % 7
        cv.text(x0 + 3 * j, r0 + 3 + k, "%2d" % day, 4 if j == 6 else 0, 7)
    cv.text(x0 + 3 * 4, r0 + 5, "13", 15, 4)
    cv.set(x0 + 10, r0 - 1, "°", 7, 0)


def clamp(cv, r, x0, x1, label):
    """A cable clamp across the cords: a steel bar bolted at each end."""
    for x in range(x0, x1 + 1):
        cv.set(x, r, "▄", 7, 0)
        cv.set(x, r + 1, "▀", 8, 0)
    cv.set(x0, r, "▄", 15, 0)
    cv.set(x0 - 1, r, "☼", 15, 0)
    cv.set(x1 + 1, r, "☼", 7, 0)
    cv.text(x1 + 3, r, label, 0, 7)
    cv.set(x1 + 2, r, "▐", 7, 0)
    cv.set(x1 + 3 + len(label), r, "▌", 7, 0)


def switchboard(cv):
    y0, y1 = 57, 74
    # the board's face flat grey, a step of shade under its top rail and
    # along its foot
    for r in range(y0, y1 + 1):
        for x in range(6, 74):
            cv.set(x, r, " ", 7, 7)
    for x in range(6, 74):
        cv.set(x, y0, "▀", 15, 7)
        cv.set(x, y1, "▄", 8, 7)
        cv.set(x, y1 - 1, "░", 8, 7)
    for r in range(y0 + 1, y1):
        cv.set(5, r, "▐", 15)
        cv.set(74, r, "▌", 8)
    cv.set(5, y0, "▄", 15)
    cv.set(74, y0, "▄", 7)
    cv.set(5, y1, "▀", 7)
    cv.set(74, y1, "▀", 8)
    # rows of lamps and jacks, numbered
    n = 1               # the designation strip over each row's lamps, clear of the cords below
    for row, r in enumerate((59, 63, 67)):
        for k in range(15):
            x = 9 + k * 4
            lit = h2(k, row, 51) < 0.25
            cv.set(x, r, "▄", 12 if lit else 4, 7)
            cv.set(x, r + 1, "■", 0, 7)
            cv.text(x - 1, r - 1, "%02d" % n, 0, 7)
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
            # a dark wooden top, the grain in long thin lines
            grain = math.sin(r * 1.7 + 0.8 * math.sin(x * 0.045 + r * 0.5))
            cv.set(x, r, "─" if grain > 0.9 else " ", 0, 6)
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
            cv.set(x, r, "▓", 0, 6)
    # the modem: top face receding up and right, right side, front panel
    for k in range(1, 5):
        r = y0 + 4 - k
        for x in range(x0 + k, x1 + k + 1):
            v = (x - x0 - k) / float(x1 - x0)
            cv.set(x, r, "█" if v < 0.9 else "▓", 7, 0)
        for rr in range(r, r + 9):
            cv.set(x1 + k, rr, "█" if k < 3 else "▓", 8, 0)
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
    cv.text(69, y0 + 7, "BACKUP ", 0, 7)
    cv.text(69, y0 + 8, " 12/91 ", 4, 7)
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
    compose(cv, px)
    saint(cv)
    own = Pixels(110)
    raised_hand(own)
    saint_cord(own)
    compose(cv, own)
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
    # on two lines: written out on one it would run to the screen's edge
    x = int(cord_x(3, 92)) + 3
    tag(cv, x, 92, "DO NOT")
    cv.text(x + 1, 93, "▐", 7, 0)
    cv.text(x + 2, 93, "UNPLUG", 0, 7)
    cv.set(x + 8, 93, "▌", 7, 0)
    tag(cv, int(cord_x(1, 146)) - 12, 146, "NODE 1")
    clamp(cv, 88, 16, 62, "RISER 2")
    # the junction block by the desk the cords pass through last
    jx = [cord_x(i, 158) for i in range(4)]
    chrome_box(cv, int(min(jx)) - 6, 157, int(max(jx)) + 6, 161, "JUNCTION  B", [(3, "pos 9  ·  line 4", 8)])
    terminals(cv, 156, [cord_x(i, 156) for i in range(4)])
    terminals(cv, 162, [cord_x(i, 162) for i in range(4)])
    modem(cv)
    # keep the last row clear
    for x in range(80):
        cv.set(x, H - 1, " ", 7, 0)
    return cv


if __name__ == "__main__":
    finish(build(), "05-switchboard-saint.ans")
