"""Item 14: "Quiet Kiln", the art group's logo in letters of embers, by Quillon (Quiet Kiln).

The letters are firebrick cracked with heat; they stand in a bed of coals and
take their light from it: yellow where they meet the fire, light red through the middle, dark red
at the tops that reach into the night, a few sparks rising.
"""
from common import finish
from ansiart import Canvas, encode, ESC
from lettering import Look, draw, layout
from sprites import Ink, compose, report_clashes

# The alphabet, 14 pixels (seven text rows) high.
KILN = {
    # Q: a round bowl, thick at the sides and thin over the top and the
    # foot, and a tail that leaves the counter and cuts out through the
    # lower right of the bowl, past it, so it cannot be taken for an O
    "Q": [
        "..#####...",
        ".###c###..",
        "###...###.",
        "#c#...###.",
        "###...#c#.",
        "##c...###.",
        "###...###.",
        "###.#.###.",
        "###.##.##.",
        "###..##.#.",
        "###...##..",
        ".###..###.",
        "..####.###",
        "........##",
    ],
    "U": [
        "###..###",
        "#c#..###",
        "#c#..#c#",
        "##c..##c",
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
    "I": [
        "#####",
        "###c#",
        ".#c#.",
        ".#c#.",
        ".c##.",
        ".###.",
        ".###.",
        ".###.",
        ".###.",
        ".###.",
        ".###.",
        ".###.",
        "#####",
        "#####",
    ],
    "E": [
        "#######",
        "##cc###",
        "###....",
        "##c....",
        "#c#....",
        "######.",
        "######.",
        "###....",
        "###....",
        "###....",
        "###....",
        "###....",
        "#######",
        "#######",
    ],
    "T": [
        "#######",
        "##c####",
        "..#c#..",
        "..#c#..",
        "..c##..",
        "..###..",
        "..###..",
        "..###..",
        "..###..",
        "..###..",
        "..###..",
        "..###..",
        ".#####.",
        ".#####.",
    ],
    # K: the stem, and the two arms leaving it from one waist, each a clean
    # diagonal with daylight between it and the stem
    "K": [
        "####...##",
        "###...###",
        "#c#...##.",
        "###..###.",
        "##c..##..",
        "###.###..",
        "######...",
        "######...",
        "###.###..",
        "###..##..",
        "###..###.",
        "###...##.",
        "###...###",
        "####..###",
    ],
    "L": [
        "####...",
        "#c#....",
        "##c....",
        "##c....",
        "#c#....",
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
    "N": [
        "###..###",
        "####.#c#",
        "#c##.#c#",
        "#c###c##",
        "##c#####",
        "###.####",
        "###.####",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
        "###..###",
    ],
}

# Lit from the coals below: dark red tops, yellow and white where the fire is.
EMBER = Look(
    band=[4, 4, 4, 4, ("░", 12, 4), ("░", 12, 4), ("▒", 12, 4), ("▒", 12, 4), 12, 12,
          ("▓", 14, 4), ("▓", 14, 4), 14, 14],
    rim=[4, 4, 4, 4, ("░", 12, 4), ("░", 12, 4), ("▒", 12, 4), ("▒", 12, 4), 14, 14, 14, 14, 14, 14],
    deep=[("▒", 4, 0), ("▒", 4, 0), 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4],
    glint=15,
    marks={"c": 12},
    side_rim=False,
    side_deep=False,
    from_below=True,
)

# The coal bed: hottest under the feet of the letters, cooling to the ends.
SPARKS = [(14, 0, "·", 12), (23, 0, "∙", 14), (31, 0, "·", 4), (44, 0, "·", 12), (52, 0, "∙", 12),
          (61, 0, "·", 14), (70, 0, "·", 4), (9, 1, "·", 4), (66, 1, "·", 12)]


# The logo stands in the middle of the reader's screen: its rows are drawn
# after one cursor move down, which costs the piece's short slot no lines.
TOP = 7
ROWS = 23


def art():
    cv = Canvas(11)
    ink = Ink(11)
    word = "QUIET KILN"
    _, w = layout(KILN, word, gap=1, space=3)
    x0 = (80 - w) // 2
    draw(ink, KILN, word, x0, 2, EMBER, gap=1, space=3)
    compose(cv, ink)
    report_clashes("14-quiet-kiln-logo")
    for x, y, ch, fg in SPARKS:
        if cv.get(x, y).ch == " ":
            cv.set(x, y, ch, fg, 0)
    feet = {x for x in range(80) if ink.get(x, 2 + 13) is not None}
    # The rule's faded tips would fall off the left edge, so the right tip is
    # cut to match: both ends stop one column past the letters.
    for x in range(max(0, x0 - 3), min(x0 + w + 2, 80 - x0)):
        d = min(x - (x0 - 3), x0 + w + 2 - x)
        if d == 0:
            cv.set(x, 8, "░", 4, 0)
        elif d == 1:
            cv.set(x, 8, "▒", 4, 0)
        elif d < 4:
            cv.set(x, 8, "▀", 12 if x in feet else 4, 0)
        else:
            cv.set(x, 8, "▀", 14 if x in feet else 12, 4)
    cv.text(x0 + 1, 10, "a r t   g r o u p", 6, 0)
    cv.text(x0 + w - 8, 10, "quillon", 12, 0)
    return cv


def build():
    inner = art()
    cv = Canvas(ROWS)
    cv.rows[TOP:TOP + inner.h] = inner.rows
    data = bytes(ESC + "[0m" + ESC + "[2J" + ESC + "[%dH" % (TOP + 1), "ascii") + bytes(encode(inner, header=False).out)
    return cv, data


if __name__ == "__main__":
    cv, data = build()
    finish(cv, "14-quiet-kiln-logo.ans", data=data)
