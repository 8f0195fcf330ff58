"""Item 12: "The Last Caller" by Cinderpath (Quiet Kiln).

An acoustic coupler on a desk in a dark room, the red telephone's handset
pressed into its rubber cups, the phone beside it with its dial and its
cradle empty, the coupler's lamps glowing red on the desk top; below the desk's edge the room: the
window with the night sky outside, a moon, roofs and a mast's red light
far off, the curtains, the desk's legs, the skirting, and the coiled
phone cord hanging in loops down the right of it all to the socket on
the wall.  Black, greys, red and the sky's blue; small print at the foot.
"""
import math

from common import finish
from ansiart import Canvas, Pixels, compose

H = 92


LIGHTS = (12, 17)        # columns of the coupler's two lamps: carrier, and the line in use


def coupler(cv):
    """An acoustic coupler on the desk with the red telephone's handset
    pressed into its two rubber cups, the phone itself beside it with its
    cradle empty and the curly handset cord slack between them."""
    px = Pixels(2 * H)
    # the coupler's top face, seen a little from above, and its front
    for y in range(24, 33):
        inset = (32 - y) // 3
        for x in range(4 + inset, 50 - inset):
            px.set(x, y, 8 if y < 31 else 15)
    # the two cups, black rubber, a grey lip round each
    for cx in (14, 38):
        px.disc(cx, 27, 8, 3.2, 8)
        px.disc(cx, 27, 6.5, 2.4, 0)
    # the handset lying across them: ear and mouth pieces sunk in the cups,
    # the handle arching between, lit along its top by the lamp on the left
    for cx in (14, 38):
        px.disc(cx, 24, 6.5, 3.6, 4)
        px.disc(cx - 1, 22.4, 4.5, 1.4, 12)
        px.set(cx - 3, 21, 15) if cx == 14 else None
    for x in range(14, 39):
        t = (x - 14) / 24.0
        yc = 19 - 5 * math.sin(t * math.pi)
        for y in range(int(yc) - 2, int(yc) + 3):
            px.set(x, y, 12 if y < int(yc) else 4)
    # the telephone beside it: a red body, its dial, the empty cradle
    for y in range(28, 50):
        inset = max(0, (34 - y) // 2)
        for x in range(55 + inset, 76 - inset):
            px.set(x, y, 12 if y < 31 else 4)
    for x in (58, 72):
        px.rect(x, 24, x + 1, 28, 4)
        px.set(x, 24, 12)
    px.disc(65.5, 39, 7.5, 6.5, 7)
    for k in range(10):
        a = math.pi * (0.15 + k * 0.15)
        px.set(int(round(65.5 + 5 * math.cos(a))), int(round(39 - 4.2 * math.sin(a))), 0)
    px.disc(65.5, 39, 2.2, 1.8, 15)
    px.line(70, 44, 72, 42, 8)
    # the handset's curly cord, slack: out of the mouthpiece's end, down
    # in a belly over the desk and up into the side of the phone, turn by
    # turn, each turn's near side bright
    for i in range(14):
        t = i / 13.0
        x = 47 + t * 8
        y = 27 + 12 * math.sin(t * math.pi * 0.8)
        for (dx, dy, c) in ((0, -1, 4), (1, -1, 4), (-1, 0, 4), (2, 0, 12), (0, 1, 12), (1, 1, 12)):
            px.set(int(round(x)) + dx, int(round(y)) + dy, c)
    compose(cv, px)
    # the coupler's front: a light grey casing under the white lip of its
    # top, darkening at its foot, with a black maker's plate and its lamps
    for r in range(17, 24):
        for x in range(4, 50):
            cv.set(x, r, " ", 7, 7)
    for x in range(4, 50):
        cv.set(x, 16, "▀", 15, 7)
        cv.set(x, 23, "▄", 8, 7)
        cv.set(x, 24, "▀", 8, 0)
    cv.text(7, 19, "                          ", 7, 0)
    cv.text(8, 19, "NIGHTLINE", 8, 0)
    cv.text(18, 19, "300", 4, 0)
    cv.text(22, 19, "acoustic", 8, 0)
    cv.text(36, 19, "▐orig▌ans", 8, 0)
    cv.set(37, 19, "o", 7, 0)
    for k, x in enumerate(LIGHTS):
        cv.text(x, 21, "▄▄", 12, 4, k == 0)
        cv.text(x, 22, "cd" if k == 0 else "oh", 8, 7)
    cv.text(24, 21, "  ", 7, 4)
    cv.text(24, 22, "tx", 8, 7)
    cv.text(30, 21, "  ", 7, 4)
    cv.text(30, 22, "rx", 8, 7)


def cord(cv):
    """The coiled cord from under the phone down to the wall: a helix
    seen from the side, each turn's near strand in bright red sloping one
    way over its far strand in dark red sloping the other, so it reads as
    loops of a spring and not as rungs."""
    px = Pixels(2 * H)

    # the path of the coil's axis, in pixels: out from behind the phone,
    # sagging down the right of the room and in to the socket
    def axis(t):
        y = 56 + t * 98
        x = 64 - 6 * math.sin(t * math.pi) - 4 * t
        return x, y
    # one turn of the coil, four pixels (two rows) tall: the far half of
    # the loop in dark red over the top, the near half in bright red
    # round the bottom, a glint where it turns to the lamp-lit left
    turn = ["..fff.",
            ".f...N",
            "W...N.",
            ".NNN..",
            ]
    colour = {"f": 4, "N": 12, "W": 15}
    y = 56
    while y < 152:
        x, _ = axis((y - 56) / 98.0)
        for dy, line in enumerate(turn):
            for dx, ch in enumerate(line):
                if ch != ".":
                    px.set(int(round(x)) - 3 + dx, y + dy, colour[ch] if not (ch == "W" and y % 12) else 12)
        y += 4
    # a straight lead up into the back of the phone, and out to the plug
    for y in range(50, 56):
        px.set(64, y, 4)
        px.set(63, y, 12)
    for y in range(152, 161):
        px.set(60, y, 4)
        px.set(59, y, 12)
    compose(cv, px)
    # the wall socket it ends in
    sx, sr = 60, 80
    for r in range(sr, sr + 4):
        for x in range(sx - 4, sx + 5):
            cv.set(x, r, "█" if x < sx + 4 else "▌", 7 if x == sx - 4 or r == sr else 8, 0)
    cv.set(sx - 1, sr + 1, "▐", 4, 0)
    cv.set(sx, sr + 1, "█", 7, 0)
    cv.set(sx + 1, sr + 1, "▌", 4, 0)
    cv.text(sx - 3, sr + 2, " LINE", 0, 7)
    cv.text(sx - 3, sr + 2, "LINE ", 7, 0)


def room(cv):
    """The desk the coupler stands on and the dark room under its edge."""
    # the desk top, solid dark varnish, the coupler's lamps glowing red
    # on it just under them and fading out to either side
    for r in range(25, 28):
        for x in range(0, 80):
            cv.set(x, r, "█", 8, 0)
    for x in LIGHTS:
        for dx in range(-1, 3):
            cv.set(x + dx, 25, "▒" if dx in (0, 1) else "▓", 8, 4)
        cv.set(x, 26, "▓", 8, 4)
        cv.set(x + 1, 26, "▓", 8, 4)
    # its front edge catching the light, the drawer and its pull
    for x in range(0, 80):
        cv.set(x, 28, "▄", 8, 7 if x < 30 else 0)
        cv.set(x, 29, "█", 8, 0)
        cv.set(x, 30, "█", 8, 0)
        cv.set(x, 31, "▀", 8, 0)
    cv.set(30, 29, "▐", 8, 0)
    cv.set(30, 30, "▐", 8, 0)
    cv.set(50, 29, "▌", 8, 0)
    cv.set(50, 30, "▌", 8, 0)
    for x in range(38, 43):
        cv.set(x, 30, "▄", 8, 7 if x in (38, 42) else 0)
    cv.set(40, 30, "▄", 8, 4)
    # the legs, the near face of each catching a little of the light
    for r in range(32, 85):
        for (x, w) in ((2, 3), (75, 3)):
            cv.set(x, r, "▐", 7, 0)
            cv.set(x + 1, r, "█", 8, 0)
            cv.set(x + 2, r, "▌", 8, 0)
    # the window on the back wall: the night sky in dark blue, darker
    # at the top, stars and a moon in it; black roofs against it, one
    # lit window and the radio mast's red light far off
    wx0, wx1, wy0, wy1 = 14, 40, 38, 62
    for x in range(wx0, wx1 + 1):
        roof = int(wy0 + 15 + 1.2 * math.sin(x * 0.6) - (3 if 17 < x < 22 else 0) - (2 if 33 < x < 37 else 0))
        for r in range(wy0, wy1 + 1):
            k = (r - wy0) / float(roof - wy0)
            if r < roof:
                # solid night blue, greying to black only along the frame
                if r == wy0:
                    cv.set(x, r, "▒", 0, 1)
                elif r == wy0 + 1:
                    cv.set(x, r, "░", 0, 1)
                else:
                    cv.set(x, r, " ", 7, 1)
            elif r == roof:
                cv.set(x, r, "▄", 0, 1)
            else:
                cv.set(x, r, " ", 7, 0)
    for (x, r, ch, fg) in ((16, 40, "·", 7), (23, 41, "∙", 15), (29, 39, "·", 7), (38, 43, "·", 7),
                           (19, 46, "·", 7), (36, 47, "∙", 7), (26, 49, "·", 7)):
        cv.set(x, r, ch, fg, 1)
    # the moon, a little past full, top left pane
    cv.set(20, 42, "▄", 15, 1)
    cv.set(21, 42, "▄", 7, 1)
    cv.set(20, 43, "▀", 15, 1)
    cv.set(21, 43, "▀", 7, 1)
    # a lit window in the roofs, a chimney, the mast with its light
    cv.set(24, wy0 + 18, "▄", 14, 0)
    cv.set(25, wy0 + 18, "▄", 6, 0)
    cv.set(18, wy0 + 11, "█", 0, 1)
    cv.set(35, wy0 + 12, "▄", 0, 1)
    for r in range(wy0 + 4, wy0 + 13):
        cv.set(33, r, "│", 0, cv.get(33, r).bg)
    cv.set(33, wy0 + 3, "▄", 12, 1)
    cv.set(33, wy0 + 4, "▀", 4, 1)
    # frame and glazing bars
    for x in range(wx0 - 1, wx1 + 2):
        cv.set(x, wy0 - 1, "▄", 8, 0)
        cv.set(x, wy1 + 1, "▀", 7, 0)
    my = (wy0 + wy1) // 2
    mx = (wx0 + wx1) // 2
    for x in range(wx0, wx1 + 1):
        cv.set(x, my, "▄", 8, cv.get(x, my).bg if cv.get(x, my).bg else 0)
    for r in range(wy0, wy1 + 1):
        cv.set(wx0 - 1, r, "▐", 8, 0)
        cv.set(wx1 + 1, r, "▌", 8, 0)
        cv.set(mx, r, "█", 8, 0)
    # the sill, and the curtains either side hanging in vertical folds
    for x in range(wx0 - 3, wx1 + 4):
        cv.set(x, wy1 + 2, "▀", 8, 0)
    for r in range(wy0 - 3, wy1 + 6):
        for (x0, w) in ((wx0 - 7, 6), (wx1 + 2, 6)):
            for dx in range(w):
                # two folds, each a solid body with a dark crease
                cv.set(x0 + dx, r, "▐█▌▐█▌"[dx], 8, 0)
    for x in range(wx0 - 9, wx1 + 10):
        cv.set(x, wy0 - 4, "▄", 7 if x < wx0 else 8, 0)
    # the skirting board
    for x in range(5, 75):
        cv.set(x, 84, "▄", 8, 0)


def small_print(cv):
    lines = [
        ("if you can read this you were the last caller tonight.", 8),
        ("the sysop has gone up to bed and left the board running.", 8),
        ("your messages are safe.  the kettle is still warm.", 8),
    ]
    for k, (text, fg) in enumerate(lines):
        cv.ctext(H - 7 + k, text, fg)
    cv.ctext(H - 3, "NO CARRIER", 4)
    cv.text(2, H - 2, "the last caller", 8, 0)
    cv.text(68, H - 2, "cinderpath", 4, 0)


def build():
    cv = Canvas(H)
    cv.text(2, 1, "03:14", 4, 0)
    room(cv)
    cord(cv)
    coupler(cv)
    small_print(cv)
    for x in range(80):
        cv.set(x, H - 1, " ", 7, 0)
    return cv


if __name__ == "__main__":
    finish(build(), "12-the-last-caller.ans")
