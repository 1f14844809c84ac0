#!/usr/bin/env python3
"""Writes a font whose picture is 16384 x 16384 pixels at 8 bits (the largest raster the editor
holds) with 4,000 characters of 4 pixels each in its map: the font bench/cli.sh reads.

    make_big_font.py OUT.fnt
"""
import struct
import sys

SIDE = 16384
CHARS = 4000

# The top INKED rows: 4,000 glyphs of 3 columns of colour 1 and one of colour 0, then colour 0 to
# the end; every row below, colour 0. Run-length coded: a count byte (192 + up to 63) and the
# value, as a picture of text mostly transparent stores (some 8 MiB).
INKED = 64
def runs(value, count):
    out = bytearray()
    while count > 0:
        n = min(count, 63)
        out += bytes([192 + n, value])
        count -= n
    return out

row = bytearray()
for _ in range(CHARS):
    row += runs(1, 3) + runs(0, 1)
row += runs(0, SIDE - 4 * CHARS)

pcx = bytearray(128)
pcx[0:4] = bytes([10, 5, 1, 8])
struct.pack_into('<HHHHHH', pcx, 4, 0, 0, SIDE - 1, SIDE - 1, 72, 72)
pcx[65] = 1
struct.pack_into('<HH', pcx, 66, SIDE, 1)
blank = runs(0, SIDE)
pcx += bytes(row) * INKED + bytes(blank) * (SIDE - INKED)
pcx += bytes([12]) + bytes(i for c in range(256) for i in (c, 255 - c, 7))

lines = ['[Def]', 'Size = 4,%d' % SIDE, 'Spacing = 1,0', 'Colors = 256', 'Offset = 0,0',
         'Type = Variable', '[Map]']
for i in range(CHARS):
    # Glyphs as character codes: ASCII first, then from U+4E00 up.
    code = 0x21 + i if i < 94 else 0x4E00 + i
    lines.append('0x%X %d 4' % (code, 4 * i))
text = ('\r\n'.join(lines) + '\r\n').encode('latin-1')

header = bytearray(64)
header[0:12] = b'ElecbyteFnt\0'
struct.pack_into('<IIIII', header, 12, 0x100, 64, len(pcx), 64 + len(pcx), len(text))
with open(sys.argv[1], 'wb') as out:
    out.write(header + pcx + text)
