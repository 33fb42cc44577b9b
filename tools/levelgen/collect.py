#!/usr/bin/env python3
"""Gathers the generator's recipes (build/levelgen/Level N.json) into tools/levels.json beside
the hand-made levels (those with a solution), and with --times FILE sets every LevelTime from
an autoplay run's lines ("Level N: moves M, par P, T s"): the play time, 10 s per drag of par
and 20 s, rounded up to 5 s, and at least 60 s on the first three levels (time to think for a
new player). A level without a known play time gets 600 s until then. With --lines FILE it
keeps each level's solution from a checker run's lines ("  moves: [block 1 -Z 2] ...") as the
level's line, which tools/make_levels.py writes beside the level files for autoplay; a level
given another board loses its line until then.

    tools/levelgen/collect.py [--times autoplay.txt | --lines check.txt]
"""
import json
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
LEVELS = os.path.join(ROOT, "tools", "levels.json")
GENERATED = os.path.join(ROOT, "build", "levelgen")
PLAN = os.path.join(HERE, "plan.txt")
KEYS = ("size", "time", "par", "blocks", "obstacles", "queue", "solution", "script", "line")


# A quarter turn changes only how a boat is written (its model faces along world Z), not the
# puzzle: every second boat along Z is turned, so that the levels show both. With yaw 90 the
# boat's local X runs along world -Z and its local Z along world +X.
TURNED_WAYS = {"right": "forward", "left": "backward", "forward": "left", "backward": "right"}


def turned(block):
    if block["axis"] != "Z" or block.get("yaw"):
        return block
    n = block["length"]
    b = dict(block)
    b["first"] = [block["first"][0], block["first"][1] + n - 1]
    b["gates"] = {str(n - 1 - int(k)): TURNED_WAYS[w] for k, w in block["gates"].items()}
    b["yaw"] = 90
    return b


def turn_some(recipe):
    along_z = 0
    blocks = []
    for b in recipe["blocks"]:
        if b["axis"] == "Z":
            along_z += 1
            if along_z % 2 == 0:
                b = turned(b)
        blocks.append(b)
    recipe["blocks"] = blocks
    return recipe


def level_time(number, play, par):
    seconds = int(math.ceil((play + 10 * par + 20) / 5.0) * 5)
    return max(seconds, 60) if number <= 3 else seconds


def main():
    times = {}
    lines = {}
    if len(sys.argv) == 3 and sys.argv[1] == "--times":
        with open(sys.argv[2], encoding="utf-8") as f:
            for line in f:
                m = re.match(r"Level (\d+): moves (\d+), par (\d+), ([0-9.]+) s$", line.strip())
                if m:
                    times[int(m.group(1))] = (float(m.group(4)), int(m.group(3)))
    elif len(sys.argv) == 3 and sys.argv[1] == "--lines":
        level = None
        with open(sys.argv[2], encoding="utf-8") as f:
            for line in f:
                m = re.match(r"Level (\d+): solvable, par (\d+) ", line)
                if m:
                    level = int(m.group(1))
                elif level is not None and line.startswith("  moves: "):
                    lines[level] = [[int(b), d, int(c)] for b, d, c in
                                    re.findall(r"\[block (\d+) ([+-][XZ]) (\d+)\]", line)]
                    level = None
    elif len(sys.argv) != 1:
        sys.exit(__doc__)
    with open(LEVELS, encoding="utf-8") as f:
        levels = json.load(f)
    planned = []
    with open(PLAN, encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                planned.append(int(line.split()[0]))
    for n in planned:
        path = os.path.join(GENERATED, "Level %d.json" % n)
        if not os.path.exists(path) or os.path.getsize(path) == 0:
            continue
        with open(path, encoding="utf-8") as f:
            recipe = turn_some(json.loads(f.read()))
        while len(levels) < n:
            levels.append(None)
        old = levels[n - 1]
        same = old is not None and all(old.get(k) == recipe.get(k) for k in
                                       ("size", "blocks", "obstacles", "queue"))
        if not same and old is not None and ("solution" in old or "script" in old):
            sys.exit("level %d keeps a solution script for its board; take the level out of "
                     "tools/levelgen/plan.txt or the script out of tools/levels.json" % n)
        recipe["time"] = old["time"] if same else 600
        for k in ("solution", "script", "line"):
            if same and k in old:
                recipe[k] = old[k]
        levels[n - 1] = recipe
    if None in levels:
        sys.exit("levels %s have no recipe" % [i + 1 for i, l in enumerate(levels) if l is None])
    for n, (play, par) in times.items():
        if n <= len(levels):
            levels[n - 1]["time"] = level_time(n, play, par)
    for n, line in lines.items():
        if n <= len(levels):
            levels[n - 1]["line"] = line
    with open(LEVELS, "w", encoding="utf-8") as f:
        f.write("[\n" + ",\n".join(
            json.dumps({k: l[k] for k in KEYS if k in l}) for l in levels) + "\n]\n")


if __name__ == "__main__":
    main()
