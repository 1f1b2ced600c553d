#!/usr/bin/env python3
"""Writes the code points the game can show, one U+XXXX a line, for the font subsetter.

Both scripts are kept whole (printable Latin with Latin-1, and basic Cyrillic), plus every other
character that appears in the sources and text assets given on the command line, so that a new
symbol in a text never turns into a missing glyph in the browser build."""
import os
import sys

BASE = [(0x20, 0x7E), (0xA0, 0xFF), (0x400, 0x45F), (0x2010, 0x2027), (0x2030, 0x203A)]


def main():
    out, roots = sys.argv[1], sys.argv[2:]
    points = set()
    for lo, hi in BASE:
        points.update(range(lo, hi + 1))
    for root in roots:
        for folder, _, files in os.walk(root):
            for name in files:
                with open(os.path.join(folder, name), encoding="utf-8", errors="ignore") as f:
                    for ch in f.read():
                        if ord(ch) >= 0xA0:
                            points.add(ord(ch))
    with open(out, "w") as f:
        for p in sorted(points):
            f.write("U+%04X\n" % p)


if __name__ == "__main__":
    main()
