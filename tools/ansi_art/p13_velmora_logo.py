"""Item 13: "Velmora", the magazine's logo, chrome letters over a thin rule, by Ashgrey (Pewter)."""
from common import finish
from ansiart import Canvas, Pixels, compose, font_draw, font_width

# sky above the horizon, ground below it: the chrome bands, top to bottom
CHROME = [15, 15, 15, 15, 7, 15, 7, 7, 7, 8, 1, 1, 8, 7, 7, 15, 7, 7, 8, 7, 8]


def bold_word(px, x0, y0, word, colour, sx, sy):
    """The font, one pixel bolder to the right."""
    tmp = Pixels(px.h, px.w)
    font_draw(tmp, x0, y0, word, lambda X, Y, gx, gy: colour(gy), sx=sx, sy=sy, gap=1)
    for y in range(tmp.h):
        for x in range(tmp.w - 1, -1, -1):
            c = tmp.p[y][x]
            if c is not None:
                px.set(x, y, c)


def build():
    cv = Canvas(15)
    px = Pixels(30)
    word = "VELMORA"
    w = font_width(word, 2, 1)
    x0 = (80 - w) // 2
    y0 = 3
    bold_word(px, x0 + 1, y0 + 1, word, lambda gy: 1, 2, 3)
    bold_word(px, x0, y0, word, lambda gy: CHROME[gy], 2, 3)
    compose(cv, px)
    # glints on the chrome
    cv.set(x0 + 1, 1, "·", 15)
    cv.set(x0 + 2, 1, "∙", 7)
    cv.set(x0 + 61, 1, "+", 15)
    cv.set(x0 + 60, 1, "-", 8)
    cv.set(x0 + 62, 1, "-", 8)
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
