#!/usr/bin/python3
"""Writes cursor files for the cursor reader's tests and what Pillow decodes from them.

usage: cursorFiles.py DIR
For each case NAME it writes DIR/NAME.cur and DIR/NAME.txt: a first line "width height hotx hoty",
then one line per pixel, top row first, "RRGGBB A" with the colour as Pillow decodes it and the
transparency as the file's alpha channel (32 bits a pixel) or its AND mask (the other depths) says.
"""
import struct
import sys

from PIL import Image


def colour(x, y):
    return ((x * 37 + y * 11) & 255, (y * 23) & 255, (x * 5 + 100) & 255)


def dib(width, height, bits, palette=None):
    """The image bytes (header, palette, colour rows, AND mask) and the expected alpha per pixel."""
    rows, alphas = [], []
    for y in range(height - 1, -1, -1):  # bottom-up
        row = bytearray()
        acc, nbits = 0, 0
        for x in range(width):
            r, g, b = colour(x, y)
            if bits == 32:
                a = (x * 9 + y * 3) & 255
                row += bytes([b, g, r, a])
            elif bits == 24:
                row += bytes([b, g, r])
            else:
                index = (x + y) % (1 << bits) % len(palette)
                acc = (acc << bits) | index
                nbits += bits
                if nbits == 8:
                    row.append(acc)
                    acc, nbits = 0, 0
        if nbits:
            row.append(acc << (8 - nbits))
        while len(row) % 4:
            row.append(0)
        rows.append(bytes(row))
    colours = b"".join(rows)
    mask_rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray((width + 31) // 32 * 4)
        for x in range(width):
            if bits != 32 and (x * y) % 5 == 1:  # transparent where the mask bit is set
                row[x // 8] |= 0x80 >> (x % 8)
        mask_rows.append(bytes(row))
    mask = b"".join(mask_rows)
    for y in range(height):
        for x in range(width):
            if bits == 32:
                alphas.append((x * 9 + y * 3) & 255)
            else:
                alphas.append(0 if (x * y) % 5 == 1 else 255)
    colours_used = len(palette) if palette else 0
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bits, 0, len(colours) + len(mask), 0, 0,
                         colours_used, 0)
    pal = b"".join(bytes([b, g, r, 0]) for (r, g, b) in palette) if palette else b""
    return header + pal + colours + mask, alphas


def write_case(directory, name, width, height, bits, hot, palette=None):
    image, alphas = dib(width, height, bits, palette)
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", width & 255, height & 255, len(palette or []) & 255, 0, hot[0], hot[1],
                        len(image), 6 + 16)
    path = f"{directory}/{name}.cur"
    with open(path, "wb") as out:
        out.write(header + entry + image)
    decoded = Image.open(path).convert("RGBA")
    assert decoded.size == (width, height), decoded.size
    with open(f"{directory}/{name}.txt", "w") as out:
        out.write(f"{width} {height} {hot[0]} {hot[1]}\n")
        for y in range(height):
            for x in range(width):
                r, g, b, _ = decoded.getpixel((x, y))
                out.write(f"{r:02X}{g:02X}{b:02X} {alphas[y * width + x]}\n")


def main():
    directory = sys.argv[1]
    grey = [(i * 17, i * 17, i * 17) for i in range(16)]
    write_case(directory, "argb32", 32, 32, 32, (5, 7))
    write_case(directory, "rgb24", 20, 12, 24, (19, 0))
    write_case(directory, "palette8", 17, 9, 8, (3, 4), [(255, 0, 0), (0, 255, 0), (0, 0, 255), (10, 20, 30)])
    write_case(directory, "palette4", 13, 6, 4, (0, 5), grey)
    write_case(directory, "mono", 33, 3, 1, (1, 1), [(0, 0, 0), (255, 255, 255)])


if __name__ == "__main__":
    main()
