"""Item 17: the opening piece, "Velmora Magazine #1", by Ashgrey (Pewter).

The chrome title (the logo's own letters) over a blue dusk, the issue
banner, a short welcome and a blinking cursor waiting for a key.  The base is drawn top to bottom;
the banner and the words are then placed with cursor positioning.
Screen row 25 stays empty for the viewer's own prompt.
"""
from common import finish
from ansiart import Canvas, Overlay, encode
from lettering import draw, layout
from sprites import Ink, compose
from p13_velmora_logo import CHROME, VELMORA

# The dusk above the title, one look per text row, and where its stars are.
DUSK = [("▓", 1, 0), ("▓", 1, 0), ("▒", 1, 0), ("▒", 1, 0), ("░", 1, 0), ("░", 1, 0)]
STARS = [(6, 7, "·"), (17, 9, "·"), (71, 8, "·"), (62, 11, "·"), (3, 12, "∙"), (77, 5, "∙"), (29, 6, "·")]


def build():
    cv = Canvas(25)
    # a blue dusk behind the title, thinning to black in bands
    for r, (ch, fg, bg) in enumerate(DUSK):
        for x in range(80):
            cv.set(x, r, ch, fg, bg)
    for (x, r, ch) in STARS:
        cv.set(x, r, ch, 8, 0)
    ink = Ink(14)
    _, w = layout(VELMORA, "VELMORA", gap=1)
    draw(ink, VELMORA, "VELMORA", (80 - w) // 2, 5, CHROME, gap=1)
    compose(cv, ink)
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
