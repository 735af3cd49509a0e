#!/usr/bin/env python3
"""Draws the program's icon, a sheet of paper cut in two, and writes it as a Windows
icon file: images of 16, 20, 24, 32, 40, 48 and 64 pixels (32-bit colour with alpha), so
that the small and big icon at 100, 125, 150 and 200 percent scaling need no stretching,
and one of 256 pixels, stored as PNG as the shell expects that size, for large views."""
import struct
import sys
import zlib

SIZES = (16, 20, 24, 32, 40, 48, 64, 256)
# Images this large are stored as PNG; an uncompressed one would add 260 KiB to the program.
PNG_FROM = 256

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


def render(size):
    """Rows of (red, green, blue, alpha) pixels, top row first."""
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
                row.append((acc[0] // acc[3], acc[1] // acc[3], acc[2] // acc[3], 255 * acc[3] // n))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def bitmap_image(rows):
    """A DIB as icon files hold it: the colour rows bottom up in BGRA, then the AND mask."""
    size = len(rows)
    pixels = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(rows) for p in row)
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


def png_image(rows):
    """The same pixels as a PNG file (RGBA, 8 bits a channel), with no time or other chunk
    that would make two runs differ."""
    size = len(rows)
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def image(size):
    rows = render(size)
    return png_image(rows) if size >= PNG_FROM else bitmap_image(rows)


def main(path):
    images = [image(s) for s in SIZES]
    out = struct.pack("<HHH", 0, 1, len(SIZES))
    offset = 6 + 16 * len(SIZES)
    for s, data in zip(SIZES, images):
        # The directory's width and height bytes hold 0 for 256.
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "src/resources/pelkaron.ico")
