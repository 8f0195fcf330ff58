"""Item 19: "Member List", the magazine's staff and friends, by Nocturne (Pewter).

Every handle with its role, sorted by group: the Velmora staff, the Quiet
Kiln and Pewter artists, the guests, and the Brass Lotus writers.  The
frame and the small chrome title are drawn first; the names are then set
in with cursor positioning, line under line with cursor down and back.
"""
from common import finish
from ansiart import Canvas, Overlay, Pixels, box, compose, encode, font_draw, font_width

# The small chrome title: white on top, light grey, dark grey at the foot,
# one clean step of the ramp to each half of a text row.
CHROME7 = [15, 15, 7, 7, 7, 8, 8]
# The font's M closes up into an H once its strokes are made bold; this one
# is drawn for the bold title, a pixel wider, its two diagonals meeting in a
# notch that stays open.
BOLD_M = {"M": ["1000001", "1100011", "1111111", "1001001", "1000001", "1000001", "1000001"]}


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


def names(ov, row, col, lines):
    """Handles run together, a blue dot between them; one line under the other."""
    ov.goto(row, col)
    for line in lines:
        width = 0
        for k, name in enumerate(line):
            if k:
                ov.write(" · ", 9)
                width += 3
            ov.write(name, 7)
            width += len(name)
        ov.move(1, -width)


def build():
    # 24 rows: the frame closes on the last row the viewer shows above its
    # status line
    cv = Canvas(24)
    px = Pixels(10)
    word = "VELMORA"
    w = font_width(word, 1, 1, 1, glyphs=BOLD_M)
    # a shadow one pixel to the right only, dark blue, so the letters stand
    # off the black without a second, lower word under them
    font_draw(px, 4, 1, word, lambda X, Y, gx, gy: 1, sx=1, sy=1, gap=1, bold=1, glyphs=BOLD_M)
    font_draw(px, 3, 1, word, lambda X, Y, gx, gy: CHROME7[gy], sx=1, sy=1, gap=1, bold=1, glyphs=BOLD_M)
    compose(cv, px)
    cv.text(3 + w + 4, 1, "m a g a z i n e", 7)
    cv.text(3 + w + 4, 2, "member list of issue #1", 8)
    cv.text(3 + w + 4, 3, "▀" * 23, 1)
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
    header(ov, 8, 4, "velmora · the staff", 35)
    listing(ov, 9, 5, [("Lanthorn", "editor"), ("Marram", "literary editor"), ("Vellum", "art editor"),
                       ("Carryflag", "code"), ("Inkmoth", "music"), ("Tidewalker", "sysop, ansi, interface")], 33)
    header(ov, 16, 4, "pewter · ansi & vga", 35)
    listing(ov, 17, 5, [("Ashgrey", "ansi, vga, interface"), ("Nocturne", "ansi, vga, interface")], 33)
    header(ov, 20, 4, "guests", 35)
    listing(ov, 21, 5, [("Amberlamp", "ansi"), ("Greyfen", "vga")], 33)
    header(ov, 8, 43, "quiet kiln · ansi", 34)
    listing(ov, 9, 44, [("Quillon", "ansi, interface"), ("Cinnabar", "ansi, tutorial"), ("Cinderpath", "ansi"),
                        ("Rookery", "ansi, logos")], 32)
    header(ov, 14, 43, "brass lotus · words", 34)
    names(ov, 15, 44, [("Nightjar", "Cobalt Wren", "Volta"), ("Static Moth", "Saltglass", "Lowbit"),
                       ("Kestrel Nine", "Serif", "Tin Ear"), ("Grey Sysop", "Routa", "Mrok"),
                       ("BLOWTORCH", "Ostrakon", "Marram"), ("Juniper Rust", "Chalkline")])
    # the board, set into the foot of the frame
    ov.goto(24, 5)
    ov.write(" the hollow sextant ", 11)
    ov.write("·", 9)
    ov.write(" 0632 960417 ", 3)
    ov.goto(24, 67)
    ov.write("nocturne", 5)
    ov.write(" ░", 1)
    return cv, enc.out


if __name__ == "__main__":
    cv, data = build()
    finish(cv, "19-members.ans", data=data)
