"""Shared finishing steps for the piece generators."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ansiart import check, encode, save  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "content", "ansi")


def finish(cv, name, tail=None, data=None, expect=None):
    """Encode (unless data is given), check against the canvas, write."""
    if data is None:
        data = encode(cv, tail=tail).out
    rows = check(cv if expect is None else expect, data, name)
    lines = save(os.path.join(OUT, name), data)
    print("%-28s %5d rows %5d lines %7d bytes" % (name, rows, lines, len(data)))
    return rows, lines
