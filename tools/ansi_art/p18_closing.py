"""Item 18: the closing piece, "Goodbye", by Ashgrey (Pewter): the credits, issue #2.

A lantern hanging in the dark under a crescent moon, a close glow round
its glass thinning into motes of light, "goodbye" in the logo's chrome letters,
and the magazine's name in the same letters at half size.  Two screens: the sky scrolls away, and on the
final screen the words are set with cursor moves up from the foot.
"""
import math

from common import finish
from ansiart import Canvas, Overlay, Pixels, compose, encode, h2
from lettering import draw, layout
from sprites import Ink, compose as compose_ink
from p13_velmora_logo import CHROME, CHROME_SMALL, VELMORA, VELMORA_SMALL

H = 46
TOP = H - 25          # canvas row at the top of the final screen
GAP = 2               # pixels between the small letters of the name at the foot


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
    tp = Ink(9)
    _, w = layout(VELMORA, "GOODBYE", gap=1)
    draw(tp, VELMORA, "GOODBYE", (80 - w) // 2, 0, CHROME, gap=1)
    compose_ink(cv, tp, oy=TOP + 2)
    for x in range(4, 76):
        d = abs(x - 40) / 36.0
        cv.set(x, TOP + 11, "─", 15 if d < 0.1 else 7 if d < 0.45 else 8, 0)
    # the magazine's name along the foot, in the logo's letters at half size
    nm = Ink(4)
    _, w = layout(VELMORA_SMALL, "VELMORA", gap=GAP)
    draw(nm, VELMORA_SMALL, "VELMORA", (80 - w) // 2, 0, CHROME_SMALL, gap=GAP)
    compose_ink(cv, nm, oy=TOP + 18)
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
    ov.move(1, (80 - 21) // 2 + 1 - end)
    ov.write("see you in issue #2", 14)
    ov.write(" ·", 6)
    ov.restore()
    ov.move(8, 71 - end)
    ov.write("ashgrey", 8)
    ov.goto(23, 33)
    ov.write("m a g a z i n e", 7)
    return cv, enc.out


if __name__ == "__main__":
    cv, data = build()
    finish(cv, "18-closing.ans", data=data)
