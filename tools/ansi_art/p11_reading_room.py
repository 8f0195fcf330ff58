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


def aisle(cv):
    for r in range(0, 44):
        for x in range(80):
            left = x < VX
            dx = abs(x + 0.5 - VX)
            s = max(1.0, dx / 5.0)              # scale grows towards the sides
            top = VY - 5 * s
            bottom = VY + 5 * s
            if dx <= 5 and VY - 5 <= r <= VY + 5:
                # the far end of the aisle: a dark arch, a glint of a clock
                cv.set(x, r, " ", 7, 0)
                continue
            if r < top:
                # ceiling with beams running to the far end
                beam = int(math.atan2(VY - r, x + 0.5 - VX) * 9) % 3 == 0
                cv.set(x, r, "░" if beam else " ", 8, 0)
                continue
            if r > bottom:
                # floor boards running to the far end
                board = int(math.atan2(r - VY, x + 0.5 - VX) * 14) % 2 == 0
                cv.set(x, r, "░" if board else "▒", 8 if board else 8, 0)
                continue
            # a shelf wall: boards at fixed heights, books between them
            h = (r + 0.5 - VY) / (5 * s)          # -1 (top) to 1 (bottom)
            shelf = abs((h + 1) * 3.5 - round((h + 1) * 3.5)) < 0.5 / s + 0.06
            book = int(math.log(s) * 16 + (0 if left else 100))
            if shelf:
                cv.set(x, r, "▀", 6 if s > 3 else 8, 0)
            else:
                v = 0.25 + 0.25 * (s / 8.0) + (h2(book, int((h + 1) * 3.5), 3) - 0.5) * 0.3
                ch, fg, bg = look(v * 0.8, x, r)
                cv.set(x, r, ch, fg, bg)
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
    oy = 80                     # the picture's top row on the canvas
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
    # hands from below: palms under the bottom corners, thumbs on the pages
    for side in (-1, 1):
        hx, hy = bx + side * 21, by + 37
        for y in range(by + 22, 64):
            for x in range(hx - 12, hx + 13):
                dx = (x - hx) * side
                dy = y - hy
                palm = (dx / 7.5) ** 2 + (dy / 4.5) ** 2 <= 1
                # the thumb: a slanting ellipse from the palm up over the page
                u = (-dx * 0.55 - dy * 0.83)
                v = (dx * 0.83 - dy * 0.55)
                thumb = ((u - 7) / 6.0) ** 2 + (v / 1.9) ** 2 <= 1
                outline = ((u - 7) / 7.0) ** 2 + (v / 2.9) ** 2 <= 1 or (dx / 8.5) ** 2 + (dy / 5.5) ** 2 <= 1
                sleeve = dy > 3 and abs(dx - 1) <= 7
                if sleeve and not thumb:
                    px.set(x, y, 8 if dx < -3 else 0)
                elif palm or thumb:
                    lit = 0.6 - dx * 0.06 - dy * 0.04
                    px.set(x, y, 15 if lit > 1.0 else 7 if lit > 0.55 else 6)
                elif outline and y > by + 20:
                    px.set(x, y, 0)
        # the thumbnail
        tx = hx - side * 7
        px.set(tx, hy - 10, 15)
        px.set(tx - side, hy - 11, 15)
    compose(cv, px, oy=oy)


def build():
    cv = Canvas(H)
    aisle(cv)
    bookcase(cv)
    desk(cv)
    hands_and_book(cv)
    cv.text(2, 1, "the reading room", 6, 0)
    cv.text(67, H - 2, "amberlamp", 14, 0)
    cv.text(76, H - 2, "!", 6, 0)
    for x in range(80):
        cv.set(x, H - 1, " ", 7, 0)
    return cv


if __name__ == "__main__":
    finish(build(), "11-the-reading-room.ans")
