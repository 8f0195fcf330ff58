"""Item 14: "Quiet Kiln", the art group's logo in letters of embers, by Quillon (Quiet Kiln)."""
from common import finish
from ansiart import Canvas, Pixels, compose, font_draw, font_width, h2, smooth_noise

EMBER = [4, 4, 12, 12, 14, 12, 6, 4]


def build():
    cv = Canvas(11)
    px = Pixels(22)
    word = "QUIET KILN"
    w = font_width(word, 1, 2, 1)
    x0 = (80 - w) // 2

    def coal(X, Y, gx, gy):
        n = smooth_noise(X * 1.3, Y * 1.3, 2, 2.2)
        hot = n + (1.0 - gy / 14.0) * 0.35
        if hot > 1.0:
            return 15 if h2(X, Y, 3) < 0.25 else 14
        if hot > 0.78:
            return 14
        if hot > 0.55:
            return 12
        if hot > 0.4:
            return 6
        return 4

    # a dark red under-glow one pixel below, then the coals
    font_draw(px, x0, 4, word, lambda X, Y, gx, gy: 4, sx=1, sy=2, gap=2, bold=1)
    font_draw(px, x0, 3, word, coal, sx=1, sy=2, gap=2, bold=1)
    # heat shimmer and sparks above
    for r in range(0, 2):
        for x in range(x0 - 2, x0 + w + 2):
            n = h2(x, r, 5)
            if n < 0.12 + r * 0.1:
                cv.set(x, r, "░", 4 if n > 0.05 else 12, 0)
            elif n > 0.985:
                cv.set(x, r, "∙", 14, 0)
            elif n > 0.97:
                cv.set(x, r, "·", 12, 0)
    compose(cv, px)
    # ash bed under the letters
    for x in range(x0 - 4, x0 + w + 4):
        d = abs(x - 40) / (w / 2.0 + 4)
        cv.set(x, 9, "▀" if d < 0.9 else "▄", 4 if h2(x, 9, 6) < 0.6 else 8, 0)
    cv.text(x0, 10, "a r t   g r o u p", 6, 0)
    cv.text(x0 + w - 7, 10, "quillon", 12, 0)
    return cv


if __name__ == "__main__":
    finish(build(), "14-quiet-kiln-logo.ans")
