"""Shared finishing steps for the piece generators."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ansiart import check, encode, save  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "content", "ansi")


# The day each piece was finished, autumn 1996, for its SAUCE record.
DATES = {2: "19961019", 3: "19961102", 4: "19961026", 5: "19961109", 6: "19961012", 7: "19961005",
         9: "19961027", 10: "19961116", 11: "19961103", 12: "19961117", 13: "19961110", 14: "19960928",
         15: "19961020", 16: "19960914", 17: "19961123", 18: "19961123", 19: "19961124"}


def credits(name):
    """(item, title, artist) of the piece in pieces.txt that is written to `name`."""
    with open(os.path.join(OUT, "pieces.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            item, file, title, artist = line.rstrip("\n").split("|")[:4]
            if file == name:
                return int(item), title, artist
    raise KeyError("%s is not in pieces.txt" % name)


def sauce(name, data, rows, ice=False):
    """The 128-byte SAUCE record an art program of the day appended to a
    piece, after the end-of-file byte: title, artist, group, date, the
    file's own size, and that it is an 80-column ANSI of `rows` lines.
    The magazine's builder strips it; viewers outside the magazine read it.
    `ice` marks a piece whose blink bit means a bright background."""
    item, title, artist = credits(name)

    def field(text, size):
        raw = text.encode("ascii")
        if len(raw) > size:
            raise ValueError("%s: SAUCE field %r is longer than %d" % (name, text, size))
        return raw.ljust(size, b" ")

    rec = b"SAUCE00" + field(title, 35) + field(artist, 20) + field("Velmora", 20) + DATES[item].encode("ascii")
    rec += len(data).to_bytes(4, "little") + bytes([1, 1])          # a character file, ANSi
    rec += (80).to_bytes(2, "little") + rows.to_bytes(2, "little") + bytes(4)
    rec += bytes([0, 1 if ice else 0]) + bytes(22)                   # no comment block
    assert len(rec) == 128
    return b"\x1a" + rec


def finish(cv, name, tail=None, data=None, expect=None):
    """Encode (unless data is given), check against the canvas, write with
    the piece's SAUCE record after it."""
    if data is None:
        data = encode(cv, tail=tail).out
    rows = check(cv if expect is None else expect, data, name)
    data = bytes(data)
    lines = save(os.path.join(OUT, name), data + sauce(name, data, cv.h))
    print("%-28s %5d rows %5d lines %7d bytes" % (name, rows, lines, len(data)))
    return rows, lines
