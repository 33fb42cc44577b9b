#!/usr/bin/env python3
"""Makes the tutorial modules' pictures: the pointing hand (open and pressing) and the focus
mask's rounded hole with its sliced-sprite sidecar.

Reproducible: the same script writes the same bytes. Run it from anywhere; it writes into
assets/Sprites next to this folder. Only the standard library is used.
"""
import json
import math
import os
import sys

sys.dont_write_bytecode = True  # no cache folder among the tools
import png_file  # noqa: E402  (beside this script)

SPRITES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Sprites")

SKIN = (255, 226, 196)
INK = (52, 38, 34)
RIPPLE = (255, 214, 60)


def write_png(name, width, height, pixel):
    png_file.write_png(os.path.join(SPRITES, name + ".png"), width, height, pixel)


def rounded_box(px, py, x0, y0, x1, y1, r):
    """Signed distance to a rounded rectangle (negative inside)."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    qx, qy = abs(px - cx) - hx, abs(py - cy) - hy
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - r


def hand(pressed):
    """A hand pointing up with its index finger; the fingertip is at the top centre (64, 4).
    Pressing, the finger is shorter and a ring spreads around the tip."""
    tip = 22 if pressed else 4

    def shape(x, y):
        d = rounded_box(x, y, 56, tip, 74, 80, 9)                 # index finger
        d = min(d, rounded_box(x, y, 40, 58, 104, 118, 16))       # fist
        d = min(d, rounded_box(x, y, 74, 50, 90, 80, 8))          # middle knuckle
        d = min(d, rounded_box(x, y, 88, 56, 104, 84, 8))         # ring knuckle
        d = min(d, rounded_box(x, y, 24, 70, 52, 88, 9))          # thumb
        return d

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        d = shape(px, py)
        if d < -3:
            return SKIN + (255,)
        if d < 0:
            return INK + (255,)
        if pressed:
            ring = abs(math.hypot(px - 65, py - tip) - 17)
            if ring < 3 and py < tip + 6:
                return RIPPLE + (255,)
        return (0, 0, 0, 0)

    return pixel


def rounded(x, y):
    d = rounded_box(x + 0.5, y + 0.5, 0, 0, 64, 64, 24)
    return (255, 255, 255, 255) if d < 0 else (255, 255, 255, 0)


def main():
    os.makedirs(SPRITES, exist_ok=True)
    write_png("HandOpen", 128, 128, hand(False))
    write_png("HandPress", 128, 128, hand(True))
    write_png("FocusHole", 64, 64, rounded)
    with open(os.path.join(SPRITES, "FocusHole.sprite.json"), "w") as f:
        json.dump({"pixelsPerUnit": 100, "border": [24, 24, 24, 24]}, f)
        f.write("\n")


if __name__ == "__main__":
    main()
