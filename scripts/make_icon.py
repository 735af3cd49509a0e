#!/usr/bin/env python3
"""Draws the program's icon, a sheet of paper cut in two, and writes it as a Windows
icon file holding 16, 32 and 48 pixel images (32-bit colour with alpha)."""
import struct
import sys

SUPERSAMPLE = 4
OUTLINE = (20, 50, 120)
PAPER = (250, 250, 255)
FOLD = (200, 212, 235)
LINES = (150, 165, 200)


def shape(u, v):
    """Colour of the picture at (u, v), both in 0..1 from the top left, or None."""
    # The sheet: top half straight, bottom half shifted right and down, a gap between.
    left, right, top, bottom = 0.18, 0.72, 0.04, 0.96
    cut_top, cut_bottom = 0.46, 0.54
    shift = 0.10
    if v > cut_bottom:
        u -= shift
    elif v > cut_top:
        return None
    if not (left <= u <= right and top <= v <= bottom):
        return None
    edge = 0.045
    fold = 0.20
    # Folded top-right corner.
    if v < top + fold and u > right - fold:
        du, dv = u - (right - fold), v - top
        if du > dv + 0.01:
            return None
        if du > dv - edge:
            return OUTLINE
        return FOLD
    half_bottom = cut_top if v <= cut_top else bottom
    half_top = top if v <= cut_top else cut_bottom
    if u < left + edge or u > right - edge or v < half_top + edge or v > half_bottom - edge:
        return OUTLINE
    # A few text lines on the paper.
    for line in (0.22, 0.32, 0.66, 0.76, 0.86):
        if abs(v - line) < 0.025 and left + 0.12 < u < right - 0.12:
            return LINES
    return PAPER


def image(size):
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    c = shape((x + (sx + 0.5) / SUPERSAMPLE) / size, (y + (sy + 0.5) / SUPERSAMPLE) / size)
                    if c:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 1
            n = SUPERSAMPLE * SUPERSAMPLE
            if acc[3]:
                row.append((acc[2] // acc[3], acc[1] // acc[3], acc[0] // acc[3], 255 * acc[3] // n))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    pixels = b"".join(bytes(p) for row in reversed(rows) for p in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + pixels + bytes(mask)


def main(path):
    sizes = (16, 32, 48)
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "src/resources/pelkaron.ico")
