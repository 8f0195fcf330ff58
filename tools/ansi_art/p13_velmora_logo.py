"""Item 13: "Velmora", the magazine's logo, chrome letters over a thin rule, by Ashgrey (Pewter).

Seven letters drawn one by one, lit from the upper left: white where the sky
catches the top edges, grey falling to a dark horizon across the middle of
every letter, the blue of the ground coming back up underneath, the shadow
thrown to the lower right.
"""
from common import finish
from ansiart import Canvas
from lettering import Look, draw, layout
from sprites import Ink, compose, report_clashes

# The alphabet, 16 pixels (eight text rows) high; the opening and the
# closing pieces set their words in it too.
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
    # letters the closing piece needs for GOODBYE
    "G": [
        "..w#######",
        ".#########",
        "###.......",
        "###.......",
        "###.......",
        "###.......",
        "###..#####",
        "###..#####",
        "###....###",
        "###....###",
        "###....###",
        "###....###",
        "###....###",
        "###....###",
        ".#########",
        "..#######.",
    ],
    "D": [
        "w#######..",
        "#########.",
    ] + ["###....###"] * 12 + [
        "#########.",
        "########..",
    ],
    "B": [
        "w#######..",
        "#########.",
        "###....###",
        "###....###",
        "###....###",
        "###...###.",
        "########..",
        "#########.",
    ] + ["###....###"] * 6 + [
        "#########.",
        "########..",
    ],
    "Y": [
        "w##.....###",
        "###.....###",
        "###.....###",
        ".###...###.",
        ".###...###.",
        "..###.###..",
        "..#######..",
        "...#####...",
    ] + ["....###...."] * 8,
}

# The same letters at half the height, 8 pixels (four text rows) with
# strokes two pixels wide, for the name set small at the foot of the
# closing piece: the V stepping in to its point, the M's diagonals meeting low in the middle, the round
# shoulders of O and A, the E's short middle bar kept from the large ones.
VELMORA_SMALL = {
    "V": [
        "w#....##",
        "##....##",
        "##....##",
        ".##..##.",
        ".##..##.",
        "..####..",
        "..####..",
        "...##...",
    ],
    "E": [
        "w#####",
        "##....",
        "##....",
        "#####.",
        "##....",
        "##....",
        "##....",
        "######",
    ],
    "L": [
        "w#....",
        "##....",
        "##....",
        "##....",
        "##....",
        "##....",
        "##....",
        "######",
    ],
    "M": [
        "w#......##",
        "###....###",
        "####..####",
        "##.####.##",
        "##..##..##",
        "##......##",
        "##......##",
        "##......##",
    ],
    "O": [
        ".w#####.",
        "##....##",
        "##....##",
        "##....##",
        "##....##",
        "##....##",
        "##....##",
        ".######.",
    ],
    "R": [
        "w#####.",
        "##...##",
        "##...##",
        "######.",
        "##.##..",
        "##..##.",
        "##...##",
        "##...##",
    ],
    "A": [
        ".w####.",
        "##...##",
        "##...##",
        "#######",
        "##...##",
        "##...##",
        "##...##",
        "##...##",
    ],
}

# Chrome: sky, a hard dark horizon, the ground's blue below.
CHROME = Look(
    band=[15, 7, 7, 7, 7, 7, ("▓", 8, 7), ("▓", 8, 7), 8, 8, ("▒", 8, 1), ("▒", 8, 1), ("▓", 9, 1), ("▓", 9, 1), 9, 9],
    rim=[15, 15, 15, 15, 15, 15, 7, 7, 7, 7, 8, 8, 9, 9, 9, 9],
    deep=[7, 7, 8, 8, 8, 8, 8, 8, 1, 1, 1, 1, 1, 1, 1, 1],
    glint=15,
    shadow=8,
    side_deep=False,
)


# Chrome at half the height: the same sky, horizon and ground, one pixel row
# for every two of the large letters, the shades set on whole cells.
CHROME_SMALL = Look(
    band=[15, 7, ("▓", 8, 7), ("▓", 8, 7), ("▒", 8, 1), ("▒", 8, 1), 9, 9],
    rim=[15, 15, 7, 7, 8, 8, 9, 9],
    deep=[7, 8, 8, 8, 1, 1, 1, 1],
    glint=15,
    shadow=None,
    side_deep=False,
)

def build():
    cv = Canvas(16)
    ink = Ink(16)
    word = "VELMORA"
    _, w = layout(VELMORA, word, gap=1)
    x0 = (80 - w) // 2
    draw(ink, VELMORA, word, x0, 4, CHROME, gap=1)
    compose(cv, ink)
    report_clashes("13-velmora-logo")
    # glints where the light strikes the top corners
    cv.set(x0 + 1, 1, "·", 15)
    cv.set(x0 + 2, 1, "∙", 7)
    cv.set(x0 + 62, 1, "+", 15)
    cv.set(x0 + 61, 1, "-", 8)
    cv.set(x0 + 63, 1, "-", 8)
    # the thin rule, brightest in the middle
    ry = 13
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
    return cv


if __name__ == "__main__":
    finish(build(), "13-velmora-logo.ans")
