#!/usr/bin/env python3
"""Writes tdtb_test.bmp, the tool-bar tests' bitmap: four 16 x 15 images in
one 64 x 15 bitmap of four bits a pixel. Each image is the button face
(grey 192) with blocks of the six colours the tool bar maps and one it
does not (red), so that a test finds each colour at a known place:

    rows 2-5:  black x 2-5, grey 128 x 6-9, white x 10-13
    rows 8-11: blue x 2-5, magenta x 6-9, red x 10-13
    image n also has n + 1 black pixels in row 13 from x 1 on.
"""
import struct
import sys

PALETTE = [(0, 0, 0), (128, 128, 128), (192, 192, 192), (255, 255, 255),
           (0, 0, 255), (255, 0, 255), (255, 0, 0)] + [(0, 0, 0)] * 9
K, S, F, W, B, M, R = range(7)


def image(n):
    px = [[F] * 16 for _ in range(15)]
    for y in range(2, 6):
        for x in range(2, 14):
            px[y][x] = K if x < 6 else S if x < 10 else W
    for y in range(8, 12):
        for x in range(2, 14):
            px[y][x] = B if x < 6 else M if x < 10 else R
    for x in range(1, n + 2):
        px[13][x] = K
    return px


def write_bmp(path, rows):
    h, w = len(rows), len(rows[0])
    stride = (w * 4 + 31) // 32 * 4
    bits = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray()
        for x in range(0, w, 2):
            line.append((row[x] << 4) | (row[x + 1] if x + 1 < w else 0))
        bits += line + bytes(stride - len(line))
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 4, 0, len(bits), 0, 0, 16, 0)
    offset = 14 + len(header) + len(table)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", offset + len(bits), 0, 0, offset))
        f.write(header + table + bits)


if __name__ == "__main__":
    images = [image(n) for n in range(4)]
    rows = [sum((img[y] for img in images), []) for y in range(15)]
    write_bmp(sys.argv[1] if len(sys.argv) > 1 else "tdtb_test.bmp", rows)
