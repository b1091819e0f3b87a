# Prints the red, green, blue and alpha of pixels of an 8-bit RGB or RGBA PNG (as rsvg-convert
# writes them): png_pixel.py FILE X Y [X Y ...]. Only the standard library, so that the tests need no
# imaging package.
import struct
import sys
import zlib


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
    at, idat = 8, b''
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour = struct.unpack('>IIBB', body[:10])
            assert depth == 8 and colour in (2, 6), 'only 8-bit RGB and RGBA'
            bpp = 4 if colour == 6 else 3
        elif kind == b'IDAT':
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            line[i] = (line[i] + (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]) & 0xFF
        rows.append(line)
        prev = line
    return width, height, bpp, rows


width, height, bpp, rows = read(sys.argv[1])
coords = list(map(int, sys.argv[2:]))
for x, y in zip(coords[::2], coords[1::2]):
    pixel = list(rows[y][x * bpp:(x + 1) * bpp])
    print(*(pixel + [255] * (4 - bpp)))
