"""Item 13: "Velmora", the magazine's logo, pewter italics over a thin rule, by Ashgrey (Pewter).

The name in a serif italic of Ashgrey's own, built stroke by stroke as a
letterer pens it: thick downstrokes, hairline upstrokes and serifs, the O's
stress on its sides, the whole word leaning right.  Pewter lit from the
upper left: white on the top edges, grey going to verdigris through the
middle, dark grey and blue at the feet, no drop shadow: the hairlines
stand clean on the black.

The chrome alphabet below is the house face the opening piece sets the
name in; the logo itself no longer uses it.
"""
from common import finish
from ansiart import Canvas
from lettering import Look, draw, strokes
from sprites import Ink, compose, report_clashes

# The chrome alphabet, 16 pixels (eight text rows) high, for the opening.
VELMORA = {
    "V": [
        "w##.....###",
        "###.....###",
        "###.....###",
        "###.....###",
        ".###...###.",
        ".###...###.",
        ".###...###.",
        ".###...###.",
        "..###.###..",
        "..###.###..",
        "..###.###..",
        "...#####...",
        "...#####...",
        "...#####...",
        "....###....",
        "....###....",
    ],
    "E": [
        "w#######",
        "########",
        "###.....",
        "###.....",
        "###.....",
        "###.....",
        "######..",
        "######..",
        "###.....",
        "###.....",
        "###.....",
        "###.....",
        "###.....",
        "###.....",
        "########",
        "########",
    ],
    "L": [
        "w##.....",
        "###.....",
        "###.....",
        "###.....",
        "###.....",
        "###.....",
        "###.....",
        "###.....",
        "###.....",
        "###.....",
        "###.....",
        "###.....",
        "###.....",
        "###.....",
        "########",
        "########",
    ],
    "M": [
        "w##.....###",
        "####...####",
        "#####.#####",
        "###.###.###",
        "###..#..###",
        "###.....###",
        "###.....###",
        "###.....###",
        "###.....###",
        "###.....###",
        "###.....###",
        "###.....###",
        "###.....###",
        "###.....###",
        "###.....###",
        "###.....###",
    ],
    "O": [
        "..w######..",
        ".#########.",
        "###.....###",
        "###.....###",
        "###.....###",
        "###.....###",
        "###.....###",
        "###.....###",
        "###.....###",
        "###.....###",
        "###.....###",
        "###.....###",
        "###.....###",
        "###.....###",
        ".#########.",
        "..#######..",
    ],
    "R": [
        "w#######..",
        "#########.",
        "###....###",
        "###....###",
        "###....###",
        "###....###",
        "#########.",
        "########..",
        "###..###..",
        "###...###.",
        "###...###.",
        "###....###",
        "###....###",
        "###....###",
        "###....###",
        "###....###",
    ],
    "A": [
        "..w#####..",
        ".########.",
        "###....###",
        "###....###",
        "###....###",
        "###....###",
        "##########",
        "##########",
        "###....###",
        "###....###",
        "###....###",
        "###....###",
        "###....###",
        "###....###",
        "###....###",
        "###....###",
    ],
}

# Chrome: a white sky going grey to a hard dark horizon, then the ground's
# blue climbing back to light at the feet: one solid ink a pixel row, so
# every text row is a clean half-block step of the ramp.
CHROME = Look(
    band=[15, 15, 15, 7, 7, 7, 7, 8, 1, 9, 9, 9, 11, 11, 11, 11],
    rim=[15, 15, 15, 15, 15, 15, 7, 7, 1, 9, 11, 11, 15, 15, 15, 15],
    deep=[7, 7, 7, 7, 7, 8, 8, 8, 1, 1, 1, 1, 3, 3, 3, 3],
    glint=15,
    shadow=0,
    side_deep=False,
)


# The logo's italic, letter by letter: (width, strokes) upright in a box 14
# pixels high; a thick stroke has a radius of about 1.4 pixels, a hairline 0.55.
THICK, THIN = 1.4, 0.55
ITALIC = {
    "V": (10, [("line", 1.5, 0.5, 5.0, 13.5, THICK), ("line", 8.8, 0.5, 5.0, 13.5, THIN),
               ("line", 0.0, 0.6, 3.2, 0.6, THIN), ("line", 7.4, 0.6, 10.0, 0.6, THIN)]),
    "E": (8, [("line", 1.8, 0.5, 1.8, 13.5, THICK), ("line", 0.3, 0.6, 7.6, 0.6, 0.6),
              ("line", 7.4, 0.5, 7.4, 2.6, THIN), ("line", 1.8, 7.0, 5.8, 7.0, THIN),
              ("line", 5.6, 5.8, 5.6, 8.2, 0.5), ("line", 0.3, 13.4, 7.7, 13.4, 0.6),
              ("line", 7.5, 11.4, 7.5, 13.5, THIN)]),
    "L": (8, [("line", 1.8, 0.5, 1.8, 13.5, THICK), ("line", 0.3, 0.6, 3.6, 0.6, 0.6),
              ("line", 0.3, 13.4, 7.7, 13.4, 0.6), ("line", 7.5, 11.0, 7.5, 13.5, THIN)]),
    "M": (13, [("line", 1.3, 0.5, 1.3, 13.5, THIN), ("line", 1.8, 0.8, 6.5, 13.2, 1.3),
               ("line", 6.5, 13.2, 11.0, 0.8, THIN), ("line", 11.2, 0.5, 11.2, 13.5, THICK),
               ("line", 0.0, 13.4, 2.8, 13.4, THIN), ("line", 9.6, 13.4, 13.0, 13.4, 0.6),
               ("line", 0.0, 0.6, 1.8, 0.6, THIN), ("line", 11.0, 0.6, 13.0, 0.6, THIN)]),
    "O": (10, [("ring", 5.0, 7.0, 5.0, 7.0, 2.3, 5.6, None)]),
    "R": (9, [("line", 1.8, 0.5, 1.8, 13.5, THICK),
              ("ring", 4.2, 3.9, 4.6, 3.9, 2.2, 2.6, lambda x, y: x >= 1.8),
              ("line", 0.3, 0.6, 4.0, 0.6, 0.6), ("line", 4.2, 7.4, 8.2, 13.2, 1.2),
              ("line", 0.3, 13.4, 3.5, 13.4, 0.6), ("line", 7.2, 13.4, 9.0, 13.4, THIN)]),
    "A": (10, [("line", 1.5, 13.5, 5.0, 0.6, THIN), ("line", 5.0, 0.6, 8.5, 13.5, 1.35),
               ("line", 2.8, 9.2, 7.6, 9.2, THIN), ("line", 0.0, 13.4, 3.0, 13.4, 0.6),
               ("line", 7.0, 13.4, 10.0, 13.4, 0.6)]),
}
SLANT = 0.28


def italic_word(word, gap=1):
    """The word set in the italic and leaned as one, so each letter keeps
    its distance from the next along the slope: a one-glyph alphabet."""
    parts, x = [], 0.0
    for ch in word:
        w, ps = ITALIC[ch]
        for p in ps:
            if p[0] == "line":
                parts.append(("line", p[1] + x, p[2], p[3] + x, p[4], p[5]))
            else:
                keep = p[7]
                parts.append(("ring", p[1] + x, p[2], p[3], p[4], p[5], p[6],
                              None if keep is None else (lambda k, ox: lambda px, py: k(px - ox, py))(keep, x)))
        x += w + gap
    width = int(x - gap + SLANT * 13 + 1)
    return {"W": strokes(width, 14, parts, slant=SLANT, glint=False)}, width


# Pewter: light grey from the top, verdigris through the middle, dark at the foot.
PEWTER = Look(
    band=[15, 7, 7, 7, 7, 7, ("▓", 7, 3), ("▓", 7, 3), ("▒", 8, 3), ("▒", 8, 3), 8, 8, 8, 8],
    rim=[15, 15, 15, 15, 15, 15, 7, 7, 7, 7, 7, 7, 8, 8],
    deep=[7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8],
    glint=15,
    shadow=None,
    side_deep=False,
)


DOWN = 3          # rows above the logo, so it stands in the middle of the screen


def build():
    cv = Canvas(20)
    ink = Ink(20)
    font, w = italic_word("VELMORA", gap=1)
    x0 = (80 - w) // 2
    draw(ink, font, "W", x0, 4 + 2 * DOWN, PEWTER)
    compose(cv, ink)
    report_clashes("13-velmora-logo")
    # glints where the light strikes the tops of the first and last letters
    cv.set(x0 + 4, 1 + DOWN, "·", 15)
    cv.set(x0 + 5, 1 + DOWN, "∙", 7)
    cv.set(x0 + w - 4, 1 + DOWN, "+", 15)
    cv.set(x0 + w - 5, 1 + DOWN, "-", 8)
    cv.set(x0 + w - 3, 1 + DOWN, "-", 8)
    # the thin rule, brightest in the middle
    ry = 13 + DOWN
    for x in range(1, 79):
        d = abs(x - 40) / 39.0
        fg = 15 if d < 0.12 else 7 if d < 0.55 else 8
        cv.set(x, ry, "─", fg)
    cv.set(0, ry, "·", 8)
    cv.set(79, ry, "·", 8)
    label = " m a g a z i n e "
    lx = 78 - len(label) - 3
    cv.text(lx, ry, label, 7)
    cv.set(lx + 1, ry, "m", 15)
    cv.text(5, ry, " issue ", 8)
    cv.text(12, ry, "#1 ", 15)
    cv.text(69, ry + 1, "ash", 8)
    cv.text(72, ry + 1, "grey", 7)
    cv.text(76, ry + 1, "!", 15)
    motto = "art  \xb7  letters  \xb7  music  \xb7  for the long nights"
    cv.text((80 - len(motto)) // 2, ry + 2, motto, 8)
    for k, x in enumerate(range((80 - len(motto)) // 2, (80 + len(motto)) // 2)):
        if cv.get(x, ry + 2).ch in "\xb7":
            cv.set(x, ry + 2, "\xb7", 7)
    return cv


if __name__ == "__main__":
    finish(build(), "13-velmora-logo.ans")
