"""Item 15: "Brass Lotus", the logo of the writers' circle, by Rookery (Quiet Kiln).

A lotus cast in brass beside the name, both lit from the upper left: pale
gold on the faces that take the light, brown in the folds, dark red where
the petals turn away; the letters bevelled the same way, their shadows
falling to the lower right.
"""
import math

from common import finish
from ansiart import Canvas
from lettering import Look, draw, layout
from shapes import petal, ellipsoid, shade
from sprites import Ink, compose, report_clashes

BRASS_FONT = {
    "B": [
        "#######.",
        "########",
        "###..###",
        "###..###",
        "###..###",
        "###.###.",
        "######..",
        "#######.",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "########",
        "#######.",
    ],
    "R": [
        "#######.",
        "########",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "########",
        "#######.",
        "###.###.",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
    ],
    "A": [
        "..####..",
        ".######.",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "########",
        "########",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
    ],
    "S": [
        ".#######",
        "########",
        "###.....",
        "###.....",
        "###.....",
        "###.....",
        "#######.",
        ".#######",
        ".....###",
        ".....###",
        ".....###",
        ".....###",
        ".....###",
        ".....###",
        "########",
        "#######.",
    ],
    "L": [
        "###....",
        "###....",
        "###....",
        "###....",
        "###....",
        "###....",
        "###....",
        "###....",
        "###....",
        "###....",
        "###....",
        "###....",
        "###....",
        "###....",
        "#######",
        "#######",
    ],
    "O": [
        ".######.",
        "########",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "########",
        ".######.",
    ],
    "T": [
        "#########",
        "#########",
        "...###...",
        "...###...",
        "...###...",
        "...###...",
        "...###...",
        "...###...",
        "...###...",
        "...###...",
        "...###...",
        "...###...",
        "...###...",
        "...###...",
        "...###...",
        "...###...",
    ],
    "U": [
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "########",
        ".######.",
    ],
}

# Polished brass: a pale top, gold, a brown fold below the middle, gold again.
BRASS = Look(
    band=[14, 14, 14, 14, ("▒", 14, 6), ("▒", 14, 6), 6, 6, ("▓", 14, 6), ("▓", 14, 6), 14, 14, 14, 14,
          ("▓", 14, 6), ("▓", 14, 6)],
    rim=[14, 14, 15, 15, 14, 14, 14, 14, 14, 14, 15, 15, 15, 15, 14, 14],
    deep=[6, 6, 6, 6, 6, 6, 4, 4, 6, 6, 6, 6, 6, 6, 6, 6],
    glint=15,
    shadow=4,
    side_deep=True,
)

FRONT = [4, 6, 6, ("▓", 14, 6), 14, 14, 15]
BACK = [0, 4, 6, ("▒", 14, 6)]


def lotus(ink, cx, by):
    """The flower, its base at pixel (cx, by), the farthest petals first."""
    box = (cx - 30, by - 34, cx + 30, by + 2)
    for a, ln, w in ((-1.32, 16, 7.0), (1.32, 16, 7.0)):
        shade(ink, box, petal(cx, by, a, ln, w, curl=0.1 if a > 0 else -0.1), BACK, outline=0, relief=0.8)
    for a, ln, w in ((-0.95, 23, 7.5), (0.95, 23, 7.5)):
        shade(ink, box, petal(cx, by, a, ln, w, curl=0.08 if a > 0 else -0.08), BACK, outline=0, relief=0.8)
    for a, ln, w in ((-0.48, 27, 8.0), (0.48, 27, 8.0), (0.0, 31, 8.5)):
        shade(ink, box, petal(cx, by, a, ln, w, ridge=True), FRONT, outline=0, relief=0.7)
    # the pad it floats on, a brass plate seen edge-on
    shade(ink, (cx - 15, by - 3, cx + 15, by + 4), ellipsoid(cx, by + 1, 14.5, 2.6), [4, 4, 6, ("▒", 14, 6)],
          outline=0, relief=0.6)


def build():
    cv = Canvas(24)
    ink = Ink(24)
    cx, by = 17, 40
    lotus(ink, cx, by)
    # the name, two lines of five letters
    _, w1 = layout(BRASS_FONT, "BRASS")
    _, w2 = layout(BRASS_FONT, "LOTUS")
    lx = 35
    draw(ink, BRASS_FONT, "BRASS", lx + (42 - w1) // 2, 4, BRASS)
    draw(ink, BRASS_FONT, "LOTUS", lx + (42 - w2) // 2, 24, BRASS)
    compose(cv, ink)
    report_clashes("15-brass-lotus-logo")
    # a glint on the tip of the middle petal and on the first letters
    cv.set(cx, 4, "∙", 15, 0)
    cv.set(lx + 1, 1, "·", 15, 0)
    for x in range(lx, 79):
        cv.set(x, 21, "─", 14 if 48 < x < 68 else 6, 0)
    cv.text(lx + 11, 21, " the writers' circle ", 6, 0)
    cv.set(lx + 12, 21, "t", 14, 0)
    cv.text(71, 23, "rookery", 14, 0)
    return cv


if __name__ == "__main__":
    finish(build(), "15-brass-lotus-logo.ans")
