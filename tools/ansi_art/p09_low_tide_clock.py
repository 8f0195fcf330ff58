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
        cv.set(x, 13, "▄", 3, 7 % 8 if False else 0)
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
    # frame and bars: painted wood
    for r in range(y0, y1 + 1):
        for x in (x0, x1, (x0 + x1) // 2):
            cv.set(x, r, "█" if x != (x0 + x1) // 2 else "▓", 6, 0)
    for x in range(x0, x1 + 1):
        cv.set(x, y0, "▄", 6, 0)
        cv.set(x, 16, "▀", 6, cv.get(x, 16).bg) if x0 < x < x1 else None
        cv.set(x, y1, "█", 6, 0)
    for x in range(x0 - 2, x1 + 3):
        cv.set(x, y1 + 1, "▀", 7, 0)
        cv.set(x, y1 + 2, "▀", 8, 0)
    # a pot of herbs on the sill
    cv.text(x0 + 3, y1 - 2, "▄▀▄", 2, 0)
    cv.text(x0 + 2, y1 - 1, "▀▄█▄▀", 2, 0)
    cv.text(x0 + 3, y1, "▐█▌", 4, 0)


# pools left standing on the flats: centre x, centre pixel row, half width, half height
POOLS = [(50, 36, 4.5, 0.8), (71, 40, 5.0, 1.0), (51, 47, 6.0, 1.5), (72, 53, 4.0, 1.4), (67, 31, 4.0, 0.6),
         (48, 30, 3.0, 0.6), (75, 45, 3.0, 0.9)]
# withies marking the channel: column, foot pixel row, height
WITHIES = [(58, 33, 2), (63, 40, 3), (55, 48, 4)]
# streaks of wet shine along the horizon: pixel row below the sea line -> column spans
FAR_SHINE = {0: [(45, 52), (58, 70)], 1: [(64, 66)], 2: [(47, 49), (53, 60), (71, 76)], 4: [(45, 47), (66, 72)]}
# patches of open mud with ripple marks: centre x, centre pixel row, half width, half height
RIPPLE_FIELDS = [(70, 46, 5.0, 3.5), (47, 41, 3.5, 2.5), (64, 56, 6.0, 3.0), (47, 55, 4.0, 2.5)]


def channel_x(y):
    """The middle of the channel that winds out from under the window to the sea."""
    return 61 + 6 * math.sin((y - 28) * 0.19) - (y - 28) * 0.15


def mudflats(cv, x0, x1, y1):
    """The flats at low water, drawn in pixels: one channel winding out to
    the sea, narrowing with distance, and pools standing in the mud, all
    holding the grey sky; the mud in brown ridged with ripple marks that
    close up toward the horizon; a wet shine along every bank's lip and the
    bank mirrored darker in the water under it; withies down the channel,
    each with its reflection."""
    px = Pixels(2 * (y1 + 1))
    top, bottom = 28, 2 * y1 - 1

    def water(x, y):
        near = (y - top) / float(bottom - top)
        half = 0.5 + near * 2.2
        if abs(x + 0.5 - channel_x(y)) <= half:
            return True
        return any(((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1.0 for (cx, cy, rx, ry) in POOLS)

    for y in range(top, bottom + 1):
        near = (y - top) / float(bottom - top)
        for x in range(x0 + 1, x1):
            if water(x, y):
                if not water(x, y - 1):
                    c = 8                       # the bank above, mirrored dark
                elif not water(x, y + 1) and (x + y) % 3:
                    c = 15                      # the far edge catching the sky
                else:
                    c = 7
            elif water(x, y + 1):
                c = 7                           # the wet lip of the bank
            elif water(x, y + 2) and near > 0.3:
                c = 8                           # the bank's slope down to it
            elif near < 0.18:
                # far off the flats are sheets of wet shine and grey mud,
                # lying in long streaks along the horizon
                streak = FAR_SHINE.get(y - top)
                c = 7 if streak and any(a <= x <= b for (a, b) in streak) else 8 if (y - top) % 2 else 6
            else:
                c = 6
                for (fx, fy, frx, fry) in RIPPLE_FIELDS:
                    if ((x - fx) / frx) ** 2 + ((y - fy) / fry) ** 2 <= 1.0:
                        if (y + int(round(math.sin(x * 0.8 + fy) * 0.8))) % 3 == 0:
                            c = 8               # ripple marks, wavy, in the open mud
            px.set(x, y, c)
    for (wx, foot, h) in WITHIES:
        for y in range(foot - h, foot + 1):
            px.set(wx, y, 0)
        for y in range(foot + 1, foot + h // 2 + 2):
            if water(wx, y):
                px.set(wx, y, 8)
    compose(cv, px)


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
    # numerals: HIGH on top, LOW below, hours 1-5 either side
    font3_draw(px, cx - font3_width("HIGH") // 2, cy - 10, "HIGH", 15)
    font3_draw(px, cx - font3_width("LOW") // 2 + 1, cy + 6, "LOW", 15)
    for k in range(1, 6):
        a = math.radians(-90 + k * 30)
        for side in (1, -1):
            x = cx + side * (R - 4.5) * math.cos(a)
            y = cy + (R - 4.5) * math.sin(a)
            font3_draw(px, int(round(x - 1)), int(round(y - 2)), str(k), 11)
    # the tick marks between
    for k in range(60):
        a = math.radians(k * 6)
        if k % 5 == 0:
            continue
        px.set(int(round(cx + (R - 1.8) * math.cos(a))), int(round(cy + (R - 1.8) * math.sin(a))), 3)
    # the hand, pointing at LOW, and its tail
    for y in range(cy - 5, cy + 6):
        px.set(cx, y, 15 if y > cy else 7)
        if y > cy + 3:
            px.set(cx - 1, y, 7)
    px.set(cx - 1, cy - 5, 7)
    px.set(cx + 1, cy - 5, 7)
    for y in range(cy - 1, cy + 2):
        for x in range(cx - 1, cx + 2):
            px.set(x, y, 14 if (x, y) == (cx, cy) else 6)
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
    # a cup of tea, steam going up
    cv.text(12, 34, "░", 8, 0)
    cv.text(13, 35, "░", 8, 0)
    cv.text(12, 36, "▄▄▄▄▄", 7, 0)
    cv.text(12, 37, "█████", 15, 0)
    cv.text(17, 37, "▄", 7, 0)
    cv.text(17, 36, "▄", 7, 0)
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
    at its top, one day ringed for the spring tide."""
    x0, r0 = 26, 27
    cv.set(x0 + 6, r0 - 1, "·", 7, 0)
    cv.text(x0, r0, "NOVEMBER  '96", 15, 4)
    rows = ["M T W T F S S", "        1 2 3", "4 5 6 7 8 9 .", ". . . . . . .", ". . . . . . ."]
    for k, line in enumerate(rows):
        cv.text(x0, r0 + 1 + k, " " * 13, 0, 7)
        for j, ch in enumerate(line):
            if ch != " ":
                cv.set(x0 + j, r0 + 1 + k, ch, 8 if k else 1, 7)
    cv.set(x0 + 8, r0 + 4, "o", 4, 7)
    cv.text(x0, r0 + 6, "▀" * 13, 8, 0)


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
