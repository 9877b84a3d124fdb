#!/usr/bin/env python3
"""Writes the characters the game can draw, for cutting the browser build's font down to them.

Every printable ASCII character (numbers, names and script text are made at run time) and every
other character in the scene data and the game's sources.
    web_glyphs.py OUT SOURCE_FOLDER...
"""
import pathlib
import sys

chars = {chr(c) for c in range(0x20, 0x7F)}
for folder in sys.argv[2:]:
    for path in pathlib.Path(folder).rglob("*"):
        if path.suffix not in (".json", ".cpp", ".h") or not path.is_file():
            continue
        chars.update(c for c in path.read_text(encoding="utf-8") if ord(c) > 0x7F)
pathlib.Path(sys.argv[1]).write_text("".join(sorted(chars)), encoding="utf-8")
