"""Hand-drawn pixel sprites and lettering for the pieces.

A sprite is a text grid drawn by hand, one character per half-block pixel
(two grid rows make one text row).  "." and " " leave the picture alone, a
hex digit is a PC colour (0 black ... f white), and a sheet's legend may give
other characters a colour or a shade look: a tuple (char, fg, bg) such as
("░", 1, 0).  A shade look fills a whole cell, so it is drawn in both pixel
rows of the cell; where only one half carries it, the half shows the colour
the shade reads as from afar.

Ink: an int colour 0-15, a shade tuple, or None (transparent).
"""
from ansiart import Canvas, solid_of, DARK

HEX = "0123456789abcdef"


def sheet(text, legend=None):
    """Parses a hand-drawn grid (leading/trailing blank lines dropped)."""
    legend = legend or {}
    lines = text.split("\n")
    while lines and not lines[0].strip():
        lines.pop(0)
    while lines and not lines[-1].strip():
        lines.pop()
    rows = []
    for line in lines:
        row = []
        for ch in line:
            if ch in legend:
                row.append(legend[ch])
            elif ch in ". ":
                row.append(None)
            elif ch in HEX:
                row.append(HEX.index(ch))
            else:
                raise ValueError("sprite character %r has no colour" % ch)
        rows.append(row)
    return rows


def width(spr):
    return max(len(r) for r in spr)


def flip(spr):
    w = width(spr)
    return [list(reversed(r + [None] * (w - len(r)))) for r in spr]


class Ink:
    """An 80 x 2h picture of inks (pixel rows 2r and 2r+1 make text row r)."""

    def __init__(self, rows, w=80):
        self.w, self.h = w, 2 * rows
        self.p = [[None] * w for _ in range(self.h)]

    def set(self, x, y, ink):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.p[y][x] = ink

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.p[y][x]
        return None

    def rect(self, x0, y0, x1, y1, ink):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, ink)

    def hline(self, x0, x1, y, ink):
        for x in range(min(x0, x1), max(x0, x1) + 1):
            self.set(x, y, ink)

    def vline(self, x, y0, y1, ink):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            self.set(x, y, ink)

    def stamp(self, spr, x, y, only=None):
        """Draws a sprite with its top-left pixel at (x, y)."""
        for j, row in enumerate(spr):
            for i, ink in enumerate(row):
                if ink is not None and (only is None or only(ink)):
                    self.set(x + i, y + j, ink)


def _apparent(ink):
    return ink if isinstance(ink, int) else solid_of(ink)


def pair(top, bot):
    """(char, fg, bg) showing ink `top` over ink `bot` in one cell."""
    if isinstance(top, tuple) and top == bot:
        return top
    t, b = _apparent(top), _apparent(bot)
    if t == b:
        return ("█", t, 0) if t > 7 else (" ", 7, t)
    if b <= 7:
        return ("▀", t, b)
    if t <= 7:
        return ("▄", b, t)
    return ("▀", t, DARK[b])


CLASHES = []


def compose(cv, ink, oy=0):
    """Draws the ink picture into the canvas from text row oy down.

    Where one half of a cell is transparent it takes the colour the cell
    already reads as.  A cell whose two halves are different bright colours
    cannot be shown (backgrounds are 0-7): it is drawn with the lower half
    darkened and listed in CLASHES so the drawing can be mended."""
    for r in range(ink.h // 2):
        y = oy + r
        if not 0 <= y < cv.h:
            continue
        for x in range(ink.w):
            t, b = ink.p[2 * r][x], ink.p[2 * r + 1][x]
            if t is None and b is None:
                continue
            c = cv.get(x, y)
            under = solid_of((c.ch, c.fg, c.bg))
            if c.ch in "▀▄":
                under_t = c.fg if c.ch == "▀" else c.bg
                under_b = c.bg if c.ch == "▀" else c.fg
            else:
                under_t = under_b = under
            if t is None:
                t = under_t
            if b is None:
                b = under_b
            ta, ba = _apparent(t), _apparent(b)
            if ta != ba and ta > 7 and ba > 7 and not (isinstance(t, tuple) and t == b):
                CLASHES.append((x, y, ta, ba))
            ch, fg, bg = pair(t, b)
            cv.set(x, y, ch, fg, bg, False)


def report_clashes(name):
    if CLASHES:
        print("%s: %d cells with two bright halves, first %s" % (name, len(CLASHES), CLASHES[:6]))
    del CLASHES[:]


def cells(cv, x0, y0, chars, colours, legend):
    """Draws cell art: `chars` is a grid of characters, `colours` a grid of
    legend letters naming (fg, bg); "." in the colour grid leaves the cell."""
    ch_rows = chars.strip("\n").split("\n")
    co_rows = colours.strip("\n").split("\n")
    for j, (cr, kr) in enumerate(zip(ch_rows, co_rows)):
        for i, k in enumerate(kr):
            if k == "." or k == " ":
                continue
            ch = cr[i] if i < len(cr) else " "
            fg, bg = legend[k]
            cv.set(x0 + i, y0 + j, ch, fg, bg, False)


def blank_canvas(rows):
    return Canvas(rows)


def poly(ink, pts, colour, ox=0, oy=0):
    """Fills a polygon (pixel corners, in order) with one ink; a pixel is in
    when its centre is."""
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    n = len(pts)
    for y in range(int(min(ys)), int(max(ys)) + 1):
        cy = y + 0.5
        for x in range(int(min(xs)), int(max(xs)) + 1):
            cx = x + 0.5
            inside = False
            for i in range(n):
                x1, y1 = pts[i]
                x2, y2 = pts[(i + 1) % n]
                if (y1 > cy) != (y2 > cy) and cx < x1 + (cy - y1) * (x2 - x1) / (y2 - y1):
                    inside = not inside
            if inside:
                ink.set(ox + x, oy + y, colour)
