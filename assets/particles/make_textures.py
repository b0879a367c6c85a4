#!/usr/bin/env python3
"""Draws the particle textures as small RGBA PNGs (standard library only).

    make_textures.py OUT_DIR

Both are white, so the emitters' start/finish colours tint them:
- particle_rain.png: a thin vertical streak, faint at the top and solid at the
  bottom, like a drop smeared by its own fall. Particles are square, so the streak
  runs the full height of a square, mostly transparent picture.
- FireBall_flame.png: a soft round glow, brightest in the middle; many of them
  added together make a flame.
"""
import math
import pathlib
import struct
import sys
import zlib


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) bytes 0..255; y grows downwards as in the file."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # filter type: none
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    pathlib.Path(path).write_bytes(png)


RAIN_SLANT = math.tan(math.radians(5))  # the drops' fall leans 5 degrees off the vertical


def rain_streak(x, y, size=64, width=2.4):
    centre = (size - 1) / 2
    # The streak is drawn leaning with the fall (top right to bottom left), so
    # that the drops are laid out upright: an upright picture is the cheap one
    # to draw without a GPU, and hundreds of drops fall at once.
    line = centre + (centre - y) * RAIN_SLANT
    across = min(1.0, max(0.0, 1.6 - abs(x - line) / width))  # a solid core, soft edges: 5 px
    along = (y / (size - 1)) ** 0.8                              # tail fades out upwards
    a = int(255 * across * along)
    return (255, 255, 255, a)


def flame_glow(x, y, size=32):
    centre = (size - 1) / 2
    r = math.hypot(x - centre, y - centre) / (size / 2)
    a = int(255 * max(0.0, 1.0 - r) ** 1.8)
    return (255, 255, 255, a)


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    write_png(out / "particle_rain.png", 64, 64, rain_streak)
    write_png(out / "FireBall_flame.png", 32, 32, flame_glow)


if __name__ == "__main__":
    main()
