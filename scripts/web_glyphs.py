#!/usr/bin/env python3
"""Writes the characters the game can draw, for cutting the browser build's font down to them.

Every printable ASCII character (numbers, names and script text are made at run time) and every
other character in the scene data, the game's sources and the message catalogues (but for the
texts of the shipped pages, which the browser draws).
    web_glyphs.py OUT SOURCE_FOLDER...
"""
import pathlib
import sys

chars = {chr(c) for c in range(0x20, 0x7F)}
for folder in sys.argv[2:]:
    for path in pathlib.Path(folder).rglob("*"):
        if path.suffix not in (".json", ".cpp", ".h", ".po") or not path.is_file():
            continue
        text = path.read_text(encoding="utf-8")
        if path.suffix == ".po":
            # The shipped pages' texts are the browser's to draw, not the game's.
            text = "\n\n".join(e for e in text.split("\n\n") if 'msgctxt "page"' not in e)
        chars.update(c for c in text if ord(c) > 0x7F)
pathlib.Path(sys.argv[1]).write_text("".join(sorted(chars)), encoding="utf-8")
