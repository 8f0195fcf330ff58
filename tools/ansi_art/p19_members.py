"""Item 19: the member list, in the magazine's chrome and blue, by Nocturne.

The frame and the small chrome title are drawn first; the names are then
set in with cursor positioning, line under line with cursor down and back.
"""
from common import finish
from ansiart import Canvas, Overlay, Pixels, box, compose, encode, font_draw, font_width

CHROME7 = [15, 15, 7, 7, 8, 7, 8]


def header(ov, row, col, text, width):
    ov.goto(row, col)
    ov.write("▓▒░", 9, 1)
    ov.write(" " + text + " ", 11, 1)
    ov.write("░" * max(0, width - len(text) - 5), 1, 0)


def listing(ov, row, col, entries, width):
    """Name, leader dots, role; each line below the last (cursor down, back)."""
    ov.goto(row, col)
    for name, role in entries:
        dots = width - len(name) - len(role) - 2
        ov.write(name, 15)
        ov.write(" " + "." * dots + " ", 8)
        ov.write(role, 7)
        ov.move(1, -width)


def build():
    cv = Canvas(25)
    px = Pixels(10)
    word = "VELMORA"
    w = font_width(word, 1, 2, 1)
    w = font_width(word, 1, 1, 1)
    font_draw(px, 4, 2, word, lambda X, Y, gx, gy: 1, sx=1, sy=1, gap=1, bold=1)
    font_draw(px, 3, 1, word, lambda X, Y, gx, gy: CHROME7[gy], sx=1, sy=1, gap=1, bold=1)
    compose(cv, px)
    cv.text(3 + w + 4, 1, "m a g a z i n e", 7)
    cv.text(3 + w + 4, 2, "the staff of issue #1", 8)
    cv.text(3 + w + 4, 3, "▀" * 21, 1)
    box(cv, 1, 5, 78, 23, 1, 0, "double")
    for r in range(6, 23):
        cv.set(40, r, "│", 1)
    cv.set(40, 5, "╤", 1)
    cv.set(40, 23, "╧", 1)
    # shaded corners
    for (x, r) in ((2, 6), (77, 6), (2, 22), (77, 22)):
        cv.set(x, r, "░", 9)
    enc = encode(cv)
    ov = Overlay(enc, cv)
    header(ov, 8, 4, "the masthead", 35)
    listing(ov, 10, 5, [("Lanthorn", "editor"), ("Marram", "literary editor"), ("Vellum", "art editor"),
                        ("Carryflag", "code"), ("Inkmoth", "music")], 33)
    header(ov, 17, 4, "the artists", 35)
    listing(ov, 19, 5, [("Cinnabar", "harbour lamps"), ("Cinderpath", "the glass orchard"),
                        ("Rookery", "the fourth field"), ("Amberlamp", "the reading room")], 33)
    listing(ov, 10, 44, [("Ashgrey", "chrome & menus"), ("Nocturne", "screens"), ("Quillon", "the quiet kiln"),
                         ("Tidewalker", "hollow sextant")], 32)
    # back up above the list for its heading
    ov.move(-6, -1)
    ov.save()
    ov.write("▓▒░", 9, 1)
    ov.write(" interface design ", 11, 1)
    ov.write("░" * 13, 1, 0)
    ov.restore()
    header(ov, 16, 43, "write to us", 34)
    ov.goto(18, 44)
    ov.write("on the hollow sextant, node 1,", 7)
    ov.move(1, -30)
    ov.write("or leave a note under the mat.", 7)
    ov.move(2, -30)
    ov.write("letters ", 8)
    ov.write("·", 9)
    ov.write(" art ", 8)
    ov.write("·", 9)
    ov.write(" music ", 8)
    ov.write("·", 9)
    ov.write(" code", 8)
    ov.goto(24, 67)
    ov.write("nocturne", 5)
    ov.write(" ░", 1)
    return cv, enc.out


if __name__ == "__main__":
    cv, data = build()
    finish(cv, "19-members.ans", data=data)
