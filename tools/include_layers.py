#!/usr/bin/env python3
"""How the folders of game/ include each other, counted from the #include lines.

Prints the folder pairs that include each other both ways, and the includes that run upward:
from a folder to one of a higher layer. The layers, lowest first, are those of the README's
layout: the base; the solver (the puzzle alone); the low services; the rules (board,
passengers, lifecycle, which the design has call each other); the look; and every other
folder, the features added above the Parts' own. Each #include line counts once, in a .h or
.cpp file of a folder of game/ (the registration at game/'s top is left out: it names every
class). Usage: tools/include_layers.py [ROOT] [--list]
"""
import os
import re
import sys
from collections import Counter

LAYERS = [["base"], ["solver"], ["services"], ["board", "passengers", "lifecycle"], ["look"]]
INCLUDE = re.compile(r'\s*#\s*include\s*"game/([^/"]+)/')


def layer(folder):
    for rank, folders in enumerate(LAYERS):
        if folder in folders:
            return rank
    return len(LAYERS)  # an added feature


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    root = os.path.join(args[0] if args else os.path.join(os.path.dirname(__file__), ".."), "game")
    edges = Counter()
    upward = []
    for folder in sorted(os.listdir(root)):
        path = os.path.join(root, folder)
        if not os.path.isdir(path):
            continue
        for dirpath, _, files in os.walk(path):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                source = os.path.join(dirpath, name)
                with open(source, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m or m.group(1) == folder:
                            continue
                        edges[(folder, m.group(1))] += 1
                        if layer(m.group(1)) > layer(folder):
                            upward.append(f"{os.path.relpath(source, os.path.dirname(root))}:"
                                          f"{number}: {line.strip()}")
    both = sorted({tuple(sorted(p)) for p in edges if (p[1], p[0]) in edges})
    print(f"pairs that include each other both ways: {len(both)}")
    for a, b in both:
        print(f"  {a}-{b} ({edges[(a, b)]} and {edges[(b, a)]} includes)")
    print(f"includes running to a higher layer: {len(upward)}")
    if "--list" in argv:
        for line in upward:
            print(f"  {line}")


if __name__ == "__main__":
    main(sys.argv[1:])
