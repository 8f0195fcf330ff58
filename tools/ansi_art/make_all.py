"""Regenerates every ANSI piece in content/ansi/ from the generators here.

    python3 tools/ansi_art/make_all.py

Each pNN_*.py draws one piece, checks it cell by cell against a model of
the magazine's interpreter and writes content/ansi/NN-name.ans.  The output
is deterministic: the same scripts always write the same bytes.
"""
import glob
import os
import runpy
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

for path in sorted(glob.glob(os.path.join(HERE, "p[0-9][0-9]_*.py"))):
    runpy.run_path(path, run_name="__main__")
