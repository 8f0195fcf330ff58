"""Item 02: "Harbour Lamps" by Cinnabar (Quiet Kiln).

A night harbour seen from the end of a jetty: a crane, three moored boats,
the quay with its lamps; then the water, many screens of it, coming nearer
and nearer, the lamps' reflections laid on it as ladders that break up in
the ripples, until the planks of the jetty end at the bottom.
"""
import math

from common import finish
from ansiart import Canvas, Pixels, bayer, compose, h2, smooth_noise

H = 600
HORIZON = 33           # first water row
JETTY = 566            # first row of the jetty planks
LAMPS = [22, 38, 57, 73]
LAMP_ROW = 22

WATER = [(" ", 7, 0), ("░", 8, 0), ("░", 1, 0), ("▒", 1, 0), ("▓", 1, 0), ("░", 9, 0), ("▒", 9, 0)]


def spacing(w):
    return 1.15 + w * 0.021


def phase(w):
    # the integral of 2 pi / spacing: ripples spread out as they come nearer
    return 2 * math.pi / 0.021 * math.log(spacing(w) / 1.15)


def sky(cv):
    for r in range(0, HORIZON):
        for x in range(80):
            v = max(0.0, (r - 7) / 22.0) ** 1.3
            n = h2(x, r, 1)
            streak = smooth_noise(x * 0.25, r * 2.0, 21, 3.0)
            f = v * 3.2 + (bayer(x, r) - 0.5) * 0.9 + (streak - 0.5) * 0.8
            if f > 0.5:
                cv.set(x, r, "░" if f < 1.5 else "▒" if f < 2.5 else "▓", 1, 0)
            if n > 0.992 and r < 20:
                cv.set(x, r, "·", 8 if n < 0.997 else 7, 0)
            elif n > 0.985 and r < 12:
                cv.set(x, r, "·", 8, 0)
    # the far shore: low hills, a few house lights
    for x in range(80):
        top = 25.2 + 1.6 * math.sin(x * 0.09 + 1.3) + 0.9 * math.sin(x * 0.23)
        for r in range(int(top), 31):
            if r > top + 0.5:
                cv.set(x, r, " ", 7, 0)
            else:
                cv.set(x, r, "▄", 0, 1)
        if h2(x, 3, 2) < 0.12:
            r = int(top) + 2
            if r < 31:
                cv.set(x, r, "·" if h2(x, 4, 2) < 0.6 else "∙", 6 if h2(x, 5, 2) < 0.7 else 14, 0)


def crane(px):
    # tower legs with cross bracing
    for py in range(10, 66):
        px.set(8, py, 8)
        px.set(14, py, 8)
        k = (py - 10) % 8
        px.set(8 + int(k * 6 / 8), py, 1)
        px.set(14 - int(k * 6 / 8), py, 1)
    for py in range(10, 66, 8):
        for x in range(8, 15):
            px.set(x, py, 8)
    # the cab and machinery house
    for py in range(5, 11):
        for x in range(5, 17):
            px.set(x, py, 8 if x < 14 else 1)
    px.set(12, 7, 6)
    px.set(13, 7, 14)
    # jib out over the water, counter jib behind
    for x in range(14, 58):
        t = (x - 14) / 44.0
        top = int(round(6 + t * 4))
        bot = int(round(10 + t * 2))
        px.set(x, top, 8)
        px.set(x, bot, 8)
        if (x - 14) % 4 == 0:
            for y in range(top, bot):
                px.set(x, y, 1)
        if (x - 14) % 4 == 2:
            px.set(x, (top + bot) // 2, 1)
    for x in range(0, 6):
        px.set(x, 8, 8)
        px.set(x, 10, 8)
    for py in range(9, 14):
        for x in range(0, 3):
            px.set(x, py, 8)
    # the apex and its stays
    for py in range(0, 6):
        px.set(11, py, 8)
    px.line(11, 0, 40, 9, 1)
    px.line(11, 0, 1, 8, 1)
    # hoist cable and hook
    for py in range(12, 40):
        px.set(50, py, 8)
    px.set(49, 40, 7)
    px.set(50, 40, 8)
    px.set(50, 41, 7)
    px.set(51, 41, 7)


def quay(cv):
    for x in range(80):
        cv.set(x, 30, "▄", 8, 0)
        for r in (31, 32):
            joint = (x + (r % 2) * 4) % 8 == 0
            cv.set(x, r, "▓" if not joint else " ", 1, 0)
        if h2(x, 30, 20) < 0.15:
            cv.set(x, 31, "▒", 1, 0)
    for k, lx in enumerate(LAMPS):
        for r in range(LAMP_ROW + 1, 30):
            cv.set(lx, r, "│", 8, cv.get(lx, r).bg)
        cv.set(lx, LAMP_ROW - 1, "▄", 8, 0)
        for (dx, dy, ch) in ((-2, 0, "░"), (2, 0, "░"), (-1, -1, "░"), (1, -1, "░"), (-1, 1, "░"), (0, 1, "▒"), (1, 1, "░")):
            cv.set(lx + dx, LAMP_ROW + dy, ch, 6, 0)
        cv.set(lx, LAMP_ROW, "█", 14, 0)
        cv.set(lx - 1, LAMP_ROW, "▐", 6, 0)
        cv.set(lx + 1, LAMP_ROW, "▌", 6, 0)


BOATS = [(30, 7, 2), (47, 6, 1), (65, 8, 3)]   # centre column, half length, seed


def boats(px):
    for (cx, half, seed) in BOATS:
        deck = 2 * 31
        # hull: a dark shape with a pale rubbing strake, the ends raised
        for x in range(cx - half - 1, cx + half + 2):
            t = (x - cx) / float(half + 1)
            top = int(round(deck - 2.2 * t * t - (1.2 if t < 0 else 0) * t * t))
            bottom = deck + 5 - int(round(3 * t * t))
            for py in range(top, bottom + 1):
                k = py - top
                px.set(x, py, 7 if k == 0 else 8 if k < 3 else 1)
        # cabin
        cw = half // 2
        for py in range(deck - 4, deck):
            for x in range(cx - cw - 1, cx + cw - 1):
                px.set(x, py, 8 if x < cx + cw - 3 else 1)
        px.set(cx - cw + 1, deck - 3, 14 if seed != 2 else 6)
        # mast and stays
        top = 18 + seed * 3
        for py in range(top, deck - 4):
            px.set(cx + 1, py, 7 if py < top + 3 else 8)
        for t in range(0, 40, 3):
            f = t / 40.0
            px.set(int(round(cx + 1 + (-half - 1) * f)), int(round(top + (deck - 1 - top) * f)), 8)
            px.set(int(round(cx + 1 + (half) * f)), int(round(top + (deck - 1 - top) * f)), 8)
        px.set(cx + 1, top - 1, 6 if seed == 3 else 8)


def water(cv):
    for r in range(HORIZON, JETTY):
        w = r - HORIZON
        ph = phase(w)
        near = w / float(JETTY - HORIZON)
        for x in range(80):
            n = smooth_noise(x * 0.35, w, 3, 6 + near * 14)
            wave = math.sin(ph + n * 3.0 + math.sin(x * (0.06 - near * 0.03) + w * 0.05) * 1.4)
            crest = max(0.0, wave) ** 2
            v = 0.06 + 0.55 * crest + 0.05 * near + (smooth_noise(x, w, 4, 3) - 0.5) * 0.16
            if wave < -0.6:
                v = 0.0
            # the crests catch the sky in long seams
            if wave > 0.9 and smooth_noise(x, w * 3, 5, 4) < 0.35 + near * 0.3:
                v += 0.25
            i = max(0, min(len(WATER) - 1, int(v * len(WATER))))
            ch, fg, bg = WATER[i]
            cv.set(x, r, ch, fg, bg)


def reflections(cv):
    """Boats and crane as dark wobbling shapes just below the quay."""
    for r in range(HORIZON, HORIZON + 40):
        w = r - HORIZON
        fade = 1.0 - w / 40.0
        for (cx, half, seed) in BOATS:
            wob = int(round(math.sin(phase(w) * 0.5 + seed) * (1 + w * 0.08)))
            # hull reflection: black water
            if w < 5:
                for x in range(cx - half + w, cx + half - w + 1):
                    cv.set(x + wob, r, " " if h2(x, r, 6) < 0.8 else "░", 8, 0)
            # mast reflection
            mast_len = 30 - seed * 3
            if w < mast_len * 0.5 and h2(cx, r, 7 + seed) < fade + 0.2:
                x = cx + 1 + wob
                cv.set(x, r, "▐" if (w // 2) % 2 else "▌", 8, 0)
        # crane reflection: wobbling lattice
        if w < 34:
            for x in (8, 14):
                if h2(x, r, 9) < fade:
                    cv.set(x + int(round(math.sin(phase(w) * 0.5) * (1 + w * 0.05))), r, "▒" if w % 3 else "▓", 1, 0)


def ladders(cv):
    for k, lx in enumerate(LAMPS):
        for r in range(HORIZON, JETTY):
            w = r - HORIZON
            near = w / float(JETTY - HORIZON)
            ph = phase(w)
            face = math.sin(ph + 0.7 * k + smooth_noise(lx, w, 11 + k, 6) * 2.5)
            # a rung where the ripple faces the lamp
            if face < 0.15 + near * 0.35:
                continue
            strength = max(0.3, (1.0 - near) ** 1.3)
            rung = "▀" if face > 0.6 else "▄"
            amp = 0.4 + w * 0.009
            wob = amp * math.sin(ph * 0.5 + k * 2.1) + amp * 0.6 * (smooth_noise(k * 40, w, 12, 9) - 0.5) * 2
            width = 0.8 + w * 0.006 + 1.0 * face
            # the rung breaks into pieces as it comes nearer
            pieces = 1 + int(near * 4)
            for p in range(pieces):
                off = 0 if pieces == 1 else (h2(k * 100 + p, r, 13) - 0.5) * (3 + w * 0.012)
                if pieces > 1 and h2(k * 50 + p, r, 14) < near * 0.55:
                    continue
                c = lx + wob + off
                pw = width / pieces ** 0.6
                x0, x1 = int(round(c - pw)), int(round(c + pw))
                for x in range(x0, x1 + 1):
                    if not (0 <= x < 80):
                        continue
                    edge = x in (x0, x1)
                    s = strength * (0.55 if edge else 1.0) * (0.6 + 0.4 * face)
                    if s > 0.55:
                        cv.set(x, r, rung, 14, 0)
                    elif s > 0.28:
                        cv.set(x, r, rung, 6, 0)
                    elif h2(x, r, 15) < 0.45:
                        glint = h2(x, r, 16)
                        cv.set(x, r, "-" if glint < 0.5 else "·", 14 if glint < 0.2 else 6, 0)


def buoy(cv, r0, x0):
    """A mooring buoy with its own small lamp, and its reflection."""
    art = [
        ("   ▄   ", {"▄": 14}),
        ("  ▐█▌  ", {"▐": 8, "█": 6, "▌": 8}),
        ("  ▄█▄  ", {"▄": 8, "█": 8}),
        (" ▐███▌ ", {"▐": 8, "█": 8, "▌": 8}),
        (" ▐█▓▒▌ ", {"▐": 7, "█": 8, "▓": 8, "▒": 8, "▌": 8}),
        ("▄█▓▓▒░▄", {"▄": 8, "█": 7, "▓": 8, "▒": 8, "░": 8}),
        ("▀▀▀▀▀▀▀", {"▀": 1}),
    ]
    for i, (line, cols) in enumerate(art):
        for j, ch in enumerate(line):
            if ch != " ":
                cv.set(x0 - 3 + j, r0 - 6 + i, ch, cols[ch], 0)
    # ripple ring and the lamp's small broken reflection
    for dx in range(-8, 9):
        if abs(dx) > 3 and h2(dx, r0, 8) < 0.8:
            cv.set(x0 + dx, r0, "▄", 9, 0)
    for k in range(1, 9):
        if h2(k, r0, 9) < 0.7:
            cv.set(x0 + int(round(math.sin(k * 1.3) * (1 + k * 0.3))), r0 + k, "▀" if k % 2 else "-", 14 if k < 3 else 6, 0)


def dinghy(cv, r0, x0):
    """A rowing boat tied up, side on, an oar trailing; a rope runs off to the jetty."""
    px = Pixels(20)
    half = 9
    for x in range(x0 - half - 1, x0 + half + 2):
        t = (x - x0) / float(half + 1)
        top = int(round(6 - 3.0 * t * t - (1.0 if t > 0 else 0) * t * t))
        bottom = 11 - int(round(3.5 * t * t))
        for py in range(top, bottom + 1):
            k = py - top
            px.set(x, py, 7 if k == 0 else 8 if k < 3 else 1)
    for py in range(6, 15):
        px.set(x0 - 4 - (py - 6), py, 8)
    for py in range(3, 6):
        px.set(x0 - 3, py, 7)
    compose(cv, px, oy=r0)
    for dx in range(-11, 12):
        if h2(dx, 3, 17) < 0.8:
            cv.set(x0 + dx, r0 + 6, "▄" if abs(dx) > 8 else "▀", 9 if abs(dx) < 10 else 1, 0)
    # the painter: a rope from the bow down towards the jetty
    for k in range(1, 60):
        x = x0 + 10 + int(round(k * 0.22 + math.sin(k * 0.2) * 1.5))
        cv.set(x, r0 + 3 + k, "│" if k % 4 else "∙", 8, 0)


def gull(cv, r0, x0):
    """A gull asleep on the water, head tucked in."""
    art = [
        ("   ▄▄▄     ", 15),
        (" ▄█████▄▄▄ ", 7),
        ("▀▀▀▀▀▀▀▀▀▀ ", 8),
    ]
    cv.text(x0 + 3, r0, "▄▄▄", 15, 0)
    cv.text(x0 + 1, r0 + 1, "▄", 8, 0)
    cv.text(x0 + 2, r0 + 1, "█████", 15, 0)
    cv.text(x0 + 7, r0 + 1, "▄▄", 7, 0)
    cv.text(x0 + 9, r0 + 1, "▄", 8, 0)
    cv.set(x0 + 5, r0, "▄", 7, 0)
    cv.set(x0 + 4, r0 + 1, "▓", 15, 7)
    cv.text(x0, r0 + 2, "▀▀▀▀▀▀▀▀▀▀", 8, 0)
    cv.text(x0 - 2, r0 + 3, "░ ░▒▒▒▒░ ░", 1, 0)


def pilings(cv):
    # the jetty's piles come into view at both sides
    for (xc, r0) in ((5, 470), (74, 470), (10, 525), (69, 525)):
        for r in range(r0, JETTY):
            w = 2 + (r - r0) // 25
            for dx in range(-w, w + 1):
                x = xc + dx
                ch = "▓" if dx < 0 else "▒" if dx < w else "░"
                cv.set(x, r, ch, 8, 0)
                if dx == -w:
                    cv.set(x, r, "▐", 7, 0)
            if (r - r0) % 11 == 5:
                for dx in range(-w, w + 1):
                    cv.set(xc + dx, r, "▄", 8, 0)
            if h2(xc, r, 19) < 0.15:
                cv.set(xc + int(h2(xc, r, 20) * (2 * w)) - w, r, "∙", 7, 0)
            if (r - r0) % 7 == 0:
                cv.set(xc - w - 1, r, "▒", 1, 0)
                cv.set(xc + w + 1, r, "▒", 1, 0)
        # ripple rings where the pile meets the water
        for dx in range(-7, 8):
            cv.set(xc + dx, r0 - 1, "▄" if abs(dx) > 3 else "▄", 9 if abs(dx) < 6 else 1, 0)
    # the jetty ladder going down into the water
    for r in range(500, JETTY):
        for x in (31, 38):
            cv.set(x, r, "║", 7 if x == 31 else 8, 0)
        if (r - 500) % 4 == 0:
            for x in range(32, 38):
                cv.set(x, r, "═", 8 if r < 530 else 7, 0)
    for x in range(30, 40):
        if h2(x, 1, 18) < 0.7:
            cv.set(x, 512, "░", 9, 0)


def jetty(cv):
    for r in range(JETTY, H - 1):
        k = r - JETTY
        plank = k // 4
        for x in range(80):
            if k % 4 == 3:
                cv.set(x, r, "▄", 0, 1 if plank % 2 else 0)
                cv.set(x, r, " ", 7, 0)
                continue
            grain = math.sin(x * 0.21 + plank * 1.7 + 1.5 * math.sin(x * 0.05 + plank))
            if plank % 2 == 0:
                ch, fg, bg = ("▓", 8, 0) if grain < 0.55 else ("▒", 8, 0)
            else:
                ch, fg, bg = ("▒", 8, 0) if grain < 0.3 else ("▓", 8, 0) if grain < 0.9 else ("░", 1, 0)
            if k % 4 == 0 and grain > 0.85:
                ch, fg = "▀", 8
            cv.set(x, r, ch, fg, bg)
            if x % 16 == 5 + plank % 2 * 8 and k % 4 in (0, 2):
                cv.set(x, r, "∙", 7, bg)
    for x in range(80):
        cv.set(x, JETTY - 1, "▄", 8, 0)
    # a storm lantern on the planks, its light on the wood
    lx, lr = 58, JETTY + 12
    for r in range(lr - 7, lr + 5):
        for x in range(lx - 14, lx + 15):
            d = math.hypot((x - lx) / 2.2, r - lr)
            cell = cv.get(x, r)
            if d < 3.6 and cell.ch in "▓▒" and cell.bg == 0:
                cv.set(x, r, "▒" if d < 2.5 else "░", 6, 0)
    art = [
        ("  ▄▀▀▀▄  ", 8),
        (" ▄▄███▄▄ ", 8),
        (" ▐░▒█▒░▌ ", None),
        (" ▐▒▓█▓▒▌ ", None),
        (" ▐░▒▀▒░▌ ", None),
        ("▄▄█████▄▄", 8),
    ]
    for i, (line, fg) in enumerate(art):
        for j, ch in enumerate(line):
            if ch == " ":
                continue
            x, r = lx - 4 + j, lr - 4 + i
            if fg is not None:
                cv.set(x, r, ch, fg, 0)
            elif ch in "▐▌":
                cv.set(x, r, ch, 8, 0)
            elif ch == "█":
                cv.set(x, r, "█", 15 if i == 3 else 14, 0)
            elif ch == "▀":
                cv.set(x, r, "▀", 14, 6)
            else:
                cv.set(x, r, ch, 14, 6)
    # a coil of rope on the planks, its end going over the edge
    rp = Pixels(2 * (H - JETTY))
    cx, cy = 20, 2 * 10
    for rr, c in ((7.5, 7), (6.3, 8), (5.1, 7), (3.9, 8), (2.7, 7)):
        for k in range(400):
            a = k * 2 * math.pi / 400
            rp.set(int(round(cx + rr * 1.25 * math.cos(a))), int(round(cy + rr * 0.62 * math.sin(a))), c)
    for k in range(0, 20):
        rp.set(cx + 9 + k, cy - k // 2, 7)
    compose(cv, rp, oy=JETTY)
    # signature burnt into a plank
    cv.text(64, H - 4, " cinnabar ", 6, 0)


def build():
    cv = Canvas(H)
    px = Pixels(2 * H)
    sky(cv)
    quay(cv)
    crane(px)
    boats(px)
    compose(cv, px)
    # the quay lamps drawn again over the crane
    for lx in LAMPS:
        cv.set(lx, LAMP_ROW, "█", 14, 0)
    water(cv)
    reflections(cv)
    ladders(cv)
    buoy(cv, 120, 16)
    dinghy(cv, 232, 30)
    gull(cv, 350, 24)
    pilings(cv)
    jetty(cv)
    cv.text(1, 1, "harbour lamps", 8, 0)
    for x in range(80):
        cv.set(x, H - 1, " ", 7, 0)
    return cv


if __name__ == "__main__":
    finish(build(), "02-harbour-lamps.ans")
