"""Item 12: "The Last Caller" by Cinderpath (Quiet Kiln).

The front panel of a modem in a dark room, its lights in red, the phone
cord curling down the screen to the wall.  Black, dark grey and red,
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
    modem(cv)
    cord(cv)
    small_print(cv)
    for x in range(80):
        cv.set(x, H - 1, " ", 7, 0)
    return cv


if __name__ == "__main__":
    finish(build(), "12-the-last-caller.ans")
