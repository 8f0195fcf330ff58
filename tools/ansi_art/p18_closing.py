"""Item 18: the closing piece, "Goodbye", by Ashgrey (Pewter): the credits, issue #2.

A lantern hanging in the dark under a crescent moon, a close glow round
its glass thinning into motes of light, and under it "goodbye" in a round
lowercase hand of its own, brushed in one thick stroke, lit by the lantern
from the upper right: gold on the edges that face it, brown going to red
down the letters, the descenders of g and y in shadow.  The magazine's name
spaced out small at the foot.  Two screens: the sky scrolls away, and on
the final screen the words are set with cursor moves up from the foot.
"""
import math

from common import finish
from ansiart import Canvas, Overlay, Pixels, compose, encode, h2
from lettering import Look, draw, strokes
from sprites import Ink, compose as compose_ink

H = 46
TOP = H - 25          # canvas row at the top of the final screen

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
    for r in range(0, 30):
        for x in range(80):
            n = h2(x, r, 1)
            if n < 0.01:
                cv.set(x, r, "·", 8, 0)
            elif n < 0.013:
                cv.set(x, r, "∙", 7, 0)
            elif n < 0.0137 and r < 18:
                cv.set(x, r, "*", 15, 0)
    px = Pixels(60)
    # a crescent moon
    for y in range(4, 26):
        for x in range(6, 30):
            d1 = math.hypot((x - 17) / 1.0, (y - 14) / 1.0)
            d2 = math.hypot((x - 22) / 1.0, (y - 11) / 1.0)
            if d1 <= 9.5 and d2 > 8.5:
                px.set(x, y, 15 if d1 < 8.2 else 7)
    # the bracket and the lantern hanging from it
    for x in range(46, 66):
        px.set(x, 2, 8)
        px.set(x, 3, 7 if x < 50 else 8)
    for k in range(8):
        px.set(64 - k, 3 + k, 8)
    for y in range(3, 10):
        px.set(56, y, 7)
    lx, ly = 56, 10
    for y in range(ly, ly + 3):
        for x in range(lx - 2 - (y - ly), lx + 3 + (y - ly)):
            px.set(x, y, 8 if x > lx else 7)
    for y in range(ly + 3, ly + 13):
        for x in range(lx - 4, lx + 5):
            edge = x in (lx - 4, lx + 4)
            if edge:
                px.set(x, y, 8)
            else:
                dx = abs(x - lx)
                px.set(x, y, 15 if dx < 1 and 5 < y - ly < 10 else 14 if dx < 2 else 6)
    for y in range(ly + 13, ly + 15):
        for x in range(lx - 5, lx + 6):
            px.set(x, y, 8 if x > lx else 7)
    compose(cv, px)
    # the lantern's light in the air: a close glow of ░ round the glass,
    # then a few motes thinning out into the dark, no hard ring
    for r in range(2, 18):
        for x in range(38, 76):
            cell = cv.get(x, r)
            if cell.ch not in " ·∙*":
                continue
            d = math.hypot((x - 56) / 2.0, r - 10.0)
            n = h2(x, r, 7)
            if d < 4.6:
                cv.set(x, r, "░", 6, 0)
            elif d < 9.0 and n < 0.55 * (9.0 - d) / 4.4:
                cv.set(x, r, "∙" if d < 6.5 else "·", 6, 0)
    # the word
    w = draw(Ink(9), HAND, "goodbye", 0, 0, LANTERN, gap=1)
    tp = Ink(9)
    draw(tp, HAND, "goodbye", (80 - w) // 2, 0, LANTERN, gap=1)
    compose_ink(cv, tp, oy=TOP + 2)
    for x in range(4, 76):
        d = abs(x - 40) / 36.0
        if cv.get(x, TOP + 11).ch == " ":
            cv.set(x, TOP + 11, "─", 14 if d < 0.1 else 6 if d < 0.45 else 8, 0)
    # the magazine's name along the foot, spaced out small
    cv.ctext(TOP + 20, "v e l m o r a", 15)
    enc = encode(cv)
    ov = Overlay(enc, cv, top=TOP)
    # the cursor stands on the last row; the words go in above it
    ov.row, ov.col = 25, 1
    ov.move(-12, 0)
    ov.move(0, 11)
    ov.write("that was issue #1 of velmora magazine.  thank you for reading.", 7)
    # the credits in two centred lines, well inside the screen's edges
    lines = ((("editor", "lanthorn"), ("letters", "marram"), ("art", "vellum")),
             (("code", "carryflag"), ("music", "inkmoth")))
    for row, credits in zip((15, 16), lines):
        width = sum(len(role) + 1 + len(name) for role, name in credits) + 3 * (len(credits) - 1)
        col = (80 - width) // 2 + 1
        ov.goto(row, col)
        for k, (role, name) in enumerate(credits):
            ov.write((" · " if k else "") + role + " ", 8)
            ov.write(name, 15)
    # from the end of the second line: down one for the farewell, then
    # back and down to the signature
    end = col + width
    ov.save()
    ov.move(1, (80 - 19) // 2 + 1 - end)
    ov.write("see you in issue #2", 14)
    ov.restore()
    ov.move(8, 71 - end)
    ov.write("ashgrey", 8)
    ov.goto(23, 33)
    ov.write("m a g a z i n e", 7)
    return cv, enc.out


if __name__ == "__main__":
    cv, data = build()
    finish(cv, "18-closing.ans", data=data)
