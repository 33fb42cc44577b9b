#!/usr/bin/env python3
"""Makes the game's short sound effects (WAV) and simple sprites (PNG).

Reproducible: the same script writes the same bytes. Run it from anywhere; it writes into
assets/Sounds and assets/Sprites next to this folder. Only the standard library is used.
"""
import math
import os
import struct
import wave
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
RATE = 22050


def write_wav(name, samples):
    path = os.path.join(ROOT, "Sounds", name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32000)) for s in samples))


def tone(freqs, seconds, decay=6.0, noise=0.0):
    """A sum of sines with an exponential fade; `noise` mixes in a fixed pseudo-random hiss."""
    out = []
    seed = 12345
    for i in range(int(RATE * seconds)):
        t = i / RATE
        v = sum(math.sin(2 * math.pi * f * t) for f in freqs) / len(freqs)
        if noise:
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            v = v * (1 - noise) + noise * (seed / 0x3FFFFFFF - 1)
        out.append(0.8 * v * math.exp(-decay * t))
    return out


def sweep(f0, f1, seconds, decay=4.0):
    out = []
    phase = 0.0
    for i in range(int(RATE * seconds)):
        t = i / RATE
        f = f0 + (f1 - f0) * t / seconds
        phase += 2 * math.pi * f / RATE
        out.append(0.8 * math.sin(phase) * math.exp(-decay * t))
    return out


def write_png(name, width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    with open(os.path.join(ROOT, "Sprites", name + ".png"), "wb") as f:
        f.write(png)


def disc(colour, ring=None, slash=False):
    def pixel(x, y):
        dx, dy = x - 31.5, y - 31.5
        r = math.hypot(dx, dy)
        if r > 30:
            return (0, 0, 0, 0)
        if slash and abs(dx - dy) < 3:
            return (200, 40, 40, 255)
        if ring and r > 24:
            return ring + (255,)
        return colour + (255,)
    return pixel


def main():
    os.makedirs(os.path.join(ROOT, "Sounds"), exist_ok=True)
    os.makedirs(os.path.join(ROOT, "Sprites"), exist_ok=True)
    write_wav("WaterSplash", tone([420, 630], 0.35, decay=9, noise=0.6))
    write_wav("BoatCompleted", tone([523.25, 659.25, 783.99], 0.6, decay=4))
    write_wav("Win", sweep(440, 880, 0.8, decay=2.5))
    write_wav("ClickRelease", tone([1800], 0.06, decay=60))
    for i, f in enumerate([330, 392, 494]):
        write_wav("Jump%d" % i, tone([f, f * 1.5], 0.2, decay=14))

    write_png("SoundOn", 64, 64, disc((60, 160, 90), ring=(30, 90, 50)))
    write_png("SoundOff", 64, 64, disc((120, 120, 120), ring=(70, 70, 70), slash=True))
    write_png("VibrateOn", 64, 64, disc((60, 120, 200), ring=(30, 60, 120)))
    write_png("VibrateOff", 64, 64, disc((120, 120, 120), ring=(70, 70, 70), slash=True))
    write_png("Coin", 64, 64, disc((240, 190, 40), ring=(200, 140, 20)))
    write_png("Gem", 64, 64, lambda x, y: (80, 200, 230, 255) if abs(x - 31.5) + abs(y - 31.5) < 30 else (0, 0, 0, 0))
    write_png("Panel", 16, 16, lambda x, y: (20, 40, 70, 220))
    write_png("Button", 16, 16, lambda x, y: (240, 150, 40, 255) if 0 < x < 15 and 0 < y < 15 else (150, 80, 20, 255))


if __name__ == "__main__":
    main()
