"""Item 17: the opening piece, "Velmora Magazine #1", by Ashgrey (Pewter).

The title in the house letters, pewter going blue, over a blue dusk and
mirrored in still water below, broken by ripples, the issue
banner, a short welcome and a blinking cursor waiting for a key.  The base is drawn top to bottom;
the banner and the words are then placed with cursor positioning.
Screen row 25 stays empty for the viewer's own prompt.
"""
from common import finish
from ansiart import Canvas, Overlay, encode
from lettering import Look, draw, layout
from sprites import Ink, compose

# The house block alphabet, 16 pixels (eight text rows) high. Its V keeps
# its two strokes apart down to a narrow point, so that in the blue lower
# half it never closes into a cross-bar and reads as a V at any shade.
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
        "...##.##...",
        "...##.##...",
        "....###....",
        "....###....",
        ".....#.....",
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

# The dusk above the title, one look per text row, and where its stars are.
DUSK = [("▓", 1, 0), ("▓", 1, 0), ("▒", 1, 0), ("▒", 1, 0), ("░", 1, 0), ("░", 1, 0)]
STARS = [(77, 5, "∙"), (29, 6, "·")]

# The house letters in pewter going down into the dusk: white at the top,
# grey, then the blue of the evening at the feet, no hard horizon across
# them, so the word stands as one word over its reflection.
TITLE = Look(
    band=[15, 15, 15, 15, 7, 7, 7, 7, 7, 8, 8, 9, 9, 1, 1, 1],
    rim=[15, 15, 15, 15, 15, 15, 7, 7, 7, 7, 7, 9, 9, 1, 1, 1],
    deep=[7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 1, 1, 1, 1, 1],
    glint=15,
    shadow=0,
    side_deep=False,
)
TOP = 2           # the title's top pixel row: text rows 1 to 8

# The word in the still water under it: upside down, squashed to five rows
# of thin solid streaks with black water between them, the blue feet nearest
# and the pewter tops furthest and darkest, each row pushed a column left or
# right by the swell and broken where a ripple crosses it (a space in these
# strings, drawn by eye).
WATER = [
    (14, 0, "▀", 9, "................ ...........................  ........................ ......."),
    (11, 1, "▀", 1, "..........  ............. ............  ............... ........  ..........  ..."),
    (8, -1, "▀", 7, "...... .......   ........... .....   ........... ....   ..........  ...... ....."),
    (5, 1, "▀", 8, ".. ....   .....  ....  .......   .... ...    .....  ...... ...   ....  ..  ...."),
    (2, 0, "▀", 8, ".   ..    ..  .   ...    .  ..     ..   .    ...     .  ..    .   ..     .  . "),
]


def build():
    cv = Canvas(25)
    # a blue dusk behind the title, thinning to black in bands
    for r, (ch, fg, bg) in enumerate(DUSK):
        for x in range(80):
            cv.set(x, r, ch, fg, bg)
    for (x, r, ch) in STARS:
        cv.set(x, r, ch, 8, 0)
    ink = Ink(14)
    placed, w = layout(VELMORA, "VELMORA", gap=1)
    x0 = (80 - w) // 2
    draw(ink, VELMORA, "VELMORA", x0, TOP, TITLE, gap=1)
    compose(cv, ink)
    # the reflection, one text row per sampled pixel row of the letters
    for k, (src, shift, ch, fg, breaks) in enumerate(WATER):
        r = TOP // 2 + 8 + k
        for ch_, ox in placed:
            row = VELMORA[ch_][src]
            for gx, m in enumerate(row):
                x = x0 + ox + gx + shift
                if m != "." and 0 <= x < 80 and breaks[x] == ".":
                    cv.set(x, r, ch, fg, 0)
    # the rule under the title
    for x in range(2, 78):
        d = abs(x - 40) / 38.0
        cv.set(x, 14, "─", 15 if d < 0.12 else 7 if d < 0.5 else 8, 0)
    # a frame of shades down both sides, lower half
    for r in range(16, 24):
        for x, ch in ((0, "▓"), (1, "▒"), (2, "░"), (77, "░"), (78, "▒"), (79, "▓")):
            if x == 79 and r == 24:
                continue
            cv.set(x, r, ch, 1, 0)
    for x in range(0, 80):
        cv.set(x, 23, "▀", 1, 0)
    base = Canvas(25)
    base.rows = [[c.__class__(c.ch, c.fg, c.bg, c.blink) for c in row] for row in cv.rows]
    enc = encode(base)
    ov = Overlay(enc, cv)
    # the label on the rule, set with a saved position and cursor moves
    ov.goto(15, 30)
    ov.write(" m a g a z i n e ", 7)
    ov.save()
    ov.move(0, -17)
    ov.write(" m", 15)
    ov.restore()
    ov.move(0, 8)
    ov.write(" ash", 8)
    ov.write("grey ", 7)
    # the issue banner, in reverse video, its tail cleared in blue
    ov.goto(17, 1)
    ov.clear_eol(1)
    ov.goto(17, 31)
    ov.sgr("0;1;37;44;7", 9, 7, True)
    ov.write_raw("  i s s u e   # 1  ", 9, 7)
    ov.goto(17, 4)
    ov.write("░" * 9 + "▒" * 9 + "▓" * 9, 9, 1)
    ov.goto(17, 50)
    ov.write("▓" * 9 + "▒" * 9 + "░" * 9, 9, 1)
    # the welcome
    lines = [
        ("a magazine of art and letters for the long nights of the scene.", 7),
        ("ten ansi pieces, three pictures, forty poems, four stories,", 7),
        ("and the articles that keep them company.  take your time.", 7),
    ]
    for k, (text, fg) in enumerate(lines):
        ov.goto(19 + k, (80 - len(text)) // 2 + 1)
        ov.write(text, fg)
    ov.goto(23, 27)
    ov.write("press a key and step inside ", 15)
    ov.write("▄", 14, 0, blink=True)
    ov.move(0, 1)
    ov.write("·", 8)
    return cv, enc.out


if __name__ == "__main__":
    cv, data = build()
    finish(cv, "17-opening.ans", data=data)
