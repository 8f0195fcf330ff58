"""Item 11: "The Reading Room" by Amberlamp (a guest, no group).

A library at closing time: the shelves run away from you down the aisle,
then the near bookcase with titles on the spines, one letter to a cell;
and after three screens, under a green-shaded lamp, a pair of hands
holding an open book.  The lamp is the only light.
"""
import math

from common import finish
from ansiart import Canvas, Pixels, compose, h2, bayer

H = 112
VX, VY = 40, 16           # vanishing point of the aisle
LAMP = (9, 93)            # column, row of the lamp's bulb: low enough that the
                          # lamp and its pool stand on the first screen, by the book
DIM = [(" ", 7, 0), ("░", 8, 0), ("░", 6, 0), ("▒", 6, 0), ("▓", 6, 0), ("█", 6, 0), ("░", 14, 6), ("▒", 14, 6)]


def light(x, r):
    lx, lr = LAMP
    d = math.hypot((x - lx) / 2.2, r - lr)
    return max(0.0, 1.0 - d / 46.0) ** 1.5


def look(v, x, r, seed=0):
    v = max(0.0, min(0.999, v))
    return DIM[int(v * len(DIM))]


# Books on the aisle's shelves, near to far: how a spine shows at each
# distance (solid close by, shade further off, gone into the dark at the end).
SPINES = [[("▓", 4, 0), ("▒", 4, 0), ("░", 4, 0), ("░", 4, 0), ("░", 8, 0)],
          [("▓", 6, 0), ("▒", 6, 0), ("▒", 6, 0), ("░", 6, 0), ("░", 8, 0)],
          [("▒", 2, 0), ("▒", 2, 0), ("░", 2, 0), ("░", 8, 0), ("░", 8, 0)],
          [("▒", 1, 0), ("▒", 1, 0), ("░", 1, 0), ("░", 1, 0), ("░", 8, 0)],
          [("▓", 8, 0), ("▒", 8, 0), ("▒", 8, 0), ("░", 8, 0), ("░", 8, 0)],
          [("▓", 6, 4), ("▒", 6, 4), ("▒", 4, 0), ("░", 4, 0), ("░", 8, 0)]]
# The shelf boards of the aisle walls, top to bottom of each wall: set by
# eye, not spaced evenly, and the two walls' shelves do not line up.
SHELF_LEVELS = {-1: [-1.0, -0.66, -0.25, 0.1, 0.55, 0.9], 1: [-1.0, -0.58, -0.2, 0.2, 0.5, 0.9]}


def aisle(cv):
    """One-point perspective down the aisle: the two walls of books, their
    shelf boards running to the vanishing point, the spines closer together
    the further away they stand; floorboards converging; the ceiling's
    cross beams closer and closer; the far end in darkness."""
    for r in range(0, 44):
        for x in range(80):
            dx = x + 0.5 - VX
            dy = r + 0.5 - VY
            # the walls stand 6 half-widths out; rows per unit height
            z = max(abs(dx), 0.01) / 8.0      # 1/depth: big near, small far
            half = 5.5 * z * 1.6
            if abs(dx) < 3.2 and abs(dy) < 3.5:
                cv.set(x, r, " ", 7, 0)
                continue
            if abs(dy) <= half:
                h = dy / half                  # -1 top to 1 bottom of the wall
                levels = SHELF_LEVELS[-1 if dx < 0 else 1]
                far = 1.0 - min(1.0, z / 5.0)  # 0 near, 1 far
                nearest = min(levels, key=lambda lv: abs(lv - h))
                if abs(nearest - h) * half < 0.5:
                    # a shelf board: its front edge catches a little light
                    below = nearest - h > 0
                    cv.set(x, r, "▄" if below else "▀", 6 if far < 0.5 else 8, 0)
                    continue
                if h < levels[0] or h > levels[-1]:
                    cv.set(x, r, "▓" if far < 0.4 else "▒", 8, 0)
                    continue
                shelf = sum(1 for lv in levels if lv < h)
                # books in world steps: the index of the spine at this column
                book = int(8.0 / z * 0.9 + shelf * 3 + (0 if dx < 0 else 50))
                out = x + 0.5 - VX + (-1 if dx < 0 else 1)
                outer = int(8.0 / (max(abs(out), 0.01) / 8.0) * 0.9 + shelf * 3 + (0 if dx < 0 else 50))
                kind = int(h2(book, shelf, 3) * len(SPINES))
                step = min(4, int(far * 4.2) + (1 if outer != book and far < 0.6 else 0))
                if h2(book, shelf, 4) < 0.08 or far > 0.92:
                    cv.set(x, r, " ", 7, 0)
                    continue
                # a short book leaves its top of shelf dark
                top_gap = h2(book, shelf, 5) * 0.3
                nxt = min(lv for lv in levels if lv > h)
                prv = max(lv for lv in levels if lv < h)
                if (h - prv) / (nxt - prv) < top_gap:
                    cv.set(x, r, " ", 7, 0)
                    continue
                cv.set(x, r, *SPINES[kind][step])
            elif dy < 0:
                # the ceiling: dark, cross beams at even steps of depth
                zc = -dy / (5.5 * 1.6) * 8.0 / 8.0
                beam = (1.0 / max(zc, 0.01)) % 1.6 < 0.22 and zc > 0.5
                cv.set(x, r, "▀" if beam else " ", 8, 0)
            else:
                # the floor: boards running to the far end, board ends here
                # and there, the whole of it darker the further it goes
                zf = dy / (5.5 * 1.6)
                u = dx / dy * 3.0
                joint = abs(u - round(u)) < 0.07 + 0.04 / max(zf, 0.3)
                end = h2(int(round(u + 0.5)), int(2.0 / zf), 9) < 0.25 and (2.0 / zf) % 1.0 < 0.18
                if zf < 0.5:
                    cv.set(x, r, "░" if joint else " ", 8, 0)
                elif joint or end:
                    cv.set(x, r, "▒", 8, 0)
                else:
                    cv.set(x, r, "░", 6 if zf > 1.2 else 8, 0)
    # a clock glimmers at the far end
    cv.text(VX - 1, VY - 2, "·∙·", 8, 0)


# Titles for the near bookcase, a different run of them on each shelf;
# a title goes only on a spine tall enough to hold all of it.
SHELF_TITLES = [
    ["ODES", "SALT", "MAPS", "IRON", "TIDE", "KILN", "MOTH", "RAIN", "KEYS", "LAMP", "FOX", "INK", "OWLS",
     "ASH", "DUNE", "REEF", "YEW", "OARS", "MOSS", "WREN", "ELM", "CORN", "BELL", "SKY"],
    ["ATLAS", "GLASS", "BRASS", "FERRY", "NIGHT", "POEMS", "SONGS", "ROOKS", "LOTUS", "EMBER", "HOURS",
     "SNOW", "CODE", "BAUD", "STARS", "CLAY", "COVE", "FERN", "PIKE", "HOPS", "SEAS", "GULLS"],
    ["HERBS", "BIRDS", "MOORS", "KINGS", "LACE", "RIVER", "CLOCK", "WOLF", "LOOMS", "SAGA", "BONES",
     "TEA", "FROST", "CROWS", "PIER", "DAWN", "HARP", "REEDS", "FLAX", "OPAL", "ROPE", "DUSK"],
    ["WIND", "HILLS", "COINS", "BEES", "TALES", "QUAY", "BOATS", "CHESS", "IVY", "FIRE", "MAZES", "HOME",
     "GLEN", "ORES", "EAST", "LARKS", "MILLS", "SHIPS", "WEST", "RUNES", "SILK", "OAK"],
]

# Cloth colours of the spines: (dark, bright); light from the lamp takes a
# spine from shade through its dark cloth to its bright one.
CLOTH = [(6, 14), (4, 12), (1, 9), (2, 10), (6, 14), (5, 13), (3, 11), (4, 12), (7, 15), (1, 9)]


def spine_look(v, cloth, x, r):
    dark, bright = cloth
    seq = [(" ", 7, 0), ("░", 8, 0), ("░", dark, 0), ("▒", dark, 0), ("▓", dark, 0), ("█", dark, 0),
           ("░", bright, dark), ("▒", bright, dark)]
    v = max(0.0, min(0.999, v + (bayer(x, r) - 0.5) * 0.12))
    return seq[int(v * len(seq))]


# Books put back lying down, by hand: shelf -> [(column, [(length, cloth)])],
# bottom book first; the space over the pile stands empty.
STACKS = {0: [(24, [(7, (1, 9)), (6, (6, 14)), (5, (4, 12))])],
          1: [(58, [(8, (2, 10)), (6, (5, 13))])],
          3: [(39, [(6, (4, 12))])]}


def lying(cv, x0, bot, books, top):
    width = max(n for n, _ in books) + 1
    for r in range(top, bot + 1):
        for x in range(x0, min(80, x0 + width)):
            cv.set(x, r, " ", 7, 0)
    for i, (n, (dark, bright)) in enumerate(books):
        r = bot - i
        shift = (i * 2) % 3 - 1 if i else 0           # not squared up
        for x in range(x0 + 1 + shift, x0 + 1 + shift + n):
            cv.set(x, r, "█", dark, 0)
        cv.set(x0 + 1 + shift, r, "▌", bright, dark)  # the spine's lit end
        cv.set(x0 + shift + n, r, "▐", 7, dark)       # the page edges


def bookcase(cv):
    r0, r1 = 44, 76
    shelves = [r0, r0 + 8, r0 + 15, r0 + 24, r1]      # the shelves as the joiner set them
    for si in range(len(shelves) - 1):
        top, bot = shelves[si] + 1, shelves[si + 1] - 1
        pool = list(SHELF_TITLES[si])
        x = 0
        k = si * 17
        last_title = -9
        while x < 80:
            k += 1
            w = 2 + int(h2(k, si, 5) * 2)
            height = bot - top + 1 - int(h2(k, si, 6) * 3)
            lit = light(x + w / 2.0, (top + bot) / 2.0)
            if h2(k, si, 7) < 0.08:
                x += 1
                continue
            cloth = CLOTH[int(h2(k, si, 8) * len(CLOTH))]
            for r in range(bot - height + 1, bot + 1):
                for dx in range(w):
                    xx = x + dx
                    if xx >= 80:
                        continue
                    v = 0.3 + lit * 0.7 + (0.1 if dx == 0 else 0) - (0.12 if dx == w - 1 else 0)
                    cv.set(xx, r, *spine_look(v, cloth, xx, r))
            # the title, one letter to a cell, down the middle of the spine;
            # only a title that fits whole, and none on a spine cut by the edge
            tx = x + (w - 1) // 2
            room = height - 2
            word = next((t for t in pool if len(t) <= room), None) if x + w <= 80 else None
            # in the shade the letters are dark on black with no cloth behind
            # them, so a title there wants a clear column either side of it
            # or two neighbours run together into one block of letters
            if word and lit <= 0.15 and tx - last_title < 3:
                word = None
            if word and h2(k, si, 9) < 0.8:
                pool.remove(word)
                last_title = tx
                start = bot - height + 2 + (room - len(word)) // 2
                dark, bright = cloth
                for i, ch in enumerate(word):
                    if lit > 0.35:
                        fg, bg = (0 if dark == 7 else 14), dark
                    elif lit > 0.15:
                        fg, bg = bright, dark
                    else:
                        fg, bg = dark, 0
                    cv.set(tx, start + i, ch, fg, bg)
            # a band at the head of the spine
            if tx < 80 and lit > 0.3:
                cv.set(tx, bot - height + 1, "▀", 14, cv.get(tx, bot - height + 1).bg)
            x += w
        for (sx, books) in STACKS.get(si, ()):
            lying(cv, sx, bot, books, top)
        # each board's edge is one colour along its length: brown where the
        # lamp reaches the board at all, grey where it stays in the dark
        v = max(light(x, shelves[si + 1]) for x in range(80))
        for x in range(80):
            cv.set(x, shelves[si + 1], "▀", 6 if v > 0.15 else 8, 0)
    for x in range(80):
        cv.set(x, r0, "▄", 8, 0)


def desk_light(x, r):
    """The lamp's light on the desk: the general glow and the brighter
    cone thrown down from under the shade, its edge fading, not cut."""
    lx, lr = LAMP
    v = light(x, r) * 1.1 * 0.85
    if r > lr:
        half = 4 + (r - lr) * 1.6
        reach = half * max(0.0, 0.75 - (r - lr) * 0.05)
        if reach > 0:
            t = 1.0 - abs(x + 0.5 - lx) / (reach + 4.0)
            fade = max(0.0, 1.0 - (r - lr) / 10.0)
            v += max(0.0, min(1.0, t * 1.6)) * 0.45 * fade
    # the pool itself, where the cone lands on the wood round the lamp's
    # foot: wider than deep, as a circle seen across a desk is
    e = 1.0 - ((x + 0.5 - lx) / 11.0) ** 2 - ((r - lr - 8.5) / 2.6) ** 2
    if e > 0:
        v += 1.5 * e ** 0.5
    return v


# The desk top in solid tones by the lamp's light: a yellow pool under the
# shade, the lit brown of the wood, black where the light gives out.  Where
# a tone meets a darker one a shade block mixes the two, one cell on each
# side of the meeting, so the light fades rather than stops; long grain
# lines run through the lit wood.
DESK_TONES = [(" ", 7, 0), (" ", 7, 6), ("█", 14, 0)]
DESK_EDGES = [None, ("▓", 6, 0), ("▓", 14, 6)]
DESK_DARK_EDGE = ("░", 6, 0)
GRAIN_ROWS = (80, 86, 91, 96, 101)


def desk_zone(x, r):
    v = desk_light(x, r) * 0.8
    return 2 if v >= 0.8 else 1 if v >= 0.3 else 0


def desk(cv):
    lx, lr = LAMP
    rows = range(77, H - 1)
    zone = {(x, r): desk_zone(x, r) for r in rows for x in range(80)}
    near = ((1, 0), (-1, 0), (0, 1), (0, -1))
    for (x, r), z in zone.items():
        if any(zone.get((x + dx, r + dy), z) < z for dx, dy in near):
            cv.set(x, r, *DESK_EDGES[z])
        elif z == 0 and any(zone.get((x + dx, r + dy), z) > 0 for dx, dy in near):
            cv.set(x, r, *DESK_DARK_EDGE)
        else:
            cv.set(x, r, *DESK_TONES[z])
    for r0 in GRAIN_ROWS:
        for x in range(80):
            r = r0 + int(round(1.2 * math.sin(x * 0.07 + r0)))
            c = cv.get(x, r)
            if (c.ch, c.bg) == (" ", 6):
                cv.set(x, r, "▀" if (x // 11 + r0) % 2 else "▄", 4, 6)
    for x in range(80):
        cv.set(x, 77, "▄", 6, 0)
    # the lamp: green glass shade
    shade = ["    ▄▄▄▄▄▄▄▄▄    ", " ▄█████████████▄ ", "█████████████████", "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"]
    for i, line in enumerate(shade):
        for j, ch in enumerate(line):
            if ch == " ":
                continue
            x, r = lx - 8 + j, lr - 4 + i
            if i == 0:
                cv.set(x, r, ch, 10 if j < 9 else 2, 0)
            elif i in (1, 2):
                cv.set(x, r, ch, 10 if j < 6 else 2, 0)
                if j in (3, 4, 5) and i == 1:
                    cv.set(x, r, "▓", 15, 2)
                if j > 11:
                    cv.set(x, r, "▓", 2, 0)
            else:
                cv.set(x, r, ch, 14, 6)
    # the bulb under the shade, the brass stem down from it, and the foot
    cv.set(lx - 1, lr, "▀", 15, 6)
    cv.set(lx, lr, "█", 15, 0)
    cv.set(lx + 1, lr, "▀", 15, 6)
    for r in range(lr + 1, lr + 6):
        cv.set(lx - 1, r, "▐", 14, cv.get(lx - 1, r).bg)
        cv.set(lx, r, "▌", 6, 0)
    cv.text(lx - 3, lr + 6, "▄▄", 6, cv.get(lx - 3, lr + 6).bg)
    cv.text(lx - 1, lr + 6, "▄", 14, 6)
    cv.text(lx, lr + 6, "▄▄▄", 6, cv.get(lx, lr + 6).bg)
    cv.set(lx - 4, lr + 7, "▐", 6, cv.get(lx - 4, lr + 7).bg)
    cv.text(lx - 3, lr + 7, "███", 14, 6)
    cv.text(lx, lr + 7, "▓▓▓", 6, 0)
    cv.set(lx + 3, lr + 7, "▌", 6, cv.get(lx + 3, lr + 7).bg)
    cv.text(lx - 4, lr + 8, "▀▀▀▀▀▀▀▀", 6, cv.get(lx, lr + 8).bg)   # its shadow on the lit wood


def hands_and_book(cv):
    px = Pixels(2 * 32)
    oy = 85                     # the picture's top row: the whole book on the screen the viewer opens at
    bx, by = 47, 6              # the spine of the book, in pixels
    # pages: two fans of paper, the gutter in shadow
    for y in range(by, by + 36):
        for x in range(bx - 27, bx + 28):
            dx = x - bx
            top = by + 3 - (abs(dx) / 27.0) ** 2 * 3 + (abs(dx) < 2) * 1.5
            bottom = by + 34 - (abs(dx) / 27.0) * 3
            if top <= y <= bottom:
                c = 15 if abs(dx) > 5 else 7
                if abs(dx) < 2:
                    c = 8
                if abs(y - bottom) < 1 or x in (bx - 27, bx + 27):
                    c = 7
                px.set(x, y, c)
    # the lines of print, word by word
    for y in range(by + 6, by + 31, 3):
        for side in (-1, 1):
            k = 4
            while k < 24:
                n = 2 + int(h2(k, y * side, 31) * 5)
                for j in range(n):
                    if k + j < 24:
                        px.set(bx + side * (k + j), y, 8)
                k += n + 1
    compose(cv, px, oy=oy)
    hands(cv, bx, oy + (by + 34) // 2)


# The left hand at the book's lower corner, one letter to a cell; column 6
# is the boards' edge, the first row four rows above the book's foot.  The
# thumb lies in over the page edge, the heel of the hand and the wrist go
# down and out under the corner into a white cuff and a dark sleeve.
HAND = ["        ttn  ",
        "      hTTTt  ",
        "    hhTTTt   ",
        "    hhTTs    ",
        "   hhhHs   ",
        "   hhHss   ",
        "    hHs    ",
        "    CCC    ",
        "   SSSS    ",
        "   SSSs    ",
        "  SSSs     "]
SKIN = {"T": ("█", 12, 0), "t": ("▓", 12, 6), "n": ("▓", 15, 4), "h": ("▒", 12, 6), "H": ("░", 12, 6),
        "s": ("▓", 6, 0), "C": ("▀", 15, 1), "S": ("▓", 1, 0), "s_": ("▒", 1, 0)}


def hands(cv, spine, foot):
    """Two hands hold the book by its lower outer corners, drawn cell by
    cell in shade blocks: warm light red over brown, no outline, the
    thumbs lying in over the page edges."""
    top = foot - 7
    for side in (-1, 1):
        edge = spine + side * 27
        for j, line in enumerate(HAND):
            for i, ch in enumerate(line):
                if ch == " ":
                    continue
                x = edge + (i - 6) * (-side)
                look = SKIN["s_"] if ch == "s" and j >= 7 else SKIN[ch]
                if side > 0 and ch == "h" and line[i - 1:i] == " ":
                    look = ("░", 12, 6)          # the right hand's outer side, away from the lamp
                if 0 <= x < 80:
                    cv.set(x, top + j, *look)


def build():
    cv = Canvas(H)
    aisle(cv)
    bookcase(cv)
    desk(cv)
    hands_and_book(cv)
    cv.text(2, 1, "the reading room", 6, 0)
    cv.text(2, H - 2, "amberlamp", 14, 0)
    cv.text(11, H - 2, "!", 6, 0)
    for x in range(80):
        cv.set(x, H - 1, " ", 7, 0)
    return cv


if __name__ == "__main__":
    finish(build(), "11-the-reading-room.ans")
