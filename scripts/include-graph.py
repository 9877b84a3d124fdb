#!/usr/bin/env python3
"""Counts the folders of src/ that include each other, so a cycle between two of them is measured.

Usage: scripts/include-graph.py [--sources-only] [--edges] [--against docs/architecture.dot]
Prints each pair of folders that include each other in both directions, with the files that do it,
then the number of pairs. --sources-only counts includes from .cpp files alone; --edges also lists
every folder-to-folder edge with its number of includes. --against fails when a folder includes one
its library does not link in the given graph (scripts/library-graph.sh writes it): an edge that a
header alone makes links without complaint, so this is where it shows.
"""
import argparse
import pathlib
import re
import sys
from collections import defaultdict

LINK = re.compile(r'"snake_([a-z_]+)" -> "snake_([a-z_]+)"')
FOLDER_OF_LIBRARY = {"platform_headless": "platform"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]*"', re.MULTILINE)


def folder_of(src: pathlib.Path, path: pathlib.Path) -> str:
    return path.relative_to(src).parts[0]


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sources-only", action="store_true", help="count includes from .cpp files only")
    parser.add_argument("--edges", action="store_true", help="list every edge too")
    parser.add_argument("--against", metavar="DOT", help="the libraries' graph every include edge must be in")
    args = parser.parse_args()

    src = pathlib.Path(__file__).resolve().parent.parent / "src"
    suffixes = {".cpp"} if args.sources_only else {".cpp", ".h"}
    folders = {p.name for p in src.iterdir() if p.is_dir()}
    edges: dict[tuple[str, str], list[str]] = defaultdict(list)
    for path in sorted(src.rglob("*")):
        if path.suffix not in suffixes or not path.is_file():
            continue
        here = folder_of(src, path)
        for target in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if target in folders and target != here:
                edges[(here, target)].append(str(path.relative_to(src)))

    if args.edges:
        for (a, b), files in sorted(edges.items()):
            print(f"{a} -> {b}: {len(files)}")
    pairs = sorted((a, b) for (a, b) in edges if a < b and (b, a) in edges)
    for a, b in pairs:
        print(f"{a} <-> {b}")
        print(f"  {a} -> {b}: " + ", ".join(sorted(set(edges[(a, b)]))))
        print(f"  {b} -> {a}: " + ", ".join(sorted(set(edges[(b, a)]))))
    print(f"pairs: {len(pairs)}")

    if args.against:
        # A library is snake_<folder>; the platform's SDL-free half counts as the platform. The
        # programs in app/ may include anything below them.
        linked = set()
        for a, b in LINK.findall(pathlib.Path(args.against).read_text(encoding="utf-8")):
            linked.add((FOLDER_OF_LIBRARY.get(a, a), FOLDER_OF_LIBRARY.get(b, b)))
        missing = sorted(e for e in edges if e[0] != "app" and e not in linked)
        for a, b in missing:
            print(f"{a} includes {b} but its library does not link it: " + ", ".join(sorted(set(edges[(a, b)]))))
        if missing:
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
