#!/usr/bin/env python3
"""Makes the game's short sound effects (WAV) and simple sprites (PNG).

Reproducible: the same script writes the same bytes. Run it from anywhere; it writes into
assets/Sounds and assets/Sprites next to this folder. Only the standard library is used.
"""
import math
import os
import struct
import sys
import wave

sys.dont_write_bytecode = True  # no cache folder among the tools
import png_file  # noqa: E402  (beside this script)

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
    png_file.write_png(os.path.join(ROOT, "Sprites", name + ".png"), width, height, pixel)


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


def arpeggio(freqs, step, tail, decay=7.0):
    """Notes one `step` apart, each ringing on with its own fade; `tail` seconds after the last."""
    seconds = step * (len(freqs) - 1) + tail
    out = []
    for i in range(int(RATE * seconds)):
        t = i / RATE
        v = 0.0
        for k, f in enumerate(freqs):
            s = t - k * step
            if s >= 0:
                v += math.sin(2 * math.pi * f * s) * math.exp(-decay * s)
        out.append(0.8 * v / 2)
    return out


def icon(shape, on):
    """A 128 px switch icon: a round badge, the shape in white; off, the badge grey and crossed."""
    badge = (46, 160, 90) if on else (110, 110, 118)

    def pixel(x, y):
        dx, dy = x - 63.5, y - 63.5
        r = math.hypot(dx, dy)
        if r > 62:
            return (0, 0, 0, 0)
        if r > 56:
            return (255, 255, 255, 255)
        if not on and abs(dx + dy) < 6 and r < 50:
            return (220, 50, 50, 255)
        if shape(dx, dy):
            return (255, 255, 255, 255) if on else (205, 205, 210, 255)
        return badge + (255,)
    return pixel


def speaker(dx, dy):
    # A box and a cone on the left, two arcs of sound on the right (y grows downwards).
    if -30 <= dx <= -16 and abs(dy) <= 10:
        return True
    if -16 <= dx <= 2 and abs(dy) <= 10 + (dx + 16) * 1.2:
        return True
    r = math.hypot(dx - 2, dy)
    return dx > 8 and abs(dy) < dx * 1.1 and (18 <= r <= 24 or 30 <= r <= 36)


def phone(dx, dy):
    # A handset outline with a screen, and shake marks on both sides.
    body = abs(dx) <= 15 and abs(dy) <= 26
    screen = abs(dx) <= 10 and -19 <= dy <= 16
    if body and not screen:
        return True
    for side in (-1, 1):
        ax = dx * side
        if 22 <= ax <= 26 and abs(dy) <= 14:
            return True
        if 31 <= ax <= 35 and abs(dy) <= 8:
            return True
    return False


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

    # Feedback of a drag: a soft tick per counted step, a dull knock against what stops it.
    write_wav("Step", tone([2600, 3900], 0.035, decay=140))
    write_wav("Bump", tone([110, 165], 0.14, decay=32, noise=0.25))
    # The win panel's celebration: a rising major arpeggio.
    write_wav("Celebrate", arpeggio([523.25, 659.25, 783.99, 1046.5], 0.07, 0.45))
    # The switches' icons: what the switch controls, and whether it is on.
    write_png("SoundOnIcon", 128, 128, icon(speaker, True))
    write_png("SoundOffIcon", 128, 128, icon(speaker, False))
    write_png("VibrateOnIcon", 128, 128, icon(phone, True))
    write_png("VibrateOffIcon", 128, 128, icon(phone, False))


if __name__ == "__main__":
    main()
