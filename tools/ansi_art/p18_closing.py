"""Item 18: the closing piece, "Goodbye", by Ashgrey (Pewter): the credits, issue #2.

A lantern hanging in the dark beside a crescent moon, a close glow round
its glass thinning into motes of light, and under it "goodbye" in a round
lowercase hand of its own, brushed in one thick stroke, lit by the lantern
from the upper right: gold on the edges that face it, brown going to red
down the letters, the descenders of g and y in shadow.  Under the word a
rule, the closing line and the credits, and the magazine's name spaced out
small at the foot.  All of it on one screen, since the viewer shows only
the screen a piece ends on.
"""
import math

from common import finish
from ansiart import Canvas, Pixels, compose, h2
from lettering import Look, draw, strokes
from sprites import Ink, compose as compose_ink

H = 24                # one screen: 24 rows of art, the last line break makes the 25th

# The lowercase, one brush stroke of radius 1.3 pixels: ascenders from row 0,
# the x-height from row 5 to the baseline at 13, descenders to row 17.
B = 1.3
BOWL = ("ring", 4.5, 9.0, 4.5, 4.3, 2.0, 1.9, None)


def _hook(cx):
    """The tail of g and y: down the stem and round to the left under the line."""
    return ("ring", cx, 14.3, 4.4, 3.2, 1.9, 0.9, lambda x, y: y >= 14.3)


HAND = {
    "g": strokes(10, 18, [BOWL, ("line", 8.2, 5.4, 8.2, 14.4, B), _hook(4.5)]),
    "o": strokes(9, 18, [BOWL]),
    "d": strokes(10, 18, [BOWL, ("line", 8.2, 0.8, 8.2, 13.0, B)]),
    "b": strokes(10, 18, [("line", 1.3, 0.8, 1.3, 13.0, B), ("ring", 5.5, 9.0, 4.5, 4.3, 2.0, 1.9, None)]),
    "y": strokes(10, 18, [("line", 1.3, 5.4, 1.3, 9.8, B),
                          ("ring", 4.7, 9.8, 4.6, 3.5, 2.0, 1.2, lambda x, y: y >= 9.8),
                          ("line", 8.0, 5.4, 8.0, 14.4, B), _hook(4.4)]),
    "e": strokes(9, 18, [("ring", 4.5, 9.0, 4.5, 4.3, 2.0, 1.9, lambda x, y: not (x > 4.6 and 9.7 < y < 11.9)),
                         ("line", 1.0, 9.0, 8.3, 9.0, 0.75)]),
}

# Lantern light from the upper right: gold at the top going to brown and
# red, the edges toward the lantern lit, the far edges dark.
LANTERN = Look(
    band=[14, 14, 14, 14, ("▓", 14, 6), ("▓", 14, 6), ("▒", 14, 6), ("▒", 14, 6), 6, 6, ("▓", 6, 4), ("▓", 6, 4),
          ("▒", 6, 4), ("▒", 6, 4), 4, 4, ("▒", 4, 0), ("▒", 4, 0)],
    rim=[15, 15, 15, 15, 14, 14, 14, 14, 14, 14, 12, 12, 12, 12, 12, 12, 6, 6],
    deep=[6, 6, 6, 6, 6, 6, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4],
    glint=15,
    light="right",
)


def build():
    cv = Canvas(H)
    # a few stars, in the sky only, and kept clear of the lantern's glow
    for r in range(0, 8):
        for x in range(80):
            if abs(x - 58) < 12:
                continue
            n = h2(x, r, 1)
            if n < 0.008:
                cv.set(x, r, "·", 8, 0)
            elif n < 0.011:
                cv.set(x, r, "∙", 7, 0)
            elif n < 0.0125:
                cv.set(x, r, "*", 15, 0)
    px = Pixels(18)
    # a crescent moon, upper left
    for y in range(0, 18):
        for x in range(4, 26):
            d1 = math.hypot(x - 14, y - 8.5)
            d2 = math.hypot(x - 18.5, y - 6.0)
            if d1 <= 7.6 and d2 > 6.6:
                px.set(x, y, 15 if d1 < 6.4 else 7)
    # the bracket and the lantern hanging from it
    for x in range(50, 68):
        px.set(x, 0, 8)
        px.set(x, 1, 7 if x < 53 else 8)
    for k in range(5):
        px.set(66 - k, 1 + k, 8)
    for y in range(1, 4):
        px.set(58, y, 7)
    lx, ly = 58, 4
    for y in range(ly, ly + 2):
        for x in range(lx - 2 - (y - ly), lx + 3 + (y - ly)):
            px.set(x, y, 8 if x > lx else 7)
    for y in range(ly + 2, ly + 10):
        for x in range(lx - 3, lx + 4):
            if x in (lx - 3, lx + 3):
                px.set(x, y, 8)
            else:
                dx = abs(x - lx)
                px.set(x, y, 15 if dx < 1 and 3 < y - ly < 8 else 14 if dx < 2 else 6)
    for y in range(ly + 10, ly + 12):
        for x in range(lx - 4, lx + 5):
            px.set(x, y, 8 if x > lx else 7)
    compose(cv, px)
    # the lantern's light in the air: a close glow of ░ round the glass,
    # then a few motes thinning out into the dark, no hard ring
    for r in range(0, 8):
        for x in range(44, 74):
            cell = cv.get(x, r)
            if cell.ch not in " ·∙*":
                continue
            d = math.hypot((x - 58) / 2.0, r - 4.5)
            n = h2(x, r, 7)
            if d < 3.8:
                cv.set(x, r, "░", 6, 0)
            elif d < 7.0 and n < 0.5 * (7.0 - d) / 3.2:
                cv.set(x, r, "∙" if d < 5.2 else "·", 6, 0)
            elif cell.ch != " ":
                cv.set(x, r, " ", 7, 0)
    # the word, its ascenders under the lantern
    w = draw(Ink(9), HAND, "goodbye", 0, 0, LANTERN, gap=1)
    tp = Ink(9)
    draw(tp, HAND, "goodbye", (80 - w) // 2, 0, LANTERN, gap=1)
    compose_ink(cv, tp, oy=8)
    # the brush leaves a dither where the bowls turn up on the right; lay
    # those corners in the same brown over red as the left side of the bowls,
    # and drop the last fleck of dark red the g's tail leaves under the line
    for x in range(80):
        c = cv.get(x, 13)
        if (c.ch, c.fg, c.bg) == ("▓", 6, 4):
            cv.set(x, 13, "▀", 6, 4)
        for r in range(15, 17):
            c = cv.get(x, r)
            if (c.ch, c.fg) == ("▒", 4):
                cv.set(x, r, " ", 7, 0)
    for x in range(4, 76):
        d = abs(x - 40) / 36.0
        if cv.get(x, 17).ch == " ":
            cv.set(x, 17, "─", 14 if d < 0.1 else 6 if d < 0.45 else 8, 0)
    cv.ctext(18, "that was issue #1 of velmora magazine.  thank you for reading.", 7)
    # the credits on one line, the roles dim and the names bright
    credits = (("editor", "lanthorn"), ("letters", "marram"), ("art", "vellum"),
               ("code", "carryflag"), ("music", "inkmoth"))
    width = sum(len(role) + 1 + len(name) for role, name in credits) + 2 * (len(credits) - 1)
    x = (80 - width) // 2
    for role, name in credits:
        cv.text(x, 20, role, 8, 0)
        cv.text(x + len(role) + 1, 20, name, 15, 0)
        x += len(role) + 1 + len(name) + 2
    cv.ctext(21, "see you in issue #2", 14)
    cv.ctext(23, "v e l m o r a   m a g a z i n e", 15)
    cv.text(71, 23, "ashgrey", 8, 0)
    return cv


if __name__ == "__main__":
    finish(build(), "18-closing.ans")
