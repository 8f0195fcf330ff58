"""Item 12: "The Last Caller" by Cinderpath (Quiet Kiln).

The front panel of a modem on a desk in a dark room, its lights in red
and their glow on the desk top; below the desk's edge the room: the
window with the night outside and a mast's red light far off, the
curtains, the desk's legs, the skirting, and the phone cord curling down
past it all to the socket on the wall.  Black, dark grey and red,
nothing else; small print at the foot.
"""
import math

from common import finish
from ansiart import Canvas, Pixels, compose

H = 92


def modem(cv):
    x0, x1, y0, y1 = 6, 73, 9, 24
    # the case: a dark grey box, its top edge catching a little light
    for r in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            # lit from above: the top rows darkest-dense, falling off in bands
            v = 0.45 - (r - y0) / 40.0
            cv.set(x, r, "▓" if v > 0.4 else "▒" if v > 0.25 else "░", 8, 0)
    for x in range(x0, x1 + 1):
        cv.set(x, y0 - 1, "▄", 8, 0)
        cv.set(x, y1 + 1, "▀", 8, 0)
    for r in range(y0, y1 + 1):
        cv.set(x0 - 1, r, "▐", 8, 0)
        cv.set(x1 + 1, r, "▌", 8, 0)
    # the recessed panel with the lights
    for r in range(y0 + 3, y0 + 10):
        for x in range(x0 + 4, x1 - 3):
            cv.set(x, r, " ", 7, 0)
    for x in range(x0 + 4, x1 - 3):
        cv.set(x, y0 + 2, "▄", 0, 8 % 8)
        cv.set(x, y0 + 2, "▄", 8, 0)
        cv.set(x, y0 + 10, "▀", 8, 0)
    labels = ["HS", "AA", "CD", "OH", "RD", "SD", "TR", "MR"]
    state = [True, False, True, True, True, True, True, True]
    for k, (lab, on) in enumerate(zip(labels, state)):
        x = x0 + 9 + k * 7
        # a glow round the lit ones
        if on:
            for dx in (-2, -1, 2, 3):
                cv.set(x + dx, y0 + 5, "░", 4, 0)
            cv.set(x, y0 + 4, "░", 4, 0)
            cv.set(x + 1, y0 + 4, "░", 4, 0)
        cv.set(x, y0 + 5, "▄" if on else "▄", 12 if on else 4, 4 if on else 0, k == 2)
        cv.set(x + 1, y0 + 5, "▄" if on else "▄", 12 if on else 4, 4 if on else 0, k == 2)
        cv.text(x, y0 + 7, lab, 8, 0)
    cv.text(x0 + 4, y1 - 3, "NIGHTLINE", 8, 0)
    cv.text(x0 + 14, y1 - 3, "2400", 4, 0)
    cv.text(x1 - 18, y1 - 3, "▐▀▀▀▀▀▀▀▀▀▀▀▀▌", 8, 0)
    cv.text(x1 - 17, y1 - 2, "data  voice", 8, 0)
    # the power switch, on
    cv.text(x0 + 4, y1 - 1, "▄▄", 4, 0)
    cv.text(x0 + 7, y1 - 1, "pwr", 8, 0)


def cord(cv):
    """The coiled cord from under the modem down to the wall."""
    px = Pixels(2 * H)
    # the path of the coil's axis, from the modem's corner to the socket
    def axis(t):
        y = 52 + t * 2 * 54
        x = 66 - t * 30 + 16 * math.sin(t * 5.5) * (1 - t * 0.4)
        return x, y
    turns = 42
    steps = turns * 60
    for i in range(steps):
        t = i / float(steps)
        a = i * 2 * math.pi / 60
        x, y = axis(t)
        x += 3.2 * math.cos(a)
        y += 1.8 * math.sin(a)
        front = math.sin(a) > 0
        c = 8 if front else 4
        if front and math.cos(a) < -0.3:
            c = 12 if t < 0.12 else 8
        px.set(int(round(x)), int(round(y)), c)
    # a straight lead up into the back of the modem
    for y in range(50, 54):
        px.set(66, y, 8)
    compose(cv, px)
    # the wall socket it ends in
    sx, sr = 36, 80
    for r in range(sr, sr + 5):
        for x in range(sx - 4, sx + 5):
            cv.set(x, r, "▓" if x < sx + 3 else "▒", 8, 0)
    cv.text(sx - 1, sr + 2, "▐█▌", 0, 8 % 8)
    cv.text(sx - 1, sr + 2, "▄▄▄", 0, 0)
    cv.set(sx - 1, sr + 2, "▐", 4, 0)
    cv.set(sx + 1, sr + 2, "▌", 4, 0)
    cv.set(sx, sr + 2, " ", 7, 0)
    cv.text(sx - 3, sr + 4, "LINE", 0, 0)
    cv.text(sx - 3, sr + 4, "LINE", 8, 0)


def room(cv):
    """The desk the modem stands on and the dark room under its edge."""
    # the desk top, the modem's lights glowing on its varnish
    for r in range(25, 28):
        for x in range(0, 80):
            cv.set(x, r, "▓" if r == 25 else "▒" if r == 26 else "░", 8, 0)
    for k in range(8):
        if k == 1:
            continue
        x = 6 + 9 + k * 7
        for dx in range(-1, 3):
            cv.set(x + dx, 25, "▓" if dx in (0, 1) else "▒", 4, 0)
        cv.set(x, 26, "░", 4, 0)
        cv.set(x + 1, 26, "░", 4, 0)
    # its front edge, the drawer and its pull
    for x in range(0, 80):
        cv.set(x, 28, "▀", 7 if x < 30 else 8, 0)
        cv.set(x, 29, "▓", 8, 0)
        cv.set(x, 30, "▒", 8, 0)
        cv.set(x, 31, "▀", 8, 0)
    for x in range(30, 51):
        cv.set(x, 29, "▄" if x in (30, 50) else "▓", 8, 0)
    cv.text(38, 30, "▐▀▀▀▌", 8, 0)
    cv.set(40, 30, "▄", 4, 0)
    # the legs, the near face of each catching a little of the light
    for r in range(32, 85):
        for (x, w) in ((2, 3), (75, 3)):
            cv.set(x, r, "█", 8, 0)
            cv.set(x + 1, r, "▓", 8, 0)
            cv.set(x + 2, r, "▌", 8, 0)
    # the window on the back wall: night outside, a roof line, the mast
    wx0, wx1, wy0, wy1 = 12, 38, 38, 62
    # the sky a shade lighter than the roofs against it
    for x in range(wx0, wx1 + 1):
        roof = int(wy0 + 12 + 1.5 * math.sin(x * 0.5) - (3 if 15 < x < 19 else 0) - (5 if x in (28, 29) else 0))
        for r in range(wy0, wy1 + 1):
            if r < roof:
                cv.set(x, r, "▒" if r < wy0 + 2 else "░", 8, 0)
            elif r == roof:
                cv.set(x, r, "▀", 8, 0)
            else:
                cv.set(x, r, " ", 7, 0)
    cv.set(21, wy0 + 15, "▄", 4, 0)
    cv.set(35, wy0 + 14, "▀", 4, 0)
    for r in range(wy0 + 3, wy0 + 13):
        cv.set(31, r, "│", 8, 0)
    cv.set(31, wy0 + 2, "∙", 12, 0)
    cv.set(30, wy0 + 2, "░", 4, 0)
    cv.set(32, wy0 + 2, "░", 4, 0)
    # frame and glazing bars
    for x in range(wx0 - 1, wx1 + 2):
        cv.set(x, wy0 - 1, "▄", 8, 0)
        cv.set(x, wy1 + 1, "▀", 7, 0)
        cv.set(x, (wy0 + wy1) // 2, "─", 8, cv.get(x, (wy0 + wy1) // 2).bg)
    for r in range(wy0, wy1 + 1):
        cv.set(wx0 - 1, r, "▐", 8, 0)
        cv.set(wx1 + 1, r, "▌", 8, 0)
        cv.set((wx0 + wx1) // 2, r, "│", 8, 0)
    # the sill, and the curtains drawn back either side in folds
    for x in range(wx0 - 3, wx1 + 4):
        cv.set(x, wy1 + 2, "▀", 8, 0)
    for r in range(wy0 - 3, wy1 + 6):
        for (x0, w) in ((wx0 - 6, 5), (wx1 + 2, 5)):
            for dx in range(w):
                fold = (dx + (r // 7)) % 3
                cv.set(x0 + dx, r, "▓▒░"[fold], 8, 0)
    for x in range(wx0 - 8, wx1 + 9):
        cv.set(x, wy0 - 4, "▄", 8, 0)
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
    modem(cv)
    cord(cv)
    small_print(cv)
    for x in range(80):
        cv.set(x, H - 1, " ", 7, 0)
    return cv


if __name__ == "__main__":
    finish(build(), "12-the-last-caller.ans")
