"""ansiart: a small toolkit for drawing the Velmora ANSI pieces.

A Canvas holds 80 columns of cells (character, PC colour 0-15 foreground,
PC colour 0-7 background, blink).  encode() turns a canvas into an ANSI
stream the magazine's text-mode interpreter plays back exactly (CR LF line
ends, cursor-forward for black gaps, clear-to-end-of-line for coloured
tails), and play() is a small model of that interpreter used to check every
piece cell by cell before it is written.

Colour numbers are PC numbers: 0 black, 1 blue, 2 green, 3 cyan, 4 red,
5 magenta, 6 brown, 7 light grey, 8 dark grey, 9 light blue, 10 light green,
11 light cyan, 12 light red, 13 light magenta, 14 yellow, 15 white.
"""

import math

ESC = "\x1b"
W = 80

# PC colour -> ANSI colour index (30+n / 40+n)
PC2ANSI = [0, 4, 2, 6, 1, 5, 3, 7]
ANSI_FG = [0, 4, 2, 6, 1, 5, 3, 15]
ANSI_BG = [0, 4, 2, 6, 1, 5, 3, 7]

SHADES = " ░▒▓█"
DARK = {8: 0, 9: 1, 10: 2, 11: 3, 12: 4, 13: 5, 14: 6, 15: 7}


def h2(x, y, seed=0):
    """Deterministic hash noise in [0, 1)."""
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    n ^= n >> 16
    return (n & 0xFFFFFF) / float(0x1000000)


def smooth_noise(x, y, seed=0, scale=8.0):
    """Value noise, smooth, in [0, 1)."""
    fx, fy = x / scale, y / scale
    ix, iy = math.floor(fx), math.floor(fy)
    tx, ty = fx - ix, fy - iy
    tx = tx * tx * (3 - 2 * tx)
    ty = ty * ty * (3 - 2 * ty)
    a = h2(ix, iy, seed)
    b = h2(ix + 1, iy, seed)
    c = h2(ix, iy + 1, seed)
    d = h2(ix + 1, iy + 1, seed)
    return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty


BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def bayer(x, y):
    return (BAYER4[y & 3][x & 3] + 0.5) / 16.0


class Cell:
    __slots__ = ("ch", "fg", "bg", "blink")

    def __init__(self, ch=" ", fg=7, bg=0, blink=False):
        self.ch, self.fg, self.bg, self.blink = ch, fg, bg, blink

    def tup(self):
        return (self.ch, self.fg, self.bg, self.blink)


class Canvas:
    def __init__(self, h, w=W):
        self.w, self.h = w, h
        self.rows = [[Cell() for _ in range(w)] for _ in range(h)]

    def inside(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h

    def get(self, x, y):
        return self.rows[y][x]

    def set(self, x, y, ch=None, fg=None, bg=None, blink=None):
        if not self.inside(x, y):
            return
        c = self.rows[y][x]
        if ch is not None:
            c.ch = ch
        if fg is not None:
            c.fg = fg
        if bg is not None:
            if bg > 7:
                raise ValueError("background %d at %d,%d" % (bg, x, y))
            c.bg = bg
        if blink is not None:
            c.blink = blink

    def text(self, x, y, s, fg=None, bg=None, blink=None):
        for i, ch in enumerate(s):
            self.set(x + i, y, ch, fg, bg, blink)

    def ctext(self, y, s, fg=None, bg=None, x0=0, x1=W):
        x = x0 + (x1 - x0 - len(s)) // 2
        self.text(x, y, s, fg, bg)
        return x

    def fill(self, x0, y0, x1, y1, ch=" ", fg=7, bg=0):
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                self.set(x, y, ch, fg, bg, False)

    def blit(self, other, ox, oy, transparent=True):
        for y in range(other.h):
            for x in range(other.w):
                c = other.rows[y][x]
                if transparent and c.ch == " " and c.bg == 0:
                    continue
                self.set(ox + x, oy + y, c.ch, c.fg, c.bg, c.blink)


# ---------------------------------------------------------------------------
# shading ramps


def ramp(colours):
    """A dark-to-light list of (char, fg, bg) looks between the given colours.

    Between two neighbours a, b the ramp runs a-solid, ░ ▒ ▓ of b over a (or
    of a over b when a is the bright one); two bright neighbours meet
    without steps."""
    looks = []

    def solid(c):
        return ("█", c, 0) if c > 7 else (" ", 7, c)

    looks.append(solid(colours[0]))
    for a, b in zip(colours, colours[1:]):
        if a <= 7:
            looks += [("░", b, a), ("▒", b, a), ("▓", b, a)]
        elif b <= 7:
            looks += [("▓", a, b), ("▒", a, b), ("░", a, b)]
        looks.append(solid(b))
    return looks


def ramp_pick(looks, v, x=0, y=0, dither=0.0, seed=0):
    v = max(0.0, min(1.0, v))
    f = v * (len(looks) - 1)
    if dither:
        f += (bayer(x, y) - 0.5) * dither + (h2(x, y, seed) - 0.5) * dither * 0.5
    i = int(round(f))
    i = max(0, min(len(looks) - 1, i))
    return looks[i]


def shade(cv, x, y, looks, v, dither=0.0, seed=0):
    ch, fg, bg = ramp_pick(looks, v, x, y, dither, seed)
    cv.set(x, y, ch, fg, bg, False)


def solid_of(look):
    """The colour a look reads as from afar (for half-block neighbours)."""
    ch, fg, bg = look
    if ch == "█":
        return fg
    if ch == " ":
        return bg
    if ch == "▓":
        return fg
    if ch == "░":
        return bg
    return fg if fg <= 7 else bg


# ---------------------------------------------------------------------------
# half-block pixels


class Pixels:
    """An 80 x 2h picture of PC colours (None = leave the cell alone)."""

    def __init__(self, h, w=W, fill=None):
        self.w, self.h = w, h
        self.p = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.p[y][x] = c

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.p[y][x]
        return None

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def disc(self, cx, cy, rx, ry, c):
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                    self.set(x, y, c)

    def line(self, x0, y0, x1, y1, c, width=1):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            x = x0 + (x1 - x0) * t
            y = y0 + (y1 - y0) * t
            for k in range(width):
                self.set(int(round(x)) + k, int(round(y)), c)


def pair_cell(top, bot):
    """(char, fg, bg) showing colour `top` over colour `bot` in one cell."""
    if top == bot:
        return ("█", top, 0) if top > 7 else (" ", 7, top)
    if bot <= 7:
        return ("▀", top, bot)
    if top <= 7:
        return ("▄", bot, top)
    # two bright halves: the bottom darkens
    return ("▀", top, DARK[bot])


def compose(cv, px, oy=0, ox=0):
    """Draw a Pixels picture into the canvas (pixel row 2r, 2r+1 -> cell row r)."""
    for r in range(px.h // 2):
        for x in range(px.w):
            t = px.p[2 * r][x]
            b = px.p[2 * r + 1][x]
            if t is None and b is None:
                continue
            cell = cv.get(ox + x, oy + r) if cv.inside(ox + x, oy + r) else None
            if cell is None:
                continue
            under = None
            if t is None or b is None:
                under = solid_of((cell.ch, cell.fg, cell.bg))
            if t is None:
                t = under
            if b is None:
                b = under
            ch, fg, bg = pair_cell(t, b)
            cv.set(ox + x, oy + r, ch, fg, bg, False)


# ---------------------------------------------------------------------------
# a 5x7 pixel font for titles

FONT5 = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01111", "10000", "10000", "10011", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "J": ["00111", "00001", "00001", "00001", "00001", "10001", "01110"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    "#": ["01010", "01010", "11111", "01010", "11111", "01010", "01010"],
    "!": ["00100", "00100", "00100", "00100", "00100", "00000", "00100"],
    "'": ["00100", "00100", "01000", "00000", "00000", "00000", "00000"],
    ".": ["00000", "00000", "00000", "00000", "00000", "00000", "00100"],
    "-": ["00000", "00000", "00000", "01110", "00000", "00000", "00000"],
    " ": ["000", "000", "000", "000", "000", "000", "000"],
}


def font_width(s, sx=1, gap=1, bold=0, glyphs=None):
    """Width in pixels; gap is in pixels, not scaled."""
    font = dict(FONT5, **(glyphs or {}))
    return sum(len(font[c][0]) * sx + bold + gap for c in s) - gap


def font_draw(px, x, y, s, colour, sx=1, sy=1, gap=1, bold=0, glyphs=None):
    """Draw text with the 5x7 font into a Pixels picture.

    colour(x, y, gx, gy) -> PC colour, gx/gy the glyph pixel position;
    bold widens every stroke by that many pixels to the right; glyphs
    replaces letters of the font with a piece's own."""
    font = dict(FONT5, **(glyphs or {}))
    for c in s:
        g = font[c]
        for gy, row in enumerate(g):
            for gx, bit in enumerate(row):
                if bit == "1":
                    for dy in range(sy):
                        for dx in range(sx + bold):
                            X = x + gx * sx + dx
                            Y = y + gy * sy + dy
                            px.set(X, Y, colour(X, Y, gx, gy * sy + dy))
        x += len(g[0]) * sx + bold + gap
    return x


# ---------------------------------------------------------------------------
# encoding


LOW = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def _cp437(ch):
    if ch in LOW:
        b = bytes([LOW.index(ch) + 1])
    elif ch == "⌂":
        b = b"\x7f"
    else:
        b = ch.encode("cp437")
    if b[0] in (0, 2, 7, 8, 9, 10, 12, 13, 26, 27):
        raise ValueError("control byte %r in art" % ch)
    return b


def _blank(c):
    return c.ch == " " and c.bg == 0


class Encoder:
    def __init__(self):
        self.out = bytearray()
        self.fg, self.bg, self.bold, self.blink = 7, 0, False, False
        self.row = 1
        self.col = 1

    def raw(self, s):
        self.out += s.encode("cp437") if isinstance(s, str) else s

    def sgr(self, codes):
        self.raw(ESC + "[" + ";".join(str(c) for c in codes) + "m")

    def reset(self):
        self.sgr([0])
        self.fg, self.bg, self.bold, self.blink = 7, 0, False, False

    def colours(self, fg, bg, blink=False, need_fg=True):
        if not need_fg:
            if bg != self.bg:
                self.sgr([40 + PC2ANSI[bg]])
                self.bg = bg
            return
        tbold = fg >= 8
        if (self.bold and not tbold) or (self.blink != blink):
            codes = [0] + ([1] if tbold else []) + [30 + PC2ANSI[fg & 7], 40 + PC2ANSI[bg]] + ([5] if blink else [])
            self.sgr(codes)
            self.fg, self.bg, self.bold, self.blink = fg, bg, tbold, blink
            return
        codes = []
        if tbold and not self.bold:
            codes.append(1)
        if (fg & 7) != (self.fg & 7):
            codes.append(30 + PC2ANSI[fg & 7])
        if bg != self.bg:
            codes.append(40 + PC2ANSI[bg])
        if self.blink and any(30 <= c <= 37 for c in codes):
            codes.append(5)
        if len(codes) >= 3 and not any(40 <= c <= 47 for c in codes):
            codes.append(40 + PC2ANSI[bg])
        if codes:
            self.sgr(codes)
        self.fg, self.bg, self.bold = fg, bg, tbold

    def glyph(self, c):
        self.colours(c.fg, c.bg, c.blink, c.ch != " ")
        self.raw(_cp437(c.ch))


def encode(cv, header=True, skip_min=4, tail=None):
    """Encode a canvas top to bottom; returns the Encoder (its .out bytes).

    Rows that reach column 80 wrap by themselves; other rows end in CR LF.
    The last row never reaches column 80, so the piece does not scroll
    past its end."""
    e = Encoder()
    if header:
        e.raw(ESC + "[0m")
        e.raw(ESC + "[2J")
    dirty = False
    for y in range(cv.h):
        row = cv.rows[y]
        last_row = y == cv.h - 1
        # trailing run of spaces sharing one background
        end = W
        tbg = row[W - 1].bg if row[W - 1].ch == " " else None
        if tbg is not None:
            while end > 0 and row[end - 1].ch == " " and row[end - 1].bg == tbg:
                end -= 1
        if last_row and tbg is None:
            raise ValueError("the last row must leave column 80 blank")
        if dirty:
            e.colours(7, 0, False, need_fg=False)
            e.raw(ESC + "[K")
        x = 0
        while x < end:
            c = row[x]
            if _blank(c) and not c.blink:
                run = x
                while run < end and _blank(row[run]):
                    run += 1
                if run - x >= skip_min:
                    e.raw(ESC + "[%dC" % (run - x))
                    x = run
                    continue
            e.glyph(c)
            x += 1
        wrapped = False
        if end < W:
            if tbg != 0:
                e.colours(7, tbg, False, need_fg=False)
                e.raw(ESC + "[K")
            if not last_row:
                # the row scrolled in below takes the current background
                if e.row == 25 and e.bg != 0:
                    e.colours(7, 0, False, need_fg=False)
                e.raw("\r\n")
        else:
            wrapped = True
        if not last_row:
            scrolls = e.row == 25
            dirty = scrolls and e.bg != 0
            if not scrolls:
                e.row += 1
    if tail:
        e.raw(tail)
    return e


# ---------------------------------------------------------------------------
# a model of the magazine's text-mode interpreter


class Screen:
    def __init__(self):
        self.cells = [[(32, 7) for _ in range(80)] for _ in range(25)]
        self.col, self.row = 1, 1
        self.attr = 0x07
        self.stored = []

    def clear(self):
        self.cells = [[(32, self.attr) for _ in range(80)] for _ in range(25)]
        self.col, self.row = 1, 1

    def move(self, c, r):
        if c < 1 or r < 1 or c > 80 or r > 25:
            return
        self.col, self.row = c, r

    def scroll(self):
        self.cells.pop(0)
        self.cells.append([(32, self.attr) for _ in range(80)])

    def putchar(self, b):
        glyph = b not in (7, 8, 10, 12, 13)
        if (b == 10 and self.row == 25) or (glyph and self.col == 80 and self.row == 25):
            self.stored.append(list(self.cells[0]))
        if b == 12:
            self.clear()
            return
        c, r = self.col, self.row
        if b == 7:
            return
        if b == 8:
            if c > 1:
                c -= 1
        elif b == 13:
            c = 1
        elif b == 10:
            r += 1
        else:
            self.cells[r - 1][c - 1] = (b, self.attr)
            c += 1
            if c > 80:
                c = 1
                r += 1
        if r > 25:
            self.scroll()
            r = 25
        self.col, self.row = c, r


def play(data):
    """Plays bytes as the magazine does; returns the stored rows [(char, attr)]."""
    s = Screen()
    collected = bytearray()
    params = [0] * 51
    count = 1
    state = {"bold": False, "fg": 15, "bg": 0, "prev": 0}
    saved = [1, 1]
    collecting = True
    finished = False

    def replay():
        for ch in collected:
            s.putchar(ch)

    def select():
        st = state
        st["bg"] = 0
        for i in range(1, min(count, 50) + 1):
            code = params[i]
            if code == 0:
                st["fg"], st["bg"], st["bold"], st["prev"] = 7, 0, False, 0
            elif code == 1:
                st["bold"] = True
            elif code == 5:
                st["fg"] += 128
            elif code == 7:
                mark = st["fg"] & 128
                colour = st["fg"] & ~128
                st["fg"] = st["bg"] | mark
                st["bg"] = colour
            elif 30 <= code <= 37:
                st["fg"] = ANSI_FG[code - 30]
            elif 40 <= code <= 47:
                st["bg"] = ANSI_BG[code - 40]
        colour = st["fg"] & ~128
        if st["bold"] and colour < 8:
            colour += 8
        if not st["bold"] and colour > 8:
            colour -= 8
        isbg = lambda c: 40 <= c <= 47
        nobg = not isbg(params[1]) and (count == 1 or not isbg(params[2]))
        if count <= 2 and nobg:
            st["bg"] = st["prev"]
        tc = colour + 16 if (colour | (st["fg"] & 128)) >= 128 else colour
        fgattr = tc & 0x0F
        blink = 0x80 if tc >= 16 else 0
        s.attr = (s.attr & 0x70) | fgattr | blink
        s.attr = (s.attr & 0x8F) | ((st["bg"] & 7) << 4)
        st["prev"] = st["bg"]
        if colour > 7:
            colour -= 8
        st["fg"] = colour | (st["fg"] & 128)

    for b in data:
        if finished:
            break
        if b == 27:
            if collecting:
                replay()
            collected = bytearray()
            count = 1
            params[1] = 0
            collecting = True
            continue
        if not collecting:
            s.putchar(b)
            continue
        u = b - 32 if 97 <= b <= 122 else b
        if u == ord("["):
            continue
        if chr(u) in "ABCDFHJKMSU":
            p = params
            n = p[1] if p[1] else 1
            L = chr(u)
            if L == "M":
                select()
            elif L == "A":
                s.move(s.col, s.row - n)
            elif L == "B":
                s.move(s.col, s.row + n)
            elif L == "C":
                s.move(s.col + n, s.row)
            elif L == "D":
                s.move(s.col - n, s.row)
            elif L in "HF":
                tr = p[1] if p[1] else 1
                tcol = 1 if count == 1 or p[2] == 0 else p[2]
                if tr == 25:
                    tr = 24
                s.move(tcol, tr)
            elif L == "J":
                if count == 1 and p[1] == 2:
                    s.clear()
            elif L == "K":
                if count == 1 and p[1] == 0:
                    for c in range(s.col, 81):
                        s.cells[s.row - 1][c - 1] = (32, s.attr)
            elif L == "S":
                saved = [s.col, s.row]
            elif L == "U":
                s.move(saved[0], saved[1])
            collecting = False
            continue
        if len(collected) < 255:
            collected.append(u)
        if 48 <= u <= 57:
            if count <= 50:
                params[count] = (params[count] * 10 + (u - 48)) & 0xFF
        elif u in (59, 44):
            if count <= 50:
                count += 1
            if count <= 50:
                params[count] = 0
        elif u == 2:
            finished = True
        elif chr(u) not in "EGLNOPT#+-><.":
            collecting = False
            replay()
    return s.stored + [list(r) for r in s.cells]


def check(cv, data, what="piece"):
    rows = play(data)
    if len(rows) < cv.h:
        raise AssertionError("%s: played %d rows, drew %d" % (what, len(rows), cv.h))
    bad = 0
    for y in range(cv.h):
        for x in range(80):
            c = cv.rows[y][x]
            b, a = rows[y][x]
            want_b = _cp437(c.ch)[0]
            ok = b == want_b and ((a >> 4) & 7) == c.bg
            if c.ch != " ":
                ok = ok and (a & 0x0F) == c.fg and bool(a & 0x80) == c.blink
            if not ok:
                bad += 1
                if bad < 8:
                    print("%s: mismatch at row %d col %d: want %r fg%d bg%d, got %r attr %02x" % (
                        what, y + 1, x + 1, c.ch, c.fg, c.bg, b, a))
    if bad:
        raise AssertionError("%s: %d cells differ" % (what, bad))
    return len(rows)


def save(path, data):
    with open(path, "wb") as f:
        f.write(bytes(data))
    lines = bytes(data).count(b"\r") + 1
    return lines


# ---------------------------------------------------------------------------
# a 3x5 pixel font for small print in pixel pictures

FONT3 = {
    "A": ["010", "101", "111", "101", "101"], "B": ["110", "101", "110", "101", "110"],
    "C": ["011", "100", "100", "100", "011"], "D": ["110", "101", "101", "101", "110"],
    "E": ["111", "100", "110", "100", "111"], "F": ["111", "100", "110", "100", "100"],
    "G": ["011", "100", "101", "101", "011"], "H": ["101", "101", "111", "101", "101"],
    "I": ["111", "010", "010", "010", "111"], "J": ["001", "001", "001", "101", "010"],
    "K": ["101", "101", "110", "101", "101"], "L": ["100", "100", "100", "100", "111"],
    "M": ["101", "111", "111", "101", "101"], "N": ["110", "101", "101", "101", "101"],
    "O": ["010", "101", "101", "101", "010"], "P": ["110", "101", "110", "100", "100"],
    "Q": ["010", "101", "101", "110", "011"], "R": ["110", "101", "110", "101", "101"],
    "S": ["011", "100", "010", "001", "110"], "T": ["111", "010", "010", "010", "010"],
    "U": ["101", "101", "101", "101", "111"], "V": ["101", "101", "101", "101", "010"],
    "W": ["101", "101", "111", "111", "101"], "X": ["101", "101", "010", "101", "101"],
    "Y": ["101", "101", "010", "010", "010"], "Z": ["111", "001", "010", "100", "111"],
    "0": ["111", "101", "101", "101", "111"], "1": ["010", "110", "010", "010", "111"],
    "2": ["110", "001", "010", "100", "111"], "3": ["110", "001", "010", "001", "110"],
    "4": ["101", "101", "111", "001", "001"], "5": ["111", "100", "110", "001", "110"],
    "6": ["011", "100", "111", "101", "111"], "7": ["111", "001", "010", "010", "010"],
    "8": ["111", "101", "111", "101", "111"], "9": ["111", "101", "111", "001", "110"],
    " ": ["0", "0", "0", "0", "0"], ".": ["0", "0", "0", "0", "1"], "!": ["1", "1", "1", "0", "1"],
    "#": ["01010", "11111", "01010", "11111", "01010"], "-": ["000", "000", "111", "000", "000"],
    "/": ["001", "001", "010", "100", "100"],
}


def font3_width(s, gap=1):
    return sum(len(FONT3[c][0]) + gap for c in s) - gap


def font3_draw(px, x, y, s, colour, gap=1):
    for c in s:
        g = FONT3[c]
        for gy, row in enumerate(g):
            for gx, bit in enumerate(row):
                if bit == "1":
                    px.set(x + gx, y + gy, colour(x + gx, y + gy, gx, gy) if callable(colour) else colour)
        x += len(g[0]) + gap
    return x


def box(cv, x0, y0, x1, y1, fg=7, bg=0, style="single"):
    """A line-drawing frame."""
    if style == "double":
        h, v, tl, tr, bl, br = "═", "║", "╔", "╗", "╚", "╝"
    else:
        h, v, tl, tr, bl, br = "─", "│", "┌", "┐", "└", "┘"
    for x in range(x0 + 1, x1):
        cv.set(x, y0, h, fg, bg)
        cv.set(x, y1, h, fg, bg)
    for y in range(y0 + 1, y1):
        cv.set(x0, y, v, fg, bg)
        cv.set(x1, y, v, fg, bg)
    cv.set(x0, y0, tl, fg, bg)
    cv.set(x1, y0, tr, fg, bg)
    cv.set(x0, y1, bl, fg, bg)
    cv.set(x1, y1, br, fg, bg)


# ---------------------------------------------------------------------------
# drawing over a finished screen with cursor commands


class Overlay:
    """Writes with cursor positioning over an already drawn screen.

    Every write goes both to the ANSI stream (continuing the encoder's
    colour state) and to the canvas, so check() still compares the final
    screen.  Rows and columns are 1-based screen positions; `top` is the
    canvas row shown on screen row 1."""

    def __init__(self, enc, cv, top=0):
        self.e, self.cv, self.top = enc, cv, top
        self.col, self.row = None, None
        self.saved = (1, 1)

    def _cmd(self, s):
        self.e.raw(ESC + "[" + s)

    def goto(self, row, col):
        if not (1 <= row <= 24 and 1 <= col <= 80):
            raise ValueError("goto %d,%d" % (row, col))
        self._cmd("%d;%dH" % (row, col) if col != 1 else "%dH" % row)
        self.row, self.col = row, col

    def save(self):
        self._cmd("s")
        self.saved = (self.row, self.col)

    def restore(self):
        self._cmd("u")
        self.row, self.col = self.saved

    def move(self, dr=0, dc=0):
        if dr < 0:
            self._cmd("%dA" % -dr)
        elif dr > 0:
            self._cmd("%dB" % dr)
        if dc > 0:
            self._cmd("%dC" % dc)
        elif dc < 0:
            self._cmd("%dD" % -dc)
        self.row += dr
        self.col += dc
        if not (1 <= self.row <= 25 and 1 <= self.col <= 80):
            raise ValueError("move off screen")

    def write(self, text, fg, bg=0, blink=False):
        for ch in text:
            if self.row == 25 and self.col == 80:
                raise ValueError("would scroll")
            c = Cell(ch, fg, bg, blink)
            self.e.glyph(c)
            self.cv.set(self.col - 1, self.top + self.row - 1, ch, fg, bg, blink)
            self.col += 1
            if self.col > 80:
                self.col = 1
                self.row += 1

    def sgr(self, codes, fg, bg, bold, blink=False):
        """A colour command written as given; the caller states its effect."""
        self.e.raw(ESC + "[" + codes + "m")
        self.e.fg, self.e.bg, self.e.bold, self.e.blink = fg, bg, bold, blink

    def write_raw(self, text, fg, bg, blink=False):
        """Glyphs in the colours last set by sgr()."""
        for ch in text:
            self.e.raw(_cp437(ch))
            self.cv.set(self.col - 1, self.top + self.row - 1, ch, fg, bg, blink)
            self.col += 1

    def clear_eol(self, bg=0):
        self.e.colours(7, bg, False, need_fg=False)
        self._cmd("K")
        for x in range(self.col - 1, 80):
            self.cv.set(x, self.top + self.row - 1, " ", 7, bg, False)
