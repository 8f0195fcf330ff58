"""Logo lettering: glyphs drawn by hand as masks, lit from one side.

Each logo brings its own alphabet, a dict of letter -> mask rows, where
"#" is the letter's body and "." is empty.  Inside a mask a few marks place
light by hand where the rule below would not:
  "w"  a glint, the brightest ink of the look
  "h"  a lit pixel, drawn in the rim ink of its row
  "s"  a shaded pixel, drawn in the deep ink of its row
  "k"  a cut, drawn in the look's outline ink (a notch or an inner edge)
and a look may name marks of its own (a crack of fire, a rivet).

A Look says how light falls on the letters, as three bands of inks, one ink
per pixel row of the letter, top to bottom: `band` for the body, `rim` for
a pixel whose side toward the light (or whose top) is open, `deep` for one
whose side away from the light (or whose bottom) is open; a look may light
only the tops and shade only the bottoms.  A drop shadow falls away from
the light.
"""


class Look:
    def __init__(self, band, rim, deep, glint, outline=0, shadow=None, light="left", shadow_dir=(1, 1),
                 side_rim=True, side_deep=True, from_below=False, marks=None):
        self.band, self.rim, self.deep = band, rim, deep
        self.side_rim, self.side_deep = side_rim, side_deep
        self.from_below = from_below      # a fire under the letters: bottoms lit, tops dark
        self.marks = marks or {}          # more hand marks of this look: char -> ink
        self.glint = glint
        self.outline = outline
        self.shadow = shadow
        self.light = light            # "left" or "right"
        self.shadow_dir = shadow_dir


def layout(font, text, gap=1, space=4):
    """[(letter, x offset)] and the total width in pixels."""
    out, x = [], 0
    for ch in text:
        if ch == " ":
            x += space
            continue
        out.append((ch, x))
        x += max(len(r) for r in font[ch]) + gap
    return out, x - gap


def draw(ink, font, text, x0, y0, look, gap=1, space=4):
    """Draws the word with its top-left at pixel (x0, y0); returns its width."""
    placed, total = layout(font, text, gap, space)
    body = {}
    for ch, ox in placed:
        for gy, row in enumerate(font[ch]):
            for gx, m in enumerate(row):
                if m != ".":
                    body[(x0 + ox + gx, y0 + gy)] = (m, gy)
    # the drop shadow first, so the letters stand on it
    if look.shadow is not None:
        dx, dy = look.shadow_dir
        for (x, y) in body:
            if (x + dx, y + dy) not in body:
                ink.set(x + dx, y + dy, look.shadow)
    toward = -1 if look.light == "left" else 1
    up = 1 if look.from_below else -1
    for (x, y), (m, gy) in body.items():
        gy = min(gy, len(look.band) - 1)
        if m in look.marks:
            c = look.marks[m]
        elif m == "w":
            c = look.glint
        elif m == "k":
            c = look.outline
        elif m == "h":
            c = look.rim[gy]
        elif m == "s":
            c = look.deep[gy]
        else:
            lit = (x, y + up) not in body or (look.side_rim and (x + toward, y) not in body)
            dark = (x, y - up) not in body or (look.side_deep and (x - toward, y) not in body)
            if lit and not dark:
                c = look.rim[gy]
            elif dark and not lit:
                c = look.deep[gy]
            else:
                c = look.band[gy]
        ink.set(x, y, c)
    return total


# ---------------------------------------------------------------------------
# Letters built from pen strokes.  Some alphabets are easier to draw the way
# a letterer does on paper: a stem here, a bowl there, a hairline serif; the
# strokes are then laid on the pixel grid to give the same masks as above.

def _seg_dist(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    ll = vx * vx + vy * vy
    t = 0.0 if ll == 0 else max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / ll))
    return ((px - ax - t * vx) ** 2 + (py - ay - t * vy) ** 2) ** 0.5


def strokes(w, h, parts, slant=0.0, glint=True):
    """A mask w x h pixels from pen strokes.  Each part is one of
        ("line", x0, y0, x1, y1, radius)          a stroke of the pen
        ("ring", cx, cy, rx, ry, irx, iry, keep)  a bowl: the ring between two
                                                  ellipses, `keep(x, y)` says
                                                  which part of it is inked
    in pixel units with y down; `slant` leans the letter, the top moved
    right by that many pixels per row above the foot.  The top-left inked
    pixel takes the glint mark."""
    rows = []
    for y in range(h):
        row = ""
        for x in range(w):
            px_, py_ = x + 0.5 - slant * (h - 1 - y), y + 0.5
            ink = False
            for p in parts:
                if p[0] == "line":
                    _, x0, y0, x1, y1, r = p
                    ink = _seg_dist(px_, py_, x0, y0, x1, y1) <= r
                else:
                    _, cx, cy, rx, ry, irx, iry, keep = p
                    outer = ((px_ - cx) / rx) ** 2 + ((py_ - cy) / ry) ** 2 <= 1.0
                    inner = irx > 0 and ((px_ - cx) / irx) ** 2 + ((py_ - cy) / iry) ** 2 < 1.0
                    ink = outer and not inner and (keep is None or keep(px_, py_))
                if ink:
                    break
            row += "#" if ink else "."
        rows.append(row)
    if glint:
        for y, row in enumerate(rows):
            if "#" in row:
                i = row.index("#")
                rows[y] = row[:i] + "w" + row[i + 1:]
                break
    return rows
