#!/usr/bin/env python3
"""Writes tbdemo.bmp, the demonstration tool bar's twelve 16 x 15 images in
one 192 x 15 bitmap of four bits a pixel, drawn below as text: one
character a pixel, '.' the button face (grey 192), and the other colours
as the key says. The tool bar shows the black, greys, white, blue and
magenta in the system's button colours."""
import struct
import sys

KEY = {'.': (192, 192, 192), 'k': (0, 0, 0), 's': (128, 128, 128), 'w': (255, 255, 255),
       'b': (0, 0, 255), 'm': (255, 0, 255), 'y': (255, 255, 0), 'r': (255, 0, 0),
       'g': (0, 128, 0), 'n': (0, 0, 128)}

IMAGES = [
    # 0 new page
    ["................", "...kkkkkkk......", "...kwwwwwkk.....", "...kwwwwwkwk....",
     "...kwwwwwkkkk...", "...kwwwwwwwwk...", "...kwwwwwwwwk...", "...kwwwwwwwwk...",
     "...kwwwwwwwwk...", "...kwwwwwwwwk...", "...kwwwwwwwwk...", "...kwwwwwwwwk...",
     "...kwwwwwwwwk...", "...kkkkkkkkkk...", "................"],
    # 1 open folder
    ["................", "................", ".........kkk....", "........k...k.k.",
     ".kkk.........kk.", "kyyykkkkkkk.kkk.", "kywyywywywk.....", "kwyywywywyk.....",
     "kywyykkkkkkkkkk.", "kwyyksssssssssk.", "kywksssssssssk..", "kwkssssssssssk..",
     "kksssssssssk....", "kkkkkkkkkkk.....", "................"],
    # 2 save disk
    ["................", ".kkkkkkkkkkkkk..", ".kswwwwwwwwwsk..", ".kswwwwwwwwwsk..",
     ".kswwwwwwwwwsk..", ".kswwwwwwwwwsk..", ".ksssssssssssk..", ".kssssssssssssk.",
     ".ksskkkkkkkssk..", ".kssk..kbbkssk..", ".kssk..kbbkssk..", ".kssk..kbbkssk..",
     "..kkkkkkkkkkk...", "................", "................"],
    # 3 print
    ["................", "....kkkkkkkk....", "....kwwwwwwk....", "....kwkkkkwk....",
     "....kwwwwwwk....", "..kkkkkkkkkkkk..", ".kwwwwwwwwwwwsk.", ".kwwwwwwwwwgwsk.",
     ".ksssssssssssskk", ".kkkkkkkkkkkkkks", ".ksssssssssssksk", "..kwwwwwwwwwkkk.",
     "..kkkkkkkkkkkk..", "................", "................"],
    # 4 bold
    ["................", "................", "...kkkkkkkk.....", "....kkk...kk....",
     "....kkk...kkk...", "....kkk...kk....", "....kkkkkkk.....", "....kkk...kk....",
     "....kkk...kkk...", "....kkk...kkk...", "....kkk...kk....", "...kkkkkkkk.....",
     "................", "................", "................"],
    # 5 italic
    ["................", "................", "......kkkkk.....", ".......kk.......",
     ".......kk.......", "......kk........", "......kk........", "......kk........",
     ".....kk.........", ".....kk.........", ".....kk.........", "...kkkkk........",
     "................", "................", "................"],
    # 6 underline
    ["................", "................", "...kkkk..kkkk...", "....kk....kk....",
     "....kk....kk....", "....kk....kk....", "....kk....kk....", "....kk....kk....",
     "....kk....kk....", ".....kk..kk.....", "......kkkk......", "................",
     "...kkkkkkkkkk...", "................", "................"],
    # 7 align left
    ["................", "................", "..kkkkkkkkkkk...", "................",
     "..kkkkkkkk......", "................", "..kkkkkkkkkkk...", "................",
     "..kkkkkkkk......", "................", "..kkkkkkkkkkk...", "................",
     "..kkkkkkkk......", "................", "................"],
    # 8 centre
    ["................", "................", "..kkkkkkkkkkk...", "................",
     "....kkkkkkkk....", "................", "..kkkkkkkkkkk...", "................",
     "....kkkkkkkk....", "................", "..kkkkkkkkkkk...", "................",
     "....kkkkkkkk....", "................", "................"],
    # 9 align right
    ["................", "................", "..kkkkkkkkkkk...", "................",
     ".....kkkkkkkk...", "................", "..kkkkkkkkkkk...", "................",
     ".....kkkkkkkk...", "................", "..kkkkkkkkkkk...", "................",
     ".....kkkkkkkk...", "................", "................"],
    # 10 colours: the six mapped colours in bands
    ["................", ".kkkkkkkkkkkkk..", ".kbbbbbbbbbbbk..", ".kbbbbbbbbbbbk..",
     ".kmmmmmmmmmmmk..", ".kmmmmmmmmmmmk..", ".kwwwwwwwwwwwk..", ".kwwwwwwwwwwwk..",
     ".kssssssssssskk.", ".kssssssssssskk.", ".krrrrrrrrrrrk..", ".krrrrrrrrrrrk..",
     ".kkkkkkkkkkkkk..", "................", "................"],
    # 11 help
    ["................", ".....nnnnn......", "....nn...nn.....", "....nn...nn.....",
     "........nn......", ".......nn.......", "......nn........", "......nn........",
     "................", "......nn........", "......nn........", "................",
     "................", "................", "................"],
]

PALETTE = list(KEY.values()) + [(0, 0, 0)] * (16 - len(KEY))
INDEX = {c: i for i, c in enumerate(KEY)}


def write_bmp(path, rows):
    h, w = len(rows), len(rows[0])
    stride = (w * 4 + 31) // 32 * 4
    bits = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray((row[x] << 4) | row[x + 1] for x in range(0, w, 2))
        bits += line + bytes(stride - len(line))
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 4, 0, len(bits), 0, 0, 16, 0)
    offset = 14 + len(header) + len(table)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", offset + len(bits), 0, 0, offset))
        f.write(header + table + bits)


if __name__ == "__main__":
    for n, img in enumerate(IMAGES):
        assert len(img) == 15 and all(len(r) == 16 for r in img), n
    rows = [[INDEX[c] for img in IMAGES for c in img[y]] for y in range(15)]
    write_bmp(sys.argv[1] if len(sys.argv) > 1 else "tbdemo.bmp", rows)
