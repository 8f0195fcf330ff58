"""Regenerates the issue's three VGA pictures in content/pictures/.

    python3 tools/pictures/make_pictures.py            # write the pictures
    python3 tools/pictures/make_pictures.py --check    # compare with the files, write nothing
    python3 tools/pictures/make_pictures.py --png DIR  # also write previews as PNG

Each pNN_*.py paints one picture in 256 colours; this script encodes it with
our own GIF writer (gif.py: GIF87a, a global colour table, directly the
image descriptor, LZW codes up to 12 bits with clear codes, sub-blocks of
255 bytes, no extension blocks), decodes the bytes again the way the
magazine's reader does and compares every pixel, checks each picture's size
against the room it has in the picture archive, and writes
content/pictures/NN-name.gif and the table content/pictures/pictures.txt
("item|file|title|artist|group", the names the menus show as "title by
artist (group)").  Item 1 is the first SVGA logo (640x480, at most 20,414
bytes), item 2 the second (800x600, at most 65,271 bytes, shown through a
local colour table), item 3 the art picture (640x400, interlaced).  The
output is deterministic: the same scripts always write the same bytes.
Only the Python 3 standard library is used.
"""

import argparse
import os
import runpy
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from gif import read_gif, write_gif  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "content", "pictures")

# item, generator, file, local colour table, interlaced
PICTURES = [
    (1, "p01_velmora_chrome.py", "01-velmora-chrome.gif", False, False),
    (2, "p02_velmora_brass.py", "02-velmora-brass.gif", True, False),
    (3, "p03_salt_marsh_dusk.py", "03-salt-marsh-dusk.gif", False, True),
]

# The 16 PC text colours: the global table of a picture shown through its local one.
PC_COLOURS = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170), (170, 85, 0),
              (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255), (255, 85, 85),
              (255, 85, 255), (255, 255, 85), (255, 255, 255)]


def png(width, height, rgb_rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + row for row in rgb_rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def make(item, script, name, local, interlaced):
    mod = runpy.run_path(os.path.join(HERE, script))
    canvas, palette = mod["build"]()
    table = palette.table()
    if local:
        data = write_gif(canvas.w, canvas.h, canvas.pix, PC_COLOURS, local_colours=table, interlaced=interlaced)
    else:
        data = write_gif(canvas.w, canvas.h, canvas.pix, table, interlaced=interlaced)

    # the check: decode as the reader does and compare every pixel
    info = read_gif(data)
    problems = []
    if info["status"]:
        problems.append("decoder status %d" % info["status"])
    if not info["tail_ok"]:
        problems.append("bytes after the image data are not a 0 block and ';'")
    if (info["local"] is not None) != local or info["interlaced"] != interlaced:
        problems.append("colour table or interlace flag not as planned")
    if info["colours"] != table:
        problems.append("the shown colour table differs from the palette")
    expect = [bytes(canvas.pix[y * canvas.w:(y + 1) * canvas.w]) for y in range(canvas.h)]
    if info["rows"] != expect:
        bad = sum(1 for a, b in zip(info["rows"], expect) if a != b)
        problems.append("%d rows decode differently" % bad)
    limit = mod.get("LIMIT")
    if limit is not None and len(data) > limit:
        problems.append("%d bytes, over its %d" % (len(data), limit))
    if problems:
        raise SystemExit("%s: %s" % (name, "; ".join(problems)))
    row = "%d|%s|%s|%s|%s" % (item, name, mod["TITLE"], mod["ARTIST"], mod["GROUP"])
    return data, row, canvas, table, len(palette.colours), limit


def main():
    ap = argparse.ArgumentParser(description="Regenerate content/pictures/")
    ap.add_argument("--check", action="store_true", help="compare with the committed files, write nothing")
    ap.add_argument("--png", metavar="DIR", help="also write PNG previews (6-bit colours as the VGA shows them)")
    ap.add_argument("--only", type=int, help="just this item")
    args = ap.parse_args()

    rows = ["# item|file|title|artist|group  (written by tools/pictures/make_pictures.py)"]
    stale = []
    for item, script, name, local, interlaced in PICTURES:
        if args.only and item != args.only:
            continue
        data, row, canvas, table, used, limit = make(item, script, name, local, interlaced)
        rows.append(row)
        path = os.path.join(OUT, name)
        print("%-28s %4dx%-4d %3d colours %7d bytes%s" % (name, canvas.w, canvas.h, used, len(data),
                                                            "" if limit is None else " (at most %d)" % limit))
        if args.check:
            if not os.path.exists(path) or open(path, "rb").read() != data:
                stale.append(name)
        else:
            os.makedirs(OUT, exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
        if args.png:
            shown = [tuple((v >> 2) * 4 for v in c) for c in table]  # what the 6-bit DAC shows
            lut = [bytes(c) for c in shown]
            rgb = [b"".join(lut[p] for p in canvas.pix[y * canvas.w:(y + 1) * canvas.w]) for y in range(canvas.h)]
            os.makedirs(args.png, exist_ok=True)
            with open(os.path.join(args.png, name[:-4] + ".png"), "wb") as f:
                f.write(png(canvas.w, canvas.h, rgb))
    if args.only:
        return
    text = "\n".join(rows) + "\n"
    listing = os.path.join(OUT, "pictures.txt")
    if args.check:
        if not os.path.exists(listing) or open(listing).read() != text:
            stale.append("pictures.txt")
        if stale:
            raise SystemExit("out of date: %s (run tools/pictures/make_pictures.py)" % ", ".join(stale))
        print("content/pictures is up to date")
    else:
        with open(listing, "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
