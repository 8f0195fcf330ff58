"""Item 13: "Velmora", the magazine's logo, pewter italics over a thin rule, by Ashgrey (Pewter).

The name in a serif italic of Ashgrey's own, built stroke by stroke as a
letterer pens it: thick downstrokes, hairline upstrokes and serifs, the O's
stress on its sides, the whole word leaning right.  Pewter lit from the
upper left: white on the top edges, light grey through the
middle, dark grey at the feet, no drop shadow: the hairlines
stand clean on the black.

The block alphabet below is the house face the opening piece sets the
name in; the logo itself does not use it.
"""
from common import finish
from ansiart import Canvas
from lettering import Look, draw, strokes
from sprites import Ink, compose, report_clashes

# The logo's italic, letter by letter: (width, strokes) upright in a box 14
# pixels high; a thick stroke has a radius of about 1.4 pixels, a hairline 0.55.
THICK, THIN, SERIF = 1.4, 0.55, 0.6


def serif(x, y, half=1.3):
    """A bracketed serif across a stem's end: the same reach and weight on
    every letter, so the word keeps one voice."""
    return ("line", x - half, y, x + half, y, SERIF)


ITALIC = {
    "V": (10, [("line", 1.6, 0.5, 5.0, 13.5, THICK), ("line", 8.6, 0.5, 5.0, 13.5, THIN),
               serif(1.6, 0.6), serif(8.6, 0.6, 1.1)]),
    "E": (8, [("line", 1.8, 0.5, 1.8, 13.5, THICK), ("line", 0.5, 0.6, 7.0, 0.6, SERIF),
              ("line", 7.0, 0.5, 7.0, 2.4, THIN), ("line", 1.8, 7.0, 5.6, 7.0, THIN),
              ("line", 5.6, 6.0, 5.6, 8.0, THIN), ("line", 0.5, 13.4, 7.0, 13.4, SERIF),
              ("line", 7.0, 11.6, 7.0, 13.5, THIN)]),
    "L": (8, [("line", 1.8, 0.5, 1.8, 13.5, THICK), serif(1.8, 0.6),
              ("line", 0.5, 13.4, 7.0, 13.4, SERIF), ("line", 7.0, 11.6, 7.0, 13.5, THIN)]),
    "M": (13, [("line", 1.6, 0.5, 1.6, 13.5, THIN), ("line", 1.9, 0.8, 6.5, 13.2, 1.3),
               ("line", 6.5, 13.2, 11.0, 0.8, THIN), ("line", 11.2, 0.5, 11.2, 13.5, THICK),
               serif(1.6, 13.4), serif(11.2, 13.4),
               ("line", 0.3, 0.6, 2.0, 0.6, SERIF), ("line", 11.0, 0.6, 12.5, 0.6, SERIF)]),
    "O": (10, [("ring", 5.0, 7.0, 5.0, 7.0, 2.3, 5.6, None)]),
    "R": (9, [("line", 1.8, 0.5, 1.8, 13.5, THICK),
              ("ring", 4.2, 3.9, 4.6, 3.9, 2.2, 2.6, lambda x, y: x >= 1.8),
              ("line", 0.5, 0.6, 4.0, 0.6, SERIF), ("line", 4.2, 7.4, 7.8, 13.2, 1.2),
              serif(1.8, 13.4), serif(7.9, 13.4, 1.1)]),
    "A": (10, [("line", 1.6, 13.5, 5.0, 0.6, THIN), ("line", 5.0, 0.6, 8.4, 13.5, 1.35),
               ("line", 2.8, 9.2, 7.4, 9.2, THIN), ("line", 3.6, 0.6, 5.2, 0.6, SERIF),
               serif(1.6, 13.4), serif(8.4, 13.4)]),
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


# Pewter, one grey ramp: white on the top edges and the lit left sides,
# light grey through the body, dark grey at the feet; nothing else.
PEWTER = Look(
    band=[15, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8],
    rim=[15, 15, 15, 15, 15, 15, 15, 7, 7, 7, 7, 7, 7, 7],
    deep=[7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8],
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
