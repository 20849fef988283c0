#!/usr/bin/env python3
"""Writes toolbar.bmp: five 16 x 15 tool-bar images side by side, four
bits a pixel with the standard 16-colour palette, on the button face's grey
(192, 192, 192) so that they sit on the buttons seamlessly. Run once; the
picture is kept in the tree."""
import struct, sys

W, H, N = 16, 15, 5
PALETTE = [(0,0,0),(128,0,0),(0,128,0),(128,128,0),(0,0,128),(128,0,128),(0,128,128),(192,192,192),
           (128,128,128),(255,0,0),(0,255,0),(255,255,0),(0,0,255),(255,0,255),(0,255,255),(255,255,255)]
GREY, BLACK, WHITE, RED, BLUE, GREEN, DKGREY, YELLOW = 7, 0, 15, 9, 12, 2, 8, 11

def page(x, y):          # a sheet of paper with a folded corner
    if 3 <= x <= 12 and 1 <= y <= 13:
        if x in (3, 12) or y in (1, 13): return BLACK
        if x >= 9 and y <= 4 and x - 9 >= y - 1: return GREY if x - 9 > y - 1 else BLACK
        return WHITE
    return GREY

def alpha(x, y):         # a red square with a dark edge
    if 3 <= x <= 12 and 2 <= y <= 12:
        return BLACK if x in (3, 12) or y in (2, 12) else RED
    return GREY

def beta(x, y):          # a blue diamond
    d = abs(x - 7.5) + abs(y - 7)
    if d <= 6: return BLUE if d <= 5 else BLACK
    return GREY

def cascade(x, y):       # two overlapping window frames
    for ox, oy in ((2, 2), (6, 5)):
        if ox <= x <= ox + 7 and oy <= y <= oy + 6:
            if y == oy: return BLUE
            return BLACK if x in (ox, ox + 7) or y == oy + 6 else WHITE
    return GREY

def question(x, y):      # a help mark: a yellow disc with a black stem
    d = (x - 7.5) ** 2 + (y - 6.5) ** 2
    if 6.5 <= x <= 8.5 and 3 <= y <= 8: return BLACK
    if 6.5 <= x <= 8.5 and 10 <= y <= 11: return BLACK
    if d <= 40: return YELLOW if d <= 30 else BLACK
    return GREY

images = [page, alpha, beta, cascade, question]
width = W * N
row_bytes = ((width * 4 + 31) // 32) * 4
rows = []
for y in range(H - 1, -1, -1):   # bottom-up
    px = [images[x // W](x % W, y) for x in range(width)]
    data = bytearray()
    for i in range(0, width, 2):
        data.append((px[i] << 4) | (px[i + 1] if i + 1 < width else 0))
    data += b"\0" * (row_bytes - len(data))
    rows.append(bytes(data))
bits = b"".join(rows)
pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
info = struct.pack("<IiiHHIIiiII", 40, width, H, 1, 4, 0, len(bits), 0, 0, 16, 0)
offset = 14 + len(info) + len(pal)
header = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
open(sys.argv[1] if len(sys.argv) > 1 else "toolbar.bmp", "wb").write(header + info + pal + bits)
