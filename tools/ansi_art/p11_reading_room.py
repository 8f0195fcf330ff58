"""Item 11: "The Reading Room" by Amberlamp (a guest, no group).

A library at closing time: the shelves run away from you down the aisle,
then the near bookcase with titles on the spines, one letter to a cell;
and after three screens, under a green-shaded lamp, a pair of hands
holding an open book.  The lamp is the only light.
"""
import math

from common import finish
from ansiart import Canvas, Pixels, compose, h2, bayer, smooth_noise

H = 112
VX, VY = 40, 16           # vanishing point of the aisle
LAMP = (11, 82)           # column, row of the lamp's bulb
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
SHELF_LEVELS = [-1.0, -0.62, -0.24, 0.14, 0.52, 0.9]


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
                far = 1.0 - min(1.0, z / 5.0)  # 0 near, 1 far
                nearest = min(SHELF_LEVELS, key=lambda lv: abs(lv - h))
                if abs(nearest - h) * half < 0.5:
                    # a shelf board: its front edge catches a little light
                    below = nearest - h > 0
                    cv.set(x, r, "▄" if below else "▀", 6 if far < 0.5 else 8, 0)
                    continue
                if h < SHELF_LEVELS[0] or h > SHELF_LEVELS[-1]:
                    cv.set(x, r, "▓" if far < 0.4 else "▒", 8, 0)
                    continue
                shelf = sum(1 for lv in SHELF_LEVELS if lv < h)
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
                nxt = min(lv for lv in SHELF_LEVELS if lv > h)
                prv = max(lv for lv in SHELF_LEVELS if lv < h)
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


TITLES = ["ODES", "SALT", "MAPS", "IRON", "TIDE", "HOURS", "KILN", "MOTH", "ATLAS", "RAIN", "KEYS", "LAMP",
          "FOX", "GLASS", "BRASS", "FERRY", "NIGHT", "POEMS", "SEXTANT", "ORCHARD", "LETTERS", "HARBOUR",
          "CODE", "SONGS", "SNOW", "CINDERS", "ROOKS", "LOTUS", "EMBERS", "VELLUM", "TRUNKS", "BAUD"]


def bookcase(cv):
    r0, r1 = 44, 76
    shelves = [r0, r0 + 8, r0 + 16, r0 + 24, r1]
    title = 0
    for si in range(len(shelves) - 1):
        top, bot = shelves[si] + 1, shelves[si + 1] - 1
        x = 0
        k = si * 17
        while x < 80:
            k += 1
            w = 2 + int(h2(k, si, 5) * 2)
            height = bot - top + 1 - int(h2(k, si, 6) * 3)
            lit = light(x + w / 2.0, (top + bot) / 2.0)
            gap = h2(k, si, 7) < 0.08
            if gap:
                x += 1
                continue
            word = TITLES[title % len(TITLES)]
            title += 1
            for r in range(bot - height + 1, bot + 1):
                for dx in range(w):
                    xx = x + dx
                    if xx >= 80:
                        continue
                    v = 0.3 + lit * 0.7 + (0.1 if dx == 0 else 0) - (0.12 if dx == w - 1 else 0)
                    ch, fg, bg = look(v, xx, r, k)
                    cv.set(xx, r, ch, fg, bg)
            # the title, one letter to a cell, down the middle of the spine
            tx = x + (w - 1) // 2
            room = height - 2
            if room >= 3 and tx < 80:
                letters = word[:room]
                start = bot - height + 2 + (room - len(letters)) // 2
                for i, ch in enumerate(letters):
                    fg = 14 if lit > 0.45 else 6 if lit > 0.2 else 8
                    bg = 6 if lit > 0.2 else 0
                    cv.set(tx, start + i, ch, fg, bg)
            # a band at the head and foot of the spine
            if tx < 80 and lit > 0.3:
                cv.set(tx, bot - height + 1, "▀", 14, cv.get(tx, bot - height + 1).bg)
            x += w
        for x in range(80):
            v = light(x, shelves[si + 1])
            cv.set(x, shelves[si + 1], "▀", 14 if v > 0.5 else 6 if v > 0.15 else 8, 0)
    for x in range(80):
        cv.set(x, r0, "▄", 8, 0)


def desk(cv):
    lx, lr = LAMP
    # the desk top, lit from the lamp
    for r in range(77, H - 1):
        for x in range(80):
            v = light(x, r) * 1.1
            grain = math.sin(x * 0.11 + r * 0.9 + math.sin(x * 0.05) * 2) * 0.05
            ch, fg, bg = look(v * 0.85 + grain, x, r)
            cv.set(x, r, ch, fg, bg)
    for x in range(80):
        cv.set(x, 77, "▄", 6, 0)
    # the lamp: green glass shade, brass stem and foot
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
    cv.set(lx, lr, "▀", 15, 6)
    for r in range(lr, lr + 7):
        cv.set(lx + 6, r, "▌" if r > lr else "▄", 14 if r < lr + 3 else 6, cv.get(lx + 6, r).bg)
    cv.text(lx + 3, lr + 7, "▄▄▄▄▄▄▄", 6, cv.get(lx + 3, lr + 7).bg)
    cv.text(lx + 2, lr + 8, "▀▀▀▀▀▀▀▀▀", 14, 6)
    # the light falling from under the shade
    for r in range(lr + 1, lr + 10):
        half = 4 + (r - lr) * 1.6
        for x in range(int(lx - half), int(lx + half) + 1):
            if 0 <= x < 80 and cv.get(x, r).ch in " ░▒▓█" and abs(x - lx) < half * (0.75 - (r - lr) * 0.05):
                cell = cv.get(x, r)
                cv.set(x, r, "░", 14, cell.bg if cell.bg else 6)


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
    # the hands hold the book from below at its two lower corners: four
    # fingers curl round the outer edge of the boards, one above another,
    # each rounded and split from the next by its crease, the knuckle
    # where it bends over the edge; the thumb lies on the page in two
    # joints with its nail; the back of the hand and its heel under the
    # corner, the wrist going down and out into a shirt cuff and the dark
    # sleeve.  Warm skin under a yellow lamp: light red lit, brown in the
    # turn, red in shadow; the lamp is on the left.
    def capsule(x, y, ax, ay, bx_, by_, r):
        vx, vy = bx_ - ax, by_ - ay
        t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / float(vx * vx + vy * vy)))
        return math.hypot(x - (ax + t * vx), y - (ay + t * vy)) <= r

    # shading by the outline, as a pixel painter does it: the edge that
    # faces the lamp (up and left) takes the light, the far edge the shadow
    LOOKS = {"skin": (12, 6, 4), "cuff": (15, 7, 8), "sleeve": (9, 1, 0)}
    page_bottom = by + 34
    for side in (-1, 1):
        edge_x = bx + side * 27
        part = {}
        for y in range(by + 16, 64):
            for x in range(edge_x - 16, edge_x + 17):
                dx = (x - edge_x) * side + 0.5 * side   # outwards positive, from the boards' edge
                dy = y + 0.5 - page_bottom              # downwards positive, from the book's foot
                along = dy - 0.35 * dx
                name = None
                if capsule(dx, dy, 3.5, 6.0, 7.5, 24.0, 3.8):
                    name = "sleeve" if along > 14.5 else "cuff" if along > 11.5 else "wrist"
                if (dx - 1.5) ** 2 / 20.0 + (dy - 3.0) ** 2 / 10.0 <= 1.0:
                    name = "hand"
                for k, ty in enumerate((-12.5, -9.5, -6.5, -3.5)):
                    if dx > 0.3 and capsule(dx, dy, 0.0, ty + 1.0, 3.6 - 0.3 * abs(k - 1.5), ty, 1.35):
                        name = "finger%d" % k
                if capsule(dx, dy, -1.5, 1.5, -4.5, -3.0, 1.9):
                    name = "thumb0"
                if capsule(dx, dy, -4.5, -3.0, -6.5, -7.5, 1.6):
                    name = "thumb1"
                if name:
                    part[(x, y)] = name
        for (x, y), name in part.items():
            hi, mid, lo = LOOKS.get(name, LOOKS["skin"])
            if part.get((x - 1, y - 1)) != name or part.get((x, y - 1)) != name:
                c = hi
            elif part.get((x + 1, y + 1)) != name or part.get((x, y + 1)) != name:
                c = lo
            else:
                c = mid
            px.set(x, y, c)
        # the knuckles where the fingers turn over the boards, and the nail
        for ty in (-12.5, -9.5, -6.5, -3.5):
            px.set(edge_x + side * 1, int(page_bottom + ty - 0.5), 12)
        tx, ty = edge_x + side * 7 - (1 if side > 0 else 0), page_bottom - 8
        px.set(tx, ty, 15)
        px.set(tx - side, ty, 7)
    compose(cv, px, oy=oy)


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
