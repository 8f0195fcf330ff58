"""Item 09: "Low Tide Clock" by Tidewalker (no group; the sysop of the Hollow Sextant).

A tide clock on a kitchen wall, its one hand on LOW, and beside it a
window onto the mudflats.  Two screens: the clock and the window, then the
table under them with a cup and the tide table, and a calendar on the
wall above it.
"""
import math

from common import finish
from ansiart import Canvas, Pixels, compose, font3_draw, font3_width

H = 50


def wall(cv):
    for r in range(0, 38):
        for x in range(80):
            stripe = x % 6 == 0
            if stripe:
                cv.set(x, r, "│" if (r // 2) % 4 else "∙", 8, 0)
            elif (x + r) % 12 == 3 and x % 6 == 3:
                cv.set(x, r, "·", 8, 0)


def window(cv):
    x0, x1, y0, y1 = 44, 77, 3, 30
    for r in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            cv.set(x, r, " ", 7, 0)
    # sky: a flat grey morning, paler in bands toward the sea
    for r in range(y0 + 1, 13):
        for x in range(x0 + 1, x1):
            v = (r - y0) / 10.0
            cv.set(x, r, " " if v < 0.45 else "░" if v < 0.8 else "▒", 15, 7)
    # the sea far out, a thin line
    for x in range(x0 + 1, x1):
        cv.set(x, 13, "▀", 7, 3)
    mudflats(cv, x0, x1, y1)
    # a boat lying over on the mud
    for k, line in enumerate(("  ▄▄▄▄▄   ", "▀██████▄▄▄", " ▀▀▀▀▀▀▀▀ ")):
        for i, ch in enumerate(line):
            if ch != " ":
                cv.set(x0 + 17 + i, 18 + k, ch, 8 if k < 2 else 0, 0 if k < 2 else 6)
    cv.set(x0 + 19, 17, "/", 8, 0)
    cv.set(x0 + 20, 16, "/", 8, 0)
    for (x, r) in ((x0 + 6, 7), (x0 + 9, 6), (x0 + 25, 8)):
        cv.set(x, r, "v", 8, cv.get(x, r).bg)
    # frame and bars: white gloss paint, lit from the left, so the frame
    # stands clear of the mud behind it
    mid = (x0 + x1) // 2
    for r in range(y0, y1 + 1):
        cv.set(x0, r, "█", 15, 0)
        cv.set(x1, r, "▐", 7, 0)
        cv.set(mid, r, "▌", 15, 7)
    for x in range(x0, x1 + 1):
        cv.set(x, y0, "▄", 15 if x < x1 else 7, 0)
        if x0 < x < x1 and x != mid:
            cv.set(x, 16, "▀", 7, cv.get(x, 16).bg)
        cv.set(x, y1, "█", 7 if x > x0 else 15, 0)
    for x in range(x0 - 2, x1 + 3):
        cv.set(x, y1 + 1, "▀", 15, 7)
        cv.set(x, y1 + 2, "▀", 8, 0)
    # a pot of herbs on the sill: leaves on thin stems, each lit on top
    # and shadowed underneath, in half blocks
    px = Pixels(2 * (y1 + 1))
    base = (x0 + 4, 2 * y1)
    leaves = [(x0 + 1.5, 2 * y1 - 7, 2.6, 1.3), (x0 + 7.5, 2 * y1 - 8, 2.6, 1.3), (x0 + 4.5, 2 * y1 - 12, 1.4, 2.2),
              (x0 + 0.5, 2 * y1 - 2, 2.2, 1.1), (x0 + 8.5, 2 * y1 - 3, 2.2, 1.1)]
    for (lx, ly, rx, ry) in leaves:
        px.line(base[0], base[1], lx, ly, 2)
    for (lx, ly, rx, ry) in leaves:
        for y in range(int(ly - ry) - 1, int(ly + ry) + 2):
            for x in range(int(lx - rx) - 1, int(lx + rx) + 2):
                if ((x - lx) / rx) ** 2 + ((y - ly) / ry) ** 2 <= 1.0:
                    px.set(x, y, 10 if y <= ly else 2)
    compose(cv, px)
    cv.text(x0 + 2, y1, "▀███▀", 4, 0)
    cv.set(x0 + 2, y1, "▀", 12, 7)
    cv.set(x0 + 6, y1, "▀", 4, 7)
    for x in range(x0 + 3, x0 + 6):
        cv.set(x, y1, "█", 4 if x > x0 + 3 else 12, 0)


# pools left standing on the flats: centre column, centre row, half width, half height
POOLS = [(51, 18.0, 5.5, 1.1), (70, 24.5, 6.0, 1.5), (54, 22.0, 4.5, 0.9)]


def mudflats(cv, x0, x1, y1):
    """The flats at low water, kept plain so they read at a glance: the sea
    far out as a lighter band on the horizon, wet mud below it in two
    browns (paler toward the sea, darker near the window), and three pools
    lying on it as flat ovals, holding the sky, with a light rim where the
    water meets the mud, rounded off in half blocks."""

    def wet(x, y):
        """How deep into a pool the point (x, y) lies: under 1 is water."""
        d = 9.0
        for (cx, cy, rx, ry) in POOLS:
            d = min(d, ((x + 0.5 - cx) / rx) ** 2 + ((y - cy) / ry) ** 2)
        return d

    for x in range(x0 + 1, x1):
        cv.set(x, 13, "▄", 3, 7)     # the horizon: the sea, far off
        cv.set(x, 14, "▀", 11, 6)    # its bright edge lying on the mud
    for r in range(15, y1):
        mud = ("░", 0, 6) if r < 20 else ("▒", 0, 6)
        for x in range(x0 + 1, x1):
            top, bot, mid = wet(x, r + 0.25), wet(x, r + 0.75), wet(x, r + 0.5)
            if top <= 1.0 and bot <= 1.0:
                cv.set(x, r, "░", 11, 3) if mid <= 0.3 else cv.set(x, r, " ", 0, 3)
            elif top <= 1.0:
                cv.set(x, r, "▀", 7, mud[2])    # the lower rim
            elif bot <= 1.0:
                cv.set(x, r, "▄", 7, mud[2])    # the upper rim
            else:
                cv.set(x, r, *mud)
        # the side ends of each oval: the water's edge catches the light
        for x in range(x0 + 1, x1):
            if cv.get(x, r).bg == 3 and cv.get(x, r).ch == " ":
                for nx in (x - 1, x + 1):
                    if cv.get(nx, r).bg == 6 and cv.get(nx, r).ch in "░▒":
                        cv.set(x, r, "▒", 7, 3)


def clock(cv):
    px = Pixels(2 * 38)
    # high enough on the wall that the whole face fits on the first screen
    cx, cy, R = 21, 24, 19
    for y in range(cy - R - 2, cy + R + 3):
        for x in range(cx - R - 3, cx + R + 4):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if d <= R + 2.2:
                if d > R:
                    c = 6 if (x - cx) + (y - cy) > 0 else 14 % 8 + 0 if False else 6
                    if d > R + 1.2:
                        c = 0 if (x - cx) + (y - cy) > 0 else 6
                    px.set(x, y, c)
                elif d > R - 1.2:
                    px.set(x, y, 3 if (x - cx) - (y - cy) > 0 else 11)
                else:
                    px.set(x, y, 1)
    # numerals: HIGH on top, LOW below; round each side the hours still to
    # run count down, 5 4 3 2 1 to LOW on the right and to HIGH on the left
    font3_draw(px, cx - font3_width("HIGH") // 2, cy - 10, "HIGH", 15)
    lx = cx - font3_width("LOW") // 2 + 1
    font3_draw(px, lx, cy + 7, "LOW", 15)
    # the O squared off: at this size its cut corners step like a slash
    # through it and the word reads wrong
    ox = lx + font3_width("L") + 1
    for gy in range(5):
        for gx in range(3):
            px.set(ox + gx, cy + 7 + gy, 15 if gx != 1 or gy in (0, 4) else 1)
    for k in range(1, 6):
        a = math.radians(-90 + k * 30)
        for side in (1, -1):
            x = cx + side * (R - 4.5) * math.cos(a)
            y = cy + (R - 4.5) * math.sin(a)
            font3_draw(px, int(round(x - 1)), int(round(y - 2)), str(6 - k if side > 0 else k), 11)
    # the tick marks between
    for k in range(60):
        a = math.radians(k * 6)
        if k % 5 == 0:
            continue
        px.set(int(round(cx + (R - 1.8) * math.cos(a))), int(round(cy + (R - 1.8) * math.sin(a))), 3)
    # the hand: a broad arrowhead down on LOW, a short tail up toward HIGH
    for y in range(cy - 4, cy):
        px.set(cx, y, 7)
    px.set(cx - 1, cy - 4, 7)
    px.set(cx + 1, cy - 4, 7)
    # the point stops a clear pixel row above the lettering: run on into
    # it and it strikes the O through
    for y in range(cy + 1, cy + 4):
        px.set(cx, y, 14)
    for (y, half) in ((cy + 3, 2), (cy + 4, 1), (cy + 5, 0)):
        for x in range(cx - half, cx + half + 1):
            px.set(x, y, 14)
    for y in range(cy - 1, cy + 2):
        for x in range(cx - 1, cx + 2):
            px.set(x, y, 15 if (x, y) == (cx, cy) else 6)
    compose(cv, px)


def table(cv):
    for x in range(80):
        cv.set(x, 38, "▄", 6, 0)
        cv.set(x, 39, "▀", 14 % 8 + 0 if False else 6, 0)
        cv.set(x, 39, "█", 6, 0)
    for r in range(40, H - 1):
        for x in range(80):
            grain = math.sin(x * 0.13 + r * 0.7 + math.sin(x * 0.04) * 2)
            cv.set(x, r, "▓" if grain > 0.3 else "▒", 6, 0)
    # a mug of tea, its handle a loop on the right, steam curling up
    for (x, r, c) in ((14, 34, 7), (13, 33, 7), (13, 32, 8), (14, 31, 8), (15, 30, 8)):
        cv.set(x, r, "░", c, 0)
    cv.text(12, 35, "▄▄▄▄▄", 6, 0)
    cv.set(12, 35, "▄", 15, 0)
    cv.set(16, 35, "▄", 15, 0)
    cv.text(12, 36, "█████", 15, 0)
    cv.text(12, 37, "████", 15, 0)
    cv.set(16, 37, "█", 7, 0)
    cv.set(17, 36, "▀", 15, 0)
    cv.set(18, 36, "▌", 15, 0)
    cv.set(17, 37, "▄", 15, 0)
    cv.set(18, 37, "▌", 15, 0)
    cv.text(11, 38, "▄▀▀▀▀▀▄", 7, 6)
    # the tide table, folded open
    for r in range(41, 47):
        for x in range(40, 66):
            cv.set(x, r, " ", 0, 7)
    cv.text(42, 41, "TIDE TABLE", 0, 7)
    cv.text(53, 41, "sennick", 1, 7)
    cv.text(42, 42, "─" * 22, 8 % 8 + 0, 7)
    cv.text(42, 43, "low  06:12  0.4m", 1, 7)
    cv.text(42, 44, "high 12:31  4.9m", 0, 7)
    cv.text(42, 45, "low  18:40  0.6m", 1, 7)
    cv.set(41, 43, "»", 4, 7)
    cv.text(40, 47, "▀" * 26, 8, 6 % 8)
    cv.text(66, 42, "▓", 8, 6)
    for r in range(42, 47):
        cv.set(66, r, "▓", 0, 6)


def calendar(cv):
    """A calendar from the chandler's on the wall under the clock, a nail
    at its top, the spring tide after the new moon ringed in red."""
    x0, r0 = 23, 27
    cv.set(x0 + 10, r0 - 1, "·", 7, 0)
    cv.text(x0, r0, " " * 20, 15, 4)
    cv.text(x0 + 3, r0, "NOVEMBER   '93", 15, 4)
    cv.text(x0, r0 + 1, " " * 20, 0, 7)
    for j, d in enumerate(("Mo", "Tu", "We", "Th", "Fr", "Sa", "Su")):
        cv.text(x0 + 3 * j, r0 + 1, d, 4 if j == 6 else 1, 7)
    # 1 November 1993 fell on a Monday
    for k in range(5):
        cv.text(x0, r0 + 2 + k, " " * 20, 0, 7)
        for j in range(7):
            day = 7 * k + j + 1
            if day <= 30:
                cv.text(x0 + 3 * j, r0 + 2 + k, "%2d" % day, 4 if j == 6 else 0, 7)
    cv.text(x0 + 3 * 0 - 0, r0 + 4, "15", 15, 4)
    cv.text(x0, r0 + 7, "▀" * 20, 8, 0)


def build():
    cv = Canvas(H)
    wall(cv)
    window(cv)
    clock(cv)
    calendar(cv)
    table(cv)
    cv.text(66, H - 2, "tidewalker", 11, 0)
    cv.text(4, H - 2, "low tide clock", 3, 0)
    for x in range(80):
        cv.set(x, H - 1, " ", 7, 0)
    return cv


if __name__ == "__main__":
    finish(build(), "09-low-tide-clock.ans")
