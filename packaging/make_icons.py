#!/usr/bin/env python3
"""Draws the game's icon (a red glove on the ring's dark blue) as PNGs of the given sizes.

    make_icons.py OUT_DIR 192 512 ...   writes OUT_DIR/kickbout-SIZE.png

The glove fills the middle 60%, so the icon also reads when a launcher masks it to a circle.
"""
import struct
import sys
import zlib

BACK = (20, 22, 30)
RING = (46, 84, 160)
GLOVE = (206, 36, 40)
SHADE = (150, 20, 28)
CUFF = (240, 240, 236)


def colour_at(x, y):
    """The colour at (x, y) in the unit square, y down."""
    dx, dy = x - 0.5, y - 0.5
    r = (dx * dx + dy * dy) ** 0.5
    if 0.40 < r < 0.44:
        return RING
    # The fist, the thumb along its left, the cuff below.
    fx, fy = x - 0.52, y - 0.42
    if fx * fx / 0.045 + fy * fy / 0.036 < 1.0:
        return SHADE if fx * fx / 0.045 + (fy + 0.03) ** 2 / 0.036 > 0.82 and fy > 0.05 else GLOVE
    tx, ty = x - 0.33, y - 0.50
    if tx * tx / 0.006 + ty * ty / 0.012 < 1.0:
        return SHADE
    if 0.36 < x < 0.66 and 0.58 < y < 0.74:
        return CUFF if y < 0.70 else (200, 200, 196)
    return BACK


def draw(size, samples=3):
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
                    for i in range(3):
                        acc[i] += c[i]
            n = samples * samples
            row += bytes((acc[0] // n, acc[1] // n, acc[2] // n))
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) +
            chunk(b"IEND", b""))


def main():
    out = sys.argv[1]
    for size in (int(s) for s in sys.argv[2:]):
        with open(f"{out}/kickbout-{size}.png", "wb") as f:
            f.write(png(size, draw(size, 3 if size <= 256 else 2)))


if __name__ == "__main__":
    main()
