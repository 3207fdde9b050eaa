#!/usr/bin/env python3
"""Makes zant.exe's icon from the page itself.

Usage: make_icon.py PAGE.png ICON.ico

PAGE.png is a snapshot of the page (ZANT_DISPLAY=offscreen ZANT_SNAPSHOT=PAGE.png zant
< /dev/null, best on 22 September so that "Today" is on the page). Each size of the
icon shows the page at its 4:3 shape, centred on black, each icon pixel the mean of
the page pixels it covers, so that the frame and the grid stay visible at 16 x 16.
"""

import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 64, 256)


def read_page(path):
    """The 640 x 200 one-bit grey PNG that the snapshot writes, as rows of 0 and 1."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 1 and colour == 0, "not a one-bit grey image"
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = (width + 7) // 8
    rows, previous = [], bytes(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, line = line[0], bytearray(line[1:])
        for i in range(stride):
            left = line[i - 1] if i else 0
            up = previous[i]
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                corner = previous[i - 1] if i else 0
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        previous = bytes(line)
        rows.append([(line[x // 8] >> (7 - x % 8)) & 1 for x in range(width)])
    return rows


def icon_pixels(page, size):
    """The page at 4:3 in a square of `size`, as grey levels 0 to 255, rows from the top."""
    height_px = len(page)
    width_px = len(page[0])
    shown_h = size * 3 // 4
    top = (size - shown_h) // 2
    grey = [[0] * size for _ in range(size)]
    for y in range(shown_h):
        y0, y1 = y * height_px / shown_h, (y + 1) * height_px / shown_h
        for x in range(size):
            x0, x1 = x * width_px / size, (x + 1) * width_px / size
            total = count = 0
            for py in range(int(y0), max(int(y0) + 1, int(y1 + 0.999))):
                for px in range(int(x0), max(int(x0) + 1, int(x1 + 0.999))):
                    total += page[min(py, height_px - 1)][min(px, width_px - 1)]
                    count += 1
            level = total / count
            # Thin lines would fade to grey at small sizes; lift them.
            grey[top + y][x] = min(255, int(255 * min(1.0, level * 2.5)))
    return grey


def bmp_entry(grey):
    size = len(grey)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((g, g, g, 255)) for row in reversed(grey) for g in row)
    mask_stride = ((size + 31) // 32) * 4
    return header + pixels + bytes(mask_stride * size)


def png_entry(grey):
    size = len(grey)
    raw = b"".join(b"\x00" + bytes(row) for row in grey)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 0, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    page = read_page(sys.argv[1])
    entries = []
    for size in SIZES:
        grey = icon_pixels(page, size)
        entries.append((size, png_entry(grey) if size >= 256 else bmp_entry(grey)))
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for size, body in entries:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(body), offset)
        offset += len(body)
    out += b"".join(body for _, body in entries)
    open(sys.argv[2], "wb").write(out)


if __name__ == "__main__":
    main()
