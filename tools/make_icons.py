#!/usr/bin/env python3
"""Draws the page's icons: a red boat seen from above, its deck and two seat rings, on the
board's teal water with a white wake.

Writes into app/web/icons next to this folder: favicon.ico (16, 32 and 48 px), icon-192.png and
icon-512.png (a rounded square, for any use), icon-maskable-512.png (full bleed, the boat inside
the middle 80 % that any mask keeps) and apple-touch-icon.png (180 px, full bleed: the phone
rounds it). Reproducible, standard library only. Shapes are distance functions in a unit
square, so every size is drawn sharp and antialiased rather than scaled.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app", "web", "icons")

# The game's own colours (assets/Materials: Cell, Ground, Red, Boat, Yellow).
WATER_TOP = (0.14, 0.58, 0.6)
WATER_BOTTOM = (0.05, 0.44, 0.47)
HULL = (0.9, 0.2, 0.2)
DECK = (0.95, 0.95, 0.95)
SEAT = (0.98, 0.85, 0.15)
FOAM = (0.85, 0.95, 0.95)


def rounded_box(x, y, cx, cy, hw, hh, r):
    qx = abs(x - cx) - hw + r
    qy = abs(y - cy) - hh + r
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def capsule(x, y, x0, x1, cy, r):
    px = min(max(x, x0), x1)
    return math.hypot(x - px, y - cy) - r


def ring(x, y, cx, cy, r, width):
    return abs(math.hypot(x - cx, y - cy) - r) - width / 2


def wave(x, y, cy, amplitude, length, width):
    return abs(y - cy - amplitude * math.sin(2 * math.pi * x / length)) - width / 2


def draw(size, full_bleed, scale):
    """RGBA rows of one icon; `scale` shrinks the boat and wake about the centre."""
    px = 1.0 / size
    rows = []
    for j in range(size):
        row = bytearray()
        for i in range(size):
            x, y = (i + 0.5) * px, (j + 0.5) * px
            # The boat's shapes in its own frame, so a maskable icon can draw it smaller.
            bx, by = 0.5 + (x - 0.5) / scale, 0.5 + (y - 0.5) / scale
            edge = px / scale

            def cover(d, pixel=edge):
                return min(max(0.5 - d / pixel, 0.0), 1.0)

            shade = y
            colour = [WATER_TOP[c] + (WATER_BOTTOM[c] - WATER_TOP[c]) * shade for c in range(3)]
            alpha = 1.0 if full_bleed else cover(rounded_box(x, y, 0.5, 0.5, 0.5, 0.5, 0.2), px)

            layers = [
                (FOAM, 0.55 * cover(wave(bx, by, 0.27, 0.012, 0.16, 0.018))),
                (FOAM, 0.55 * cover(wave(bx, by, 0.76, 0.012, 0.16, 0.018))),
                # The wake behind the stern, a wedge that fades out to the left.
                (FOAM, 0.7 * cover(max(abs(by - 0.5) - 0.06 - 0.35 * (0.24 - bx), 0.06 - bx,
                                       bx - 0.24)) * min(max((bx - 0.06) / 0.18, 0.0), 1.0)),
                (HULL, cover(capsule(bx, by, 0.25, 0.72, 0.5, 0.15))),
                (DECK, cover(capsule(bx, by, 0.27, 0.71, 0.5, 0.105))),
                (SEAT, cover(ring(bx, by, 0.39, 0.5, 0.058, 0.03))),
                (SEAT, cover(ring(bx, by, 0.6, 0.5, 0.058, 0.03))),
            ]
            for paint, a in layers:
                if a > 0:
                    colour = [colour[c] + (paint[c] - colour[c]) * a for c in range(3)]
            row += bytes(round(v * 255) for v in colour) + bytes((round(alpha * 255),))
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\x00" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico(images):
    """An .ico of PNG images (every browser reads PNG entries): [(size, png bytes)]."""
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = len(head) + 16 * len(images)
    entries, blobs = b"", b""
    for size, data in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
        blobs += data
    return head + entries + blobs


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    write("favicon.ico", ico([(s, png(s, draw(s, False, 1.0))) for s in (16, 32, 48)]))
    for s in (192, 512):
        write(f"icon-{s}.png", png(s, draw(s, False, 1.0)))
    # Maskable: the safe zone is the circle of 40 % radius; the boat reaches 0.28 from the
    # centre at full scale, the wake 0.44, so both are drawn at 85 %.
    write("icon-maskable-512.png", png(512, draw(512, True, 0.85)))
    write("apple-touch-icon.png", png(180, draw(180, True, 0.9)))


if __name__ == "__main__":
    main()
