#!/usr/bin/env python3
"""Draws the levels' curve from the checker's output: par and net par per level as lines, the
greedy player's chance to win within twice par as bars on a scale of 0 to 1, blocks of ten
levels marked. The same output gives the same PNG, byte for byte.

    build/dockyard --check-levels > check.txt; tools/draw_curve.py check.txt docs/curve.png

With no file (or "-") the output is read from standard input; the picture goes to
docs/curve.png unless named. Only the standard library is used."""

import re
import struct
import sys
import zlib

WIDTH, HEIGHT = 1200, 560
LEFT, RIGHT, TOP, BOTTOM = 70, 90, 60, 60
BACKGROUND = (255, 255, 255)
AXIS = (60, 60, 60)
GRID = (225, 225, 225)
BLOCK = (190, 190, 190)
PAR = (30, 90, 200)
NET = (220, 110, 20)
GREEDY = (150, 210, 150)

# A 5 x 7 font for what the picture writes: each glyph is seven rows of five bits.
FONT = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    ".": ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    " ": ["00000"] * 7,
    "a": ["00000", "00000", "01110", "00001", "01111", "10001", "01111"],
    "c": ["00000", "00000", "01110", "10000", "10000", "10001", "01110"],
    "d": ["00001", "00001", "01101", "10011", "10001", "10001", "01111"],
    "e": ["00000", "00000", "01110", "10001", "11111", "10000", "01110"],
    "g": ["00000", "01111", "10001", "10001", "01111", "00001", "01110"],
    "h": ["10000", "10000", "10110", "11001", "10001", "10001", "10001"],
    "i": ["00100", "00000", "01100", "00100", "00100", "00100", "01110"],
    "l": ["01100", "00100", "00100", "00100", "00100", "00100", "01110"],
    "n": ["00000", "00000", "10110", "11001", "10001", "10001", "10001"],
    "p": ["00000", "11110", "10001", "10001", "11110", "10000", "10000"],
    "r": ["00000", "00000", "10110", "11001", "10000", "10000", "10000"],
    "t": ["01000", "01000", "11100", "01000", "01000", "01001", "00110"],
    "v": ["00000", "00000", "10001", "10001", "10001", "01010", "00100"],
    "w": ["00000", "00000", "10001", "10001", "10101", "10101", "01010"],
    "y": ["00000", "00000", "10001", "10001", "01111", "00001", "01110"],
    "k": ["10000", "10000", "10010", "10100", "11000", "10100", "10010"],
    "o": ["00000", "00000", "01110", "10001", "10001", "10001", "01110"],
    "s": ["00000", "00000", "01111", "10000", "01110", "00001", "11110"],
    "f": ["00110", "01001", "01000", "11100", "01000", "01000", "01000"],
    "m": ["00000", "00000", "11010", "10101", "10101", "10001", "10001"],
    "u": ["00000", "00000", "10001", "10001", "10001", "10011", "01101"],
    "-": ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
    ",": ["00000", "00000", "00000", "00000", "01100", "00100", "01000"],
    "(": ["00010", "00100", "01000", "01000", "01000", "00100", "00010"],
    ")": ["01000", "00100", "00010", "00010", "00010", "00100", "01000"],
}


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = bytearray(bytes(BACKGROUND) * (width * height))

    def dot(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            i = (y * self.width + x) * 3
            self.pixels[i:i + 3] = bytes(colour)

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            for x in range(min(x0, x1), max(x0, x1) + 1):
                self.dot(x, y, colour)

    def line(self, x0, y0, x1, y1, colour, thick=1):
        # Bresenham's, with a square pen.
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        r = thick // 2
        while True:
            self.rect(x0 - r, y0 - r, x0 + r, y0 + r, colour)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def text(self, x, y, words, colour, scale=2, anchor="left"):
        width = len(words) * 6 * scale - scale
        if anchor == "right":
            x -= width
        elif anchor == "centre":
            x -= width // 2
        for k, ch in enumerate(words):
            glyph = FONT.get(ch, FONT[" "])
            for row, bits in enumerate(glyph):
                for col, bit in enumerate(bits):
                    if bit == "1":
                        gx, gy = x + (k * 6 + col) * scale, y + row * scale
                        self.rect(gx, gy, gx + scale - 1, gy + scale - 1, colour)

    def png(self):
        rows = b"".join(
            b"\x00" + bytes(self.pixels[y * self.width * 3:(y + 1) * self.width * 3])
            for y in range(self.height))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


HEAD = re.compile(r"^Level (\d+): solvable, par (\d+) ")
NET_LINE = re.compile(r"^  net par (?:>= )?(\d+)")
CHANCES = re.compile(r"^  win within \d+ drags: greedy ([0-9.]+), random ([0-9.]+)")


def read_levels(lines):
    """Per level number: par, net par (its lower bound when bounded) and the greedy chance."""
    levels, at = {}, None
    for line in lines:
        m = HEAD.match(line)
        if m:
            at = int(m.group(1))
            levels[at] = {"par": int(m.group(2)), "net": None, "greedy": None}
            continue
        if line and not line.startswith(" "):
            at = None  # another level's head, or the summary
        if at is None:
            continue
        m = NET_LINE.match(line)
        if m:
            levels[at]["net"] = int(m.group(1))
        m = CHANCES.match(line)
        if m:
            levels[at]["greedy"] = float(m.group(1))
    return levels


def draw(levels):
    c = Canvas(WIDTH, HEIGHT)
    if not levels:
        c.text(WIDTH // 2, HEIGHT // 2, "no levels", AXIS, anchor="centre")
        return c
    count = max(levels)
    top = max(5, -(-max(v["par"] for v in levels.values()) // 5) * 5)
    x0, x1, y0, y1 = LEFT, WIDTH - RIGHT, HEIGHT - BOTTOM, TOP
    step = (x1 - x0) / max(count, 1)

    def x_of(n):  # the middle of level n's column
        return int(round(x0 + (n - 0.5) * step))

    def y_of(par):
        return int(round(y0 - (y0 - y1) * par / top))

    for p in range(0, top + 1, 5):
        c.line(x0, y_of(p), x1, y_of(p), GRID)
        c.text(x0 - 8, y_of(p) - 7, str(p), AXIS, anchor="right")
    for g in (0.25, 0.5, 0.75, 1.0):
        c.text(x1 + 8, y_of(top * g) - 7, "%.2f" % g, AXIS)
    for n in range(10, count, 10):
        x = int(round(x0 + n * step))
        c.line(x, y0, x, y1, BLOCK)
    for n in sorted(levels):
        g = levels[n]["greedy"]
        if g is not None and g > 0:
            half = max(1, int(step * 0.35))
            c.rect(x_of(n) - half, y_of(top * g), x_of(n) + half, y0 - 1, GREEDY)
    for key, colour in (("par", PAR), ("net", NET)):
        points = [(x_of(n), y_of(levels[n][key])) for n in sorted(levels)
                  if levels[n][key] is not None]
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            c.line(ax, ay, bx, by, colour, thick=3)
        for px, py in points:
            c.rect(px - 3, py - 3, px + 3, py + 3, colour)
    c.line(x0, y0, x1, y0, AXIS, thick=2)
    c.line(x0, y0, x0, y1, AXIS, thick=2)
    c.line(x1, y0, x1, y1, AXIS)
    for n in [1] + list(range(10, count + 1, 10)):
        c.line(x_of(n), y0, x_of(n), y0 + 5, AXIS)
        c.text(x_of(n), y0 + 10, str(n), AXIS, anchor="centre")
    c.text((x0 + x1) // 2, y0 + 32, "level", AXIS, anchor="centre")
    c.text(x0 - 8, y1 - 30, "drags", AXIS, anchor="right")
    c.text(x1 + 8, y1 - 30, "chance", AXIS)
    legend = [("par", PAR), ("net par", NET), ("greedy win chance", GREEDY)]
    lx = x0 + 20
    for words, colour in legend:
        c.rect(lx, 18, lx + 24, 30, colour)
        c.text(lx + 32, 17, words, AXIS)
        lx += 32 + len(words) * 12 + 40
    return c


def main(argv):
    source = argv[1] if len(argv) > 1 else "-"
    target = argv[2] if len(argv) > 2 else "docs/curve.png"
    try:
        if source == "-":
            lines = sys.stdin.read().splitlines()
        else:
            with open(source, encoding="utf-8") as f:
                lines = f.read().splitlines()
    except OSError as e:
        print("draw_curve: cannot read %s: %s" % (source, e.strerror), file=sys.stderr)
        return 1
    levels = read_levels(lines)
    if not levels:
        print("draw_curve: %s holds no level the checker found solvable" % source,
              file=sys.stderr)
        return 1
    try:
        with open(target, "wb") as f:
            f.write(draw(levels).png())
    except OSError as e:
        print("draw_curve: cannot write %s: %s" % (target, e.strerror), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
